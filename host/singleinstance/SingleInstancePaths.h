// Where the single-instance lock file and the per-user socket live.
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::host {

// <local application data>/Brask/<appId>/instance.lock; the data folder is XDG_DATA_HOME when absolute, else
// ~/.local/share, else relative to the current folder.
std::filesystem::path BuildLockPath(std::string_view appId, const char* xdgDataHome, const char* home);
std::filesystem::path BuildLockPath(std::string_view appId);

// "brask-" + appId + "-" + the effective user's login name (empty when the user has no password entry).
std::string BuildPipeName(std::string_view appId);

// A socket address both instances of one user derive alike. A path inside the user's private runtime folder
// when that folder is usable; otherwise an abstract name carrying the uid (the peer's uid is checked anyway).
struct SocketAddress {
    std::string Name;  // the path, or the abstract name without its leading NUL
    bool Abstract = false;
};
SocketAddress BuildSocketAddress(std::string_view pipeName, uid_t uid, const char* runtimeDir);
SocketAddress BuildSocketAddress(std::string_view pipeName);

}  // namespace orv::host
