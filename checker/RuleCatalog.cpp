// The spelling rules' descriptions as a settings screen shows them, one per row of the rule list.
#include "checker/RuleCatalog.h"

namespace nolt {

#define NOLT_RULE_DEFINITION(kind, id, enabled, name, description, flagged, accepted) \
    const RuleInfo RuleCatalog::kind{id, name, description, flagged, accepted, RuleCategory::Spelling, enabled, false};
NOLT_SPELLING_RULES(NOLT_RULE_DEFINITION)
#undef NOLT_RULE_DEFINITION

const std::array<const RuleInfo*, kSpellingRuleCount>& RuleCatalog::All() {
#define NOLT_RULE_ADDRESS(kind, ...) &kind,
    static const std::array<const RuleInfo*, kSpellingRuleCount> all{NOLT_SPELLING_RULES(NOLT_RULE_ADDRESS)};
#undef NOLT_RULE_ADDRESS
    return all;
}

}  // namespace nolt
