// One point of a region's outline, as fractions of the map image.
#pragma once

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MAP_POINT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(double, X, "x")                                                  \
    NAMED(double, Y, "y")
ORV_WIRE_RECORD(MapPoint, "Orrinvale.DataAccess.SQLite.MapPoint", ORV_WIRE_MAP_POINT_MEMBERS)

}  // namespace orv::wire
