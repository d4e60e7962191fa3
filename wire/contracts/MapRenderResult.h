// A rendered map, inline as a data URI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a rendering with its image as text and its size as separate numbers, so a reader can
// lay out the picture without decoding it. Data and Message are both optional, so a failure can
// carry text without an image.
#define ORV_WIRE_MAP_RENDER_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                           \
    FIELD(std::optional<std::string>, Message)                                     \
    FIELD(std::optional<std::string>, Data)                                        \
    FIELD(std::int32_t, Width)                                                     \
    FIELD(std::int32_t, Height)
ORV_WIRE_RECORD(MapRenderResult, "Orrinvale.Models.MapRenderResult", ORV_WIRE_MAP_RENDER_RESULT_MEMBERS)

}  // namespace orv::wire
