// An organization to move under a new parent at a new position.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MOVE_ORGANIZATION_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                          \
    NAMED(std::optional<std::int32_t>, NewParentId, "newParentId")                         \
    NAMED(double, NewPosition, "newPosition")
ORV_WIRE_RECORD(MoveOrganizationRequest, "Orrinvale.Commands.Contracts.MoveOrganizationRequest",
                ORV_WIRE_MOVE_ORGANIZATION_REQUEST_MEMBERS)

}  // namespace orv::wire
