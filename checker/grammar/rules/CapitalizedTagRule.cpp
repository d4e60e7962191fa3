// A dialogue tag starting with a capital after speech ending in a comma ("Hello," She said); names keep theirs.
#include "checker/grammar/rules/CapitalizedTagRule.h"

#include "checker/Unicode.h"
#include "checker/segmentation/WordLists.h"

namespace nolt {

// Turns a tag found by DialogueTags into a finding when the speech before it ends in a comma
// inside the quote mark and the tag opens with a capital it should not have. The pronoun set is
// held by reference, so its owner must outlive the rule. The fix is the same word with its first
// letter made small.
CapitalizedTagRule::CapitalizedTagRule(const WordTables& tables)
    : tags_(tables), pronouns_(tables.Get("capitalized-tag.pronouns")) {}

const RuleInfo& CapitalizedTagRule::Info() const {
    static const RuleInfo info = DescribeRule<CapitalizedTagRule>({
        "Capitalized dialogue tag",
        "Flags a dialogue tag that starts with a capital letter after speech ending in a comma, as in "
        "\u201CHello,\u201D "
        "She said. The tag carries the sentence on, so it starts in lowercase. Names keep their capitals.",
        {"\u201CHello,\u201D She said.", "\u201CCome in,\u201D Said the old man."},
        {"\u201CHello,\u201D she said.", "\u201CHello,\u201D Tom said.", "\u201CHello,\u201D I said.",
         "\u201CHello.\u201D She said nothing more."},
        RuleCategory::DialoguePunctuation,
        false,
    });
    return info;
}

void CapitalizedTagRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    for (const TaggedSpeech& t : tags_.Find(p)) {
        // The comma must be the character just before the closing mark, and Quote < 1 is ruled out
        // first so that the index stays inside the text.
        if (t.CommaAfterQuote || t.Quote < 1 || p.Text[t.Quote - 1] != u',') continue;
        const std::u16string_view word = p.TextOf(t.First);
        if (word.empty() || !unicode::IsUpper(unicode::CodePointAt(word, 0))) continue;
        const std::u16string lower = p.Lower(t.First);
        // "She said" qualifies by its pronoun and "Said the old man" by its speech verb. "Tom
        // said" does neither, so the name keeps its capital.
        const bool qualifies =
            (t.First != t.Verb && pronouns_.contains(lower)) || WordLists::SpeechVerbs().contains(lower);
        // The length test keeps word[1] in range and drops the one-letter "I"; "SHE" drops out at
        // its capital second letter.
        if (!qualifies || word.size() < 2 || !unicode::IsLower(word[1])) continue;
        std::u16string fixed(word);
        fixed[0] = unicode::ToLower(fixed[0]);
        const Token& token = p.Tokens[t.First];
        findings.push_back({token.Start,
                            token.Length,
                            u"After speech ending in a comma the tag starts in lowercase: " + Quoted(fixed) + u".",
                            u"The speech and its tag are one sentence, so the tag does not start with a capital.",
                            {{fixed, token.Start, token.Length}}});
    }
}

}  // namespace nolt
