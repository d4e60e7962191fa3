// The ChapterCommands group: chapters and part pages of a draft, and their header images.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/images/RecordImages.h"
#include "app/manuscript/ChapterService.h"
#include "wire/contracts/ImageResult.h"

namespace orv::app {

// Publishes the chapter commands over two services: ChapterService handles the records and their
// order, RecordImages handles the header image. Both are addressed by the same chapter id. A
// handler names the service it needs as its last parameter, so no handler here touches both.
host::BraskBuilder& AddChapterCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<ChapterService>;
    using Images = std::shared_ptr<RecordImages>;
    using Text = std::optional<std::string>;
    // Titles, image text and the whole chapter of updateChapter are optional and are passed on
    // without a check, so the services see an absent value as an empty optional.
    return RegisterCommands(
        builder,
        Function("getChapters", [](std::int32_t draftId, Service chapters) { return chapters->GetChapters(draftId); }),
        Function("createChapter", [](std::int32_t draftId, Text title, std::int32_t type,
                                     Service chapters) { return chapters->CreateChapter(draftId, title, type); }),
        Function("updateChapterTitle",
                 [](std::int32_t id, Text title, Service chapters) { return chapters->UpdateChapterTitle(id, title); }),
        Function("updateChapter", [](std::optional<wire::Chapter> chapter,
                                     Service chapters) { return chapters->UpdateChapter(chapter); }),
        Function("getChapterImage",
                 [](std::int32_t id, Images images) {
                     // The image is wrapped in a result object, so the reply has the same shape
                     // whatever the lookup gives for Data.
                     wire::ImageResult result;
                     result.Data = images->GetChapterImage(id);
                     return result;
                 }),
        Function("setChapterImageFromBase64",
                 [](std::int32_t id, Text base64, Text extension, Images images) {
                     // The image text and the extension have the same type, so their order must
                     // match the service's parameters; the compiler would not notice a swap.
                     return images->SetChapterImageFromBase64(id, base64, extension);
                 }),
        Function("removeChapterImage", [](std::int32_t id, Images images) { return images->RemoveChapterImage(id); }),
        Function("reorderChapter", [](std::int32_t id, double position,
                                      Service chapters) { return chapters->ReorderChapter(id, position); }),
        Function("deleteChapter", [](std::int32_t id, Service chapters) { return chapters->DeleteChapter(id); }));
}

}  // namespace orv::app
