// The values the checker shares with its callers: enumerations, spans, rule descriptions, issues and results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "checker/RuleList.h"

namespace nolt {

enum class Dialect : int32_t { American = 0, British = 1, BritishIze = 2, Canadian = 3, Australian = 4 };
enum class QuoteStyle : int32_t { Double = 0, Single = 1 };
enum class DialogueStrictness : int32_t { Strict = 0, Lenient = 1, Off = 2 };
enum class WordScope : int32_t { Everywhere = 0, DialogueOnly = 1 };
enum class RuleCategory : int32_t {
    Spelling = 0,
    Mechanics = 1,
    ConfusableWords = 2,
    Agreement = 3,
    DialoguePunctuation = 4
};
#define NOLT_KIND_ENUMERATOR(kind, ...) kind,
// What the spell checker found; the index of the rule in the spelling catalogue.
enum class SpellingKind : int32_t { NOLT_SPELLING_RULES(NOLT_KIND_ENUMERATOR) };
// The spelling kinds come first with the same values, so a spelling finding converts by value.
enum class IssueKind : int32_t { NOLT_SPELLING_RULES(NOLT_KIND_ENUMERATOR) Grammar };
#undef NOLT_KIND_ENUMERATOR

inline constexpr size_t kSpellingRuleCount = static_cast<size_t>(IssueKind::Grammar);

const char* ToString(Dialect value);
const char* ToString(QuoteStyle value);
const char* ToString(DialogueStrictness value);
const char* ToString(WordScope value);
const char* ToString(RuleCategory value);
const char* ToString(SpellingKind value);
const char* ToString(IssueKind value);

// The quotation style taken when none is chosen: single marks for the British dialects, double for the others.
QuoteStyle DefaultQuoteStyle(Dialect dialect);

// A range of UTF-16 code units in a paragraph.
struct TextSpan {
    int32_t Start = 0;
    int32_t Length = 0;

    int32_t End() const { return Start + Length; }
    std::string ToString() const;
    bool operator==(const TextSpan&) const = default;

    // True when some span holds the position; a null list holds nothing.
    static bool AnyContains(const std::vector<TextSpan>* spans, int32_t position);
};

// The spans of a paragraph prepared once so that each "inside some span?" question takes log time, for
// paragraphs with thousands of quotations; answers exactly as TextSpan::AnyContains does.
class SpanIndex {
public:
    explicit SpanIndex(const std::vector<TextSpan>& spans);
    bool Contains(int32_t position) const;

private:
    std::vector<TextSpan> byStart_;
    // The greatest end among byStart_[0..i].
    std::vector<int32_t> maxEnd_;
};

struct Suggestion {
    std::u16string Text;
    int32_t Start = 0;
    int32_t Length = 0;

    const std::u16string& ToString() const { return Text; }
    bool operator==(const Suggestion&) const = default;
};

struct RuleInfo {
    std::string Id;
    std::string Name;
    std::string Description;
    std::vector<std::string> FlaggedExamples;
    std::vector<std::string> AcceptedExamples;
    RuleCategory Category = RuleCategory::Spelling;
    bool DefaultEnabled = true;
    bool Formal = false;
};

// One finding; Rule points at a rule description that lives as long as the program.
struct Issue {
    const RuleInfo* Rule = nullptr;
    std::u16string Text;
    std::u16string Message;
    std::u16string Explanation;
    std::vector<nolt::Suggestion> Suggestions;
    int32_t Start = 0;
    int32_t Length = 0;
    IssueKind Kind = IssueKind::Misspelling;

    std::string ToString() const;
};

struct ParagraphResult {
    std::vector<Issue> Issues;
    bool EndsInDialogue = false;
    bool LeavesSentenceOpen = false;
};

using ParagraphResultPtr = std::shared_ptr<const ParagraphResult>;

}  // namespace nolt
