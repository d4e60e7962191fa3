// Member name forms and the byte-wise, ASCII-only case-insensitive match.
#include <gtest/gtest.h>

#include "json/Json.h"

namespace orv::json {
namespace {

// Checks how a member's declared name turns into the name used in JSON, and how incoming names are
// compared with it. MakeMemberNames derives the forms, NameFormOf maps a policy number to one of
// them, and GetPropertyName or MatchesPropertyName then works with that form unless an explicit
// name overrides it. The last test fixes which policy the two shared option sets use.
struct FormsCase {
    const char* Declared;
    const char* Camel;
    const char* Snake;
    const char* Kebab;
};

TEST(MemberNames, FormsFollowTheLetterRules) {
    // Each capital after the first starts a new word, even within a run, so UIScale becomes
    // u_i_scale. Digits do not split a word, as pdf_base64 shows. The camel form lowers the first
    // letter alone, which gives uIScale.
    const FormsCase cases[] = {
        {"InstallationId", "installationId", "installation_id", "installation-id"},
        {"UIScale", "uIScale", "u_i_scale", "u-i-scale"},
        {"PdfBase64", "pdfBase64", "pdf_base64", "pdf-base64"},
        {"HasAnyStats", "hasAnyStats", "has_any_stats", "has-any-stats"},
        {"X", "x", "x", "x"},
        {"Message", "message", "message", "message"},
        {"PositionX", "positionX", "position_x", "position-x"},
    };
    for (const FormsCase& c : cases) {
        MemberNames n = MakeMemberNames(c.Declared, std::nullopt);
        EXPECT_EQ(n.Declared, c.Declared);
        EXPECT_EQ(n.Camel, c.Camel);
        EXPECT_EQ(n.Snake, c.Snake);
        EXPECT_EQ(n.Kebab, c.Kebab);
        EXPECT_FALSE(n.Explicit.has_value());
        EXPECT_EQ(GetPropertyName(n, NameFormOf(0)), c.Camel);
        EXPECT_EQ(GetPropertyName(n, NameFormOf(1)), c.Snake);
        EXPECT_EQ(GetPropertyName(n, NameFormOf(2)), c.Kebab);
        EXPECT_EQ(GetPropertyName(n, NameFormOf(3)), c.Declared);
    }
    MemberNames fixed = MakeMemberNames("UIScale", "uiScale");
    // An explicit name beats each policy tried here, including 7 and -1, which lie outside the
    // range 0 to 3 used above.
    for (int policy : {0, 1, 2, 3, 7, -1}) EXPECT_EQ(GetPropertyName(fixed, NameFormOf(policy)), "uiScale");
}

TEST(MemberNames, MatchingAcceptsOnlyTheSelectedForm) {
    MemberNames n = MakeMemberNames("InstallationId", std::nullopt);
    EXPECT_TRUE(MatchesPropertyName("installationId", n, NameForm::Camel, false));
    EXPECT_FALSE(MatchesPropertyName("installation_id", n, NameForm::Camel, false));
    EXPECT_FALSE(MatchesPropertyName("InstallationId", n, NameForm::Camel, false));
    EXPECT_TRUE(MatchesPropertyName("InstallationId", n, NameForm::Camel, true));
    // Ignoring case relaxes letter case within the selected form and nothing else: the underscore
    // still tells the snake form from the camel one.
    EXPECT_FALSE(MatchesPropertyName("installation_id", n, NameForm::Camel, true));
    EXPECT_TRUE(MatchesPropertyName("INSTALLATION_ID", n, NameForm::Snake, true));
}

struct FoldCase {
    const char* Input;
    const char* Expected;
    bool Equal;
};

TEST(MemberNames, CaseFoldingIsAsciiOnlyAndLengthPreserving) {
    // Case pairs in ASCII differ by 0x20, but so do the at sign and the backtick, the two
    // brackets, and the bytes 89 and A9 inside the accented letters. Folding by that bit without
    // first testing for a letter would wrongly match all of these.
    const FoldCase cases[] = {
        {"MESSAGE", "message", true},
        {"mEsSaGe", "message", true},
        {"message", "MESSAGE", true},
        {"messages", "message", false},
        {"@", "`", false},  // differ by 0x20 but are not letters
        {"[", "{", false},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},  // "Été" vs "été": non-ASCII bytes never fold
        {"\xC3\xA9", "\xC3\xA9", true},
        {"", "", true},
    };
    for (const FoldCase& c : cases) EXPECT_EQ(EqualsIgnoreCaseUtf8(c.Input, c.Expected), c.Equal) << c.Input;
}

TEST(Options, SharedInstancesHaveTheirFixedSettings) {
    EXPECT_EQ(HostOptions().NamingPolicy, 0);
    EXPECT_EQ(DefaultOptions().NamingPolicy, 3);
    for (const BraskJsonOptions* o : {&HostOptions(), &DefaultOptions()}) {
        EXPECT_FALSE(o->WriteIndented);
        EXPECT_FALSE(o->PropertyNameCaseInsensitive);
        EXPECT_FALSE(o->DetectCycles);
    }
    // Callers get a reference to one lasting object, so repeated calls must give the same address.
    EXPECT_EQ(&HostOptions(), &HostOptions());
}

}  // namespace
}  // namespace orv::json
