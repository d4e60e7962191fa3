// Typographic punctuation: quotes by context, dashes, ellipses, and the context carried across ops.
#include "export/delta/SmartTypography.h"

#include <gtest/gtest.h>

#include "export/delta/QuillDeltaJson.h"

namespace orv::exporting::delta {
namespace {

// Checks the change from typewriter quotes, hyphens and full stops to typographic characters, at
// three levels: one text with the character before it, the test for an opening position, and a
// whole delta where that character is carried between ops. The macros are string literals so that
// they can be joined with the text around them at compile time. Each escape then ends with its own
// literal and cannot take in a following hex digit.
#define LDQ "\xE2\x80\x9C"
#define RDQ "\xE2\x80\x9D"
#define LSQ "\xE2\x80\x98"
#define RSQ "\xE2\x80\x99"
#define NDASH "\xE2\x80\x93"
#define MDASH "\xE2\x80\x94"
#define ELLIPSIS "\xE2\x80\xA6"

// The preceding character affects the result but is not part of it, and 0 means that nothing comes
// before the text.
struct TextCase {
    const char* name;
    const char* text;
    char32_t preceding;
    const char* converted;
};

// Conversion runs left to right and looks at what it has just produced. In "a---b" the first two
// hyphens become a dash and the third stays. In "----" the second pair follows a dash and is kept,
// and the last three of six full stops are kept after an ellipsis in the same way.
TEST(SmartTypography, ConvertsTypewriterPunctuation) {
    const TextCase cases[] = {
        {"dialogue", R"("Hi," she said.)", 0, LDQ "Hi," RDQ " she said."},
        {"leading elision opens", "'tis", 0, LSQ "tis"},
        {"apostrophe inside a word closes", "it's", 0, "it" RSQ "s"},
        {"quote after a letter handed in closes", "\"", 'a', RDQ},
        {"quote after a space handed in opens", "\"", ' ', LDQ},
        {"quote after a no-break space opens", "\"x", 0xA0, LDQ "x"},
        {"quotes after brackets open", "(\"a\") ['b'] {\"c\"}", 0,
         "(" LDQ "a" RDQ ") [" LSQ "b" RSQ "] {" LDQ "c" RDQ "}"},
        {"double after opening single opens", "'\"Yes,\" he said'", 0, LSQ LDQ "Yes," RDQ " he said" RSQ},
        {"single after opening double opens", "\"'Tis,\"", 0, LDQ LSQ "Tis," RDQ},
        {"double after a closing single closes", "'a'\"", 0, LSQ "a" RSQ RDQ},
        {"quote after a dash opens", "word--\"quoted\"", 0, "word" MDASH LDQ "quoted" RDQ},
        {"quote after an en dash opens", NDASH "'x", 0, NDASH LSQ "x"},
        {"double hyphen", "a--b", 0, "a" MDASH "b"},
        {"triple hyphen", "a---b", 0, "a" MDASH "-b"},
        {"quadruple hyphen", "----", 0, MDASH "--"},
        {"double hyphen after a dash handed in", "--", 0x2014, "--"},
        {"single hyphen kept", "well-known", 0, "well-known"},
        {"ellipsis", "Wait...", 0, "Wait" ELLIPSIS},
        {"four full stops", "Wait....", 0, "Wait" ELLIPSIS "."},
        {"two full stops kept", "Hm..", 0, "Hm.."},
        {"ellipsis after a full stop handed in", "...", '.', "..."},
        {"six full stops", "......", 0, ELLIPSIS "..."},
        {"non-ASCII text copied", "Caf\xC3\xA9 \xF0\x9F\x98\x80 'x'", 0, "Caf\xC3\xA9 \xF0\x9F\x98\x80 " LSQ "x" RSQ},
        {"quote after an accented letter closes", "na\xC3\xAF\"", 0, "na\xC3\xAF" RDQ},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SmartTypography::ConvertText(c.text, c.preceding), c.converted);
    }
}

// The second argument is the one opening quote that also counts as an opening position. With
// 0x2018 passed, a quote may open after a single opening quote, but 0x201C is refused.
TEST(SmartTypography, OpeningContexts) {
    for (char32_t c : {char32_t{0}, char32_t{' '}, char32_t{'\n'}, char32_t{0x3000}, char32_t{'('}, char32_t{'['},
                       char32_t{'{'}, char32_t{'-'}, char32_t{0x2013}, char32_t{0x2014}, char32_t{0x2018}}) {
        // The cast makes a failure print the code point as a decimal number.
        EXPECT_TRUE(SmartTypography::IsOpeningContext(c, 0x2018)) << static_cast<std::uint32_t>(c);
    }
    for (char32_t c : {char32_t{'a'}, char32_t{'.'}, char32_t{')'}, char32_t{0x201C}, char32_t{0x2019}}) {
        EXPECT_FALSE(SmartTypography::IsOpeningContext(c, 0x2018)) << static_cast<std::uint32_t>(c);
    }
    EXPECT_TRUE(SmartTypography::IsDash(0x2013));
    EXPECT_FALSE(SmartTypography::IsDash(0x2212));  // the minus sign is not a dash here
}

// The space ending "He said " makes the quote in the next op open, although the formatting changes
// there. The closing quote after stop is then carried past the picture and the empty insert, so
// the single quote before now closes too. After the newline op, "--" becomes a dash, and the quote
// behind it opens.
TEST(SmartTypography, ConvertDeltaCarriesTheCharacterBeforeAcrossOps) {
    auto delta = QuillDeltaJson::Parse(
        R"({"ops":[{"insert":"He said "},{"insert":"\"stop\"","attributes":{"italic":true}},)"
        R"({"insert":{"image":"a\"b"}},{"insert":""},{"insert":"'now'..."},)"
        R"({"insert":null},{"insert":"\n","attributes":{"align":"center"}},{"insert":"--'x'"}]})");
    QuillDelta converted = SmartTypography::ConvertDelta(*delta);
    EXPECT_EQ(QuillDeltaJson::Write(converted),
              R"({"ops":[{"insert":"He said "},{"insert":")" LDQ "stop" RDQ R"(","attributes":{"italic":true}},)"
              R"({"insert":{"image":"a\"b"}},{"insert":""},{"insert":")" RSQ "now" RSQ ELLIPSIS R"("},)"
              R"({"insert":null},{"insert":"\n","attributes":{"align":"center"}},{"insert":")" MDASH LSQ "x" RSQ
              R"("}]})");
    // The input is left as it was.
    EXPECT_EQ((*delta->Ops)[1].Insert->Text, "\"stop\"");
}

TEST(SmartTypography, ConvertDeltaWithoutOps) {
    // Missing ops stay missing and do not turn into an empty list.
    EXPECT_EQ(QuillDeltaJson::Write(SmartTypography::ConvertDelta(QuillDelta{})), "{}");
}

}  // namespace
}  // namespace orv::exporting::delta
