// Speech ending in a full stop before its tag ("Hello." she said), where the speech and the tag are one sentence.
#include "checker/grammar/rules/FullStopBeforeTagRule.h"

namespace nolt {

// Takes each speech with its tag from DialogueTags and looks at the character just inside the
// closing quote mark. If that is a lone full stop and the words after it read clearly as a tag,
// the stop alone is replaced by a comma. The tag's words and capitals are left as written.
FullStopBeforeTagRule::FullStopBeforeTagRule(const WordTables& tables) : tags_(tables) {}

const RuleInfo& FullStopBeforeTagRule::Info() const {
    static const RuleInfo info = DescribeRule<FullStopBeforeTagRule>({
        "Full stop before a dialogue tag",
        "Flags speech that ends with a full stop and is followed by its tag, such as \"she said\". The speech and its "
        "tag are one sentence, so the speech ends with a comma. Speech followed by an action is left alone.",
        {"\u201CHello.\u201D she said.", "\u201CCome in.\u201D said the old man.", "\u201CNot yet.\u201D Tom said."},
        {"\u201CHello,\u201D she said.", "\u201CHello.\u201D She smiled.", "\u201CHello.\u201D Tom said nothing more.",
         "\u201CWell...\u201D she said.", "\u201CStop!\u201D he cried.",
         "\u201CI should keep them.\u201D She sighed. \u201CI\u2019d feel better.\u201D"},
        RuleCategory::DialoguePunctuation,
        false,
    });
    return info;
}

void FullStopBeforeTagRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    for (const TaggedSpeech& t : tags_.Find(p)) {
        // A quote mark at index 0 has nothing before it, and the index below would be -1.
        if (t.CommaAfterQuote || t.Quote < 1) continue;
        const int32_t stop = t.Quote - 1;
        if (p.Text[stop] != u'.') continue;
        // An ellipsis or a spaced stop is not a sentence's full stop.
        if (stop > 0 && (p.Text[stop - 1] == u' ' || p.Text[stop - 1] == u'.')) continue;
        // A lower-case pronoun is enough: "she said". Otherwise a plain speech verb is needed,
        // with either a lower-case start ("said the old man") or a tag that stops there and does
        // not open with its verb ("Tom said."). "Tom said nothing more" goes on past the verb, so
        // it may be a new sentence and is left alone.
        const bool report = (t.StartsLower && t.PronounFirst) ||
                            (t.PlainSpeechVerb && (t.StartsLower || (t.EndsThere && t.First != t.Verb)));
        if (!report) continue;
        findings.push_back({stop,
                            1,
                            u"Speech followed by its tag ends with a comma, not a full stop.",
                            u"The speech and \"she said\" are one sentence. If the next words are a new sentence, "
                            u"start them with a capital.",
                            {{u",", stop, 1}}});
    }
}

}  // namespace nolt
