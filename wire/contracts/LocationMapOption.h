// One location that has a map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one entry of the list in LocationMapOptionList. Name and Path are both optional, so
// code that displays an entry has to cope with either one missing; only Id is a plain value.
#define ORV_WIRE_LOCATION_MAP_OPTION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                          \
    FIELD(std::optional<std::string>, Name)                                          \
    FIELD(std::optional<std::string>, Path)
ORV_WIRE_RECORD(LocationMapOption, "Orrinvale.Models.LocationMapOption", ORV_WIRE_LOCATION_MAP_OPTION_MEMBERS)

}  // namespace orv::wire
