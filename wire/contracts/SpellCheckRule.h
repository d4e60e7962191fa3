// A turned-off rule as the settings page lists it.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Joins a rule's key with the text that describes it to the user. RuleId is the part that
// SpellCheckRuleRequest sends to switch the rule.
#define ORV_WIRE_SPELL_CHECK_RULE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, RuleId, "ruleId")                           \
    NAMED(std::optional<std::string>, Name, "name")                               \
    NAMED(std::optional<std::string>, Description, "description")
// This has to stay ahead of the list type below, which names the record.
ORV_WIRE_RECORD(SpellCheckRule, "Orrinvale.Models.SpellCheckRule", ORV_WIRE_SPELL_CHECK_RULE_MEMBERS)
ORV_WIRE_LIST_TYPE(SpellCheckRule)

}  // namespace orv::wire
