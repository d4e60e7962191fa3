// Scene-break ornaments: listing, importing raster and SVG files, and deleting custom ones.
#include "app/images/SceneBreakOrnaments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageStoreTest.h"
#include "app/images/ImageFormats.h"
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

// Covers the ornaments that ship as resources and the ones a user imports into a custom folder.
// Imports end up as PNG files with random names: rasters keep their size, while SVG drawings are
// rendered at a fixed height. Refusal takes two forms, an empty result or an ImageError, and
// neither may leave a file behind. Deletion takes a path as text and demands the exact spelling of
// a file in the custom folder.
class SceneBreakOrnamentsTest : public testing::ImageStoreTest {};

TEST_F(SceneBreakOrnamentsTest, BuiltInOrnamentsSortNumbersByValueAndNamesIgnoringCase) {
    const fs::path folder = world.temp / "Resources" / "SceneBreaks";
    // Called before the folder is made: a missing folder is an empty list, not an error.
    EXPECT_THAT(ornaments.GetBuiltInSceneBreakPaths(), IsEmpty()) << "no folder";
    // The call also makes a folder named "sub.png", which must not be listed as an ornament
    // despite its extension.
    fs::create_directories(folder / "sub.png");
    for (const char* name :
         {"star.png", "10.png", "2.png", "Arrow.png", "1.png", " 3 .png", "-4.png", "x.PNG", "y.jpg"}) {
        testing::WriteBytes(folder / name, red);
    }
    std::vector<std::string> names;
    for (const auto& path : ornaments.GetBuiltInSceneBreakPaths()) names.push_back(path.filename().string());
    // Text order would put "10" before "2"; here numbers go by value, spaces around them are
    // ignored, and other names follow. "x.PNG" and "y.jpg" are absent because the extension must
    // be exactly ".png".
    EXPECT_THAT(names, ElementsAre("-4.png", "1.png", "2.png", " 3 .png", "10.png", "Arrow.png", "star.png"));
}

TEST_F(SceneBreakOrnamentsTest, ImportsEachRasterFormatAsPngOrnaments) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is needed to write the fixtures";
    const fs::path custom = folders->GetCustomSceneBreaksDirectory();
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"a.jpg", "JPEG"}, {"b.JPEG", "JPEG"}, {"c.webp", "WEBP"}, {"d.bmp", "BMP3"}, {"e.png", "PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = Convert(world.temp / c.name, c.format);
        const auto imported = ornaments.ImportCustomSceneBreak(source);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->parent_path(), custom);
        // Nothing of the source name survives, so sources with equal names do not overwrite one
        // another.
        EXPECT_THAT(imported->filename().string(), ::testing::MatchesRegex("[0-9a-f]{32}\\.png"));
        // Reading the stored header shows that the content was really converted and not merely
        // renamed to .png.
        const auto info = imaging::ReadImageInfoFromFile(*imported);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, imaging::ImageFormat::Png);
        EXPECT_EQ(info->width, 20);
        EXPECT_EQ(info->height, 10);
        // The string_view makes this compare text; == on two char pointers would compare
        // addresses.
        if (std::string_view(c.format) == "PNG") {
            EXPECT_EQ(testing::ReadBytes(*imported), testing::ReadBytes(source)) << "PNG files are copied as they are";
        }
    }
    EXPECT_EQ(ornaments.GetCustomSceneBreakPaths().size(), std::size(cases));
}

TEST_F(SceneBreakOrnamentsTest, ImportRefusesMissingUnsupportedAndCorruptFiles) {
    const fs::path custom = folders->GetCustomSceneBreaksDirectory();
    EXPECT_EQ(ornaments.ImportCustomSceneBreak(world.temp / "missing.png"), std::nullopt);
    // The bytes are a valid PNG, so it is the .gif extension that gets the file refused.
    testing::WriteBytes(world.temp / "anim.gif", red);
    EXPECT_EQ(ornaments.ImportCustomSceneBreak(world.temp / "anim.gif"), std::nullopt);

    // Half a PNG under an accepted raster extension throws. This holds for .png too, so a file
    // that is copied as it is must still be decoded first.
    std::vector<std::uint8_t> broken = testing::PngBytes(8, 8, imaging::kBlack);
    broken.resize(broken.size() / 2);
    for (const char* name : {"broken.jpg", "broken.png", "broken.webp", "broken.bmp"}) {
        testing::WriteBytes(world.temp / name, broken);
        EXPECT_THROW(ornaments.ImportCustomSceneBreak(world.temp / name), imaging::ImageError) << name;
    }
    // SVG problems give an empty result instead of an exception, both for unclosed markup and for
    // a drawing with no height to scale.
    testing::WriteText(world.temp / "broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'");
    EXPECT_EQ(ornaments.ImportCustomSceneBreak(world.temp / "broken.svg"), std::nullopt);
    testing::WriteText(world.temp / "flat.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='0'/>");
    EXPECT_EQ(ornaments.ImportCustomSceneBreak(world.temp / "flat.svg"), std::nullopt);
    EXPECT_THAT(ornaments.GetCustomSceneBreakPaths(), IsEmpty()) << "no file is left behind";
}

TEST_F(SceneBreakOrnamentsTest, SvgOrnamentsAreDrawnEightyThreePixelsHighOnTransparency) {
    testing::WriteText(world.temp / "line.svg",
                       "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'>"
                       "<rect x='0' y='40' width='200' height='20' fill='#ff0000'/></svg>");
    const auto imported = ornaments.ImportCustomSceneBreak(world.temp / "line.svg");
    ASSERT_TRUE(imported);
    const imaging::Bitmap bitmap = imaging::DecodeImageFile(*imported);
    // The scale is 83 / 100 = 0.83, so the width becomes 400 * 0.83 = 332.
    EXPECT_EQ(bitmap.Width(), 332);
    EXPECT_EQ(bitmap.Height(), 83);
    EXPECT_EQ(bitmap.ColorAt(300, 41).a, 0) << "background stays transparent";
    EXPECT_EQ(bitmap.ColorAt(2, 2).a, 0);
    // The rectangle ends at x = 200 * 0.83 = 166 and spans y from 33.2 to 49.8. The point (80, 41)
    // lies inside it, and (170, 41) just past its right edge.
    EXPECT_EQ(bitmap.ColorAt(80, 41), imaging::Color::FromRgb(255, 0, 0)) << "the drawing is scaled by 0.83";
    EXPECT_EQ(bitmap.ColorAt(170, 41).a, 0);
}

TEST_F(SceneBreakOrnamentsTest, DeletesOnlyOrnamentsNamedExactlyInsideTheCustomFolder) {
    const fs::path custom = folders->GetCustomSceneBreaksDirectory();
    fs::create_directories(custom / "inner");
    const std::string folder = custom.string();
    testing::WriteBytes(custom / "keep.png", red);
    testing::WriteBytes(world.temp / "outside.png", red);
    // Some of these spellings, such as the doubled slash, still lead to keep.png on disk. They are
    // refused because the text is not the plain folder path plus name; normalizing the path first
    // would let them through.
    const struct {
        std::string path;
    } refused[] = {{(world.temp / "outside.png").string()},
                   {folder + "/keep.png/"},
                   {folder + "//keep.png"},
                   {folder + "/../SceneBreaks/keep.png"},
                   {folder + "/inner"},
                   {folder + "/.."},
                   {folder + "/missing.png"},
                   {"keep.png"},
                   {""}};
    for (const auto& c : refused) {
        const auto result = ornaments.DeleteCustomSceneBreak(c.path);
        EXPECT_FALSE(result.Success) << c.path;
        // A refusal carries no message, so the caller learns of it from Success alone.
        EXPECT_EQ(result.Message, std::nullopt);
    }
    EXPECT_TRUE(fs::exists(custom / "keep.png"));
    EXPECT_TRUE(fs::exists(custom / "inner"));
    EXPECT_TRUE(fs::exists(world.temp / "outside.png"));

    // The subfolder "inner" stands in the same place but is not listed.
    EXPECT_THAT(ornaments.GetCustomSceneBreakPaths(), ElementsAre(custom / "keep.png"));
    EXPECT_TRUE(ornaments.DeleteCustomSceneBreak(folder + "/keep.png").Success);
    EXPECT_FALSE(fs::exists(custom / "keep.png"));
}

TEST_F(SceneBreakOrnamentsTest, SvgImportRefusesDegenerateAndOversizedDrawings) {
    // The size is checked before and after scaling. A drawing of 32767 by 1 passes as a source,
    // but a height of 83 would make it 32767 * 83 = 2719661 wide. The square of 32767 shrinks to
    // 83 by 83 and is accepted.
    const struct {
        const char* name;
        const char* size;
        bool imported;
    } cases[] = {
        {"a side beyond the raster limit", "width='40000' height='100'", false},
        {"a tall side beyond the limit", "width='100' height='40000'", false},
        {"a picture scaled past the limit", "width='32767' height='1'", false},
        {"an astronomic width", "width='1e30' height='10'", false},
        {"no height", "width='40' height='0'", false},
        {"a negative width", "width='-40' height='10'", false},
        {"a view box of no size", "viewBox='0 0 0 0'", false},
        {"the largest square", "width='32767' height='32767'", true},
        {"an ordinary rule", "width='400' height='100'", true},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same source file is overwritten for each row; the imports still add up because each
        // gets its own random name.
        const fs::path source = world.temp / "ornament.svg";
        testing::WriteText(source, std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.size +
                                       "><rect x='0' y='0' width='10' height='10' fill='#000'/></svg>");
        const auto imported = ornaments.ImportCustomSceneBreak(source);
        EXPECT_EQ(imported.has_value(), c.imported);
        if (imported) {
            ++expected;
            const auto info = imaging::ReadImageInfoFromFile(*imported);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->height, 83);
            EXPECT_LE(info->width, imaging::kDecodeMaxSide);
        }
        // The count is compared after each row, so a stray file is reported under the row that
        // left it.
        EXPECT_EQ(ornaments.GetCustomSceneBreakPaths().size(), expected) << "a refused drawing leaves no file";
    }
}

}  // namespace
}  // namespace orv::app
