// One sense with its synonyms or its antonyms.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Keeps the definition and part of speech of a sense next to its list of words. The FIELD entries
// give no separate wire name, unlike the NAMED entries of the checker records.
#define ORV_WIRE_SYNSET_GROUP_DATA_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Definition)                                  \
    FIELD(std::optional<std::string>, PartOfSpeech)                                \
    FIELD(List<std::string>, Lemmas)
ORV_WIRE_RECORD(SynsetGroupData, "Orrinvale.DataAccess.WordNet.SynsetGroupData", ORV_WIRE_SYNSET_GROUP_DATA_MEMBERS)

}  // namespace orv::wire
