// Lock path, pipe name and socket address of the single-instance handoff.
#include "host/singleinstance/SingleInstancePaths.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace orv::host {
namespace {

// The login name and home folder of the user's password entry; none when the user has no entry.
struct UserEntry {
    std::string Name;
    std::string Home;
};

std::optional<UserEntry> LookUpUser(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
    return UserEntry{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

// A runtime folder is private when it is ours and nobody else may enter it.
bool IsPrivateFolder(const char* folder, uid_t uid) {
    if (folder == nullptr || folder[0] != '/') return false;
    struct stat info {};
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return info.st_uid == uid && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::filesystem::path BuildLockPath(std::string_view appId, const char* xdgDataHome, const char* home) {
    std::filesystem::path data;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        data = xdgDataHome;
    } else if (home != nullptr && home[0] != '\0') {
        data = std::filesystem::path(home) / ".local" / "share";
    }
    // A fresh account has no data folder yet: the lock's folders are created on acquisition, so the lock never
    // lands in whatever folder the program was started from.
    return data / "Brask" / std::string(appId) / "instance.lock";
}

std::filesystem::path BuildLockPath(std::string_view appId) {
    const char* home = std::getenv("HOME");
    std::optional<UserEntry> user;
    if (home == nullptr) {
        user = LookUpUser(geteuid());
        if (user) home = user->Home.c_str();
    }
    return BuildLockPath(appId, std::getenv("XDG_DATA_HOME"), home);
}

std::string BuildPipeName(std::string_view appId) {
    std::optional<UserEntry> user = LookUpUser(geteuid());
    return "brask-" + std::string(appId) + "-" + (user ? user->Name : std::string());
}

SocketAddress BuildSocketAddress(std::string_view pipeName, uid_t uid, const char* runtimeDir) {
    if (IsPrivateFolder(runtimeDir, uid)) {
        std::string path = (std::filesystem::path(runtimeDir) / (std::string(pipeName) + ".sock")).string();
        if (path.size() < sizeof(sockaddr_un::sun_path)) return {path, false};
    }
    std::string name = std::string(pipeName) + "-" + std::to_string(uid);
    if (name.size() >= sizeof(sockaddr_un::sun_path) - 1) name.resize(sizeof(sockaddr_un::sun_path) - 2);
    return {name, true};
}

SocketAddress BuildSocketAddress(std::string_view pipeName) {
    return BuildSocketAddress(pipeName, geteuid(), std::getenv("XDG_RUNTIME_DIR"));
}

}  // namespace orv::host
