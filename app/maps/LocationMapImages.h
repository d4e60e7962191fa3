// The image files of location maps: the stored image, its preview, the tile pyramid, chunked uploads and reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/images/ImageFolders.h"
#include "app/images/ImageFormats.h"
#include "base/OwnerLock.h"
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
    // From here until the upload ends, the folder counts as in use, so no clean-up removes the upload's file.
    wire::FunctionResult BeginLocationMapUpload(std::int32_t locationId) const;
    // Refuses a chunk that would take the upload beyond kMaxLocationMapUploadBytes and ends the upload; a chunk that
    // cannot be stored (a full disk) ends it too, its partial file removed, and throws.
    wire::FunctionResult AppendLocationMapUpload(std::int32_t locationId,
                                                 const std::optional<std::string>& chunk) const;
    // Ends the location's upload and hands its claim on the folder to the commit, which holds it until the image is
    // saved; a claim is taken now when the upload was not begun by this process. Nothing while no world is open.
    base::OwnerLock EndLocationMapUpload(std::int32_t locationId) const;

    // Removes what interrupted uploads and image replacements left in a world's location map folder: partial
    // uploads, committed uploads never saved, replacement images and pyramids never swapped in (a complete pyramid
    // of the image in place takes the place of the old one). Nothing while any process works in the folder.
    static void RemoveAbandonedFiles(const std::filesystem::path& folder);

    // Decodes the whole source first; only a readable image replaces the old files. The new image and its pyramid
    // are written under temporary names and swapped in, so a failure leaves the old image and tiles as they were.
    // Nothing when no world is open, the source is missing, its extension is not accepted or it does not decode.
    std::optional<LocationMapImageInfo> SaveLocationMapImageFromFile(std::int32_t locationId,
                                                                     const std::filesystem::path& source) const;
    void RemoveLocationMapImageFiles(std::int32_t locationId) const;

private:
    std::optional<std::filesystem::path> Folder() const;
    void EndUpload(const std::filesystem::path& upload) const;

    std::shared_ptr<ImageFolders> images_;
    // The folder claims of uploads in progress, by their file.
    mutable std::mutex uploadsMutex_;
    mutable std::map<std::filesystem::path, base::OwnerLock> uploads_;
};

}  // namespace orv::app
