// One slice of the bytes of a location's map image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one slice of an image, with the length of the whole beside it. TotalLength is 64-bit,
// so it can go past 2,147,483,647, where a 32-bit count ends. Data and Extension are optional, so
// a failure can leave both out.
#define ORV_WIRE_LOCATION_MAP_IMAGE_CHUNK_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                                  \
    FIELD(std::optional<std::string>, Data)                                               \
    FIELD(std::int64_t, TotalLength)                                                      \
    FIELD(std::optional<std::string>, Extension)
ORV_WIRE_RECORD(LocationMapImageChunk, "Orrinvale.Models.LocationMapImageChunk",
                ORV_WIRE_LOCATION_MAP_IMAGE_CHUNK_MEMBERS)

}  // namespace orv::wire
