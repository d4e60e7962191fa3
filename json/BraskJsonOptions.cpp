// The two shared options records and the member-name forms and matching rules.
#include "json/BraskJsonOptions.h"

namespace orv::json {
namespace {

// Builds the JSON name forms of a member and compares input names with them, byte by byte and
// without regard to the locale. MakeMemberNames derives the forms through ToLower and Separated.
// The two options records are built on first use and stay valid for the rest of the process.
bool IsUpper(char c) noexcept {
    return c >= 'A' && c <= 'Z';
}
char ToLower(char c) noexcept {
    return IsUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}
bool IsAsciiLetter(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Separated(std::string_view declared, char separator) {
    std::string out;
    // Enough for the worst case, all capitals: "ABC" becomes "a_b_c", five characters of the six
    // reserved.
    out.reserve(declared.size() * 2);
    for (std::size_t i = 0; i < declared.size(); ++i) {
        char c = declared[i];
        if (IsUpper(c) && i > 0) out.push_back(separator);
        out.push_back(ToLower(c));
    }
    return out;
}

}  // namespace

const BraskJsonOptions& HostOptions() noexcept {
    static const BraskJsonOptions options{0, false, false, false};
    return options;
}

const BraskJsonOptions& DefaultOptions() noexcept {
    // NameFormOf has no case for 3, so it falls to the declared name.
    static const BraskJsonOptions options{3, false, false, false};
    return options;
}

MemberNames MakeMemberNames(std::string_view declared, std::optional<std::string_view> explicitName) {
    MemberNames names;
    names.Declared = std::string(declared);
    names.Camel = names.Declared;
    if (!names.Camel.empty()) names.Camel[0] = ToLower(names.Camel[0]);
    names.Snake = Separated(declared, '_');
    names.Kebab = Separated(declared, '-');
    // An explicit name that is empty still counts as set and wins over the other forms.
    if (explicitName) names.Explicit = std::string(*explicitName);
    return names;
}

// Testing one byte for a letter is enough, as equality after folding makes the other a letter too.
// '@' (0x40) and '`' (0x60) differ only in the folded bit and stay unequal.
bool EqualsIgnoreCaseUtf8(std::string_view input, std::string_view expected) noexcept {
    if (input.size() != expected.size()) return false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        auto a = static_cast<unsigned char>(input[i]);
        auto b = static_cast<unsigned char>(expected[i]);
        if (a == b) continue;
        // Setting bit 0x20 maps an upper-case ASCII letter to its lower case; only letters may fold.
        if (IsAsciiLetter(a) && (a | 0x20) == (b | 0x20)) continue;
        return false;
    }
    return true;
}

}  // namespace orv::json
