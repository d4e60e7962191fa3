// The DraftCommands group: drafts, their front matter and title page, their book maps, and the images of all three.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/images/RecordImages.h"
#include "app/manuscript/DraftService.h"
#include "app/manuscript/MapService.h"
#include "wire/contracts/HiddenFrontMatterRequest.h"
#include "wire/contracts/ImageResult.h"

namespace orv::app {

namespace {

// Publishes the draft commands over three services: DraftService for drafts, front matter and
// title pages, MapService for book maps, and RecordImages for the image files of all three.
// Changes to an image kept under a draft id first pass through ForExistingDraft, which asks
// DraftService whether the draft exists; image reads and map images go straight to RecordImages.
// The helper here gives the image reads a common reply shape.
wire::ImageResult ImageOf(std::optional<std::string> dataUri) {
    wire::ImageResult result;
    result.Data = std::move(dataUri);
    return result;
}

// An image stored or removed under the id of a draft that does not exist would be a stray file and a false success.
template <class F>
wire::FunctionResult ForExistingDraft(const DraftService& drafts, std::int32_t draftId, F&& change) {
    // The check comes before the callable runs, so for an unknown draft nothing is stored or
    // removed and the caller gets a failed result with kDraftNotFound.
    if (!drafts.DraftExists(draftId)) return wire::MakeFunctionResult(false, kDraftNotFound);
    // The callable's result is returned as it is, so it must convert to wire::FunctionResult.
    return change();
}

}  // namespace

// Handlers that need both the images and the draft check list two services after their values; the
// others list one.
host::BraskBuilder& AddDraftCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<DraftService>;
    using Maps = std::shared_ptr<MapService>;
    using Images = std::shared_ptr<RecordImages>;
    using Text = std::optional<std::string>;
    // Text is an optional string, so absent names, contents and titles reach the services as empty
    // optionals and not as empty text.
    return RegisterCommands(
        builder, Function("getDrafts", [](std::int32_t bookId, Service drafts) { return drafts->GetDrafts(bookId); }),
        Function("createDraft",
                 [](std::int32_t bookId, Text name, Service drafts) { return drafts->CreateDraft(bookId, name); }),
        Function("createDraftFromExisting",
                 [](std::int32_t sourceId, Text name, Service drafts) {
                     // The first id is that of the draft to copy from, not of a book as in
                     // createDraft.
                     return drafts->CreateDraftFromExisting(sourceId, name);
                 }),
        Function("renameDraft",
                 [](std::int32_t id, Text name, Service drafts) { return drafts->RenameDraft(id, name); }),
        Function("deleteDraft", [](std::int32_t id, Service drafts) { return drafts->DeleteDraft(id); }),
        Function("updateDraftFrontMatter", [](std::int32_t id, std::int32_t type, Text content,
                                              Service drafts) { return drafts->UpdateFrontMatter(id, type, content); }),
        Function("getFrontMatterStatus",
                 [](std::int32_t id, Service drafts) { return drafts->GetFrontMatterStatus(id); }),
        Function("updateHiddenFrontMatter",
                 [](std::optional<wire::HiddenFrontMatterRequest> request, Service drafts) {
                     // A missing request is sent on as draft id 0 with no hidden value, so the
                     // service words the answer. Both returns call the same method, which also
                     // gives the lambda the single return type it needs.
                     if (!request) return drafts->UpdateHiddenFrontMatter(0, std::nullopt);
                     return drafts->UpdateHiddenFrontMatter(request->DraftId, request->Hidden);
                 }),
        Function("getTitlePage", [](std::int32_t draftId, Service drafts) { return drafts->GetTitlePage(draftId); }),
        Function("updateTitlePage",
                 [](std::optional<wire::TitlePage> page, Service drafts) { return drafts->UpdateTitlePage(page); }),
        Function("getTitlePageImage",
                 [](std::int32_t draftId, Images images) { return ImageOf(images->GetTitlePageImage(draftId)); }),
        Function("setTitlePageImageFromBase64",
                 [](std::int32_t draftId, Text base64, Text extension, Images images, Service drafts) {
                     // Capturing by reference is sound because ForExistingDraft runs the callable
                     // before it returns, while the handler's parameters are still alive.
                     return ForExistingDraft(*drafts, draftId, [&] {
                         return images->SetTitlePageImageFromBase64(draftId, base64, extension);
                     });
                 }),
        Function("removeTitlePageImage",
                 [](std::int32_t draftId, Images images, Service drafts) {
                     // Removal is guarded like storing, so removing under an unknown draft id
                     // answers a failure.
                     return ForExistingDraft(*drafts, draftId, [&] { return images->RemoveTitlePageImage(draftId); });
                 }),
        Function("getMaps", [](std::int32_t draftId, Maps maps) { return maps->GetMaps(draftId); }),
        Function("createMap", [](std::int32_t draftId, Maps maps) { return maps->CreateMap(draftId); }),
        Function("updateMap", [](std::optional<wire::Map> map, Maps maps) { return maps->UpdateMap(map); }),
        Function("deleteMap", [](std::int32_t mapId, Maps maps) { return maps->DeleteMap(mapId); }),
        Function("getMapImage", [](std::int32_t mapId, Images images) { return ImageOf(images->GetMapImage(mapId)); }),
        Function("setMapImageFromBase64",
                 [](std::int32_t mapId, Text base64, Text extension, Images images) {
                     // This id belongs to a map, while ForExistingDraft looks up drafts, so the
                     // guard does not fit here.
                     return images->SetMapImageFromBase64(mapId, base64, extension);
                 }),
        Function("removeMapImage", [](std::int32_t mapId, Images images) { return images->RemoveMapImage(mapId); }),
        Function(
            "getDraftDefaultChapterImage",
            [](std::int32_t draftId, Images images) { return ImageOf(images->GetDraftDefaultChapterImage(draftId)); }),
        Function("setDraftDefaultChapterImageFromBase64",
                 [](std::int32_t draftId, Text base64, Text extension, Images images, Service drafts) {
                     // The title page image and the default chapter image are both addressed by
                     // the draft id. Only the method called tells them apart, so the wrong one
                     // would change the other image.
                     return ForExistingDraft(*drafts, draftId, [&] {
                         return images->SetDraftDefaultChapterImageFromBase64(draftId, base64, extension);
                     });
                 }),
        Function("removeDraftDefaultChapterImage",
                 [](std::int32_t draftId, Images images, Service drafts) {
                     // The guard's failure and the image service's own result reach the page as
                     // the same result type.
                     return ForExistingDraft(*drafts, draftId,
                                             [&] { return images->RemoveDraftDefaultChapterImage(draftId); });
                 }),
        Function("updateDraftDefaultChapterImagePath",
                 [](std::int32_t draftId, Text fileName, Service drafts) {
                     // Sets the recorded file name through DraftService and does not go through
                     // RecordImages; an absent name is passed on as an empty optional.
                     return drafts->UpdateDefaultChapterImagePath(draftId, fileName);
                 }),
        Function("updateDraftDefaultChapterImagePlacement",
                 [](std::int32_t draftId, std::int32_t placement, Service drafts) {
                     // The placement is passed on as a plain integer, with no range applied in
                     // this handler.
                     return drafts->UpdateDefaultChapterImagePlacement(draftId, placement);
                 }));
}

}  // namespace orv::app
