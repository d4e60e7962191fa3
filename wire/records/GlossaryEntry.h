// A glossary entry of a world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Gives the word, its meaning and its linguistic details fixed members, where characters,
// locations and magic systems use a list of form fields. A new property therefore needs a new line
// in this list, with a backslash at the end of each line but the last.
#define ORV_WIRE_GLOSSARY_ENTRY_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                     \
    FIELD(std::optional<std::string>, Word)                                     \
    FIELD(std::optional<std::string>, Definition)                               \
    FIELD(std::optional<std::string>, Language)                                 \
    FIELD(std::optional<std::string>, PartOfSpeech)                             \
    FIELD(std::optional<std::string>, Pronunciation)                            \
    FIELD(std::optional<std::string>, Etymology)                                \
    FIELD(std::optional<std::string>, UsageExample)                             \
    FIELD(DateTime, CreatedOn)                                                  \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Even Word is optional, so code that sorts or shows entries by it has to handle an entry without
// one.
ORV_WIRE_RECORD(GlossaryEntry, "Orrinvale.DataAccess.SQLite.GlossaryEntry", ORV_WIRE_GLOSSARY_ENTRY_MEMBERS)
ORV_WIRE_LIST_TYPE(GlossaryEntry)

}  // namespace orv::wire
