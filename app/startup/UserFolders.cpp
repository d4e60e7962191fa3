// Resolves the user's folders the way the desktop does, so worlds land where the file manager shows Documents.
#include "app/startup/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace orv::app {
namespace fs = std::filesystem;

namespace {

// Works out folder paths from environment variables, the user database, user-dirs.dirs and the
// /proc link, without creating any folder. An unset variable and an empty one count as the same,
// so either leads to the fallback. HomeFolder is the base for the data and XDG folders, and
// nothing is cached: each call reads its sources again.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Reads one line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". Only "$HOME/" prefixes and absolute
// paths are meaningful there; anything else is ignored like the desktop's own reader does.
std::string ParseUserDirValue(const std::string& raw, const fs::path& home) {
    std::string value = raw;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it kept, so My\$Docs becomes My$Docs; a
        // lone backslash at the end stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    if (unescaped == "$HOME") return home.string();
    // Six is the length of "$HOME/": with home /home/u, "$HOME/Texts" gives /home/u/Texts.
    if (unescaped.rfind("$HOME/", 0) == 0) return (home / unescaped.substr(6)).string();
    if (!unescaped.empty() && unescaped.front() == '/') return unescaped;
    // The empty result makes XdgUserFolder use its fallback.
    return {};
}

}  // namespace

fs::path HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return fs::path(home);
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return fs::path(entry->pw_dir);
    return fs::path("/");
}

fs::path LocalDataFolder() {
    fs::path xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg;
    return HomeFolder() / ".local" / "share";
}

fs::path XdgUserFolder(const std::string& key, const std::string& fallback) {
    const fs::path home = HomeFolder();
    fs::path configHome = Env("XDG_CONFIG_HOME");
    if (configHome.empty() || !configHome.is_absolute()) configHome = home / ".config";

    // A missing file needs no check: the first getline fails and the fallback applies.
    std::ifstream in(configHome / "user-dirs.dirs");
    const std::string wanted = "XDG_" + key + "_DIR=";
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, wanted.size(), wanted) == 0) {
            // The loop goes on after a match, so the last assignment wins, as in a sourced shell
            // file. A later unusable value clears an earlier good one.
            found = ParseUserDirValue(line.substr(start + wanted.size()), home);
        }
    }
    if (!found.empty()) return fs::path(found);
    return home / fallback;
}

fs::path ExecutableFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path();
    return exe.parent_path();
}

}  // namespace orv::app
