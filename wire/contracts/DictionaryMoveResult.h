// The outcome of moving one entry into the other dictionary.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/DictionaryWord.h"

namespace orv::wire {

// Reports success and a message, plus a dictionary name and a single entry. Word is an optional
// record without std::in_place, so it starts as null, unlike the lists of DictionaryAddResult, and
// code that reads it has to test for an entry first.
#define ORV_WIRE_DICTIONARY_MOVE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                                     \
    NAMED(std::optional<std::string>, Message, "message")                               \
    NAMED(std::optional<std::string>, Dictionary, "dictionary")                         \
    NAMED(std::optional<DictionaryWord>, Word, "word")
ORV_WIRE_RECORD(DictionaryMoveResult, "Orrinvale.Models.DictionaryMoveResult", ORV_WIRE_DICTIONARY_MOVE_RESULT_MEMBERS)

}  // namespace orv::wire
