// The base raster of map renders: a location map's image (from its tile pyramid or its file) at the output size,
// with a one-entry cache, and static images scaled and colour-adjusted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "maps/MapRenderOptions.h"
#include "wire/records/LocationMap.h"
#include "wire/records/MapMarker.h"

namespace orv::maps {

// Where a location map's files lie, found by the caller's image service so that this library needs no services.
struct LocationMapFiles {
    // The pyramid folder, when the location has one.
    std::optional<std::filesystem::path> tilesFolder;
    // The stored image, when there is one.
    std::optional<std::filesystem::path> imageFile;
    // The map-icon folder and the label font file.
    std::filesystem::path iconFolder;
    std::filesystem::path fontFile;
};

// One instance per command or per document export: its cache then serves the book maps of one export that show the
// same location at the same size, and nothing outlives the command.
class MapCompositor {
public:
    // The map image at the output size, with regions, pins, labels and the scale bar as the options ask, then the
    // colour adjustments over all of it. Nothing when no base image can be loaded. Markers come in the store's
    // order; icon file names by icon id.
    std::optional<imaging::Bitmap> Render(const wire::LocationMap& map, const std::vector<wire::MapMarker>& markers,
                                          const std::map<std::int32_t, std::string>& iconFileNames,
                                          const LocationMapFiles& files, const MapRenderOptions& options);
    // Outputs up to 1024 pixels on the longer side are cached; the key holds the image's update time, so a replaced
    // image is loaded afresh. The caller always gets a bitmap of its own.
    std::optional<imaging::Bitmap> LoadBase(const wire::LocationMap& map, const LocationMapFiles& files, int width,
                                            int height);
    // From the tiles when the output is smaller than the image (or there is no image file), else from the file.
    static std::optional<imaging::Bitmap> LoadBaseUncached(const wire::LocationMap& map, const LocationMapFiles& files,
                                                           int width, int height);
    // The whole file decoded and scaled to width × height: box-filtered when shrinking, Mitchell cubic when
    // enlarging (only the widths are compared). Nothing when the file is missing or does not decode.
    static std::optional<imaging::Bitmap> DecodeScaled(const std::filesystem::path& path, int width, int height);
    // A plain image (a book map's picture), never enlarged, with the colour adjustments. Nothing when there is no
    // path, no file or no decodable image.
    static std::optional<imaging::Bitmap> RenderStatic(const std::optional<std::filesystem::path>& path,
                                                       const MapRenderOptions& options);

private:
    std::mutex lock_;
    std::string cacheKey_;
    std::optional<imaging::Bitmap> cached_;
};

}  // namespace orv::maps
