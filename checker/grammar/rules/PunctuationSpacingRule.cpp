// A space before a comma or full stop, and doubled commas; spaced dots and ".45" or ".txt" are left alone.
#include "checker/grammar/rules/PunctuationSpacingRule.h"

#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"

namespace nolt {

// Compares each comma or full stop with the token before it and reports stray spaces or a doubled
// comma. CheckParagraph walks the tokens, hands full stops to FullStop and deals with commas
// itself. Both work on gaps between token offsets and append to the caller's findings, and the
// rule keeps no state of its own.
PunctuationSpacingRule::PunctuationSpacingRule(const WordTables&) {}

const RuleInfo& PunctuationSpacingRule::Info() const {
    static const RuleInfo info = DescribeRule<PunctuationSpacingRule>({
        "Punctuation spacing",
        "Flags a space between a word and the comma or full stop after it, and two commas in a row. Spaced-out dots "
        "(\". . .\") are left alone.",
        {"He opened the door , and went in.", "He looked up,, then looked away.", "She waited, , and then left.",
         "The well was dry . They moved on.", "He said nothing ."},
        {"He opened the door, and went in.", "He waited . . . , then spoke.", "\u201CWell \u2014, I suppose so.\u201D",
         "He waited . . . and then spoke.", "She paused . . .", "He carried a .45 on his hip.",
         "Save it as notes .txt if you like."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

// Needs i to be at least 1 and to point at a full stop, which the caller's loop ensures. Only a
// word before the stop counts, so the later dots of ". . ." are passed over because a dot precedes
// them.
void PunctuationSpacingRule::FullStop(const Paragraph& p, int i, std::vector<Finding>& findings) {
    const Token& prev = p.Tokens[i - 1];
    const Token& stop = p.Tokens[i];
    const int32_t gap = stop.Start - prev.End();
    if (gap == 0 || prev.Kind != TokenKind::Word || HasFlag(prev.Flags, TokenFlags::Skipped) ||
        HasFlag(stop.Flags, TokenFlags::Skipped) || !p.OnlySpacesBetween(prev.End(), stop.Start)) {
        return;
    }
    // A stop followed directly by a letter or digit belongs to what comes next, as in ".45" or
    // ".txt". Only white space, a quotation mark, a closing bracket or the end of the text lets
    // the check go on.
    if (static_cast<size_t>(stop.End()) < p.Text.size()) {
        const char16_t after = p.Text[stop.End()];
        if (!unicode::IsWhiteSpace(after) && !CharClass::IsDoubleQuote(after) && !CharClass::IsSingleQuote(after) &&
            after != u')' && after != u']') {
            return;
        }
    }
    // The first dot of ". . ." does follow a word, so the next token has to be checked too. The
    // test below also catches a following token that begins with a dot or is an ellipsis
    // character.
    if (p.IsMark(i + 1, u'.')) return;
    if (i + 1 < p.Count()) {
        const char16_t next = p.Text[p.Tokens[i + 1].Start];
        if (next == u'.' || next == 0x2026) return;
    }
    // The range runs from the end of the word through the stop. In "dry . They" it starts at 3
    // with length 2, and replacing it with "." gives "dry. They".
    findings.push_back({prev.End(),
                        gap + 1,
                        u"Space before a full stop.",
                        u"A full stop follows the word before it with no space between.",
                        {{u".", prev.End(), gap + 1}}});
}

void PunctuationSpacingRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    // Starts at 1 because every check reads the token before; a mark that opens the paragraph has
    // nothing to be spaced from.
    for (int i = 1; i < p.Count(); ++i) {
        if (p.IsMark(i, u'.')) {
            FullStop(p, i, findings);
            continue;
        }
        if (!p.IsMark(i, u',')) continue;
        const Token& prev = p.Tokens[i - 1];
        const Token& comma = p.Tokens[i];
        if (HasFlag(prev.Flags, TokenFlags::Skipped) || HasFlag(comma.Flags, TokenFlags::Skipped)) continue;
        const int32_t prevEnd = prev.End();
        const int32_t gap = comma.Start - prevEnd;
        // A zero gap must pass here, since ",," has no space between its commas. Any other gap
        // must hold nothing but spaces.
        const bool onlySpaces = gap == 0 || p.OnlySpacesBetween(prevEnd, comma.Start);
        if (!onlySpaces) continue;
        // In "She waited, , and" the first comma ends at 11 and the second at 13, so two
        // characters are deleted and "She waited, and" remains.
        if (p.IsMark(i - 1, u',')) {
            // The empty suggestion deletes the second comma with the spaces before it.
            findings.push_back({prevEnd,
                                comma.End() - prevEnd,
                                u"Two commas in a row.",
                                u"One comma is enough here.",
                                {{u"", prevEnd, comma.End() - prevEnd}}});
        } else if (gap >= 1 && (prev.Kind == TokenKind::Word || prev.Kind == TokenKind::Number)) {
            // Reached only when the previous token is not a comma. Requiring a word or number
            // leaves the comma after spaced dots alone, as in "waited . . . , then".
            findings.push_back({prevEnd,
                                gap + 1,
                                u"Space before a comma.",
                                u"A comma follows the word before it with no space between.",
                                {{u",", prevEnd, gap + 1}}});
        }
    }
}

}  // namespace nolt
