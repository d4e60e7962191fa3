// Normalising web addresses and handing them to the first launcher the desktop offers.
#include "host/events/ExternalUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

// Turns text handed over by a page into a strict http or https address and starts a desktop
// program to show it. Open runs the two steps in order: NormalizeWebUrl takes the address apart,
// refuses what it cannot accept and builds a fresh string from the parts, and only that string
// goes on to Launch. Launch works through the launcher table until one program starts, then
// returns without waiting for it. No state is kept between calls apart from the constant table.
extern char** environ;

namespace orv::host {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Characters that may not stand in an address as they are.
bool NeedsEscape(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

// Percent-encodes byte by byte, so a two-byte UTF-8 character becomes two escapes: C3 A9 gives
// "%C3%A9".
std::string Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A percent sign that already starts a valid escape is kept, so "%41" is not encoded
        // twice, while "100%" becomes "100%25".
        bool loneBrokenPercent = c == '%' && !(i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]));
        if (NeedsEscape(c) || loneBrokenPercent) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// RFC 3986 section 5.2.4: "." and ".." segments resolved, so the browser gets the address it would show.
std::string RemoveDotSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 1;
    // The bound is inclusive so that a trailing slash yields one last empty segment: "/a/" gives
    // "a" and "", which joins back to "/a/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        bool last = end == path.size();
        if (segment == ".") {
            if (last) segments.emplace_back();
        } else if (segment == "..") {
            // A ".." with nothing left to remove is dropped, so a path cannot climb above its
            // root. "/a/b/../c" becomes "/a/c", and a final ".." leaves a trailing slash:
            // "/a/b/.." becomes "/a/".
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (auto segment : segments) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

// Bytes from 0x80 up pass, which lets host names in other scripts through. A colon is not in the
// set, and the port check relies on that.
bool ValidHostCharacter(unsigned char c) {
    if (c >= 0x80) return true;
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '!' || c == '$' ||
           c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=';
}

}  // namespace

std::optional<std::string> ExternalUrlOpener::NormalizeWebUrl(std::string_view url) {
    while (!url.empty() && IsSpace(url.front())) url.remove_prefix(1);
    while (!url.empty() && IsSpace(url.back())) url.remove_suffix(1);
    // The scheme must be letters first, then letters, digits, "+", "-" or "."; it is lowercased
    // while being checked, so "HTTPS:" is accepted.
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
                  (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
        if (!ok) return std::nullopt;
        scheme += Lower(c);
    }
    if (scheme != "http" && scheme != "https") return std::nullopt;

    std::string rest(url.substr(colon + 1));
    // Web addresses treat a backslash as a slash before the query.
    size_t queryStart = rest.find_first_of("?#");
    // With no query or fragment queryStart is npos, and the minimum then covers the whole text.
    // Backslashes after "?" or "#" stay here and are later written as "%5C".
    for (size_t i = 0; i < std::min(queryStart, rest.size()); ++i) {
        if (rest[i] == '\\') rest[i] = '/';
    }
    if (!rest.starts_with("//")) return std::nullopt;
    rest.erase(0, 2);

    size_t authorityEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authorityEnd);
    std::string tail = authorityEnd == std::string::npos ? "" : rest.substr(authorityEnd);

    std::string userInfo;
    // The last "@" ends the user part, so in "a@b@host" the host is "host" and everything before
    // it is user information.
    size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        userInfo = authority.substr(0, at + 1);
        authority.erase(0, at + 1);
    }
    std::string host;
    std::string port;
    // A bracketed host contains colons of its own, so the port is looked for only after the
    // closing bracket: "[::1]:8080" gives host "[::1]" and port "8080".
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        // Only the last colon separates the port. In "a:b:80" the host would be "a:b", which the
        // character check then refuses.
        size_t portColon = authority.rfind(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string::npos) port = authority.substr(portColon + 1);
        for (unsigned char c : host) {
            if (!ValidHostCharacter(c)) return std::nullopt;
        }
    }
    if (host.empty() || host == "[]") return std::nullopt;
    for (char& c : host) c = Lower(c);
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // The digits check above and the length limit come first so that std::stoi can neither throw
    // nor overflow.
    if (port.size() > 5 || (!port.empty() && std::stoi(port) > 65535)) return std::nullopt;
    // Rewriting the number drops leading zeros, so "00080" becomes "80" and is then recognised as
    // the http default and left out.
    if (!port.empty()) port = std::to_string(std::stoi(port));
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) port.clear();

    size_t suffixStart = tail.find_first_of("?#");
    std::string path = tail.substr(0, suffixStart);
    std::string suffix = suffixStart == std::string::npos ? "" : tail.substr(suffixStart);
    // A non-empty path starts with "/" here, because the authority ended at "/", "?" or "#".
    // RemoveDotSegments depends on this, as it skips the first character.
    path = path.empty() ? "/" : RemoveDotSegments(path);

    std::string out = scheme + "://" + Escape(userInfo) + host;
    if (!port.empty()) out += ":" + port;
    out += Escape(path);
    out += Escape(suffix);
    return out;
}

const std::vector<ExternalUrlOpener::Launcher>& ExternalUrlOpener::Launchers() {
    static const std::vector<Launcher> launchers = {
        {"xdg-open", {}}, {"gio", {"open"}}, {"gnome-open", {}}, {"kde-open", {}}, {"wslview", {}},
    };
    return launchers;
}

std::optional<std::string> ExternalUrlOpener::Launch(const std::string& url) {
    for (const Launcher& launcher : Launchers()) {
        // The address is a single argument and no shell is involved, so characters such as "&" or
        // ";" reach the launcher as plain text. The casts only satisfy the signature; the strings
        // must live until posix_spawnp returns.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(launcher.Program));
        for (const char* argument : launcher.Arguments) argv.push_back(const_cast<char*>(argument));
        argv.push_back(const_cast<char*>(url.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
        // The launcher's chatter must not reach the host's own streams.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int failed = posix_spawnp(&pid, launcher.Program, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // A program that cannot be started, for instance because it is not installed, leads to the
        // next entry. Once one has started, its exit status does not cause another try.
        if (failed != 0) continue;
        // Collected in the background so no finished launcher is left as a zombie; its outcome is not our concern.
        std::thread([pid] {
            int status = 0;
            // A signal can interrupt the wait, so it is repeated on EINTR; any other error ends
            // the thread.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return std::string(launcher.Program);
    }
    return std::nullopt;
}

void ExternalUrlOpener::Open(std::string_view url) {
    try {
        if (auto normalized = NormalizeWebUrl(url)) Launch(*normalized);
    } catch (...) {
        // Opening a link is best effort; the page's call still succeeds.
    }
}

}  // namespace orv::host
