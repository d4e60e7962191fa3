// The outcome of creating or changing a marker on a location's map.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/MapMarker.h"

namespace orv::wire {

#define ORV_WIRE_MAP_MARKER_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                           \
    FIELD(std::optional<std::string>, Message)                                     \
    FIELD(std::optional<MapMarker>, Marker)
ORV_WIRE_RECORD(MapMarkerResult, "Orrinvale.Models.MapMarkerResult", ORV_WIRE_MAP_MARKER_RESULT_MEMBERS)

}  // namespace orv::wire
