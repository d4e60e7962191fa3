// What a map render shows and how its colours are adjusted, and the output size that follows from the image.
#pragma once

#include <cstdint>

#include "wire/contracts/LocationMapEnums.h"

namespace orv::maps {

struct MapRenderOptions {
    bool ShowPins = true;
    bool ShowRegions = true;
    bool ShowLabels = true;
    bool ShowScaleBar = true;
    // 1 small, 2 medium, 3 large.
    std::int32_t PinSize = 2;
    // The wanted length of the output's longer side; 0 or less keeps the image's own size.
    std::int32_t MaxSize = 0;
    wire::MapTone Tone = wire::MapTone::Color;
    // Both from -100 to 100; values beyond act as the nearest end.
    std::int32_t Brightness = 0;
    std::int32_t Contrast = 0;

    bool HasAdjustments() const { return Tone != wire::MapTone::Color || Brightness != 0 || Contrast != 0; }
};

struct OutputSize {
    int width = 1;
    int height = 1;
    friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// A location map's output: the longer side becomes maxSize when it is above 0, enlarging a small image too.
OutputSize LocationMapOutputSize(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t maxSize);
// A static image's output: like a location map's, but never larger than the image.
OutputSize StaticImageOutputSize(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t maxSize);

// The design unit of an output: a medium pin is 32 units, 2.5 % of the output width.
float DesignUnit(int outputWidth);

}  // namespace orv::maps
