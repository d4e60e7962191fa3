// Book maps for the print-ready exports: rendered once per export session, split in two for a two-page spread.
#include "app/export/BookMapExports.h"

#include <stdexcept>

#include "app/images/Base64.h"
#include "base/Errors.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

namespace {

// Produces the maps of a draft as PNG data URIs. BuildMaps walks the stored maps and on a cache
// miss calls BuildMapExport, which renders the map and lets SplitImageHorizontally cut it when it
// fills a spread. The cache belongs to the caller and holds finished results, halves included, so
// a hit skips both the render and the split.
constexpr std::string_view kPngDataUriPrefix = "data:image/png;base64,";

std::string PngDataUri(const imaging::Bitmap& bitmap) {
    return std::string(kPngDataUriPrefix) + EncodeBase64(imaging::EncodePng(bitmap));
}

}  // namespace

std::optional<exporting::MapExport> BuildMapExport(MapExportService& renderer, const wire::Map& map) {
    const auto png = renderer.RenderBookMap(map);
    if (!png) return std::nullopt;
    exporting::MapExport result;
    result.Image = std::string(kPngDataUriPrefix) + EncodeBase64(*png);
    result.Caption = map.Caption;
    result.PageSpan = map.PageSpan;
    // Here 1 marks the two-page spread, not a count of pages; for other values both halves keep
    // their defaults.
    if (map.PageSpan == 1) {
        auto [left, right] = SplitImageHorizontally(result.Image);
        result.LeftHalf = std::move(left);
        result.RightHalf = std::move(right);
    }
    return result;
}

std::pair<std::string, std::string> SplitImageHorizontally(const std::string& dataUri) {
    const auto comma = dataUri.find(',');
    if (comma == std::string::npos) throw base::ArgumentError("The map image is not a valid data URI.");
    const imaging::Bitmap whole = imaging::DecodeImage(DecodeBase64(std::string_view(dataUri).substr(comma + 1)));
    // Integer division gives the odd pixel to the right half: a width of 5 makes a left half of 2
    // and a right half of 3 starting at column 2.
    const int half = whole.Width() / 2;
    // A map one pixel wide has an empty left half; a bitmap needs a pixel, so that half stays a one-pixel sliver.
    const imaging::Bitmap left = whole.Crop(0, 0, std::max(half, 1), whole.Height());
    const imaging::Bitmap right = whole.Crop(half, 0, whole.Width() - half, whole.Height());
    return {PngDataUri(left), PngDataUri(right)};
}

std::vector<exporting::MapExport> BuildMaps(storage::UnitOfWork& work, const storage::MapRepository& maps,
                                            MapExportService& renderer,
                                            std::map<std::int32_t, exporting::MapExport>& cache, std::int32_t draftId) {
    std::vector<exporting::MapExport> result;
    for (const wire::Map& map : maps.GetByDraftId(work, draftId)) {
        if (!map.LocationId && (!map.ImagePath || map.ImagePath->empty())) continue;
        if (const auto cached = cache.find(map.Id); cached != cache.end()) {
            result.push_back(cached->second);
            continue;
        }
        auto built = BuildMapExport(renderer, map);
        // A failed render is not cached, so the next export tries it again.
        if (!built) continue;
        // The cache copies the result before the next line moves it away.
        cache.emplace(map.Id, *built);
        result.push_back(std::move(*built));
    }
    return result;
}

}  // namespace orv::app
