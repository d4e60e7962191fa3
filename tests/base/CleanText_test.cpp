// The document text rule every exporter applies: what is dropped, what becomes a line break, what stays byte for byte.
#include "base/CleanText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace orv::base::text;

// Runs CleanText over a table of inputs with their expected output, reporting a case's name when
// it fails. AppendClean is checked apart, as it adds to an existing string and takes the line
// break to write.
struct CleanCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(CleanText, DropsWhatNoDocumentCarriesAndKeepsTheRest) {
    // Literals are split where a hex escape meets a letter such as b, which would otherwise be
    // read as part of the escape. The length 8 keeps the embedded zero byte from ending the
    // string. Bad UTF-8 is replaced, not dropped: the three bytes ED A0 80 give three U+FFFD,
    // while the cut-off E2 82 gives one.
    const CleanCase cases[] = {
        {"plain ASCII passes whole", "Plain words, \"quoted\" & <marked>.", "Plain words, \"quoted\" & <marked>."},
        {"every C0 control but tab, line feed and carriage return dropped; text after them kept",
         std::string("a\0\x01\x07\x08\x0E\x1F"
                     "b",
                     8),
         "ab"},
        {"vertical tab and form feed become line breaks", "a\vb\fc", "a\nb\nc"},
        {"tab, line feed and carriage return kept", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"U+FFFE and U+FFFF dropped",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"
         "c",
         "abc"},
        {"U+FDD0 to U+FDEF dropped, their neighbours kept",
         "a\xEF\xB7\x90"
         "b\xEF\xB7\xAF"
         "c\xEF\xB7\x8F\xEF\xB7\xB0",
         "abc\xEF\xB7\x8F\xEF\xB7\xB0"},
        {"the last two code points of astral planes dropped",
         "a\xF0\x9F\xBF\xBE"
         "b\xF4\x8F\xBF\xBF"
         "c",
         "abc"},
        {"an encoded lone surrogate becomes U+FFFD per byte", "a\xED\xA0\x80z",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"a stray continuation byte becomes U+FFFD", "a\x80z", "a\xEF\xBF\xBDz"},
        {"a truncated sequence at the end becomes U+FFFD", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
        {"a real U+FFFD, scripts and emoji stay", "\xEF\xBF\xBD \xD7\xA9 \xD8\xA7 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
         "\xEF\xBF\xBD \xD7\xA9 \xD8\xA7 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanText(c.input), c.expected) << c.name;
}

TEST(CleanText, WritesLineBreaksAsAsked) {
    std::string out = "=";
    // The text already in out stays, both the line feed and the vertical tab become the break
    // passed in, and the control character vanishes.
    AppendClean(out, "one\ntwo\vthree\x01!", "\u2028");
    EXPECT_EQ(out, "=one\u2028two\u2028three!");
}

}  // namespace
