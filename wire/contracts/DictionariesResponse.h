// Both custom dictionaries and the ignored words.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/DictionaryWord.h"

namespace orv::wire {

// Returns the world and global entries and the ignored words in one answer, with a flag for
// whether a world is open. The std::in_place arguments start each list as present but empty, so
// one left unfilled is written as [] and not null.
#define ORV_WIRE_DICTIONARIES_RESPONSE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, WorldOpen, "worldOpen")                                                \
    NAMED(List<DictionaryWord>, World, "world", std::in_place)                         \
    NAMED(List<DictionaryWord>, Global, "global", std::in_place)                       \
    NAMED(List<std::string>, Ignored, "ignored", std::in_place)
ORV_WIRE_RECORD(DictionariesResponse, "Orrinvale.Models.DictionariesResponse", ORV_WIRE_DICTIONARIES_RESPONSE_MEMBERS)

}  // namespace orv::wire
