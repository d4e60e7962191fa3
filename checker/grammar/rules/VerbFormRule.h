// Flags the wrong verb form after "have", a negated "do", a modal or an infinitive "to" ("have went").
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class VerbFormRule final : public GrammarRule {
public:
    // Irregular form → (plain form, past participle).
    using FormTable = std::unordered_map<std::u16string, std::pair<std::u16string, std::u16string>>;

    explicit VerbFormRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

    // Whether the have-word ends a fronted object clause ("The little she had went").
    static bool OwnedBefore(const Sentence& s, int have);
    // The plain form of a regular verb from its inflection entries, or nothing.
    static std::optional<std::u16string> RegularBase(const Sentence& s, int j, WordForms form);
    // Entries "key:plain:participle" separated by single spaces.
    static FormTable Table(std::u16string_view text);
};

}  // namespace nolt
