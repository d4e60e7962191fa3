// Compares a confusable word with the other members of its group from the word before and the word after it.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "checker/grammar/SentenceModel.h"
#include "checker/grammar/confusables/ConfusableData.h"
#include "checker/segmentation/Token.h"

namespace nolt {

struct ConfusableEvidence {
    int Group = 0;
    int Written = 0;
    int Best = 0;
    int LeftGain = 0;
    int RightGain = 0;
    int PriorGain = 0;
    bool LeftSeen = false;
    bool RightSeen = false;

    // The log odds of the alternative over the written word: both one-sided likelihoods, less the prior they both
    // hold.
    int Total() const { return LeftGain + RightGain - PriorGain; }
};

class ConfusableScorer {
public:
    // The largest group a scorer handles: scores live in small per-call arrays.
    static constexpr int kMaxMembers = 8;

    static bool TryScore(const Sentence& sentence, int i, const ConfusableData& data, ConfusableEvidence& evidence);
    static void Beside(const Sentence& sentence, int i, int group, const ConfusableData& data, std::span<int> left,
                       std::span<int> right, bool& leftSeen, bool& rightSeen);
    static void Neighbour(const Sentence& sentence, int p, bool left, const ConfusableData& data, int32_t& contextId,
                          int& fallbackClass);
    // The largest left-table advantage of member a over member b given by a verb among the `reach` words before the
    // word just before i; INT_MIN when no such verb has a row.
    static int EarlierSupport(const Sentence& sentence, int i, int group, int a, int b, const ConfusableData& data,
                              int reach);
    // The special-token text of a punctuation token.
    static std::u16string Mark(std::u16string_view text, const Token& token);
};

}  // namespace nolt
