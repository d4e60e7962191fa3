// A location to move under a new parent at a new position.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MOVE_LOCATION_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                      \
    NAMED(std::optional<std::int32_t>, NewParentId, "newParentId")                     \
    NAMED(double, NewPosition, "newPosition")
ORV_WIRE_RECORD(MoveLocationRequest, "Orrinvale.Commands.Contracts.MoveLocationRequest",
                ORV_WIRE_MOVE_LOCATION_REQUEST_MEMBERS)

}  // namespace orv::wire
