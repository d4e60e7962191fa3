// The UTF-16 conversions both ways on ill-formed input: what each side turns into U+FFFD.
#include "base/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orv::base::utf16::FromUtf8;
using orv::base::utf16::ToUtf8;

// Converts short strings between UTF-8 and UTF-16 and compares the whole result, so the number and
// place of the U+FFFD characters both count. A table drives FromUtf8, then ToUtf8 gets valid pairs
// and lone surrogates, and a last round trip joins the two.
TEST(Utf16, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "Mara", u"Mara"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", u"\u00E9\u2014\U0001F600"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated three-byte sequence keeps the next letter", "\xE2\x80z", u"\uFFFDz"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"broken tail", "end\xF0\x9F\x98", u"end\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, LoneSurrogatesBecomeReplacementsAndPairsRoundTrip) {
    EXPECT_EQ(ToUtf8(u"\U0001F600 and \u00E9"), "\xF0\x9F\x98\x80 and \xC3\xA9");
    const std::u16string lone{u'a', char16_t(0xD83D), u'b', char16_t(0xDE00), char16_t(0xDE00), char16_t(0xD83D)};
    // The literal is split since b is a hex digit and would be read into \xBD.
    EXPECT_EQ(ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    const std::string text = "Na\xC3\xAFve \xE2\x80\x9Cquotes\xE2\x80\x9D \xF0\x9F\x8C\x8A";
    EXPECT_EQ(ToUtf8(FromUtf8(text)), text);
}

}  // namespace
