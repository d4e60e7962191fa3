// Start-up paths follow the XDG environment, so tests and a user's custom folders are honoured.
#include "app/startup/Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace orv::app {
namespace {
namespace fs = std::filesystem;

// Checks how start-up turns environment variables and the user-dirs file into the paths the
// application uses. The fixture points HOME at a new temporary folder before each test; a test
// then adds its own overrides and resolves the configuration, so the variables must be set before
// that call.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOME", home.Path().c_str(), 1);
        // Values inherited from the machine would win over HOME and lead the paths out of the
        // temporary folder.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    orv::testing::TempFolder home;
};

TEST_F(ConfigTest, DefaultsLiveUnderTheHomeFolder) {
    const Config config = ResolveConfig();
    const fs::path h = home.Path();
    EXPECT_EQ(config.DataFolder, (h / ".local/share/Orrinvale").string());
    EXPECT_EQ(config.SettingsDatabasePath, (h / ".local/share/Orrinvale/settings.db").string());
    EXPECT_EQ(config.WorldsFolder, (h / "Documents/Orrinvale").string());
    EXPECT_EQ(config.LogFilePath, (h / ".local/share/Orrinvale/Logs/orrinvale.log").string());
    // Just the file name is compared, since this path is not expected under the home folder.
    EXPECT_EQ(fs::path(config.WordNetPath).filename(), "wordnet.31.min.sqlite");
    EXPECT_FALSE(config.CloudFolderAvailable);
    EXPECT_FALSE(config.CloudFolderActive);
}

TEST_F(ConfigTest, HonoursXdgDataHomeAndUserDirs) {
    const fs::path h = home.Path();
    setenv("XDG_DATA_HOME", (h / "data").c_str(), 1);
    fs::create_directories(h / ".config");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // configuration reads it.
    std::ofstream(h / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    const Config config = ResolveConfig();
    EXPECT_EQ(config.DataFolder, (h / "data/Orrinvale").string());
    EXPECT_EQ(config.WorldsFolder, (h / "Dokumente/Orrinvale").string());
}

TEST_F(ConfigTest, RelativeXdgDataHomeIsIgnored) {
    // The XDG rules accept absolute paths only, so the default under HOME applies.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(ResolveConfig().DataFolder, (fs::path(home.Path()) / ".local/share/Orrinvale").string());
}

TEST_F(ConfigTest, EnsureDirectoriesCreatesDataWorldsAndLogFolders) {
    const Config config = ResolveConfig();
    EnsureDirectories(config);
    EXPECT_TRUE(fs::is_directory(config.DataFolder));
    EXPECT_TRUE(fs::is_directory(config.WorldsFolder));
    // LogFilePath names a file, so its parent is the folder to look for.
    EXPECT_TRUE(fs::is_directory(fs::path(config.LogFilePath).parent_path()));
}

}  // namespace
}  // namespace orv::app
