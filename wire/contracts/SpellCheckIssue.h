// One finding of the spelling and grammar checker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/SpellCheckSuggestion.h"

namespace orv::wire {

// Describes a finding as a range in the checked text, with the wording to show for it and the
// replacements to offer. Its ruleId has the same name in SpellCheckIgnoreIssueRequest and
// SpellCheckRuleRequest, which refer to a rule by that key.
#define ORV_WIRE_SPELL_CHECK_ISSUE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Start, "start")                                            \
    NAMED(std::int32_t, Length, "length")                                          \
    NAMED(std::optional<std::string>, Text, "text")                                \
    NAMED(std::optional<std::string>, Kind, "kind")                                \
    NAMED(std::optional<std::string>, RuleId, "ruleId")                            \
    NAMED(std::optional<std::string>, RuleName, "ruleName")                        \
    NAMED(std::optional<std::string>, Message, "message")                          \
    NAMED(std::optional<std::string>, Explanation, "explanation")                  \
    NAMED(List<SpellCheckSuggestion>, Suggestions, "suggestions", std::in_place)   \
    NAMED(bool, CanTurnOffRule, "canTurnOffRule")
// Suggestions is given std::in_place, the standard tag for constructing a value at once, so a
// finding without replacements starts with an empty list, not an absent one.
ORV_WIRE_RECORD(SpellCheckIssue, "Orrinvale.Models.SpellCheckIssue", ORV_WIRE_SPELL_CHECK_ISSUE_MEMBERS)

}  // namespace orv::wire
