// The pronoun I in lower case; numbering ("chapter i", "(i)") and a paragraph written without capitals are left alone.
#include "checker/grammar/rules/LowercaseIRule.h"

#include "checker/segmentation/CharClass.h"

namespace nolt {

// Collects each lower-case "i" and its contractions in a paragraph, then decides whether to keep
// them. The decision depends on how many were found, so it can only be made after the last token,
// and the rule has to see a whole paragraph at once. The numbering words are held by reference and
// must outlive the rule.
LowercaseIRule::LowercaseIRule(const WordTables& tables) : numberingWords_(tables.Get("lowercase-i.numbering")) {}

const RuleInfo& LowercaseIRule::Info() const {
    static const RuleInfo info = DescribeRule<LowercaseIRule>({
        "Lowercase I",
        "Flags the word \"I\" written without its capital, alone or in \"i'm\", \"i'll\", \"i've\" and \"i'd\". "
        "Numbering (\"i.\", \"(i)\", \"chapter i\") is left alone, and so is a paragraph that does it more than once, "
        "which is a voice written without capitals on purpose.",
        {"Then i saw the smoke.", "She knew i'm not one to complain.", "\u201CAm i late?\u201D he asked."},
        {"Then I saw the smoke.", "See chapter i for more.", "There were two reasons: (i) the cold, and (ii) the dark.",
         "He wrote: i am here. i am waiting.", "That is, i.e. the usual way.", "Heels i\u2019 the air!"},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

void LowercaseIRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    // Findings already in the list belong to earlier work; this mark lets the end of the method
    // drop only its own.
    const size_t before = findings.size();
    const auto dash = [](char16_t c) { return c == 0x2013 || c == 0x2014 || c == 0x2015; };
    for (int i = 0; i < p.Count(); ++i) {
        const Token& t = p.Tokens[i];
        // The longest forms accepted, "i'll" and "i've", have four characters.
        if (!p.IsWord(i) || p.Text[t.Start] != u'i' || t.Length > 4) continue;
        const std::u16string w = p.Lower(i);
        if (w == u"i") {
            // A space stands in for the missing neighbour at either edge of the paragraph, so none
            // of the tests below match there.
            const char16_t prev = t.Start > 0 ? p.Text[t.Start - 1] : u' ';
            const char16_t next = static_cast<size_t>(t.End()) < p.Text.size() ? p.Text[t.End()] : u' ';
            // These marks follow numbering such as "i." or "i)". A pronoun that ends its sentence,
            // as in "so am i.", is passed over as well.
            if (next == u')' || next == u'-' || next == u'.' || next == u':') continue;
            if (prev == u'(' || prev == u'-') continue;
            // An apostrophe on either side makes it a clipped word, as in "i’ the air".
            if (CharClass::IsApostropheVariant(prev) || CharClass::IsApostropheVariant(next)) continue;
            if (dash(prev) || dash(next)) continue;
            if (i > 0 && p.IsWord(i - 1) && numberingWords_.contains(p.Lower(i - 1))) continue;
        } else if (w != u"i'm" && w != u"i'll" && w != u"i've" && w != u"i'd") {
            continue;
        }
        // Only the first letter changes, so the rest of a contraction keeps the apostrophe it was
        // written with.
        std::u16string fixed = u"I";
        fixed += p.TextOf(i).substr(1);
        findings.push_back({t.Start,
                            t.Length,
                            u"\u201C" + fixed + u"\u201D takes a capital.",
                            u"The word \"I\" is always written with a capital letter.",
                            {{fixed, t.Start, t.Length}}});
    }
    // Two or more in one paragraph are a voice written without capitals, not slips.
    if (findings.size() - before >= 2) findings.resize(before);
}

}  // namespace nolt
