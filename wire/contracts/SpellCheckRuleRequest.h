// Turns one checker rule off or on.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Serves both directions with one flag: Enabled false turns the rule off and true turns it on
// again. RuleId can be absent, so a receiver has to check it.
#define ORV_WIRE_SPELL_CHECK_RULE_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, RuleId, "ruleId")                                   \
    NAMED(bool, Enabled, "enabled")
ORV_WIRE_RECORD(SpellCheckRuleRequest, "Orrinvale.Models.SpellCheckRuleRequest",
                ORV_WIRE_SPELL_CHECK_RULE_REQUEST_MEMBERS)

}  // namespace orv::wire
