// Options of every JSON read and write, and the rules that turn a member's declared name into its JSON name.
//
//   Serialize(settings, HostOptions());      // camelCase names, as the command bridge uses
//   Serialize(message);                      // DefaultOptions(): declared (PascalCase) names
//
// NamingPolicy: 0 camelCase, 1 snake_case, 2 kebab-case, any other value the declared name. A member with an
// explicit JSON name keeps it under every policy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::json {

struct BraskJsonOptions {
    int NamingPolicy = 0;
    bool WriteIndented = false;
    bool PropertyNameCaseInsensitive = false;
    bool DetectCycles = false;
};

// The command bridge's options: camelCase, compact, case-sensitive, no cycle detection.
const BraskJsonOptions& HostOptions() noexcept;
// The shared defaults used wherever no options are passed: declared names, otherwise as HostOptions().
const BraskJsonOptions& DefaultOptions() noexcept;

enum class NameForm { Camel, Snake, Kebab, Declared };

constexpr NameForm NameFormOf(int namingPolicy) noexcept {
    switch (namingPolicy) {
        case 0:
            return NameForm::Camel;
        case 1:
            return NameForm::Snake;
        case 2:
            return NameForm::Kebab;
        default:
            return NameForm::Declared;
    }
}

// The five prepared names of one record member, made once per member and never changed. Each holds the
// member name exactly as written between the quotes (names are plain ASCII identifiers, so no escaping applies).
struct MemberNames {
    std::string Declared;
    std::string Camel;
    std::string Snake;
    std::string Kebab;
    std::optional<std::string> Explicit;
};

// Derives the forms from a PascalCase declared name: camel lower-cases only the first character ("UIScale" ->
// "uIScale"); snake and kebab lower-case every letter and put the separator before each upper-case letter except
// one in the first position ("UIScale" -> "u_i_scale").
MemberNames MakeMemberNames(std::string_view declared, std::optional<std::string_view> explicitName);

// Equal lengths and, at each position, equal bytes or the same ASCII letter in either case. Nothing else folds.
bool EqualsIgnoreCaseUtf8(std::string_view input, std::string_view expected) noexcept;

// The name a member is written under: its explicit name if it has one, else the form the policy selects.
inline const std::string& GetPropertyName(const MemberNames& names, NameForm form) noexcept {
    if (names.Explicit) return *names.Explicit;
    switch (form) {
        case NameForm::Camel:
            return names.Camel;
        case NameForm::Snake:
            return names.Snake;
        case NameForm::Kebab:
            return names.Kebab;
        case NameForm::Declared:
            break;
    }
    return names.Declared;
}

// Whether the raw bytes of an input member name (escapes left as they stand) name this member: only the form
// GetPropertyName would write is accepted, compared byte for byte or, when caseInsensitive, up to ASCII case.
inline bool MatchesPropertyName(std::string_view input, const MemberNames& names, NameForm form,
                                bool caseInsensitive) noexcept {
    const std::string& expected = GetPropertyName(names, form);
    if (caseInsensitive) return EqualsIgnoreCaseUtf8(input, expected);
    return input == expected;
}

}  // namespace orv::json
