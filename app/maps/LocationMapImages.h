// The image files of location maps: the stored image, its preview, the tile pyramid, chunked uploads and reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/images/ImageFolders.h"
#include "app/images/ImageFormats.h"
#include "host/ServiceProvider.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/LocationMapImageChunk.h"

namespace orv::app {

inline constexpr std::string_view kNoUploadInProgressMessage = "No upload in progress";
inline constexpr std::string_view kUploadTooLargeMessage = "The image is too large";

// An upload larger than this is refused: the page uploads one map image, and the disk is not a dumping ground.
inline constexpr std::uint64_t kMaxLocationMapUploadBytes = std::uint64_t{512} << 20;
// A chunk read answers at most this many bytes, whatever length is asked; readers loop to the total length anyway.
inline constexpr std::int32_t kMaxLocationMapChunkBytes = 16 << 20;

// What a saved map image is: its bare file name {id}{ext} and its size in pixels.
struct LocationMapImageInfo {
    std::string FileName;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// All files lie in Images/LocationMaps of the open world, named after the location's id. Every operation gives its
// "nothing" value while no world is open.
class LocationMapImages {
public:
    using Inject = host::ServiceList<ImageFolders>;

    explicit LocationMapImages(std::shared_ptr<ImageFolders> images);

    std::optional<std::filesystem::path> GetLocationMapImagePath(std::int32_t locationId) const;
    // The preview when there is one, else the map image.
    std::optional<std::string> GetLocationMapImageData(std::int32_t locationId) const;
    wire::LocationMapImageChunk GetLocationMapImageChunk(std::int32_t locationId, std::int32_t offset,
                                                         std::int32_t length) const;
    std::optional<std::filesystem::path> GetLocationMapTilesDirectory(std::int32_t locationId) const;
    bool LocationMapHasTiles(std::int32_t locationId) const;
    std::optional<std::string> GetLocationMapTile(std::int32_t locationId, std::int32_t level, std::int32_t x,
                                                  std::int32_t y) const;

    std::optional<std::filesystem::path> GetLocationMapUploadTempPath(std::int32_t locationId) const;
    wire::FunctionResult BeginLocationMapUpload(std::int32_t locationId) const;
    // Refuses a chunk that would take the upload beyond kMaxLocationMapUploadBytes and ends the upload.
    wire::FunctionResult AppendLocationMapUpload(std::int32_t locationId,
                                                 const std::optional<std::string>& chunk) const;

    // Decodes the whole source first; only a readable image replaces the old files. The new image and its pyramid
    // are written under temporary names and swapped in, so a failure leaves the old image and tiles as they were.
    // Nothing when no world is open, the source is missing, its extension is not accepted or it does not decode.
    std::optional<LocationMapImageInfo> SaveLocationMapImageFromFile(std::int32_t locationId,
                                                                     const std::filesystem::path& source) const;
    void RemoveLocationMapImageFiles(std::int32_t locationId) const;

private:
    std::optional<std::filesystem::path> Folder() const;

    std::shared_ptr<ImageFolders> images_;
};

}  // namespace orv::app
