// The settings of one rendering of a map.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes the settings of a rendering, most of them plain numbers and flags. The extra argument
// of some entries is a starting value: the four Show flags start as true and PinSize as 2, so a
// fresh record draws everything. MaxSize, Brightness and Contrast name no such value.
#define ORV_WIRE_MAP_RENDER_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, LocationId, "locationId")                                   \
    NAMED(std::int32_t, MapId, "mapId")                                             \
    NAMED(bool, ShowPins, "showPins", true)                                         \
    NAMED(bool, ShowRegions, "showRegions", true)                                   \
    NAMED(bool, ShowLabels, "showLabels", true)                                     \
    NAMED(bool, ShowScaleBar, "showScaleBar", true)                                 \
    NAMED(std::int32_t, PinSize, "pinSize", 2)                                      \
    NAMED(std::int32_t, MaxSize, "maxSize")                                         \
    NAMED(std::int32_t, Tone, "tone")                                               \
    NAMED(std::int32_t, Brightness, "brightness")                                   \
    NAMED(std::int32_t, Contrast, "contrast")
// Tone carries the values of MapTone as an integer: 0 is Color, 1 is Grayscale and 2 is Sepia.
ORV_WIRE_RECORD(MapRenderRequest, "Orrinvale.Commands.Contracts.MapRenderRequest", ORV_WIRE_MAP_RENDER_REQUEST_MEMBERS)

}  // namespace orv::wire
