// The shape, position and outline of a marker on a location map.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/MapPoint.h"

namespace orv::wire {

// Describes a marker's geometry for both shapes in one record: the Points list and the X and Y
// pair are there whatever Shape says. Shape is a plain integer with the values of MarkerShape, 0
// for Pin and 1 for Region, so comparing it with the enum needs a cast.
#define ORV_WIRE_MAP_MARKER_OUTLINE_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, MarkerId, "markerId")                                               \
    NAMED(std::int32_t, Shape, "shape")                                                     \
    NAMED(List<MapPoint>, Points, "points")                                                 \
    NAMED(double, X, "x")                                                                   \
    NAMED(double, Y, "y")
ORV_WIRE_RECORD(MapMarkerOutlineRequest, "Orrinvale.Commands.Contracts.MapMarkerOutlineRequest",
                ORV_WIRE_MAP_MARKER_OUTLINE_REQUEST_MEMBERS)

}  // namespace orv::wire
