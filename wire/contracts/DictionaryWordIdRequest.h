// Names one stored dictionary entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Pairs a dictionary name with an entry id to pick out one entry. Dictionary can be null while Id
// cannot, so a handler has to deal with a missing name itself.
#define ORV_WIRE_DICTIONARY_WORD_ID_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Dictionary, "dictionary")                             \
    NAMED(std::int32_t, Id, "id")
ORV_WIRE_RECORD(DictionaryWordIdRequest, "Orrinvale.Models.DictionaryWordIdRequest",
                ORV_WIRE_DICTIONARY_WORD_ID_REQUEST_MEMBERS)

}  // namespace orv::wire
