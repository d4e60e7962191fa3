// The sentence's list of confusable words, kept apart from the sentence model so the family tables stay here.
#include "checker/grammar/SentenceModel.h"
#include "checker/grammar/confusables/ConfusableSets.h"

namespace nolt {

const std::vector<ConfusableEntry>& Sentence::Confusables() const {
    if (confusables_) return *confusables_;
    std::vector<ConfusableEntry> entries;
    bool first = true;
    for (int i = 0; i < Count(); ++i) {
        if (!IsWord(i)) continue;
        const int family = ConfusableSets::FamilyOf(Lower(i));
        if (family >= 0) entries.push_back({i, family, first});
        first = false;
    }
    confusables_ = std::move(entries);
    return *confusables_;
}

}  // namespace nolt
