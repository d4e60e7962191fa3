// Picks the default spell-check dialect from the user's language.
#pragma once

#include <string>
#include <string_view>

namespace orv::app {

struct SpellCheckDialects {
    // "en-GB" gives "british"; anything not English, or without a two-letter region, gives "american".
    static std::string ForCulture(std::string_view cultureName);

    // The user-interface culture name from the locale environment (LC_ALL, LC_MESSAGES, LANG), e.g. "en-GB";
    // empty for the C/POSIX locale.
    static std::string CurrentCultureName();
};

}  // namespace orv::app
