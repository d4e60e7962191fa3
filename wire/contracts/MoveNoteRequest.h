// A note to move under a new parent at a new position.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MOVE_NOTE_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                  \
    NAMED(std::optional<std::int32_t>, NewParentId, "newParentId")                 \
    NAMED(double, NewPosition, "newPosition")
ORV_WIRE_RECORD(MoveNoteRequest, "Orrinvale.Commands.Contracts.MoveNoteRequest", ORV_WIRE_MOVE_NOTE_REQUEST_MEMBERS)

}  // namespace orv::wire
