// Speech that runs into its tag with no punctuation ("Hello" she said).
#include "checker/grammar/rules/MissingCommaBeforeTagRule.h"

#include "checker/Unicode.h"

namespace nolt {

// Takes each speech with its tag from DialogueTags and reports those where a letter or digit
// stands directly before the closing quote mark. Speech that ends in any other character, such as
// a comma, dash or question mark, is left alone. The fix puts a comma inside the quote mark.
MissingCommaBeforeTagRule::MissingCommaBeforeTagRule(const WordTables& tables) : tags_(tables) {}

const RuleInfo& MissingCommaBeforeTagRule::Info() const {
    static const RuleInfo info = DescribeRule<MissingCommaBeforeTagRule>({
        "Missing comma before a dialogue tag",
        "Flags speech that runs into its tag with no punctuation, as in \u201CHello\u201D she said. A comma goes "
        "before "
        "the closing quote mark.",
        {"\u201CHello\u201D she said.", "\u201CCome in\u201D said the old man.",
         "\u201CNot yet\u201D Tom said quietly."},
        {"\u201CHello,\u201D she said.", "\u201CHello\u2014\u201D she said.", "\u201CHello\u201D was all she wrote.",
         "He called it \u201Chome\u201D and smiled."},
        RuleCategory::DialoguePunctuation,
        false,
    });
    return info;
}

void MissingCommaBeforeTagRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    for (const TaggedSpeech& t : tags_.Find(p)) {
        // A comma after the quote mark already parts speech and tag, and a mark at index 0 has no
        // character before it to test.
        if (t.CommaAfterQuote || t.Quote < 1) continue;
        const char16_t last = p.Text[t.Quote - 1];
        if (!unicode::IsLetter(last) && !unicode::IsDecimalDigit(last)) continue;
        // "Hello" She said. reads as two sentences; "Hello" I said. does not.
        const bool capitalPronoun = t.PronounFirst && !t.StartsLower && p.TextOf(t.First) != u"I";
        // A lower-case pronoun passes with whatever verb the tag has. Other tags need a plain
        // speech verb, and unlike a capital "She", a name such as "Tom" may open them.
        if (!((t.StartsLower && t.PronounFirst) || (t.PlainSpeechVerb && !capitalPronoun))) continue;
        // The insertion is written as a replacement of the quote mark by a comma and that same
        // mark, so straight or curly style is kept.
        std::u16string fix = u",";
        fix += p.Text[t.Quote];
        findings.push_back({t.Quote,
                            1,
                            u"A comma is needed between the speech and its tag.",
                            u"Speech followed by \"she said\" ends with a comma inside the quote marks.",
                            {{fix, t.Quote, 1}}});
    }
}

}  // namespace nolt
