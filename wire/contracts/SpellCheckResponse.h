// The result of one spelling and grammar check.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/SpellCheckParagraph.h"

namespace orv::wire {

#define ORV_WIRE_SPELL_CHECK_RESPONSE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<SpellCheckParagraph>, Paragraphs, "paragraphs", std::in_place)
ORV_WIRE_RECORD(SpellCheckResponse, "Orrinvale.Models.SpellCheckResponse", ORV_WIRE_SPELL_CHECK_RESPONSE_MEMBERS)

}  // namespace orv::wire
