// The answer to one word lookup.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/DefinitionGroupData.h"
#include "wire/contracts/SynsetGroupData.h"
#include "wire/records/Character.h"
#include "wire/records/GlossaryEntry.h"
#include "wire/records/Location.h"
#include "wire/records/MagicSystem.h"
#include "wire/records/Organization.h"

namespace orv::wire {

// Gathers what one lookup found, both word data and items of the world, in a separate list for
// each kind. Synonyms and Antonyms share the element type SynsetGroupData, so only the member name
// tells them apart, and swapping the two would still compile. A list of a new kind also needs the
// header of its element type included above.
#define ORV_WIRE_LOOKUP_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Word)                                    \
    FIELD(List<std::string>, Lemmas)                                           \
    FIELD(List<DefinitionGroupData>, Definitions)                              \
    FIELD(List<SynsetGroupData>, Synonyms)                                     \
    FIELD(List<SynsetGroupData>, Antonyms)                                     \
    FIELD(List<Character>, Characters)                                         \
    FIELD(List<Location>, Locations)                                           \
    FIELD(List<GlossaryEntry>, GlossaryEntries)                                \
    FIELD(List<MagicSystem>, MagicSystems)                                     \
    FIELD(List<Organization>, Organizations)
// The record has no success flag or message, so a lookup without hits can show only in its lists.
ORV_WIRE_RECORD(LookupResult, "Orrinvale.Models.LookupResult", ORV_WIRE_LOOKUP_RESULT_MEMBERS)

}  // namespace orv::wire
