// A short preview of a location.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a preview with its own flag for the map beside the number of pins. The count alone
// would not do: a location with an unmarked map has HasMap true and PinCount 0, while one without
// a map can also only report 0.
#define ORV_WIRE_LOCATION_PREVIEW_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                          \
    FIELD(std::optional<std::string>, Name)                                       \
    FIELD(std::optional<std::string>, SnippetLabel)                               \
    FIELD(std::optional<std::string>, Snippet)                                    \
    FIELD(bool, HasMap)                                                           \
    FIELD(std::int32_t, PinCount)
ORV_WIRE_RECORD(LocationPreview, "Orrinvale.Models.LocationPreview", ORV_WIRE_LOCATION_PREVIEW_MEMBERS)

}  // namespace orv::wire
