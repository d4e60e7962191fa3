// A comma after the closing quotation mark before a dialogue tag ("Hello", she said).
#include "checker/grammar/rules/CommaOutsideQuoteRule.h"

#include "checker/Unicode.h"

namespace nolt {

// Swaps a closing quote mark with the comma after it when DialogueTags reports that a tag follows.
// A speech whose comma already sits inside is passed over here and is what CapitalizedTagRule
// looks at, so one tagged speech never gets a finding from both.
CommaOutsideQuoteRule::CommaOutsideQuoteRule(const WordTables& tables) : tags_(tables) {}

const RuleInfo& CommaOutsideQuoteRule::Info() const {
    static const RuleInfo info = DescribeRule<CommaOutsideQuoteRule>({
        "Comma outside the quote marks",
        "Flags a comma placed after the closing quote mark when a dialogue tag follows, as in \u201CHello\u201D, she "
        "said. The comma goes inside the quote marks, with double and with single quote marks alike.",
        {"\u201CHello\u201D, she said.", "\u201CCome in\u201D, said the old man."},
        {"\u201CHello,\u201D she said.", "He called it \u201Chome\u201D, though it was not.",
         "\u201CHello!\u201D, she said."},
        RuleCategory::DialoguePunctuation,
        false,
    });
    return info;
}

void CommaOutsideQuoteRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    for (const TaggedSpeech& t : tags_.Find(p)) {
        if (!t.CommaAfterQuote || t.Quote < 1) continue;
        const char16_t last = p.Text[t.Quote - 1];
        // Speech that already ends in a mark of its own is skipped: "Hello!", she said would
        // otherwise become "Hello!," she said.
        if (!unicode::IsLetter(last) && !unicode::IsDecimalDigit(last)) continue;
        // The quote character is copied from the text, so a curly, straight, single or double mark
        // keeps its form.
        std::u16string fix = u",";
        fix += p.Text[t.Quote];
        findings.push_back(
            {t.Quote,
             2,
             u"The comma goes inside the quote marks.",
             u"Before a dialogue tag, the comma that ends the speech sits before the closing quote mark.",
             {{fix, t.Quote, 2}}});
    }
}

}  // namespace nolt
