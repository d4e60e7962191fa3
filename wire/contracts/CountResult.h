// A count answered by a command.
#pragma once

#include <cstdint>

#include "json/Record.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_COUNT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) NAMED(std::int32_t, Count, "count")
ORV_JSON_RECORD(CountResult, "Orrinvale.Commands.Contracts.CountResult", ORV_WIRE_COUNT_RESULT_MEMBERS)

}  // namespace orv::wire
