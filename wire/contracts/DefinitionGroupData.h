// The definitions of one part of speech.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Groups definition texts under one part of speech, with keys that follow the naming policy, such
// as "partOfSpeech" under camel. The list can be null, and so can each text in it, so check both
// before use.
#define ORV_WIRE_DEFINITION_GROUP_DATA_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, PartOfSpeech)                                    \
    FIELD(List<std::string>, Definitions)
ORV_WIRE_RECORD(DefinitionGroupData, "Orrinvale.DataAccess.WordNet.DefinitionGroupData",
                ORV_WIRE_DEFINITION_GROUP_DATA_MEMBERS)

}  // namespace orv::wire
