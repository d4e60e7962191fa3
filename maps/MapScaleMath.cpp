// Scale bar numbers, with the distance written by ICU in the current locale.
#include "maps/MapScaleMath.h"
#include "base/Errors.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace orv::maps {

std::optional<ScaleBar> MapScaleMath::TryScaleBar(double scaleValue, double spanPixels, double wantedPixels) {
    // Written as negations so that NaN, which compares false with everything, gives no bar too.
    if (!(scaleValue > 0) || !(spanPixels > 0) || !(wantedPixels > 0)) return std::nullopt;
    const double unitsPerPixel = scaleValue / spanPixels;
    const double wanted = wantedPixels * unitsPerPixel;
    // Extreme input can still overflow to infinity or shrink to 0 here, and log10 of either gives
    // no usable power of ten.
    if (!std::isfinite(wanted) || !(wanted > 0)) return std::nullopt;
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
    double distance = magnitude;
    // 5 is tried before 2 so that the largest fitting step wins, and 1 is left when neither fits.
    // Wanting 36 gives magnitude 10: 50 is too much, 20 fits. The bar thus comes out between about
    // 40 % and 100 % of the wanted length.
    for (const double step : {5.0, 2.0}) {
        if (step * magnitude <= wanted) {
            distance = step * magnitude;
            break;
        }
    }
    // Back to pixels: at 0.3 units a pixel, 20 units are about 66.7 pixels.
    return ScaleBar{distance, distance / unitsPerPixel};
}

std::string MapScaleMath::FormatDistance(double distance, const std::optional<std::string>& unit) {
    const int decimals = distance >= 100 ? 0 : distance >= 10 ? 1 : 2;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format) throw base::NotSupportedError("No number format for the current locale");
    format->setGroupingUsed(true);
    // Equal minimum and maximum keep trailing zeros: an English locale writes 20 as "20.0" and 5
    // as "5.00".
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    icu::UnicodeString text;
    format->format(distance, text);
    std::string result;
    text.toUTF8String(result);
    return result + " " + UnitShortLabel(unit);
}

std::string MapScaleMath::UnitShortLabel(const std::optional<std::string>& unit) {
    if (!unit) return {};
    if (*unit == "miles") return "mi";
    if (*unit == "kilometers") return "km";
    return *unit;
}

}  // namespace orv::maps
