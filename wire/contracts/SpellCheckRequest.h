// The paragraphs of text to check.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Sends the text as separate strings with one SpellingOnly flag for the whole request.
// SpellCheckResponse answers with paragraph records under the same wire name, "paragraphs".
#define ORV_WIRE_SPELL_CHECK_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<std::string>, Paragraphs, "paragraphs")                               \
    NAMED(bool, SpellingOnly, "spellingOnly")
ORV_WIRE_RECORD(SpellCheckRequest, "Orrinvale.Models.SpellCheckRequest", ORV_WIRE_SPELL_CHECK_REQUEST_MEMBERS)

}  // namespace orv::wire
