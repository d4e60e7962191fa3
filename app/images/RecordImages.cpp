// One image file per record id in its slot folder: read as a data URI, set from base64, removed, copied.
#include "app/images/RecordImages.h"

#include <filesystem>
#include <vector>

#include "app/images/Base64.h"
#include "app/images/ImageDataCheck.h"
#include "app/images/ImageFormats.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// A file that vanished since the lookup is no error, as remove then just returns false. Other
// failures throw and stop the caller before it writes or copies.
void DeleteIfPresent(const std::optional<fs::path>& file) {
    if (file) fs::remove(*file);
}

wire::FunctionResult Failure(std::string_view message) {
    return wire::FunctionResult{false, std::string(message)};
}

}  // namespace

RecordImages::RecordImages(std::shared_ptr<ImageFolders> folders) : folders_(std::move(folders)) {}

// No file for the record and a failed lookup look the same to the caller: nothing is returned.
std::optional<std::string> RecordImages::GetImage(ImageSlot slot, std::int64_t id) const {
    const auto file = folders_->FindSlotFile(slot, id);
    if (!file) return std::nullopt;
    return ReadImageAsDataUri(*file);
}

wire::FunctionResult RecordImages::SetImageFromBase64(ImageSlot slot, std::int64_t id,
                                                      const std::optional<std::string>& base64,
                                                      const std::optional<std::string>& extension) const {
    // Empty data is refused and leaves the current image in place; clearing an image takes
    // RemoveImage.
    if (!base64 || base64->empty()) return Failure(kNoImageDataMessage);
    const auto normalized = NormalizeExtension(extension.value_or(""));
    if (!normalized) return Failure(kUnsupportedImageFormatMessage);
    const auto folder = folders_->GetSlotDirectory(slot);
    if (!folder) return Failure(kWorldNotOpenMessage);
    // Decoded and checked before the old file goes, so bad data never costs the record the image it had.
    const std::vector<std::uint8_t> bytes = DecodeBase64(*base64);
    // The return value is not used, so this check can stop the method only by throwing, not
    // through a Failure result.
    RequireDecodableImage(bytes);
    const std::string idText = std::to_string(id);
    // Writing alone would not replace an image of another type: if record 7 has 7.png and the new
    // file gets a different extension, both would remain and a lookup by "7" could find the old
    // one.
    DeleteIfPresent(FindImageFile(*folder, idText));
    imaging::WriteFileBytes(*folder / (idText + *normalized), bytes);
    return wire::FunctionResult{true, std::nullopt};
}

wire::FunctionResult RecordImages::RemoveImage(ImageSlot slot, std::int64_t id) const {
    const auto folder = folders_->GetSlotDirectory(slot);
    // Unlike SetImageFromBase64, this gives no message with the failure.
    if (!folder) return wire::FunctionResult{false, std::nullopt};
    DeleteIfPresent(FindImageFile(*folder, std::to_string(id)));
    return wire::FunctionResult{true, std::nullopt};
}

std::optional<std::string> RecordImages::CopyImage(ImageSlot slot, std::int64_t sourceId, std::int64_t targetId) const {
    const auto folder = folders_->GetSlotDirectory(slot);
    if (!folder) return std::nullopt;
    // Looked up before anything is deleted, so a source without an image leaves the target's image
    // untouched.
    const auto source = FindImageFile(*folder, std::to_string(sourceId));
    if (!source) return std::nullopt;
    // The bytes are copied unchanged, so the source's extension must be kept: copying 5.png to
    // record 9 gives "9.png".
    const std::string name = std::to_string(targetId) + ImageFileExtension(*source);
    // Copying a record's image onto itself must not delete it first.
    if (sourceId == targetId) return name;
    // The target's present file may have another extension, which the copy would not overwrite.
    // The overwrite option below still covers a file that already has the new name.
    DeleteIfPresent(FindImageFile(*folder, std::to_string(targetId)));
    fs::copy_file(*source, *folder / name, fs::copy_options::overwrite_existing);
    return name;
}

}  // namespace orv::app
