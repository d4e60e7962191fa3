// Two or more spaces between tokens inside a sentence; extra space after a sentence's end is a typing habit.
#include "checker/grammar/rules/DoubledSpaceRule.h"

namespace nolt {

// Measures the gap between each two neighbouring tokens of a paragraph and reports those made of
// two or more plain spaces. It works on the paragraph, not the sentence, and uses EndsSentence to
// excuse a gap that follows closing punctuation. The word tables are not used.
DoubledSpaceRule::DoubledSpaceRule(const WordTables&) {}

const RuleInfo& DoubledSpaceRule::Info() const {
    static const RuleInfo info = DescribeRule<DoubledSpaceRule>({
        "Doubled spaces",
        "Flags two or more spaces in a row inside a sentence. Extra space after the end of a sentence is left alone, "
        "since some writers type two spaces there by habit.",
        {"She opened  the door.", "He ran,   then stopped."},
        {"She opened the door.", "She opened the door.  Then she stopped.", "\u201CGo!\u201D  He ran."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

// For a word ending in !” the index starts on the quote, steps back to the exclamation mark and
// gives true. A colon counts as an ending too. The index must lie inside the text; stepping back
// stops at 0.
bool DoubledSpaceRule::EndsSentence(std::u16string_view text, int32_t k) {
    const auto closer = [](char16_t c) {
        return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == 0x2018 || c == 0x2019 || c == 0x201C ||
               c == 0x201D;
    };
    while (k > 0 && closer(text[k])) --k;
    const char16_t c = text[k];
    return c == u'!' || c == u'.' || c == u':' || c == u'?' || c == 0x2026;
}

void DoubledSpaceRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    for (int i = 0; i + 1 < p.Count(); ++i) {
        const Token& a = p.Tokens[i];
        const Token& b = p.Tokens[i + 1];
        const int32_t end = a.End();
        // In "She opened  the door" the first gap runs from 10 to 12, giving 2; a single space
        // gives 1.
        const int32_t gap = b.Start - end;
        if (gap < 2 || HasFlag(a.Flags, TokenFlags::Skipped) || HasFlag(b.Flags, TokenFlags::Skipped)) continue;
        // A gap holding a tab or any other character besides the space is not reported.
        if (p.Text.substr(end, gap).find_first_not_of(u' ') != std::u16string_view::npos) continue;
        if (EndsSentence(p.Text, end - 1)) continue;
        findings.push_back({end, gap, u"Extra space.", u"There is more than one space here.", {{u" ", end, gap}}});
    }
}

}  // namespace nolt
