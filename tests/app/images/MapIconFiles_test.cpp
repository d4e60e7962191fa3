// Map icon SVG files: saving under plain names and telling valid files from escaped ones.
#include "app/images/MapIconFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageStoreTest.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::Convert;
using testing::DataUri;
using ::testing::ElementsAre;
using testing::HaveImageMagick;
using ::testing::IsEmpty;

// Writes SVG icons into the world's Images/MapIcons folder and judges icon files that already lie
// there. Saving is checked through the store, while the validity test puts raw bytes on disk
// itself, so it can cover content that a save would not produce. The two checks have different
// rules: saving accepts an upper-case tag, the file check does not.
class MapIconFilesTest : public testing::ImageStoreTest {};

TEST_F(MapIconFilesTest, MapIconsAreSavedOnlyAsSvgTextUnderPlainNames) {
    const fs::path iconFolder = world.Open() / "Images" / "MapIcons";
    // Leading white space is skipped before the tag is looked for, so " <sv" leaves three
    // characters, too few for "<svg".
    const struct {
        const char* name;
        std::string fileName;
        std::optional<std::string> text;
        bool saved;
    } cases[] = {{"leading space and upper case", "a.svg", " \n\t<SVG viewBox='0 0 1 1'/>", true},
                 {"plain", "b.svg", "<svg/>", true},
                 {"xml declaration first", "c.svg", "<?xml version='1.0'?><svg/>", false},
                 {"too short", "d.svg", " <sv", false},
                 {"blank", "e.svg", " \n ", false},
                 {"null", "f.svg", std::nullopt, false},
                 {"folder part", "../g.svg", "<svg/>", false},
                 {"dot dot", "..", "<svg/>", false},
                 {"empty name", "", "<svg/>", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(icons.SaveMapIconSvg(c.fileName, c.text), c.saved) << c.name;
        if (c.saved) {
            // The text is stored byte for byte, with its leading white space and upper-case tag
            // unchanged.
            EXPECT_EQ(testing::ReadBytes(iconFolder / c.fileName),
                      std::vector<std::uint8_t>(c.text->begin(), c.text->end()));
        }
    }
    // This is where "../g.svg" would have landed, one level above the icon folder.
    EXPECT_FALSE(fs::exists(iconFolder.parent_path() / "g.svg"));
    EXPECT_TRUE(icons.MapIconFileExists("b.svg"));
    EXPECT_FALSE(icons.MapIconFileExists("c.svg"));
    EXPECT_EQ(folders->GetMapIconPath("b.svg"), iconFolder / "b.svg");
    EXPECT_EQ(folders->GetMapIconPath(""), std::nullopt);
    // The path leads to the existing b.svg and is still refused: a name with a folder part fails
    // by its form, not by its target.
    EXPECT_EQ(folders->GetMapIconPath("../MapIcons/b.svg"), std::nullopt);
}

TEST_F(MapIconFilesTest, IconFilesAreValidWhenTheirHeadShowsAnSvgTagWithoutJsonEscapes) {
    const fs::path iconFolder = world.Open() / "Images" / "MapIcons";
    // No icon has been saved through the store here, so the test makes the folder itself.
    fs::create_directories(iconFolder);
    // The tag starts at offset 300, beyond the part of the file that is examined.
    const std::string late = std::string(300, ' ') + "<svg/>";
    // The UTF-16 rows pass explicit lengths, because their zero bytes would otherwise end the
    // string early: 2 mark bytes + 6 characters * 2 = 14, and 2 + 4 * 2 = 10 for the unclosed
    // "<svg".
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {{"plain.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", true},
                 {"upper.svg", "<SVG/>", false},
                 {"escaped.svg", "<svg xmlns=\\\"http://www.w3.org/2000/svg\\\"/>", false},
                 {"late.svg", late, false},
                 {"bom8.svg", "\xEF\xBB\xBF<svg/>", true},
                 {"bom16.svg", std::string("\xFF\xFE<\0s\0v\0g\0/\0>\0", 14), true},
                 {"bom16be.svg", std::string("\xFE\xFF\0<\0s\0v\0g", 10), true}};
    for (const auto& c : cases) {
        testing::WriteText(iconFolder / c.name, c.bytes);
        EXPECT_EQ(icons.MapIconFileIsValid(c.name), c.valid) << c.name;
    }
    EXPECT_FALSE(icons.MapIconFileIsValid("missing.svg"));
}

}  // namespace
}  // namespace orv::app
