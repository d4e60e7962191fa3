// Saving and reading the images pasted into rich text.
#include "app/images/InlineImages.h"

#include <vector>

#include "app/images/Base64.h"
#include "app/images/ImageDataCheck.h"
#include "app/images/ImageFormats.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

// The pointer is used without a null check by both methods, so it must not be null.
InlineImages::InlineImages(std::shared_ptr<ImageFolders> folders) : folders_(std::move(folders)) {}

// The cheap checks run first and come back as a result with a message; decoding starts only once
// the data, the extension and the open world are settled.
wire::InlineImageSaveResult InlineImages::SaveInlineImageFromBase64(const std::optional<std::string>& base64,
                                                                    const std::optional<std::string>& extension) const {
    if (!base64 || base64->empty()) return {false, std::string(kNoImageDataMessage), std::nullopt};
    const auto normalized = NormalizeExtension(extension.value_or(""));
    if (!normalized) return {false, std::string(kUnsupportedImageFormatMessage), std::nullopt};
    const auto folder = folders_->GetInlineImagesDirectory();
    if (!folder) return {false, std::string(kWorldNotOpenMessage), std::nullopt};
    const std::vector<std::uint8_t> bytes = DecodeBase64(*base64);
    // Must stay ahead of the write, so bytes that fail the check leave no file behind.
    RequireDecodableImage(bytes);
    // The extension is part of the id. The sweeper looks in texts for 32 lowercase hex digits
    // followed by an accepted extension.
    std::string name = NewImageId() + *normalized;
    imaging::WriteFileBytes(*folder / name, bytes);
    return {true, std::nullopt, std::move(name)};
}

std::optional<std::string> InlineImages::GetInlineImage(std::string_view id) const {
    // Checked before the join, because an absolute path or one with ".." would make the joined
    // path leave the folder.
    if (!IsValidInlineImageId(id)) return std::nullopt;
    const auto folder = folders_->GetInlineImagesDirectory();
    if (!folder) return std::nullopt;
    return ReadImageAsDataUri(*folder / id);
}

}  // namespace orv::app
