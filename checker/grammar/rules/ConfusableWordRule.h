// Flags a word of a confusable family where the words around it show that another member was meant.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "checker/grammar/GrammarRule.h"
#include "checker/grammar/confusables/ConfusableData.h"
#include "checker/grammar/confusables/ConfusableScorer.h"
#include "checker/grammar/confusables/ConfusableSets.h"

namespace nolt {

class ConfusableWordRule final : public GrammarRule {
public:
    // The data is the engine's one lazily read copy, shared by every family's rule.
    ConfusableWordRule(const ConfusableFamily& family, std::shared_ptr<const LazyConfusableData> data);

    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

    // The hand-written cases of the commonest mix-ups: a replacement, or nothing to leave it to the threshold.
    static std::optional<std::u16string> ClearCase(const Sentence& sentence, int i, std::u16string_view written,
                                                   std::u16string_view best, const ConfusableEvidence& evidence,
                                                   const ConfusableData& data);
    static bool EndsThought(const Sentence& sentence, int j);
    // The replacement in the case and apostrophe style of the written token.
    static std::u16string MatchWriting(const Sentence& sentence, int i, std::u16string_view replacement);

private:
    const ConfusableFamily& family_;
    std::shared_ptr<const LazyConfusableData> data_;
    int index_;
};

}  // namespace nolt
