// Regions, plates and the scale bar, measured in design units so that a map looks alike at every output size.
#include "maps/MapOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maps/MapScaleMath.h"
#include "maps/PinGeometry.h"
#include "maps/RegionGeometry.h"

namespace orv::maps {

namespace {

// Tested by hand, so the answer does not hang on the locale and a negative char from UTF-8 text is
// simply no space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The digit's value from 0 to 15, or -1 for anything else; ParseColor must test the sign before it
// casts to unsigned.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

imaging::Paint FillPaint(imaging::Color color) {
    imaging::Paint paint;
    paint.color = color;
    return paint;
}

imaging::Paint StrokePaint(imaging::Color color, float width) {
    imaging::Paint paint;
    paint.color = color;
    paint.style = imaging::PaintStyle::Stroke;
    paint.strokeWidth = width;
    return paint;
}

}  // namespace

imaging::Color MapOverlays::ParseColor(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // At most one "#" is dropped. In "##fff" the second stays, counts as a digit and fails in
    // HexValue, which gives black.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::uint32_t digits[8];
    // This test must stand before the loop: digits has eight places, and a longer text would write
    // past them. Empty text ends here too.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return imaging::kBlack;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int value = HexValue(text[i]);
        if (value < 0) return imaging::kBlack;
        digits[i] = static_cast<std::uint32_t>(value);
    }
    std::uint32_t argb = 0xFF000000;
    switch (text.size()) {
        case 3:  // RGB: each digit doubled
            // Times 0x11 repeats a hex digit: "f80" gives FF, 88 and 00, so argb becomes
            // 0xFFFF8800.
            argb |= (digits[0] * 0x11) << 16 | (digits[1] * 0x11) << 8 | digits[2] * 0x11;
            break;
        case 4:  // ARGB
            // Assigned, not or-ed, as the alpha comes from the text: "8f00" gives 0x88FF0000.
            argb = (digits[0] * 0x11) << 24 | (digits[1] * 0x11) << 16 | (digits[2] * 0x11) << 8 | digits[3] * 0x11;
            break;
        default: {  // RRGGBB or AARRGGBB
            std::uint32_t value = 0;
            // Each digit moves the earlier ones up four bits. "b3382b" gives 0x00B3382B and still
            // needs its opaque alpha; eight digits bring their own.
            for (std::size_t i = 0; i < text.size(); ++i) value = value << 4 | digits[i];
            argb = text.size() == 6 ? 0xFF000000 | value : value;
        }
    }
    return imaging::Color::FromArgb(argb);
}

std::string MapOverlays::ToHex(imaging::Color color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

imaging::Color MapOverlays::MarkerColor(const wire::MapMarker& marker) {
    // Only missing or empty text gives the default colour. Text that cannot be read as a colour,
    // even a single space, comes back from ParseColor as black.
    if (!marker.Color || marker.Color->empty()) return kDefaultMarkerColor;
    return ParseColor(*marker.Color);
}

std::string MapOverlays::LabelOf(const wire::MapMarker& marker) {
    // all_of is true for an empty range, so empty label text falls through to the target's name
    // just as blank text does.
    if (marker.LabelText && !std::all_of(marker.LabelText->begin(), marker.LabelText->end(), IsSpace)) {
        return *marker.LabelText;
    }
    return marker.TargetName.value_or("");
}

imaging::Typeface MapOverlays::LoadTypeface(const std::filesystem::path& fontFile) {
    auto loaded = imaging::Typeface::LoadFromFile(fontFile);
    return loaded ? std::move(*loaded) : imaging::Typeface::Default();
}

std::uint8_t MapOverlays::FillAlpha(std::int32_t fillOpacity) {
    // In double, as the percentage is scaled: 10 × 2.55 is 25.5 and rounds to 26.
    const double alpha = std::nearbyint(static_cast<double>(std::clamp(fillOpacity, 0, 100)) * 2.55);
    return static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

// Collects and sorts first, then paints each region whole (fill, border, label) before the next,
// so a smaller region also lies over a larger one's label where they meet.
void MapOverlays::DrawRegions(imaging::Canvas& canvas, const imaging::Typeface& typeface,
                              const std::vector<wire::MapMarker>& markers, const MapRenderOptions& options, int width,
                              int height, float u) {
    struct Region {
        const wire::MapMarker* marker;
        double area;
    };
    std::vector<Region> regions;
    for (const auto& marker : markers) {
        if (marker.Shape != static_cast<std::int32_t>(wire::MarkerShape::Region)) continue;
        // Built on a 1 × 1 map only to see whether the points give a region; the path that is
        // drawn is built below at the output size.
        const auto path = RegionGeometry::BuildPath(marker.Points, wire::RegionCorners::Sharp, 1, 1);
        if (path.Empty()) continue;
        regions.push_back({&marker, RegionGeometry::Area(marker.Points)});
    }
    // The comparison must stay strict: with >= two equal areas would each come before the other,
    // which std::sort does not allow.
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.area > b.area; });

    const float sizeFactor = PinGeometry::SizeScale(options.PinSize);
    for (const auto& region : regions) {
        const auto& marker = *region.marker;
        const auto color = MarkerColor(marker);
        const auto path = RegionGeometry::BuildPath(marker.Points, static_cast<wire::RegionCorners>(marker.Corners),
                                                    static_cast<float>(width), static_cast<float>(height));
        canvas.DrawPath(path, FillPaint(color.WithAlpha(FillAlpha(marker.FillOpacity))));
        const float border = RegionGeometry::BorderWidth(static_cast<wire::RegionBorderWidth>(marker.BorderWidth)) * u;
        if (border > 0) {
            auto stroke = StrokePaint(color, border);
            stroke.join = imaging::StrokeJoin::Round;
            if (marker.BorderStyle == static_cast<std::int32_t>(wire::RegionBorderStyle::Dashed)) {
                // With u from DesignUnit, an output 1280 wide has u = 1, so dashes of 8 pixels and
                // gaps of 6; at 2560 both double.
                stroke.dashIntervals = {8 * u, 6 * u};
            }
            canvas.DrawPath(path, stroke);
        }
        if (options.ShowLabels) {
            // sizeFactor scales the label's font and plate but not the border. X and Y are
            // fractions of the map: X 0.5 on a width of 800 puts the centre at 400.
            DrawPlateCentered(
                canvas, typeface, LabelOf(marker), RegionGeometry::LabelSize(marker.Size) * u * sizeFactor,
                static_cast<float>(width * marker.X), static_cast<float>(height * marker.Y), u * sizeFactor);
        }
    }
}

void MapOverlays::DrawPlate(imaging::Canvas& canvas, const imaging::Typeface& typeface, std::string_view text,
                            float fontSize, float x, float top, float s, bool centered) {
    // Without this an empty label would still paint a plate made of its padding.
    if (text.empty()) return;
    const imaging::Font font(typeface, fontSize);
    const float textWidth = font.MeasureText(text);
    const auto metrics = font.Metrics();
    const float padX = 6 * s;
    const float padY = 2 * s;
    const float plateWidth = textWidth + 2 * padX;
    const float left = centered ? x - plateWidth / 2 : x;
    // Ascent is negative, so descent - ascent is the text height: -9 and 2 give 11, and with s = 1
    // the plate is 15 high.
    const float bottom = top + (metrics.descent - metrics.ascent) + 2 * padY;
    const imaging::Rect plate{left, top, left + plateWidth, bottom};
    canvas.DrawRoundRect(plate, 4 * s, 4 * s, FillPaint(kPlateFillColor));
    canvas.DrawRoundRect(plate, 4 * s, 4 * s, StrokePaint(kPlateBorderColor, std::max(1.0f, s)));
    // The text is placed by its baseline. With top 100, s = 1 and ascent -9 that is 100 + 2 + 9 =
    // 111.
    canvas.DrawText(text, left + padX, top + padY - metrics.ascent, font, kInkColor);
}

void MapOverlays::DrawPlateCentered(imaging::Canvas& canvas, const imaging::Typeface& typeface, std::string_view text,
                                    float fontSize, float centerX, float centerY, float s) {
    const auto metrics = imaging::Font(typeface, fontSize).Metrics();
    // 4 * s is the padding that DrawPlate adds as padY above and below; the two must change
    // together or the plate leaves its centre.
    const float top = centerY - (4 * s + metrics.descent - metrics.ascent) / 2;
    DrawPlate(canvas, typeface, text, fontSize, centerX, top, s, true);
}

void MapOverlays::DrawScaleBar(imaging::Canvas& canvas, const imaging::Typeface& typeface, double scaleValue,
                               const std::optional<std::string>& scaleUnit, int width, int height, float u) {
    // The bar aims at 12 % of the width. With width 1000 and scaleValue 100 that is 120 pixels or
    // 12 units, which becomes 10 units on 100 pixels.
    const auto bar = MapScaleMath::TryScaleBar(scaleValue, width, width * 0.12);
    if (!bar) return;
    const std::string text = MapScaleMath::FormatDistance(bar->distance, scaleUnit);
    const imaging::Font font(typeface, 11 * u);
    const float textWidth = font.MeasureText(text);
    const auto metrics = font.Metrics();
    const float barLength = static_cast<float>(bar->lengthPixels);

    const float margin = 16 * u;
    const float padX = 10 * u;
    const float padY = 6 * u;
    const float inner = std::max(textWidth, barLength);
    // From top to bottom: padY, the text, a gap of 4 * u, the end ticks, which are as high as
    // padY, and padY under the bar line.
    const float plateHeight = 4 * u + (metrics.descent - metrics.ascent) + 3 * padY;
    const float left = margin;
    const float top = static_cast<float>(height) - margin - plateHeight;
    const imaging::Rect plate{left, top, left + 2 * padX + inner, top + plateHeight};
    canvas.DrawRoundRect(plate, 6 * u, 6 * u, FillPaint(kPlateFillColor));
    canvas.DrawRoundRect(plate, 6 * u, 6 * u, StrokePaint(kPlateBorderColor, std::max(1.0f, u)));
    canvas.DrawText(text, left + padX + (inner - textWidth) / 2, top + padY - metrics.ascent, font, kInkColor);

    const auto ink = StrokePaint(kInkColor, std::max(1.0f, 2 * u));
    const float x0 = left + padX + (inner - barLength) / 2;
    const float y = plate.bottom - padY;
    canvas.DrawLine(x0, y, x0 + barLength, y, ink);
    canvas.DrawLine(x0, y, x0, y - 6 * u, ink);
    canvas.DrawLine(x0 + barLength, y, x0 + barLength, y - 6 * u, ink);
}

}  // namespace orv::maps
