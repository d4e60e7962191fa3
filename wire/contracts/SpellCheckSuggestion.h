// One replacement offered for a finding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries its own range beside the new text, so a replacement need not cover the same stretch as
// its finding.
#define ORV_WIRE_SPELL_CHECK_SUGGESTION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Start, "start")                                                 \
    NAMED(std::int32_t, Length, "length")                                               \
    NAMED(std::optional<std::string>, Text, "text")
// Start 10, Length 3 and a five-letter Text, for example, shift whatever follows by 2.
ORV_WIRE_RECORD(SpellCheckSuggestion, "Orrinvale.Models.SpellCheckSuggestion", ORV_WIRE_SPELL_CHECK_SUGGESTION_MEMBERS)

}  // namespace orv::wire
