// Region-to-dialect rules; "britishIze" is a writer's own choice and never a default.
#include "app/services/SpellCheckDialects.h"

#include <cstdlib>
#include <vector>

namespace orv::app {
namespace {

// Maps a culture name to a spell-check dialect and finds that name in the locale environment
// variables. CurrentCultureName produces the hyphenated form, and ForCulture accepts hyphens or
// underscores in either case. Letters are folded by ASCII rules alone, so the process locale can't
// change the outcome.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace

// Only the second piece counts as the region: "en_gb" gives "british", while "en-Latn-GB" gives
// "american" because "Latn" isn't two letters long.
std::string SpellCheckDialects::ForCulture(std::string_view cultureName) {
    std::vector<std::string> pieces(1);
    for (char c : cultureName) {
        if (c == '-' || c == '_') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    if (pieces.size() < 2 || !EqualsIgnoreAsciiCase(pieces[0], "en")) return "american";
    std::string region = pieces[1];
    for (char& c : region) c = AsciiUpper(c);
    if (region.size() != 2) return "american";
    if (region == "GB" || region == "IE" || region == "IN" || region == "ZA") return "british";
    if (region == "AU" || region == "NZ") return "australian";
    if (region == "CA") return "canadian";
    return "american";
}

std::string SpellCheckDialects::CurrentCultureName() {
    std::string locale;
    // The first variable with a non-empty value wins; one set to an empty string is passed over
    // like an unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // "en_GB.UTF-8@euro" -> "en-GB"
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the suffix is cut, so "C.UTF-8" also gives an empty name.
    if (locale == "C" || locale == "POSIX") return {};
    for (char& c : locale) {
        if (c == '_') c = '-';
    }
    return locale;
}

}  // namespace orv::app
