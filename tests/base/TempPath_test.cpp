// Temporary folders: private, distinct, and removed with their content unless moved away.
#include "base/TempPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using orv::base::TempPath;

// Makes real folders on disk and checks them with std::filesystem and stat. Inner scopes end
// before the last checks, so that destructors have run, and the path is copied out first because
// its owner is gone by then.
TEST(TempPath, MakesAPrivateFolderAndRemovesItWithItsContent) {
    fs::path kept;
    {
        TempPath first("orv-base-test-");
        TempPath second("orv-base-test-");
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_TRUE(first.Path().filename().string().starts_with("orv-base-test-"));
        struct stat status {};
        ASSERT_EQ(::stat(first.Path().c_str(), &status), 0);
        // st_mode also carries the file type, so the mask keeps just the nine permission bits.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        fs::create_directories(first / "a" / "b");
        std::ofstream(first / "a" / "b" / "c.txt") << "text";
        kept = first.Path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempPath, AMovedFolderIsRemovedOnceByItsNewOwner) {
    fs::path path;
    {
        TempPath target("orv-base-test-");
        {
            TempPath source("orv-base-test-");
            path = source.Path();
            target = std::move(source);
        }
        // source has already been destroyed here, so the folder must now belong to target.
        EXPECT_TRUE(fs::is_directory(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
