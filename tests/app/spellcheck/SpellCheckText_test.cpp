// The spell-check service's text rules: the words of a dictionary request, ignored-issue keys, case-blind order.
#include "app/spellcheck/SpellCheckText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checker/Unicode.h"

namespace orv::app {
namespace {

using Words = std::vector<std::string>;

// Checks the pure text functions behind the spell checker by calling them directly with literal
// input. Splitting is table-driven: each case pairs an optional UTF-8 text with the words
// expected, in text order, and the case name is printed on failure. The key tests build a
// paragraph and compare whole keys, so a shift of one unit in the window shows. The last test pins
// the order used for case-blind sorting.
TEST(SpellCheckText, SplitDictionaryWords) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        Words expected;
    };
    // The limit is 100 units inclusive: 101 is dropped, 100 is kept.
    const std::string longWord(101, 'k');
    const std::string longest(100, 'k');
    const Case cases[] = {
        {"absent", std::nullopt, {}},
        {"white space only", " \t\n ", {}},
        {"curly quotes, comma, repeat and a word too long",
         "\xE2\x80\x98Vaelmoor\xE2\x80\x99, Vaelmoor " + longWord,
         {"Vaelmoor"}},
        {"closing curly quote inside becomes an apostrophe", "Tharn\xE2\x80\x99s", {"Tharn's"}},
        {"order of the text kept, exact repeats dropped", "  beta\talpha beta Beta ", {"beta", "alpha", "Beta"}},
        {"only punctuation gives nothing", "\"...\" (!?)", {}},
        {"inner punctuation stays", "(well-met.)", {"well-met"}},
        {"a hundred units is still a word", longest, {longest}},
        {"an ill-formed byte becomes U+FFFD", "caf\xC3 ok", {"caf\xEF\xBF\xBD", "ok"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpellCheckText::SplitDictionaryWords(c.text), c.expected) << c.name;
}

TEST(SpellCheckText, IssueKeyIsTheRuleTheOffsetAndUpToTwentyFourUnitsAround) {
    std::u16string paragraph;
    for (int i = 0; i < 100; ++i) paragraph += static_cast<char16_t>(u'a' + i % 26);
    // The window starts at max(0, 10 - 24) = 0 and ends at 15 + 24 = 39, so the offset inside it
    // stays 10.
    EXPECT_EQ(SpellCheckText::IssueKey("R", paragraph, 10, 5), u"R\n10\n" + paragraph.substr(0, 39));
    // Here 24 units fit before the issue: the window is 26 to 79, 53 units, and the offset becomes
    // 24.
    EXPECT_EQ(SpellCheckText::IssueKey("R", paragraph, 50, 5), u"R\n24\n" + paragraph.substr(26, 53));
    // The end is clipped at the paragraph's 100 units, so the window is 66 to 100.
    EXPECT_EQ(SpellCheckText::IssueKey("R", paragraph, 90, 10), u"R\n24\n" + paragraph.substr(66));
    // The same text around the issue gives the same key wherever the paragraph has it.
    const std::u16string moved = u"Far earlier words were rewritten entirely here. " + paragraph.substr(26);
    EXPECT_EQ(SpellCheckText::IssueKey("R", moved, 48 + 24, 5), SpellCheckText::IssueKey("R", paragraph, 50, 5));
}

TEST(SpellCheckText, OrdinalIgnoreCaseOrder) {
    EXPECT_TRUE(SpellCheckText::LessOrdinalIgnoreCase("apple", "Banana"));
    EXPECT_FALSE(SpellCheckText::LessOrdinalIgnoreCase("Banana", "apple"));
    // Neither spelling is less than the other, so they rank as equal, as a strict ordering needs.
    EXPECT_FALSE(SpellCheckText::LessOrdinalIgnoreCase("Word", "word"));
    EXPECT_FALSE(SpellCheckText::LessOrdinalIgnoreCase("word", "Word"));
    // Upper-cased units compare by value: the underscore (0x5F) sorts after the letters' capitals.
    EXPECT_TRUE(SpellCheckText::LessOrdinalIgnoreCase("zeta", "_alpha"));
}

}  // namespace
}  // namespace orv::app
