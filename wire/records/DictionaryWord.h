// A word of a custom spelling dictionary, global or of the open world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_DICTIONARY_WORD_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                      \
    FIELD(std::optional<std::string>, Word)                                      \
    FIELD(DateTime, CreatedOn)
ORV_WIRE_RECORD(DictionaryWord, "Orrinvale.DataAccess.SQLite.DictionaryWord", ORV_WIRE_DICTIONARY_WORD_MEMBERS)

}  // namespace orv::wire
