// The images that belong to one record each: book covers, chapter header images, a draft's default chapter image,
// title-page images and the static images of book maps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/images/ImageFolders.h"
#include "host/ServiceProvider.h"
#include "wire/contracts/FunctionResult.h"

namespace orv::app {

// Get: a data URI, or nothing. Set: replaces the record's file whatever its extension. Remove: succeeds whenever a
// world is open, also with nothing to delete. Copy: the new bare file name, or nothing when the source has no file.
class RecordImages {
public:
    using Inject = host::ServiceList<ImageFolders>;

    // Every call goes through this pointer unchecked, so it must not be null.
    explicit RecordImages(std::shared_ptr<ImageFolders> folders);

    // The file is looked up again on each call, so a change made by Set, Remove or Copy shows at
    // once and there is no cache to refresh.
    std::optional<std::string> GetImage(ImageSlot slot, std::int64_t id) const;
    // Missing data, an unsupported extension or no open world gives false with a message and keeps
    // the old image. Data that does not decode as an image is reported by an exception instead,
    // also before the old file is touched.
    wire::FunctionResult SetImageFromBase64(ImageSlot slot, std::int64_t id, const std::optional<std::string>& base64,
                                            const std::optional<std::string>& extension) const;
    // Being unable to delete an existing file is not reported as false: the filesystem error is
    // thrown to the caller.
    wire::FunctionResult RemoveImage(ImageSlot slot, std::int64_t id) const;
    // Both ids belong to the same slot; an image cannot be copied from one slot to another.
    // Nothing is also returned with no world open. When both ids are equal, the present file name
    // comes back and the file is left alone.
    std::optional<std::string> CopyImage(ImageSlot slot, std::int64_t sourceId, std::int64_t targetId) const;

    // Files are named by the record's number alone, so it is the slot that tells book 7's image
    // from chapter 7's. Each wrapper below must therefore pass the slot that matches the kind of
    // id it takes.
    std::optional<std::string> GetBookCover(std::int64_t bookId) const {
        return GetImage(ImageSlot::BookCover, bookId);
    }
    // The extension decides the stored file's name, so it has to be given along with the data; an
    // absent one is handled as empty text.
    wire::FunctionResult SetBookCoverFromBase64(std::int64_t bookId, const std::optional<std::string>& base64,
                                                const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::BookCover, bookId, base64, extension);
    }
    wire::FunctionResult RemoveBookCover(std::int64_t bookId) const {
        return RemoveImage(ImageSlot::BookCover, bookId);
    }

    // Looks only in the chapter's own slot. There is no fallback to the draft's default image
    // here, so a caller that wants one must ask for it separately.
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
    // With 12.png as the source chapter's file and 40 as the target, the result is "40.png", and
    // any image chapter 40 had is replaced.
    std::optional<std::string> CopyChapterImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::ChapterImage, sourceId, targetId);
    }

    // Keyed by the draft, not by a chapter. Title-page images use draft ids too, so only the slot
    // separates the two.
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
    // A source draft without a default image does not clear the target's: the target keeps what it
    // had and nothing is returned.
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
    // Leaves the same draft's default chapter image in place, as that belongs to another slot.
    wire::FunctionResult RemoveTitlePageImage(std::int64_t draftId) const {
        return RemoveImage(ImageSlot::TitlePageImage, draftId);
    }
    // Copies this one image only; duplicating all of a draft's images also takes
    // CopyDraftDefaultChapterImage.
    std::optional<std::string> CopyTitlePageImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::TitlePageImage, sourceId, targetId);
    }

    // Returns the image file stored for the map; nothing is drawn here, so it changes only through
    // the Set, Remove and Copy calls for this slot.
    std::optional<std::string> GetMapImage(std::int64_t mapId) const { return GetImage(ImageSlot::MapImage, mapId); }
    wire::FunctionResult SetMapImageFromBase64(std::int64_t mapId, const std::optional<std::string>& base64,
                                               const std::optional<std::string>& extension) const {
        return SetImageFromBase64(ImageSlot::MapImage, mapId, base64, extension);
    }
    wire::FunctionResult RemoveMapImage(std::int64_t mapId) const { return RemoveImage(ImageSlot::MapImage, mapId); }
    // The two maps have separate files afterwards, so replacing or removing one image does not
    // affect the other.
    std::optional<std::string> CopyMapImage(std::int64_t sourceId, std::int64_t targetId) const {
        return CopyImage(ImageSlot::MapImage, sourceId, targetId);
    }

private:
    // The only state held. Folders are asked for on each call and no path is kept between calls.
    std::shared_ptr<ImageFolders> folders_;
};

}  // namespace orv::app
