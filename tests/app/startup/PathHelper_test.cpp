// Documents and Pictures come from the user's folder settings, with the home folder as fallback.
#include "app/startup/PathHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    const char* userDirs;   // null: no user-dirs.dirs file
    const char* documents;  // relative to the home folder, or absolute
    const char* pictures;
};

TEST(PathHelper, DocumentsAndPicturesFollowTheUsersFolderSettings) {
    const FolderCase cases[] = {
        {"no settings file", nullptr, "Documents", "Pictures"},
        {"translated folders",
         "# written by "
         "xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "Dokumente", "Bilder"},
        {"absolute folder elsewhere", "XDG_DOCUMENTS_DIR=\"/srv/shared/docs\"\n", "/srv/shared/docs", "Pictures"},
        {"escaped space", "XDG_PICTURES_DIR=\"$HOME/My\\ Pictures\"\n", "Documents", "My Pictures"},
        {"relative value ignored", "XDG_DOCUMENTS_DIR=\"docs\"\n", "Documents", "Pictures"},
        {"commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", "Documents", "Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A home folder whose name is not the account name: the folders must come from it, not from /home/<user>.
        orv::testing::TempFolder folder;
        const fs::path home = folder / "not-the-account-name";
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        if (c.userDirs) std::ofstream(home / ".config/user-dirs.dirs") << c.userDirs;

        EXPECT_EQ(PathHelper::GetRealDocumentsPath(), (home / c.documents).string());
        EXPECT_EQ(PathHelper::GetRealPicturesPath(), (home / c.pictures).string());
    }
}

TEST(PathHelper, DefaultExportFolderIsCreatedInsideDocuments) {
    orv::testing::TempFolder folder;
    setenv("HOME", folder.Path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    const fs::path expected = folder / "Documents" / "Orrinvale";
    EXPECT_EQ(PathHelper::GetDefaultExportPath(), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(PathHelper::GetDefaultExportPath(), expected.string());
}

}  // namespace
}  // namespace orv::app
