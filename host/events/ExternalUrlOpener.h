// Opens web addresses in the user's browser through the desktop's launchers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::host {

class ExternalUrlOpener {
public:
    // Opens an absolute http or https address; anything else is ignored. Never fails, never waits.
    static void Open(std::string_view url);

    // The address in normalised absolute form, or none when it is not an absolute http(s) address.
    static std::optional<std::string> NormalizeWebUrl(std::string_view url);

    // The launchers tried in order, each a program found on the search path and its arguments before the URL.
    struct Launcher {
        const char* Program;
        std::vector<const char*> Arguments;
    };
    static const std::vector<Launcher>& Launchers();

    // Starts the first launcher that can be started; the name of the program started, or none.
    static std::optional<std::string> Launch(const std::string& url);
};

}  // namespace orv::host
