// Pin drawing: frame and glyph in a shadowed layer under the pin's transform, then the label plate.
#include "maps/PinOverlays.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "imaging/SvgDocument.h"
#include "maps/MapOverlays.h"
#include "maps/PinGeometry.h"

namespace orv::maps {

namespace {

// Both shapes are drawn in the 32 × 40 pin box. Their tips, (16, 39) here and (16, 38) for the
// shield, must match the anchors in PinGeometry's table, or pins shift off their map point.
constexpr std::string_view kMarkerPath = "M16 39C9 29 2 24 2 15a14 14 0 1 1 28 0c0 9-7 14-14 24z";
constexpr std::string_view kShieldPath = "M3 6h26v13c0 9-8 16-13 19C11 35 3 28 3 19z";
constexpr imaging::Color kShadowColor = imaging::Color::FromArgb(0x73000000);
// The side that icons are recorded at. DrawGlyph's factor 0.001953125 is 1/512, so both must
// change together.
constexpr float kIconCanvas = 512;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // cannot loop. The searched text must not be empty, as that matches everywhere.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxIconFileBytes) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The size test above spares opening a large file; the file may have grown since, so the
    // length read is tested as well.
    if (text.size() > kMaxIconFileBytes) return std::nullopt;
    return text;
}

// The order of steps matters: unescape, put in the colour, then parse. The colour becomes part of
// the picture, so each colour needs its own recording.
std::optional<imaging::Picture> RecordIcon(const std::filesystem::path& path, imaging::Color color) {
    auto text = ReadSmallFile(path);
    if (!text) return std::nullopt;
    // An icon saved as a JSON string keeps its quotes and backslashes escaped.
    if (text->find("\\\"") != std::string::npos) {
        std::string unescaped;
        unescaped.reserve(text->size());
        for (std::size_t i = 0; i < text->size(); ++i) {
            // Skips the backslash and keeps the quote or backslash after it, so a pair becomes
            // one. A backslash before another character, or at the very end, stays.
            if ((*text)[i] == '\\' && i + 1 < text->size() && ((*text)[i + 1] == '"' || (*text)[i + 1] == '\\')) ++i;
            unescaped.push_back((*text)[i]);
        }
        *text = std::move(unescaped);
    }
    ReplaceAll(*text, "currentColor", MapOverlays::ToHex(color));
    const auto document =
        imaging::SvgDocument::Load(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    if (!document) return std::nullopt;
    return imaging::Picture::Record(imaging::Rect{0, 0, kIconCanvas, kIconCanvas},
                                    [&](imaging::Canvas& canvas) { document->Draw(canvas); });
}

}  // namespace

// A leading slash would make operator/ in IconPath drop the icon folder, and ".." could lead out
// of it. ".." is refused anywhere, so "a..b.svg" fails too.
bool PinOverlays::IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos) return false;
    if (name.find('\\') != std::string::npos || name.find("..") != std::string::npos) return false;
    return true;
}

std::optional<std::filesystem::path> PinOverlays::IconPath(const std::filesystem::path& iconFolder,
                                                           const std::string& fileName) {
    if (!IsPlainFileName(fileName)) return std::nullopt;
    auto path = iconFolder / fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

// The reference points into the cache and lasts as long as its entry there. A failed load is
// stored as well, so a broken icon is not read again for the same colour.
const std::optional<imaging::Picture>& PinOverlays::LoadIcon(const std::filesystem::path& path, imaging::Color color,
                                                             IconCache& cache) {
    // ToHex drops the alpha, so it is added separately.
    const std::string key = path.string() + "|" + MapOverlays::ToHex(color) + std::to_string(color.a);
    const auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    std::optional<imaging::Picture> icon;
    try {
        icon = RecordIcon(path, color);
    } catch (const std::exception&) {
        icon.reset();  // a broken icon leaves the pin without a glyph, never the render without a map
    }
    return cache.insert_or_assign(key, std::move(icon)).first->second;
}

void PinOverlays::DrawFrame(imaging::Canvas& canvas, wire::PinFrame frame, imaging::Color color) {
    imaging::Path shape;
    switch (frame) {
        case wire::PinFrame::Badge:
            shape.AddCircle(16, 20, 14);
            break;
        case wire::PinFrame::Marker: {
            // Parsed at first use and kept. The result is dereferenced untested, so the constant
            // must stay a path that FromSvg can read.
            static const imaging::Path marker = *imaging::Path::FromSvg(kMarkerPath);
            shape = marker;
            break;
        }
        case wire::PinFrame::Shield: {
            static const imaging::Path shield = *imaging::Path::FromSvg(kShieldPath);
            shape = shield;
            break;
        }
        default:
            return;
    }
    imaging::Paint fill;
    fill.color = color;
    canvas.DrawPath(shape, fill);
    imaging::Paint outline;
    outline.color = kFrameColor;
    outline.style = imaging::PaintStyle::Stroke;
    outline.strokeWidth = 2;
    outline.join = imaging::StrokeJoin::Round;
    canvas.DrawPath(shape, outline);
}

void PinOverlays::DrawGlyph(imaging::Canvas& canvas, wire::PinFrame frame, imaging::Color color,
                            const std::optional<std::filesystem::path>& iconPath, IconCache& cache) {
    if (!iconPath) return;
    const bool framed =
        frame == wire::PinFrame::Badge || frame == wire::PinFrame::Marker || frame == wire::PinFrame::Shield;
    // On a frame the glyph takes the outline's colour, as the marker's own colour already fills
    // the shape behind it.
    const auto& icon = LoadIcon(*iconPath, framed ? kFrameColor : color, cache);
    if (!icon) return;
    const auto box = PinGeometry::GlyphBoxFor(frame);
    canvas.Save();
    // Moves to the box's corner, then scales down from the icon canvas. For Badge that is (8, 12)
    // and 16 / 512 = 0.03125.
    canvas.Translate(box.centerX - box.size / 2, box.centerY - box.size / 2);
    const float scale = box.size * 0.001953125f;
    canvas.Scale(scale, scale);
    // The halo must come first: a widened copy in kFrameColor, which the plain icon then covers
    // except around its edges.
    if (frame == wire::PinFrame::Halo) {
        imaging::LayerEffects halo;
        halo.dilateRadiusX = 22;
        halo.dilateRadiusY = 22;
        halo.sourceInTint = kFrameColor;
        canvas.BeginLayer(halo);
        canvas.DrawPicture(*icon);
        canvas.EndLayer();
    }
    canvas.DrawPicture(*icon);
    canvas.Restore();
}

void PinOverlays::DrawPins(imaging::Canvas& canvas, const imaging::Typeface& typeface,
                           const std::vector<wire::MapMarker>& markers,
                           const std::map<std::int32_t, std::string>& iconFileNames,
                           const std::filesystem::path& iconFolder, const MapRenderOptions& options, int width,
                           int height) {
    const float optionsFactor = PinGeometry::SizeScale(options.PinSize);
    // One cache per call, so pins with the same icon and colour share one recording.
    IconCache cache;
    for (const auto& marker : markers) {
        if (marker.Shape == static_cast<std::int32_t>(wire::MarkerShape::Region)) continue;
        // Both size factors multiply, and a marker without a size counts as medium. On an output
        // 1280 wide, a large marker under the small option is 32 × 0.8 × 1.3 = 33.28 pixels.
        const float pinWidth =
            static_cast<float>(width) * 0.025f * optionsFactor * PinGeometry::SizeScale(marker.Size.value_or(2));
        const float s = pinWidth / 32;
        const auto frame = static_cast<wire::PinFrame>(marker.Frame);
        const auto anchor = PinGeometry::AnchorFor(frame);
        const float pointX = static_cast<float>(width * marker.X);
        const float pointY = static_cast<float>(height * marker.Y);
        const auto color = MapOverlays::MarkerColor(marker);

        if (options.ShowPins) {
            std::optional<std::filesystem::path> iconPath;
            if (marker.IconId) {
                const auto name = iconFileNames.find(*marker.IconId);
                if (name != iconFileNames.end()) iconPath = IconPath(iconFolder, name->second);
            }
            canvas.Save();
            // Puts the anchor on the map point: with pointY 200, s = 2 and a Marker, dy is 200 -
            // 78 = 122. The shift is in output pixels, so it must come before the scaling.
            const float dx = pointX - s * anchor.x;
            const float dy = pointY - s * anchor.y;
            if (dx != 0 || dy != 0) canvas.Translate(dx, dy);
            if (s != 1) canvas.Scale(s, s);
            // The pin's box with room for its outline, halo and shadow: the layer then spans the pin, not the map.
            canvas.ClipRect(imaging::Rect{-8, -8, 40, 50});
            imaging::LayerEffects shadow;
            shadow.dropShadow = imaging::DropShadow{0, 1, 1, 1, kShadowColor};
            // Frame and glyph share one layer so that the shadow follows their joint outline; with
            // a layer each, the glyph would throw a shadow on its frame.
            canvas.BeginLayer(shadow);
            DrawFrame(canvas, frame, color);
            DrawGlyph(canvas, frame, color, iconPath, cache);
            canvas.EndLayer();
            canvas.Restore();
        }
        if (options.ShowLabels) {
            const auto label = MapOverlays::LabelOf(marker);
            const float fontSize = pinWidth * 0.375f;
            if (options.ShowPins) {
                // 1.25 pin widths are the box's 40 units, so the plate starts 4 units under it. A
                // Badge at pointY 200 with s = 1 gets 200 - 20 + 40 + 4 = 224.
                MapOverlays::DrawPlate(canvas, typeface, label, fontSize, pointX,
                                       (pointY - s * anchor.y) + pinWidth * 1.25f + 4 * s, s, true);
            } else {
                // With no pin to make room for, the label sits on the map point itself.
                MapOverlays::DrawPlateCentered(canvas, typeface, label, fontSize, pointX, pointY, s);
            }
        }
    }
}

}  // namespace orv::maps
