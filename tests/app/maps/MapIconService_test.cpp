// Built-in map icons on a real world: the file and the row made once, the file repaired, names held to the rule.
#include "app/maps/MapIconService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MapsTestWorld.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// Asks the icon service for built-in icons in a world on disk, then checks the reply and the file
// left in Images/MapIcons. The fixture opens a fresh world for each test and takes one service
// from it. The first test leads a single icon through a chain of states, written, kept, missing
// and damaged, so its steps depend on their order. The others cover refused input and a closed
// world.
const std::string kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M2 22h20L12 2z"/></svg>)";

std::string ReadText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class MapIconServiceTest : public ::testing::Test {
protected:
    fs::path IconFile(const std::string& name) const { return world.folder / "Images" / "MapIcons" / name; }

    testing::MapsTestWorld world;
    // Must stay below world: members are initialised in the order they are declared, and MakeIcons
    // reads the repositories world holds.
    MapIconService icons = world.MakeIcons();
};

TEST_F(MapIconServiceTest, WritesTheIconOnceAndRepairsAMissingOrDamagedFile) {
    const auto first = icons.EnsureBuiltinIcon("castle", kSvg);
    ASSERT_TRUE(first.Success);
    EXPECT_EQ(first.Icon->FileName, "builtin_castle.svg");
    EXPECT_EQ(first.Icon->Source, "builtin");
    EXPECT_EQ(ReadText(IconFile("builtin_castle.svg")), kSvg);

    const auto again = icons.EnsureBuiltinIcon("castle", "<svg/>");
    ASSERT_TRUE(again.Success);
    EXPECT_EQ(again.Icon->Id, first.Icon->Id);
    EXPECT_EQ(ReadText(IconFile("builtin_castle.svg")), kSvg);  // a sound file is left alone

    fs::remove(IconFile("builtin_castle.svg"));
    EXPECT_EQ(icons.EnsureBuiltinIcon("castle", kSvg).Icon->Id, first.Icon->Id);
    EXPECT_EQ(ReadText(IconFile("builtin_castle.svg")), kSvg);

    // The damage is a whole SVG wrapped in quotes with its inner quotes escaped, so the file
    // exists and holds the tag, yet does not begin with it.
    std::ofstream(IconFile("builtin_castle.svg"), std::ios::binary)
        << R"("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")";
    EXPECT_TRUE(icons.EnsureBuiltinIcon("castle", kSvg).Success);
    EXPECT_EQ(ReadText(IconFile("builtin_castle.svg")), kSvg);

    // Blank lines ahead of the tag and upper case letters in it are accepted, and the text is
    // stored byte for byte.
    const std::string shouted = "\n\n  <SVG viewBox=\"0 0 1 1\"></SVG>";
    ASSERT_TRUE(icons.EnsureBuiltinIcon("old-tower-2", shouted).Success);
    EXPECT_EQ(ReadText(IconFile("builtin_old-tower-2.svg")), shouted);
}

TEST_F(MapIconServiceTest, RefusesNamesOutsideTheRuleAndTextThatIsNoSvg) {
    // A name of 65 letters is refused here, while 64 pass below. The length of 7 keeps the letters
    // after the null byte, where the string would otherwise end.
    const std::string names[] = {
        "Castle", "castle!", std::string(65, 'a'), "../castle", "a/b", std::string("ca\0stle", 7), ""};
    for (const std::string& name : names) {
        EXPECT_EQ(icons.EnsureBuiltinIcon(name, kSvg).Message, "Invalid icon name") << name;
    }
    EXPECT_EQ(icons.EnsureBuiltinIcon(std::nullopt, kSvg).Message, "Invalid icon name");
    EXPECT_TRUE(icons.EnsureBuiltinIcon(std::string(64, 'a'), kSvg).Success);
    const std::optional<std::string> texts[] = {std::nullopt, "  ", "<html></html>"};
    for (const auto& svg : texts) {
        EXPECT_EQ(icons.EnsureBuiltinIcon("tower", svg).Message, "Could not save the icon");
    }
    EXPECT_FALSE(fs::exists(IconFile("builtin_tower.svg")));
    // Nothing was written outside the icon folder.
    EXPECT_FALSE(fs::exists(world.folder / "Images" / "castle"));
}

TEST(MapIconServiceClosed, AnswersCouldNotSaveWithNoWorldOpen) {
    testing::MapsTestWorld world;
    world.worlds->Close();
    EXPECT_EQ(world.MakeIcons().EnsureBuiltinIcon("castle", kSvg).Message, "Could not save the icon");
}

}  // namespace
}  // namespace orv::app
