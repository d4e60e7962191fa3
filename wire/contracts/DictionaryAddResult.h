// The outcome of adding the words of one request to a dictionary.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/DictionaryWord.h"

namespace orv::wire {

// Reports success and a message along with two lists of entries. Both lists start present and
// empty through std::in_place, so a result that sets only Success and Message still carries [] for
// "words" and "added", and a reader of the answer can loop over them directly.
#define ORV_WIRE_DICTIONARY_ADD_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                                    \
    NAMED(std::optional<std::string>, Message, "message")                              \
    NAMED(List<DictionaryWord>, Words, "words", std::in_place)                         \
    NAMED(List<DictionaryWord>, Added, "added", std::in_place)
ORV_WIRE_RECORD(DictionaryAddResult, "Orrinvale.Models.DictionaryAddResult", ORV_WIRE_DICTIONARY_ADD_RESULT_MEMBERS)

}  // namespace orv::wire
