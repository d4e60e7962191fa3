// Atomic writes on real files: the destination holds the old or the whole new content, never a temporary.
#include "base/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "base/TempPath.h"

namespace {

namespace fs = std::filesystem;
using orv::base::AtomicFile;
using orv::base::TempPath;
using orv::base::WriteFileAtomically;

// Exercises AtomicFile, which collects content in a temporary beside the destination and puts it
// in place on Commit, and WriteFileAtomically, which does the whole write in one call. The tests
// read the destination back and list the folder, so a temporary left behind shows as an extra
// name. They cover replacing a file, giving up before Commit, a Commit that fails, a missing
// folder, and a temporary supplied by another writer.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hidden files are listed too, so dot-named temporaries cannot go unnoticed. Sorting is needed
// because directory order is unspecified.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, CreatesAndReplacesAWholeFile) {
    TempPath folder("orv-base-test-");
    const fs::path target = folder / "book.docx";
    WriteFileAtomically(target, std::string_view("first"));
    EXPECT_EQ(Read(target), "first");
    WriteFileAtomically(target, std::string_view("second, longer"));
    EXPECT_EQ(Read(target), "second, longer");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"book.docx"});
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFileAndNoTemporary) {
    TempPath folder("orv-base-test-");
    const fs::path target = folder / "map.png";
    WriteFileAtomically(target, std::string_view("old"));
    {
        AtomicFile file(target);
        // Both names are in the same folder, so the final rename does not have to cross file
        // systems.
        EXPECT_EQ(file.TemporaryPath().parent_path(), folder.Path());
        file.Write(std::string_view("half of the new"));
        // The scope ends without a Commit, so the destructor has to remove the temporary and leave
        // the old content alone.
        EXPECT_EQ(Read(target), "old");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"map.png"});
}

TEST(AtomicFile, AFailedRenameLeavesTheDestinationAndNoTemporary) {
    TempPath folder("orv-base-test-");
    const fs::path target = folder / "taken";
    // A file cannot be renamed over a directory, so this makes Commit fail after the write itself
    // has succeeded.
    fs::create_directories(target / "inside");
    {
        AtomicFile file(target);
        file.Write(std::string_view("bytes"));
        EXPECT_THROW(file.Commit(), std::system_error);
    }
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, AMissingFolderFailsBeforeAnythingIsWritten) {
    TempPath folder("orv-base-test-");
    // The missing folder is not created on the way; the listing below must stay empty.
    EXPECT_THROW(WriteFileAtomically(folder / "no-such-folder" / "x.bin", std::string_view("x")), std::system_error);
    EXPECT_TRUE(Names(folder.Path()).empty());
}

// Libraries that write by name (libzip) replace the temporary by renaming their own file over it.
TEST(AtomicFile, CommitsAFileThatAWriterPutAtTheTemporaryPath) {
    TempPath folder("orv-base-test-");
    const fs::path target = folder / "backup.zip";
    AtomicFile file(target);
    const fs::path theirs = folder / "theirs";
    std::ofstream(theirs) << "written by name";
    // Nothing is written through the AtomicFile here. The rename swaps the file at the temporary
    // path for another one, and Commit must publish what is at that path now, not the file it
    // opened.
    fs::rename(theirs, file.TemporaryPath());
    file.Commit();
    EXPECT_EQ(Read(target), "written by name");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"backup.zip"});
}

}  // namespace
