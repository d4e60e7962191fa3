// The overlays painted on a location map: regions with their labels, label plates and the scale bar.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/Canvas.h"
#include "imaging/Color.h"
#include "imaging/Typeface.h"
#include "maps/MapRenderOptions.h"
#include "wire/records/MapMarker.h"

namespace orv::maps {

inline constexpr imaging::Color kDefaultMarkerColor = imaging::Color::FromArgb(0xFFB3382B);
inline constexpr imaging::Color kPlateFillColor = imaging::Color::FromArgb(0xEBF6ECD6);
inline constexpr imaging::Color kPlateBorderColor = imaging::Color::FromArgb(0x5A2B221B);
inline constexpr imaging::Color kInkColor = imaging::Color::FromArgb(0xFF2B221B);
inline constexpr imaging::Color kFrameColor = imaging::Color::FromArgb(0xFFF6ECD6);

// The label face's file in the resource folder.
inline constexpr std::string_view kLabelFontFile = "Fonts/LiberationSans-Regular.ttf";

class MapOverlays {
public:
    // Surrounding white space ignored, "#" optional, 3/4/6/8 hex digits as RGB/ARGB/RRGGBB/AARRGGBB; anything else
    // is opaque black.
    static imaging::Color ParseColor(std::string_view text);
    // "#rrggbb" in lower case, alpha dropped.
    static std::string ToHex(imaging::Color color);
    // The marker's colour, or the default marker colour when it has none.
    static imaging::Color MarkerColor(const wire::MapMarker& marker);
    // The label text unless it is null or blank, otherwise the target's name.
    static std::string LabelOf(const wire::MapMarker& marker);
    // The label face from its file; the default face when the file is missing or holds no font.
    static imaging::Typeface LoadTypeface(const std::filesystem::path& fontFile);
    // FillOpacity percent clamped to 0..100, × 2.55, halves to even: 10 gives 26.
    static std::uint8_t FillAlpha(std::int32_t fillOpacity);

    // Every region with at least three points, largest first, so that smaller regions lie on top.
    static void DrawRegions(imaging::Canvas& canvas, const imaging::Typeface& typeface,
                            const std::vector<wire::MapMarker>& markers, const MapRenderOptions& options, int width,
                            int height, float u);
    // A rounded plate with the text; s is one design unit at the plate's scale.
    static void DrawPlate(imaging::Canvas& canvas, const imaging::Typeface& typeface, std::string_view text,
                          float fontSize, float x, float top, float s, bool centered);
    static void DrawPlateCentered(imaging::Canvas& canvas, const imaging::Typeface& typeface, std::string_view text,
                                  float fontSize, float centerX, float centerY, float s);
    // In the bottom-left corner: a plate with the round distance over a bar of its length. Nothing without a bar.
    static void DrawScaleBar(imaging::Canvas& canvas, const imaging::Typeface& typeface, double scaleValue,
                             const std::optional<std::string>& scaleUnit, int width, int height, float u);
};

}  // namespace orv::maps
