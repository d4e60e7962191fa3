// Ornaments come only from the two ornament folders, whatever path the stored options name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/layout/SceneBreakResolver.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using orv::exporting::layout::SceneBreakResolver;

// Resolves stored scene-break values to ornament files and checks that a result lies in the
// built-in or the custom folder. The fixture builds both folders, plus a third that stands for the
// user's own pictures, inside a temporary folder and fills them before each test. Resolve passes
// the two allowed folders along with the value. A path that does not lead into them can still
// match by its file name, which is why several files share names across folders.
void WritePng(const fs::path& file) {
    const auto bytes = orv::imaging::EncodePng(orv::imaging::Bitmap(4, 2));
    orv::imaging::WriteFileBytes(file, bytes);
}

class Ornaments : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(builtIn);
        fs::create_directories(custom);
        fs::create_directories(elsewhere);
        WritePng(builtIn / "1.png");
        WritePng(custom / "mine.png");
        // The same name exists in the built-in folder, so a result shows which of the two files
        // was taken.
        WritePng(elsewhere / "1.png");
        WritePng(elsewhere / "private.png");
        std::ofstream(custom / "notes.png") << "not a picture";
        // The links lie inside the custom folder but lead out of it, so checking the path's text
        // alone would let them through.
        fs::create_symlink("/etc/passwd", custom / "passwd.png");
        fs::create_symlink(elsewhere / "private.png", custom / "linked.png");
    }
    std::optional<fs::path> Resolve(const std::string& value) {
        return SceneBreakResolver::Resolve(value, builtIn, custom);
    }

    // Members are initialised in the order they are declared, and the three paths below are built
    // from this folder, so it must come first.
    orv::testing::TempFolder folder;
    fs::path builtIn = folder / "Resources/SceneBreaks";
    fs::path custom = folder / "data/Images/SceneBreaks";
    fs::path elsewhere = folder / "home/Pictures";
};

TEST_F(Ornaments, FullPathsInsideTheFoldersAndPlainNamesResolve) {
    EXPECT_EQ(Resolve((builtIn / "1.png").string()), builtIn / "1.png");
    EXPECT_EQ(Resolve((custom / "mine.png").string()), custom / "mine.png");
    EXPECT_EQ(Resolve("mine.png"), custom / "mine.png");
    // A backslash is no separator on POSIX systems, so the file name has to be split off a Windows
    // path explicitly before 1.png can be found.
    EXPECT_EQ(Resolve("C:\\Users\\ann\\Ornaments\\1.png"), builtIn / "1.png");
    EXPECT_EQ(Resolve("/nowhere/mine.png"), custom / "mine.png");
}

TEST_F(Ornaments, NoOtherFileOfTheUserIsEverTaken) {
    EXPECT_EQ(Resolve("/etc/passwd"), std::nullopt);
    EXPECT_EQ(Resolve("passwd.png"), std::nullopt);  // a link out of the folder
    EXPECT_EQ(Resolve("linked.png"), std::nullopt);  // a PNG, but outside both folders
    EXPECT_EQ(Resolve("notes.png"), std::nullopt);   // inside, but no PNG
    // No ornament folder holds a private.png of its own, so the fallback by file name finds
    // nothing either.
    EXPECT_EQ(Resolve((elsewhere / "private.png").string()), std::nullopt);
    EXPECT_EQ(Resolve((custom / ".." / ".." / "home/Pictures/private.png").string()), std::nullopt);
    // A full path outside the folders still names an ornament by its file name.
    EXPECT_EQ(Resolve((elsewhere / "1.png").string()), builtIn / "1.png");
    EXPECT_EQ(Resolve(".."), std::nullopt);
    EXPECT_EQ(Resolve("  "), std::nullopt);
    EXPECT_EQ(SceneBreakResolver::Resolve(std::nullopt, builtIn, custom), std::nullopt);
    // Without any ornament folder even a plain, otherwise valid name gives no result.
    EXPECT_EQ(SceneBreakResolver::Resolve("1.png", std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
