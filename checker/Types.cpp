// Text forms of the shared checker values, and the span index that answers position questions in log time.
#include "checker/Types.h"

#include <algorithm>
#include <limits>

#include "checker/Unicode.h"

namespace nolt {

// Turns enumerators into fixed names, picks a dialect's default quotation style and answers
// whether a position lies inside a span. The switches give an empty string for a value outside
// their enumeration, while the two-way tests give their second name. For positions, TextSpan scans
// a list directly, whereas SpanIndex sorts its own copy once and then needs a single binary search
// per question.
const char* ToString(Dialect value) {
    switch (value) {
        case Dialect::American:
            return "American";
        case Dialect::British:
            return "British";
        case Dialect::BritishIze:
            return "BritishIze";
        case Dialect::Canadian:
            return "Canadian";
        case Dialect::Australian:
            return "Australian";
    }
    return "";
}

const char* ToString(QuoteStyle value) {
    return value == QuoteStyle::Double ? "Double" : "Single";
}

const char* ToString(DialogueStrictness value) {
    switch (value) {
        case DialogueStrictness::Strict:
            return "Strict";
        case DialogueStrictness::Lenient:
            return "Lenient";
        case DialogueStrictness::Off:
            return "Off";
    }
    return "";
}

const char* ToString(WordScope value) {
    return value == WordScope::Everywhere ? "Everywhere" : "DialogueOnly";
}

const char* ToString(RuleCategory value) {
    switch (value) {
        case RuleCategory::Spelling:
            return "Spelling";
        case RuleCategory::Mechanics:
            return "Mechanics";
        case RuleCategory::ConfusableWords:
            return "ConfusableWords";
        case RuleCategory::Agreement:
            return "Agreement";
        case RuleCategory::DialoguePunctuation:
            return "DialoguePunctuation";
    }
    return "";
}

const char* ToString(SpellingKind value) {
    switch (value) {
// Expands to one case per row of the rule list, so a new row gets its text from its kind without
// an edit here.
#define NOLT_KIND_NAME(kind, ...) \
    case SpellingKind::kind:      \
        return #kind;
        NOLT_SPELLING_RULES(NOLT_KIND_NAME)
#undef NOLT_KIND_NAME
    }
    return "";
}

// Grammar has no SpellingKind counterpart, so it is handled before the cast. The other values
// match because both enumerations expand the same rows: 2 is OtherDialect in each.
const char* ToString(IssueKind value) {
    return value == IssueKind::Grammar ? "Grammar" : ToString(static_cast<SpellingKind>(value));
}

QuoteStyle DefaultQuoteStyle(Dialect dialect) {
    return dialect == Dialect::British || dialect == Dialect::BritishIze ? QuoteStyle::Single : QuoteStyle::Double;
}

std::string TextSpan::ToString() const {
    return "TextSpan { Start = " + std::to_string(Start) + ", Length = " + std::to_string(Length) +
           ", End = " + std::to_string(End()) + " }";
}

bool TextSpan::AnyContains(const std::vector<TextSpan>* spans, int32_t position) {
    if (spans == nullptr) return false;
    for (const TextSpan& s : *spans) {
        // The end is exclusive: a span at 5 of length 3 holds 5, 6 and 7 but not 8, and a span of
        // length 0 holds nothing.
        if (s.Start <= position && position < s.End()) return true;
    }
    return false;
}

SpanIndex::SpanIndex(const std::vector<TextSpan>& spans) : byStart_(spans) {
    // Contains runs a binary search over the starts, which needs this order. Ties may fall either
    // way, since the search steps past all equal starts.
    std::sort(byStart_.begin(), byStart_.end(), [](const TextSpan& a, const TextSpan& b) { return a.Start < b.Start; });
    maxEnd_.reserve(byStart_.size());
    int32_t greatest = std::numeric_limits<int32_t>::min();
    for (const TextSpan& s : byStart_) {
        // Keeps the furthest end so far, because a long early span can outlast later ones: spans 0
        // to 10 and 2 to 4 give 10 and 10.
        greatest = std::max(greatest, s.End());
        maxEnd_.push_back(greatest);
    }
}

bool SpanIndex::Contains(int32_t position) const {
    // Some span holds the position exactly when one of those starting at or before it ends after it.
    const auto after = std::upper_bound(byStart_.begin(), byStart_.end(), position,
                                        [](int32_t p, const TextSpan& s) { return p < s.Start; });
    // No span starts at or before the position, which also covers an empty index. Without this
    // return the subtraction below would wrap around.
    if (after == byStart_.begin()) return false;
    // With spans 0 to 10 and 2 to 4, position 6 finds both starts before it and reads 10, so it is
    // inside; position 10 is not.
    return maxEnd_[static_cast<size_t>(after - byStart_.begin()) - 1] > position;
}

std::string Issue::ToString() const {
    // An issue without a rule prints an empty id. Start and Length count UTF-16 units, while the
    // text is printed as UTF-8, as in "spelling.misspelling at 14+7: beleive".
    return (Rule ? Rule->Id : std::string()) + " at " + std::to_string(Start) + "+" + std::to_string(Length) + ": " +
           unicode::ToUtf8(Text);
}

}  // namespace nolt
