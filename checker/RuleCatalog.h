// The spelling rules' descriptions, derived from the one rule list and held in catalogue order.
#pragma once

#include <array>

#include "checker/Types.h"

namespace nolt {

struct RuleCatalog {
#define NOLT_RULE_MEMBER(kind, ...) static const RuleInfo kind;
    NOLT_SPELLING_RULES(NOLT_RULE_MEMBER)
#undef NOLT_RULE_MEMBER

    // In catalogue order; the index equals the spelling kind.
    static const std::array<const RuleInfo*, kSpellingRuleCount>& All();
    static const RuleInfo& For(SpellingKind kind) {
        return *All()[static_cast<size_t>(kind)];
    }
};

}  // namespace nolt
