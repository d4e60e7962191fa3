// The image map of one location.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Ties an image to a location by id and keeps the image's width and height in the record, so a
// reader can work out proportions without opening the file.
#define ORV_WIRE_LOCATION_MAP_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                   \
    FIELD(std::int32_t, LocationId)                                           \
    FIELD(std::optional<std::string>, ImagePath)                              \
    FIELD(std::int32_t, ImageWidth)                                           \
    FIELD(std::int32_t, ImageHeight)                                          \
    FIELD(std::optional<double>, ScaleValue)                                  \
    FIELD(std::optional<std::string>, ScaleUnit)                              \
    FIELD(DateTime, CreatedOn)                                                \
    FIELD(std::optional<DateTime>, UpdatedOn)                                 \
    FIELD(bool, Tiled)
// ScaleValue and ScaleUnit make sense as a pair, such as 100 and "km", but they are separate
// optionals, so set or clear them together.
ORV_WIRE_RECORD(LocationMap, "Orrinvale.DataAccess.SQLite.LocationMap", ORV_WIRE_LOCATION_MAP_MEMBERS)

}  // namespace orv::wire
