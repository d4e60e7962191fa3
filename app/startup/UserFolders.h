// The user's well-known folders on Linux: home, local data, and the XDG user directories (Documents, Pictures).
#pragma once

#include <filesystem>
#include <string>

namespace orv::app {

// $HOME, else the home folder of the effective user from the user database.
std::filesystem::path HomeFolder();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path LocalDataFolder();

// The folder named by XDG_<key>_DIR in the user's user-dirs.dirs (key "DOCUMENTS", "PICTURES"), or
// `fallback` inside the home folder when the file does not name one.
std::filesystem::path XdgUserFolder(const std::string& key, const std::string& fallback);

// The folder holding the running executable.
std::filesystem::path ExecutableFolder();

}  // namespace orv::app
