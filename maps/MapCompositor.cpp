// Base images of map renders: tile or file, the one-entry cache, and static images.
#include "maps/MapCompositor.h"

#include <algorithm>

#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "maps/ColorAdjustments.h"
#include "maps/MapOverlays.h"
#include "maps/PinOverlays.h"
#include "maps/TilePyramid.h"

namespace orv::maps {

namespace {

// Builds a map image by loading a base bitmap at the output size, drawing the overlays on it and
// adjusting the colours last. LoadBase keeps one recent base behind a lock and gives out copies;
// on a miss it composes tiles or decodes the image file. Static images share the decoding and
// adjusting steps but use neither cache nor overlays. Failure to obtain a base is reported as an
// empty optional.
constexpr int kMaxCachedSide = 1024;

std::string CacheKey(const wire::LocationMap& map, int width, int height) {
    // A map without an update time counts as 0 ticks. Map 7 with image a.png at 800 by 600 then
    // has the key 7|a.png|0|800x600.
    const std::int64_t ticks = map.UpdatedOn ? map.UpdatedOn->TicksValue() : 0;
    return std::to_string(map.LocationId) + "|" + map.ImagePath.value_or("") + "|" + std::to_string(ticks) + "|" +
           std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::optional<imaging::Bitmap> MapCompositor::Render(const wire::LocationMap& map,
                                                     const std::vector<wire::MapMarker>& markers,
                                                     const std::map<std::int32_t, std::string>& iconFileNames,
                                                     const LocationMapFiles& files, const MapRenderOptions& options) {
    const auto size = LocationMapOutputSize(map.ImageWidth, map.ImageHeight, options.MaxSize);
    auto bitmap = LoadBase(map, files, size.width, size.height);
    if (!bitmap) return std::nullopt;
    const float u = DesignUnit(size.width);
    const bool drawsText = options.ShowLabels || options.ShowScaleBar;
    {
        imaging::Canvas canvas(*bitmap);
        // Each call loads its own face: faces share pango state that must stay on one thread.
        const auto typeface = drawsText ? MapOverlays::LoadTypeface(files.fontFile) : imaging::Typeface::Default();
        // The drawing order is the stacking order: pins cover regions, and the scale bar lies
        // above both.
        if (options.ShowRegions) {
            MapOverlays::DrawRegions(canvas, typeface, markers, options, size.width, size.height, u);
        }
        // Labels are drawn by the same call, so it is needed even when pins are switched off.
        if (options.ShowPins || options.ShowLabels) {
            PinOverlays::DrawPins(canvas, typeface, markers, iconFileNames, files.iconFolder, options, size.width,
                                  size.height);
        }
        if (options.ShowScaleBar && map.ScaleValue && *map.ScaleValue > 0) {
            MapOverlays::DrawScaleBar(canvas, typeface, *map.ScaleValue, map.ScaleUnit, size.width, size.height, u);
        }
        // The canvas is flushed and destroyed before the adjustments below work on the bitmap's
        // pixels directly.
        canvas.Flush();
    }
    // Comes after the overlays, so pins, labels and the scale bar take on the tone too.
    if (options.HasAdjustments()) ApplyAdjustments(*bitmap, options);
    return bitmap;
}

std::optional<imaging::Bitmap> MapCompositor::LoadBase(const wire::LocationMap& map, const LocationMapFiles& files,
                                                       int width, int height) {
    // The longer side decides: 1024 by 700 is cached, 1025 by 700 is not.
    const bool cacheable = std::max(width, height) <= kMaxCachedSide;
    const std::string key = cacheable ? CacheKey(map, width, height) : std::string();
    if (cacheable) {
        std::lock_guard guard(lock_);
        // A copy, because Render draws on what it receives and would otherwise mark the cached
        // base. It is made under the lock so that no other thread can replace the bitmap
        // meanwhile.
        if (cached_ && cacheKey_ == key) return cached_->Copy();
    }
    // Loading runs outside the lock, so slow decoding does not hold up other renders. Two threads
    // may load the same base; the later one simply replaces the entry.
    auto loaded = LoadBaseUncached(map, files, width, height);
    if (cacheable && loaded) {
        auto copy = loaded->Copy();
        std::lock_guard guard(lock_);
        // Bitmap and key change under one lock, so a reader never matches a key to another map's
        // image. A failed load leaves the previous entry in place.
        cached_ = std::move(copy);
        cacheKey_ = key;
    }
    return loaded;
}

std::optional<imaging::Bitmap> MapCompositor::LoadBaseUncached(const wire::LocationMap& map,
                                                               const LocationMapFiles& files, int width, int height) {
    std::optional<imaging::Bitmap> result;
    // Tiles serve reduced sizes, or any size when there is no image file. A map 4000 wide rendered
    // at 1000 tries tiles first; at 4000 it goes to the file if there is one.
    if (files.tilesFolder && (width < map.ImageWidth || !files.imageFile)) {
        result = ComposeFromTiles(*files.tilesFolder, map.ImageWidth, map.ImageHeight, width, height);
    }
    if (!result && files.imageFile) result = DecodeScaled(*files.imageFile, width, height);
    return result;
}

std::optional<imaging::Bitmap> MapCompositor::DecodeScaled(const std::filesystem::path& path, int width, int height) {
    auto decoded = imaging::TryDecodeImageFile(path);
    if (!decoded) return std::nullopt;
    // An exact match is returned as decoded, with no resampling.
    if (decoded->Width() == width && decoded->Height() == height) return decoded;
    imaging::Bitmap output(width, height);
    {
        imaging::Canvas canvas(output);
        canvas.DrawBitmap(*decoded,
                          imaging::Rect::FromXywh(0, 0, static_cast<float>(width), static_cast<float>(height)),
                          width <= decoded->Width() ? imaging::Sampling::Linear : imaging::Sampling::Cubic);
        canvas.Flush();
    }
    return output;
}

std::optional<imaging::Bitmap> MapCompositor::RenderStatic(const std::optional<std::filesystem::path>& path,
                                                           const MapRenderOptions& options) {
    if (!path || !std::filesystem::is_regular_file(*path)) return std::nullopt;
    const auto info = imaging::ReadImageInfoFromFile(*path);
    if (!info) return std::nullopt;
    // Sized from the file's own dimensions, which are read before the full decode.
    const auto size = StaticImageOutputSize(info->width, info->height, options.MaxSize);
    auto bitmap = DecodeScaled(*path, size.width, size.height);
    if (bitmap && options.HasAdjustments()) ApplyAdjustments(*bitmap, options);
    return bitmap;
}

}  // namespace orv::maps
