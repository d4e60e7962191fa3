// The checker's UTF-8 to UTF-16 conversion: the system's replacement rule, and what TryFromUtf8 refuses.
#include "checker/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace nolt::unicode {
namespace {

constexpr char16_t R = 0xFFFD;

struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

TEST(Unicode, FromUtf8ReplacesEachIllFormedSubpartAndTryFromUtf8RefusesIt) {
    const Case cases[] = {
        {"truncated three-byte sequence is one subpart", "a\xE2\x82" "b", {u'a', R, u'b'}},
        {"truncated four-byte sequence at the end", "x\xF0\x9F\x98", {u'x', R}},
        {"lone continuation bytes each replaced", "\x80\xBF", {R, R}},
        {"overlong two-byte form", "\xC0\xAF", {R, R}},
        {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four-byte form", "\xF0\x80\x80\x80", {R, R, R, R}},
        {"encoded high surrogate", "\xED\xA0\x80", {R, R, R}},
        {"encoded low surrogate", "\xED\xBF\xBF", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 is never a lead", "\xF5\x80", {R, R}},
        {"bad byte does not hide the next character", "\xE2\x28\xA1", {R, u'(', R}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.name;
        std::u16string out = u"stale";
        EXPECT_FALSE(TryFromUtf8(c.bytes, out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(Unicode, WellFormedTextConvertsAlikeBothWays) {
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii", "Vaelmoor", u"Vaelmoor"},
        {"two and three bytes", "caf\xC3\xA9 \xE2\x80\x94", u"caf\u00E9 \u2014"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"a real replacement character is well formed", "\xEF\xBF\xBD", {R}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.name;
        std::u16string out;
        EXPECT_TRUE(TryFromUtf8(c.bytes, out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_EQ(ToUtf8(out), c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace nolt::unicode
