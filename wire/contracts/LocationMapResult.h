// The outcome of giving a location a map image.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/LocationMap.h"

namespace orv::wire {

// Describes an outcome in which Map is optional, so a failure can carry a Message and no map. The
// member name differs from the type name LocationMap, so the type needs no namespace in front.
#define ORV_WIRE_LOCATION_MAP_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                             \
    FIELD(std::optional<std::string>, Message)                                       \
    FIELD(std::optional<LocationMap>, Map)
ORV_WIRE_RECORD(LocationMapResult, "Orrinvale.Models.LocationMapResult", ORV_WIRE_LOCATION_MAP_RESULT_MEMBERS)

}  // namespace orv::wire
