// The scale bar's arithmetic: a round distance near the wanted bar length, its length in pixels and its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::maps {

struct ScaleBar {
    // The round distance the bar stands for, in the map's scale unit: 1, 2 or 5 times a power of ten.
    double distance = 0;
    double lengthPixels = 0;
};

class MapScaleMath {
public:
    // scaleValue is the distance the image's full width stands for, spanPixels the output width, wantedPixels the
    // bar length aimed at. Nothing when any of the three is not above 0.
    static std::optional<ScaleBar> TryScaleBar(double scaleValue, double spanPixels, double wantedPixels);
    // The distance in the current locale's number format (whole and grouped from 100, one decimal from 10, two
    // below), a space, and the unit's short label.
    static std::string FormatDistance(double distance, const std::optional<std::string>& unit);
    // "miles" is "mi", "kilometers" is "km" (exact spelling); no unit is empty text; any other unit stays as it is.
    static std::string UnitShortLabel(const std::optional<std::string>& unit);
};

}  // namespace orv::maps
