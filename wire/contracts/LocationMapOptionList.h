// Every location that has a map.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/LocationMapOption.h"

namespace orv::wire {

// Wraps LocationMapOption records in one list. The extra argument std::in_place is the standard
// tag that makes a std::optional start with a value instead of empty.
#define ORV_WIRE_LOCATION_MAP_OPTION_LIST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(List<LocationMapOption>, Locations, std::in_place)
ORV_WIRE_RECORD(LocationMapOptionList, "Orrinvale.Models.LocationMapOptionList",
                ORV_WIRE_LOCATION_MAP_OPTION_LIST_MEMBERS)

}  // namespace orv::wire
