// The paths and flags resolved once at start-up and shared through the service container.
#pragma once

#include <string>

namespace orv::app {

struct Config {
    std::string DataFolder;
    std::string SettingsDatabasePath;
    std::string WorldsFolder;
    std::string WordNetPath;
    std::string LogFilePath;
    std::string UpdateFeedUrl;
    // The release key that signs the feed's manifest: Base64 of its DER public key (Ed25519).
    std::string UpdatePublicKey;
    // Trusted authorities for the feed instead of the system's; empty for the system's.
    std::string UpdateCaFile;
    // The folder the application runs from, which an update replaces files in.
    std::string UpdateInstallRoot;
    bool CloudFolderAvailable = false;
    bool CloudFolderActive = false;
};

// Derives every path from the environment (HOME, XDG_DATA_HOME, the XDG documents folder) and the executable's
// folder. Creates nothing.
Config ResolveConfig();

// Creates the data folder, the worlds folder and the log folder when missing.
void EnsureDirectories(const Config& config);

}  // namespace orv::app
