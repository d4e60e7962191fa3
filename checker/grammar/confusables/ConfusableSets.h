// The confusable word families, the special context tokens, the word-to-family index and the evidence thresholds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace nolt {

struct ConfusableEvidence;

struct ConfusableFamily {
    std::string RuleId;
    std::string Name;
    std::string Explanation;
    // The singular forms make one group, their plurals another; members of a group stand for one another.
    std::vector<std::vector<std::u16string>> Groups;
    std::vector<std::string> Flagged;
    std::vector<std::string> Accepted;
};

class ConfusableSets {
public:
    static constexpr size_t kTokenCount = 19;

    // Token k has the context id (lexicon word count + k) in the confusable data.
    static const std::array<std::u16string_view, kTokenCount>& Tokens();
    // The families in rule order.
    static const std::vector<ConfusableFamily>& All();
    // The family of a member word (exact comparison), or -1.
    static int FamilyOf(std::u16string_view word);
    // The threshold of a suggestion; pairs without an entry take the family's default.
    static int Threshold(std::u16string_view written, std::u16string_view suggested);
    static bool IsStrongEnough(std::u16string_view written, std::u16string_view suggested,
                               const ConfusableEvidence& evidence);
};

}  // namespace nolt
