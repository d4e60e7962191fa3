// The findings in one paragraph.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/SpellCheckIssue.h"

namespace orv::wire {

// Wraps the findings of one paragraph in a record of its own, so that a response can be a list of
// paragraphs with separate issue lists.
#define ORV_WIRE_SPELL_CHECK_PARAGRAPH_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<SpellCheckIssue>, Issues, "issues", std::in_place)
ORV_WIRE_RECORD(SpellCheckParagraph, "Orrinvale.Models.SpellCheckParagraph", ORV_WIRE_SPELL_CHECK_PARAGRAPH_MEMBERS)

}  // namespace orv::wire
