// A count answered by a command.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_COUNT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) NAMED(std::int32_t, Count, "count")
ORV_WIRE_RECORD(CountResult, "Orrinvale.Commands.Contracts.CountResult", ORV_WIRE_COUNT_RESULT_MEMBERS)

}  // namespace orv::wire
