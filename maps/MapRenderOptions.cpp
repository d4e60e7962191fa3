// Output sizes in single precision with halves to even, as the previews and exports are measured.
#include "maps/MapRenderOptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::maps {

namespace {

// Rounds half to even (the default floating-point rounding mode); never below 1, so neither side vanishes.
int ToSide(float value) {
    if (std::isnan(value)) return 1;
    const float rounded = std::nearbyint(value);
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (rounded < 2.0f) return 1;
    return static_cast<int>(rounded);
}

OutputSize ScaledSize(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t target) {
    const std::int32_t longer = std::max(imageWidth, imageHeight);
    const float scale = longer < 1 ? 1.0f : static_cast<float>(target) / static_cast<float>(longer);
    return {ToSide(static_cast<float>(imageWidth) * scale), ToSide(static_cast<float>(imageHeight) * scale)};
}

}  // namespace

OutputSize LocationMapOutputSize(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t maxSize) {
    const std::int32_t longer = std::max(imageWidth, imageHeight);
    return ScaledSize(imageWidth, imageHeight, maxSize > 0 ? maxSize : longer);
}

OutputSize StaticImageOutputSize(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t maxSize) {
    const std::int32_t longer = std::max(imageWidth, imageHeight);
    return ScaledSize(imageWidth, imageHeight, maxSize > 0 && maxSize < longer ? maxSize : longer);
}

float DesignUnit(int outputWidth) {
    // Two single-precision steps, in this order, so that sizes match to the last bit.
    const float scaled = static_cast<float>(outputWidth) * 0.025f;
    return scaled * 0.03125f;
}

}  // namespace orv::maps
