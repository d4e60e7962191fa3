// The one owner of image files: per-record image slots, inline images, scene-break ornaments and map icon files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/InlineImageSaveResult.h"

namespace orv::app {

// The images that belong to one record each, kept as one file per record id in a folder of the open world.
enum class ImageSlot { BookCover, ChapterImage, DraftDefaultChapterImage, TitlePageImage, MapImage };

// The raster formats a world stores, in the order every search by id tries them.
inline constexpr std::string_view kAcceptedImageExtensions[] = {".png", ".jpg", ".jpeg", ".webp", ".bmp"};

inline constexpr std::string_view kNoImageDataMessage = "No image data provided";
inline constexpr std::string_view kUnsupportedImageFormatMessage = "Unsupported image format";
inline constexpr std::string_view kWorldNotOpenMessage = "World is not open";

// Made anew wherever it is needed; holds no state of its own, so every call looks at the file system afresh.
// Folder getters of the open world create their folder when it is missing and give nothing while no world is open.
class ImageService {
public:
    using Inject = host::ServiceList<storage::WorldConnectionManager, Config>;

    ImageService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config);
    // Reads the built-in ornaments from resourceRoot/SceneBreaks instead of the folder beside the executable.
    ImageService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config,
                 std::filesystem::path resourceRoot);

    // Common operations.
    // Nothing when the file does not exist; otherwise "data:" + MIME type + ";base64," + the file's bytes. The
    // MIME type follows the name's extension; the bytes are not inspected.
    static std::optional<std::string> ReadImageAsDataUri(const std::filesystem::path& path);
    // By extension with or without its leading full stops, any letter case; "image/png" for anything unknown.
    static std::string GetMimeType(std::string_view extension);
    // The first of folder/{id}{ext} that exists, trying the accepted extensions in order.
    static std::optional<std::filesystem::path> FindImageFile(const std::filesystem::path& folder, std::string_view id);
    static std::optional<std::filesystem::path> FindCoverFile(const std::filesystem::path& folder,
                                                              std::string_view id) {
        return FindImageFile(folder, id);
    }
    // ".png" for "PNG", ".Png" or ".png"; nothing for an extension outside the accepted list.
    static std::optional<std::string> NormalizeExtension(std::string_view extension);

    // Folders.
    std::optional<std::filesystem::path> GetCoversDirectory() const;
    std::optional<std::filesystem::path> GetChapterImagesDirectory() const;
    std::optional<std::filesystem::path> GetDraftDefaultsDirectory() const;
    std::optional<std::filesystem::path> GetTitlePageImagesDirectory() const;
    std::optional<std::filesystem::path> GetMapImagesDirectory() const;
    std::optional<std::filesystem::path> GetInlineImagesDirectory() const;
    std::optional<std::filesystem::path> GetMapIconsDirectory() const;
    std::optional<std::filesystem::path> GetLocationMapImagesDirectory() const;
    std::optional<std::filesystem::path> GetSlotDirectory(ImageSlot slot) const;
    // In the data folder, shared by all worlds; not created here.
    std::filesystem::path GetCustomSceneBreaksDirectory() const;
    // Read only, installed with the program.
    std::filesystem::path GetSceneBreaksResourceDirectory() const;

    // Per-record image slots. Get: a data URI, or nothing. Set: replaces the record's file whatever its extension.
    // Remove: succeeds whenever a world is open, also with nothing to delete. Copy: the new bare file name, or
    // nothing when the source has no file.
    std::optional<std::string> GetImage(ImageSlot slot, std::int64_t id) const;
    wire::FunctionResult SetImageFromBase64(ImageSlot slot, std::int64_t id, const std::optional<std::string>& base64,
                                            const std::optional<std::string>& extension) const;
    wire::FunctionResult RemoveImage(ImageSlot slot, std::int64_t id) const;
    std::optional<std::string> CopyImage(ImageSlot slot, std::int64_t sourceId, std::int64_t targetId) const;
    std::optional<std::filesystem::path> FindSlotFile(ImageSlot slot, std::int64_t id) const;

    std::optional<std::string> GetBookCover(std::int64_t bookId) const {
        return GetImage(ImageSlot::BookCover, bookId);
    }
    wire::FunctionResult SetBookCoverFromBase64(std::int64_t bookId, const std::optional<std::string>& base64,
                                                const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::BookCover, bookId, base64, extension);
    }
    wire::FunctionResult RemoveBookCover(std::int64_t bookId) const {
        return RemoveImage(ImageSlot::BookCover, bookId);
    }

    std::optional<std::string> GetChapterImage(std::int64_t chapterId) const {
        return GetImage(ImageSlot::ChapterImage, chapterId);
    }
    wire::FunctionResult SetChapterImageFromBase64(std::int64_t chapterId, const std::optional<std::string>& base64,
                                                   const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::ChapterImage, chapterId, base64, extension);
    }
    wire::FunctionResult RemoveChapterImage(std::int64_t chapterId) const {
        return RemoveImage(ImageSlot::ChapterImage, chapterId);
    }
    std::optional<std::string> CopyChapterImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::ChapterImage, sourceId, targetId);
    }

    std::optional<std::string> GetDraftDefaultChapterImage(std::int64_t draftId) const {
        return GetImage(ImageSlot::DraftDefaultChapterImage, draftId);
    }
    wire::FunctionResult SetDraftDefaultChapterImageFromBase64(std::int64_t draftId,
                                                               const std::optional<std::string>& base64,
                                                               const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::DraftDefaultChapterImage, draftId, base64, extension);
    }
    wire::FunctionResult RemoveDraftDefaultChapterImage(std::int64_t draftId) const {
        return RemoveImage(ImageSlot::DraftDefaultChapterImage, draftId);
    }
    std::optional<std::string> CopyDraftDefaultChapterImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::DraftDefaultChapterImage, sourceId, targetId);
    }

    std::optional<std::string> GetTitlePageImage(std::int64_t draftId) const {
        return GetImage(ImageSlot::TitlePageImage, draftId);
    }
    wire::FunctionResult SetTitlePageImageFromBase64(std::int64_t draftId, const std::optional<std::string>& base64,
                                                     const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::TitlePageImage, draftId, base64, extension);
    }
    wire::FunctionResult RemoveTitlePageImage(std::int64_t draftId) const {
        return RemoveImage(ImageSlot::TitlePageImage, draftId);
    }
    std::optional<std::string> CopyTitlePageImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::TitlePageImage, sourceId, targetId);
    }

    std::optional<std::string> GetMapImage(std::int64_t mapId) const { return GetImage(ImageSlot::MapImage, mapId); }
    wire::FunctionResult SetMapImageFromBase64(std::int64_t mapId, const std::optional<std::string>& base64,
                                               const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::MapImage, mapId, base64, extension);
    }
    wire::FunctionResult RemoveMapImage(std::int64_t mapId) const { return RemoveImage(ImageSlot::MapImage, mapId); }
    std::optional<std::string> CopyMapImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::MapImage, sourceId, targetId);
    }
    std::optional<std::filesystem::path> GetMapImagePath(std::int64_t mapId) const {
        return FindSlotFile(ImageSlot::MapImage, mapId);
    }

    // Inline images: files of Images/Inline named by 32 lower-case hexadecimal digits and an accepted extension.
    static bool IsValidInlineImageId(std::string_view id);
    wire::InlineImageSaveResult SaveInlineImageFromBase64(const std::optional<std::string>& base64,
                                                          const std::optional<std::string>& extension) const;
    std::optional<std::string> GetInlineImage(std::string_view id) const;

    // Scene-break ornaments. Built-in ones sort numerically where both names are numbers (2 before 10).
    std::vector<std::filesystem::path> GetBuiltInSceneBreakPaths() const;
    std::vector<std::filesystem::path> GetCustomSceneBreakPaths() const;
    // A stored ornament value to a PNG file of the built-in or the custom folder (SceneBreakResolver), or nothing.
    std::optional<std::filesystem::path> ResolveSceneBreakPath(std::optional<std::string_view> value) const;
    // Deletes only a file directly inside the custom folder, named with exactly that folder's text.
    wire::FunctionResult DeleteCustomSceneBreak(std::string_view path) const;
    // A new PNG ornament from a raster image or an SVG drawing (83 pixels high); nothing when the source is missing,
    // of another format, or an SVG with nothing to draw. Throws for a raster file that does not decode.
    std::optional<std::filesystem::path> ImportCustomSceneBreak(const std::filesystem::path& source) const;

    // Map icon files of Images/MapIcons. A file name must be a plain name (no folder part), or it is refused.
    bool SaveMapIconSvg(std::string_view fileName, const std::optional<std::string>& svgText) const;
    bool MapIconFileIsValid(std::string_view fileName) const;
    bool MapIconFileExists(std::string_view fileName) const;
    std::optional<std::filesystem::path> GetMapIconPath(std::string_view fileName) const;
    // Up to the first count characters (UTF-16 units) of a text file as UTF-8, honouring a byte-order mark.
    static std::string ReadFileHead(const std::filesystem::path& path, std::size_t count);

private:
    std::optional<std::filesystem::path> ProjectImagesFolder(std::string_view child) const;

    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<Config> config_;
    std::filesystem::path resourceRoot_;
};

}  // namespace orv::app
