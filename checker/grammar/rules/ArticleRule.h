// Flags "a" before a vowel sound and "an" before a consonant sound.
#pragma once

#include <optional>
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class ArticleRule final : public GrammarRule {
public:
    explicit ArticleRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

    // True for a vowel sound, false for a consonant sound, nothing when the rule cannot be sure.
    static std::optional<bool> StartsWithVowelSound(const Sentence& s, int j, std::u16string_view w);
};

}  // namespace nolt
