// Location map image files: chunked uploads and reads, tiles, and replacing an image without losing the old one.
#include "app/maps/LocationMapImages.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"
#include "maps/TilePyramid.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Keeps each location's map image, preview and tile pyramid in one folder, under names built from
// the location id and a suffix. An upload starts a temporary file, grows it chunk by chunk and
// ends by handing its folder claim to the caller; saving then decodes a source file, writes the
// new image and tiles under incoming names and renames them into place. Uploads and saves hold a
// shared claim on the folder, while the clean-up of leftovers runs only if it can take the folder
// over. The claims of running uploads sit in uploads_, guarded by its mutex.
constexpr std::string_view kPreviewSuffix = "_preview.jpg";
constexpr std::string_view kTilesSuffix = "_tiles";
constexpr std::string_view kTilesTempSuffix = "_tiles_tmp";
constexpr std::string_view kUploadTempSuffix = "_upload.tmp";
// A replacement image and its pyramid while they are being written, before they are swapped in.
constexpr std::string_view kIncomingSuffix = "_incoming";
// Holds a finished pyramid waiting for the swap, whereas the "_tiles_tmp" folder is only handed to
// WriteTilePyramid for its work. The clean-up treats the two differently: this one may still be
// put in place, the other is deleted.
constexpr std::string_view kTilesIncomingSuffix = "_tiles_new";

// Adds no separator, so the suffix brings its own underscore or dot: id 42 with "_preview.jpg"
// gives 42_preview.jpg.
fs::path Named(const fs::path& folder, std::int32_t locationId, std::string_view suffix) {
    return folder / (std::to_string(locationId) + std::string(suffix));
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    // The error_code form makes a path that cannot be examined count as no file instead of
    // throwing.
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void RemoveQuietly(const fs::path& path) {
    std::error_code error;
    // Takes a file, a whole folder or a missing path alike. A failure is dropped, so callers go on
    // even if something could not be deleted.
    fs::remove_all(path, error);
}

std::string LowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    // Turns ".JPG" into "jpg" once the dot is gone. The lambda takes unsigned char because
    // std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Every stored image of the location except the one named keep: a new image of another extension must not leave
// the old one where the search by id would find it first.
void RemoveImagesExcept(const fs::path& folder, std::int32_t locationId, const std::optional<fs::path>& keep) {
    // Builds the possible names instead of listing the folder, so the location's preview, tiles
    // and upload file are left alone.
    for (const std::string_view extension : kAcceptedImageExtensions) {
        const fs::path file = Named(folder, locationId, extension);
        if (!keep || file != *keep) RemoveQuietly(file);
    }
}

}  // namespace

LocationMapImages::LocationMapImages(std::shared_ptr<ImageFolders> images) : images_(std::move(images)) {}

std::optional<fs::path> LocationMapImages::Folder() const {
    return images_->GetLocationMapImagesDirectory();
}

std::optional<fs::path> LocationMapImages::GetLocationMapImagePath(std::int32_t locationId) const {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    return FindImageFile(*folder, std::to_string(locationId));
}

std::optional<std::string> LocationMapImages::GetLocationMapImageData(std::int32_t locationId) const {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    const fs::path preview = Named(*folder, locationId, kPreviewSuffix);
    if (IsFile(preview)) return ReadImageAsDataUri(preview);
    const auto image = FindImageFile(*folder, std::to_string(locationId));
    if (!image) return std::nullopt;
    return ReadImageAsDataUri(*image);
}

wire::LocationMapImageChunk LocationMapImages::GetLocationMapImageChunk(std::int32_t locationId, std::int32_t offset,
                                                                        std::int32_t length) const {
    wire::LocationMapImageChunk result;
    result.Success = false;
    result.TotalLength = 0;
    // A refusal is told by Success being false with a total length of 0, whatever its cause.
    if (offset < 0 || length <= 0) return result;
    const auto folder = Folder();
    if (!folder) return result;
    std::optional<fs::path> file = Named(*folder, locationId, kPreviewSuffix);
    if (!IsFile(*file)) file = FindImageFile(*folder, std::to_string(locationId));
    if (!file) return result;

    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return result;
    stream.seekg(0, std::ios::end);
    const std::int64_t fileLength = stream.tellg();
    // tellg gives -1 on failure. An offset equal to the length is refused too, so a reader has to
    // stop at TotalLength instead of asking for an empty last chunk; an empty file is refused at
    // offset 0.
    if (fileLength < 0 || offset >= fileLength) return result;
    // The smallest of the wish, the cap and the rest of the file: for a 40 MiB file read with a
    // length of 20 MiB, offsets of 0, 16 and 32 MiB give 16, 16 and 8 MiB.
    const std::int64_t count =
        std::min<std::int64_t>({length, kMaxLocationMapChunkBytes, fileLength - static_cast<std::int64_t>(offset)});
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    stream.seekg(offset);
    stream.read(reinterpret_cast<char*>(bytes.data()), count);
    // A short read, as when the file shrank after it was measured, is refused whole instead of
    // answering fewer bytes than counted.
    if (stream.gcount() != count) return result;
    result.Success = true;
    result.Data = EncodeBase64(bytes);
    // The length of the whole file, not of this chunk, since it tells the reader when to stop.
    result.TotalLength = fileLength;
    result.Extension = LowerExtension(*file);
    return result;
}

std::optional<fs::path> LocationMapImages::GetLocationMapTilesDirectory(std::int32_t locationId) const {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    const fs::path tiles = Named(*folder, locationId, kTilesSuffix);
    // The folder's existence is the only record that a location has tiles, so a save has to remove
    // the old folder even when the new image needs none.
    if (!IsFolder(tiles)) return std::nullopt;
    return tiles;
}

bool LocationMapImages::LocationMapHasTiles(std::int32_t locationId) const {
    return GetLocationMapTilesDirectory(locationId).has_value();
}

std::optional<std::string> LocationMapImages::GetLocationMapTile(std::int32_t locationId, std::int32_t level,
                                                                 std::int32_t x, std::int32_t y) const {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    // Location 7, level 2, x 3, y 1 is read from 7_tiles/2/3_1.jpg.
    const fs::path tile = Named(*folder, locationId, kTilesSuffix) / std::to_string(level) /
                          (std::to_string(x) + "_" + std::to_string(y) + ".jpg");
    return ReadImageAsDataUri(tile);
}

std::optional<fs::path> LocationMapImages::GetLocationMapUploadTempPath(std::int32_t locationId) const {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    return Named(*folder, locationId, kUploadTempSuffix);
}

wire::FunctionResult LocationMapImages::BeginLocationMapUpload(std::int32_t locationId) const {
    const auto path = GetLocationMapUploadTempPath(locationId);
    if (!path) return wire::MakeFunctionResult(false);
    // Claimed before the file is created, so a clean-up cannot take the new file for a leftover
    // before the claim is registered.
    base::OwnerLock claim = base::OwnerLock::Hold(path->parent_path(), base::OwnerLock::Mode::Shared);
    // Truncating makes a second begin for the same location start again from nothing.
    std::ofstream stream(*path, std::ios::binary | std::ios::trunc);
    if (!stream) throw std::system_error(errno, std::generic_category(), "Could not start the upload");
    std::lock_guard lock(uploadsMutex_);
    uploads_[*path] = std::move(claim);
    return wire::MakeFunctionResult(true);
}

void LocationMapImages::EndUpload(const fs::path& upload) const {
    // The file goes before the claim, so the folder still counts as in use while it is being
    // deleted.
    RemoveQuietly(upload);
    std::lock_guard lock(uploadsMutex_);
    uploads_.erase(upload);
}

// Unlike EndUpload, this leaves the temporary file in place for the commit and gives up only the
// map entry.
base::OwnerLock LocationMapImages::EndLocationMapUpload(std::int32_t locationId) const {
    const auto path = GetLocationMapUploadTempPath(locationId);
    if (!path) return {};
    {
        // The inner scope releases the mutex before the Hold below, so taking a folder claim does
        // not block the other uploads.
        std::lock_guard lock(uploadsMutex_);
        const auto found = uploads_.find(*path);
        if (found != uploads_.end()) {
            // Moved out before the erase, which would otherwise destroy the claim along with its
            // entry.
            base::OwnerLock claim = std::move(found->second);
            uploads_.erase(found);
            return claim;
        }
    }
    return base::OwnerLock::Hold(path->parent_path(), base::OwnerLock::Mode::Shared);
}

wire::FunctionResult LocationMapImages::AppendLocationMapUpload(std::int32_t locationId,
                                                                const std::optional<std::string>& chunk) const {
    const auto path = GetLocationMapUploadTempPath(locationId);
    // The temporary file, not an entry in uploads_, decides whether an upload is in progress, so
    // one begun by another process can be continued.
    if (!path || !IsFile(*path)) return wire::MakeFunctionResult(false, std::string(kNoUploadInProgressMessage));
    const std::vector<std::uint8_t> bytes = DecodeBase64(chunk.value_or(std::string()));
    std::error_code error;
    const std::uintmax_t stored = fs::file_size(*path, error);
    if (error) return wire::MakeFunctionResult(false, std::string(kNoUploadInProgressMessage));
    // Checked before writing, and the limit itself is allowed: with 511 MiB stored, a chunk of 1
    // MiB fits and one of 2 MiB ends the upload.
    if (stored + bytes.size() > kMaxLocationMapUploadBytes) {
        // The whole upload goes: a commit of its first part would store a cut-off image.
        EndUpload(*path);
        return wire::MakeFunctionResult(false, std::string(kUploadTooLargeMessage));
    }
    // Each chunk goes to the end of the file and carries no offset, so the caller has to send
    // chunks in order, one after another.
    std::ofstream stream(*path, std::ios::binary | std::ios::app);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes the buffered bytes out now, so a full disk shows in the stream state tested below and
    // not in the destructor, where it would go unnoticed.
    stream.flush();
    if (!stream) {
        // Saved first, because closing the stream and deleting the file can overwrite errno.
        const int error = errno;
        // A gap in the middle would make a commit store a damaged image, and the partial file would keep the disk
        // full until the next upload: the upload ends here.
        stream.close();
        EndUpload(*path);
        throw std::system_error(error, std::generic_category(), "Could not store the uploaded data");
    }
    return wire::MakeFunctionResult(true);
}

std::optional<LocationMapImageInfo> LocationMapImages::SaveLocationMapImageFromFile(std::int32_t locationId,
                                                                                    const fs::path& source) const {
    const auto folder = Folder();
    if (!folder || !IsFile(source)) return std::nullopt;
    const auto extension = NormalizeExtension(source.extension().string());
    if (!extension) return std::nullopt;

    // The whole image is decoded before anything is touched: a truncated file or one beyond the decode budget is
    // refused here, with the old image, its tiles and the record as they were.
    std::optional<imaging::Bitmap> decoded;
    try {
        decoded = imaging::TryDecodeImageFile(source);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!decoded || decoded->Empty()) return std::nullopt;
    // Taken now because the bitmap is moved into the pyramid writer, while the result still needs
    // its size.
    const int width = decoded->Width();
    const int height = decoded->Height();

    // The folder is in use until the swap is done, so no clean-up takes the new files for leftovers.
    const base::OwnerLock claim = base::OwnerLock::Hold(*folder, base::OwnerLock::Mode::Shared);
    const fs::path incoming = Named(*folder, locationId, std::string(kIncomingSuffix) + *extension);
    const fs::path incomingTiles = Named(*folder, locationId, kTilesIncomingSuffix);
    const fs::path tempTiles = Named(*folder, locationId, kTilesTempSuffix);
    // A pyramid left by an interrupted save would otherwise be swapped in at the end for a new
    // image that needs no tiles.
    RemoveQuietly(incomingTiles);
    try {
        // A failed copy throws a filesystem error that neither handler below catches, so it
        // reaches the caller as an exception and not as an empty result.
        fs::copy_file(source, incoming, fs::copy_options::overwrite_existing);
        if (maps::NeedsPyramid(width, height)) {
            if (!maps::WriteTilePyramid(std::move(*decoded), incomingTiles, tempTiles)) {
                RemoveQuietly(incoming);
                RemoveQuietly(incomingTiles);
                return std::nullopt;
            }
        }
    } catch (const imaging::ImageAllocationError&) {
        // Running out of memory is answered like an unreadable image. The swap has not begun, so
        // dropping the new files leaves the old image and tiles in use.
        RemoveQuietly(incoming);
        RemoveQuietly(incomingTiles);
        RemoveQuietly(tempTiles);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        RemoveQuietly(incoming);
        RemoveQuietly(incomingTiles);
        RemoveQuietly(tempTiles);
        return std::nullopt;
    }

    // The swap: the new image takes its name (replacing one of the same extension in one rename), then the old
    // files of other names go, and the new pyramid (if any) takes the place of the old.
    const fs::path target = Named(*folder, locationId, *extension);
    // Once this rename is done the incoming name is gone, which RemoveAbandonedFiles reads as a
    // completed image swap. If the process stops between here and the last rename, the clean-up
    // puts the waiting pyramid in place.
    fs::rename(incoming, target);
    RemoveImagesExcept(*folder, locationId, target);
    // The readers prefer a preview over the image, so one made from the old image would hide the
    // new one.
    RemoveQuietly(Named(*folder, locationId, kPreviewSuffix));
    const fs::path tiles = Named(*folder, locationId, kTilesSuffix);
    // A directory cannot be renamed onto one that still has files in it, so the old pyramid has to
    // go first.
    RemoveQuietly(tiles);
    RemoveQuietly(tempTiles);
    if (IsFolder(incomingTiles)) fs::rename(incomingTiles, tiles);
    return LocationMapImageInfo{target.filename().string(), width, height};
}

void LocationMapImages::RemoveLocationMapImageFiles(std::int32_t locationId) const {
    const auto folder = Folder();
    if (!folder) return;
    // With nothing to keep, every accepted extension is removed. The upload's temporary file is
    // not touched here, so a running upload can go on.
    RemoveImagesExcept(*folder, locationId, std::nullopt);
    RemoveQuietly(Named(*folder, locationId, kPreviewSuffix));
    RemoveQuietly(Named(*folder, locationId, kTilesSuffix));
    RemoveQuietly(Named(*folder, locationId, kTilesTempSuffix));
    RemoveQuietly(Named(*folder, locationId, kTilesIncomingSuffix));
}

namespace {

// The kinds of leftover, by what follows the location id in the name.
enum class Leftover { None, File, PyramidIncoming };

// Splits the name at its first underscore: "12_upload.tmp" gives id 12 and a File leftover. Names
// in regular use, such as "12_tiles" and "12_preview.jpg", match no leftover suffix and give None,
// as does a name without an underscore.
Leftover KindOf(std::string_view name, std::string& id) {
    const auto cut = name.find('_');
    // An underscore in front means there is no id; all_of would accept the empty digits, so this
    // case is caught here.
    if (cut == 0 || cut == std::string_view::npos) return Leftover::None;
    const std::string_view digits = name.substr(0, cut);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Leftover::None;
    }
    id = std::string(digits);
    const std::string_view suffix = name.substr(cut);
    if (suffix == kTilesIncomingSuffix) return Leftover::PyramidIncoming;
    // File also covers the working folder of a pyramid, since RemoveQuietly deletes folders as
    // well.
    if (suffix == kUploadTempSuffix || suffix == kTilesTempSuffix) return Leftover::File;
    for (const std::string_view extension : kAcceptedImageExtensions) {
        if (suffix == std::string("_upload") + std::string(extension) ||
            suffix == std::string(kIncomingSuffix) + std::string(extension)) {
            return Leftover::File;
        }
    }
    return Leftover::None;
}

}  // namespace

void LocationMapImages::RemoveAbandonedFiles(const fs::path& folder) {
    if (!IsFolder(folder)) return;
    const auto claim = base::OwnerLock::TryTakeOver(folder);
    // Fails while an upload or a save holds its shared claim. The claim taken here lasts to the
    // end of the method, through all the deleting and renaming.
    if (!claim || !claim->Holds()) return;
    std::vector<std::pair<fs::path, std::string>> leftovers;
    std::vector<std::pair<fs::path, std::string>> pyramids;
    std::error_code error;
    // Only collects: changing a folder while iterating leaves it unspecified which entries are
    // still seen. An error ends the loop, and what was found so far is still handled.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string id;
        switch (KindOf(it->path().filename().string(), id)) {
            case Leftover::File:
                leftovers.emplace_back(it->path(), id);
                break;
            case Leftover::PyramidIncoming:
                pyramids.emplace_back(it->path(), id);
                break;
            case Leftover::None:
                break;
        }
    }
    // A new pyramid whose image is still under its incoming name was never swapped in; once the image took its
    // place, the pyramid beside it is the one that belongs to it.
    for (const auto& [pyramid, id] : pyramids) {
        // For id 7, a 7_incoming file with an accepted extension means the save stopped before its
        // first rename, so 7_tiles_new is deleted. Without one, 7_tiles_new becomes 7_tiles.
        const bool imageSwapped = std::none_of(
            std::begin(kAcceptedImageExtensions), std::end(kAcceptedImageExtensions), [&](std::string_view extension) {
                return IsFile(folder / (id + std::string(kIncomingSuffix) + std::string(extension)));
            });
        if (!imageSwapped) {
            RemoveQuietly(pyramid);
            continue;
        }
        const fs::path tiles = folder / (id + std::string(kTilesSuffix));
        // The interrupted save may have stopped before it removed the old pyramid, which would
        // block the rename.
        RemoveQuietly(tiles);
        std::error_code renameError;
        // The error is caught in a variable and passed over, so one pyramid that cannot be moved
        // does not keep the rest from being handled.
        fs::rename(pyramid, tiles, renameError);
    }
    // Has to come last: the incoming images deleted here are what the loop above judges the
    // pyramids by.
    for (const auto& leftover : leftovers) RemoveQuietly(leftover.first);
}

}  // namespace orv::app
