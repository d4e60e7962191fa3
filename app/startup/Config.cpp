// Start-up paths. There is no cloud container on Linux, so the cloud branch never applies here.
#include "app/startup/Config.h"

#include <filesystem>

#include "app/startup/UserFolders.h"

// Empty unless the build names a feed: a build that nobody publishes updates for must not ask anyone for them.
#ifndef ORRINVALE_UPDATE_FEED_URL
#define ORRINVALE_UPDATE_FEED_URL ""
#endif
// The key the release feed is signed with; a feed without it verifies nothing.
#ifndef ORRINVALE_UPDATE_PUBLIC_KEY
#define ORRINVALE_UPDATE_PUBLIC_KEY ""
#endif

namespace orv::app {
namespace fs = std::filesystem;

Config ResolveConfig() {
    Config config;
    const fs::path localData = LocalDataFolder() / "Orrinvale";
    config.DataFolder = localData.string();
    config.SettingsDatabasePath = (localData / "settings.db").string();
    config.WorldsFolder = (XdgUserFolder("DOCUMENTS", "Documents") / "Orrinvale").string();
    config.WordNetPath = (ExecutableFolder() / "wordnet.31.min.sqlite").string();
    config.LogFilePath = (localData / "Logs" / "orrinvale.log").string();
    config.UpdateFeedUrl = ORRINVALE_UPDATE_FEED_URL;
    config.UpdatePublicKey = ORRINVALE_UPDATE_PUBLIC_KEY;
    config.UpdateInstallRoot = ExecutableFolder().string();
    return config;
}

void EnsureDirectories(const Config& config) {
    fs::create_directories(config.DataFolder);
    fs::create_directories(config.WorldsFolder);
    const fs::path logFolder = fs::path(config.LogFilePath).parent_path();
    if (!logFolder.empty()) fs::create_directories(logFolder);
}

}  // namespace orv::app
