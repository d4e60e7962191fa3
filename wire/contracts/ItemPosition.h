// One sibling's position after a renumbering.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Pairs an id with a position. Position is a double, so an item can sit at 1.5 between neighbours
// at 1 and 2.
#define ORV_WIRE_ITEM_POSITION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                    \
    FIELD(double, Position)
ORV_WIRE_RECORD(ItemPosition, "Orrinvale.Models.ItemPosition", ORV_WIRE_ITEM_POSITION_MEMBERS)

}  // namespace orv::wire
