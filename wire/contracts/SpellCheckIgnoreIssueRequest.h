// Silences one finding in its surrounding text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Identifies a finding by its rule, its paragraph and a range instead of by an id, so the sender
// has to pass the paragraph along with Start and Length.
#define ORV_WIRE_SPELL_CHECK_IGNORE_ISSUE_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, RuleId, "ruleId")                                           \
    NAMED(std::optional<std::string>, Paragraph, "paragraph")                                     \
    NAMED(std::int32_t, Start, "start")                                                           \
    NAMED(std::int32_t, Length, "length")
// The range is always present but both strings can be absent, so a receiver has to check them.
ORV_WIRE_RECORD(SpellCheckIgnoreIssueRequest, "Orrinvale.Models.SpellCheckIgnoreIssueRequest",
                ORV_WIRE_SPELL_CHECK_IGNORE_ISSUE_REQUEST_MEMBERS)

}  // namespace orv::wire
