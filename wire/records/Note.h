// A note of a world, placed in the tree of notes, with its rich text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a note as one member list for the record macro, with ParentNoteId as the link that
// forms the tree; an absent parent stays distinct from an id of 0 because the member is optional.
#define ORV_WIRE_NOTE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                           \
    FIELD(std::optional<std::string>, Name)                           \
    FIELD(std::optional<std::string>, Content)                        \
    FIELD(std::int32_t, LastCursorPosition)                           \
    FIELD(std::optional<std::int32_t>, ParentNoteId)                  \
    FIELD(double, Position)                                           \
    FIELD(DateTime, CreatedOn)                                        \
    FIELD(std::optional<DateTime>, UpdatedOn)
// The list macro has to be defined before this line, since its name is looked up when this one
// expands.
ORV_WIRE_RECORD(Note, "Orrinvale.DataAccess.SQLite.Note", ORV_WIRE_NOTE_MEMBERS)
ORV_WIRE_LIST_TYPE(Note)

}  // namespace orv::wire
