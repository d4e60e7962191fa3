// The outcome of a reorder or move, with the positions renumbered by it.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/ItemPosition.h"

namespace orv::wire {

#define ORV_WIRE_MOVE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                     \
    FIELD(List<ItemPosition>, RenormalizedPositions, std::in_place)
ORV_WIRE_RECORD(MoveResult, "Orrinvale.Models.MoveResult", ORV_WIRE_MOVE_RESULT_MEMBERS)

}  // namespace orv::wire
