// Words that the user adds to one dictionary.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries a dictionary name and the text to add as one string, not a list. Either can be null,
// which differs from empty text, so a handler has to check for both.
#define ORV_WIRE_DICTIONARY_WORD_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Dictionary, "dictionary")                          \
    NAMED(std::optional<std::string>, Word, "word")
ORV_WIRE_RECORD(DictionaryWordRequest, "Orrinvale.Models.DictionaryWordRequest",
                ORV_WIRE_DICTIONARY_WORD_REQUEST_MEMBERS)

}  // namespace orv::wire
