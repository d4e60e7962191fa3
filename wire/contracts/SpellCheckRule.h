// A turned-off rule as the settings page lists it.
#pragma once

#include <optional>
#include <string>

#include "json/Record.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_SPELL_CHECK_RULE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, RuleId, "ruleId")                           \
    NAMED(std::optional<std::string>, Name, "name")                               \
    NAMED(std::optional<std::string>, Description, "description")
ORV_JSON_RECORD(SpellCheckRule, "Orrinvale.Models.SpellCheckRule", ORV_WIRE_SPELL_CHECK_RULE_MEMBERS)
ORV_JSON_LIST_TYPE(SpellCheckRule)

}  // namespace orv::wire
