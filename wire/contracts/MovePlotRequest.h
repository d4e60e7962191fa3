// Where a plot goes: its storyline and position.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a move to a storyline. NewStorylineId is a plain integer, unlike the optional
// NewParentId of the other move requests, so this request cannot express "no storyline".
#define ORV_WIRE_MOVE_PLOT_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                  \
    NAMED(std::int32_t, NewStorylineId, "newStorylineId")                          \
    NAMED(double, NewPosition, "newPosition")
ORV_WIRE_RECORD(MovePlotRequest, "Orrinvale.Commands.Contracts.MovePlotRequest", ORV_WIRE_MOVE_PLOT_REQUEST_MEMBERS)

}  // namespace orv::wire
