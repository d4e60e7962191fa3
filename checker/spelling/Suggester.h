// Ranks replacement words for a misspelling and tells typing slips of known words from new names.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checker/StringSet.h"
#include "checker/spelling/WordClassifier.h"

namespace nolt {

class Suggester {
public:
    Suggester(LexiconPtr lexicon, BuiltInListsPtr lists);

    std::vector<std::u16string> Suggest(std::u16string_view word, const ClassifierContext& context, int wanted) const;
    bool LooksLikeSlip(std::u16string_view word, const ClassifierContext& context, bool sentenceStart, bool wide) const;

    static int Score(std::u16string_view lower, std::u16string_view soundKey, std::u16string_view candidate,
                     int distance, int frequency);
    static bool IsLikelySlip(std::u16string_view a, std::u16string_view b);
    static std::u16string SoundKey(std::u16string_view w);
    static std::u16string MatchCase(std::u16string_view word, std::u16string_view suggestion);

private:
    struct Near {
        std::vector<std::pair<int32_t, int>> Pairs;
        int Radius = 0;
    };
    std::shared_ptr<const Near> FindNear(const std::u16string& lower, int radius) const;
    bool InDialect(const WordInfo& info, const ClassifierContext& context) const;
    // The misspelling list's correction, or the unaccented spelling of an accented word when that is a word.
    std::optional<std::u16string> KnownFix(const std::u16string& lower, const ClassifierContext& context) const;
    void AddSplits(const std::u16string& lower, const ClassifierContext& context, U16Map<int>& candidates) const;

    LexiconPtr lexicon_;
    BuiltInListsPtr lists_;
    mutable std::mutex nearLock_;
    mutable U16Map<std::shared_ptr<const Near>> near_;
};

}  // namespace nolt
