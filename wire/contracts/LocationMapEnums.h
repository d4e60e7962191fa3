// Values of the location-map enumerations, which travel as plain 32-bit integers in records and requests.
#pragma once

#include <cstdint>

namespace orv::wire {

enum class MarkerShape : std::int32_t { Pin = 0, Region = 1 };

enum class PinFrame : std::int32_t { Glyph = 0, Halo = 1, Badge = 2, Marker = 3, Shield = 4 };

enum class RegionBorderWidth : std::int32_t { None = 0, Thin = 1, Medium = 2, Thick = 3 };

enum class RegionBorderStyle : std::int32_t { Solid = 0, Dashed = 1 };

enum class RegionCorners : std::int32_t { Sharp = 0, Rounded = 1 };

enum class MarkerLabelMode : std::int32_t { Hover = 0, Always = 1, Auto = 2 };

// The colour tone of a rendered map, shared by book maps and render requests.
enum class MapTone : std::int32_t { Color = 0, Grayscale = 1, Sepia = 2 };

}  // namespace orv::wire
