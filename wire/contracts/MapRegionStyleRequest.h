// The look of a region on a location map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a region's look, with the enumerated settings as plain integers whose values are in
// LocationMapEnums.h. For example, borderWidth 2 is Medium, borderStyle 1 is Dashed, corners 1 is
// Rounded and labelMode 2 is Auto.
#define ORV_WIRE_MAP_REGION_STYLE_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, MarkerId, "markerId")                                             \
    NAMED(std::optional<std::string>, Color, "color")                                     \
    NAMED(std::int32_t, FillOpacity, "fillOpacity")                                       \
    NAMED(std::int32_t, BorderWidth, "borderWidth")                                       \
    NAMED(std::int32_t, BorderStyle, "borderStyle")                                       \
    NAMED(std::int32_t, Corners, "corners")                                               \
    NAMED(std::int32_t, Size, "size")                                                     \
    NAMED(std::int32_t, LabelMode, "labelMode")                                           \
    NAMED(std::optional<std::string>, LabelText, "labelText")
// The integer type admits numbers that no enumerator has, such as a borderWidth of 7, so code that
// casts to the enums must allow for them. FillOpacity and Size have no enum, and no range is
// stated here.
ORV_WIRE_RECORD(MapRegionStyleRequest, "Orrinvale.Commands.Contracts.MapRegionStyleRequest",
                ORV_WIRE_MAP_REGION_STYLE_REQUEST_MEMBERS)

}  // namespace orv::wire
