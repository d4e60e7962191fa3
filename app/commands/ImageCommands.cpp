// The ImageCommands group: book covers, the image picker, image files read for the page, pasted inline images and
// scene-break ornaments.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/images/ImageFormats.h"
#include "app/images/InlineImages.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"
#include "app/startup/PathHelper.h"
#include "host/IDialogService.h"
#include "wire/contracts/ImageCollectionResult.h"
#include "wire/contracts/ImageResult.h"
#include "wire/contracts/PathResult.h"

namespace orv::app {

namespace {

using Dialogs = std::shared_ptr<host::IDialogService>;
using Text = std::optional<std::string>;

// Serves images to the page, either as data URIs or as file paths. Picked files go through
// PickFile, which folds a cancelled dialog and an empty answer into one absent value; ReadPicked
// then turns a path into image data. Covers, inline images and ornaments are left to their own
// services, and small helpers wrap the optional answers in the wire types. Importing an ornament
// chains the dialog, the import and the wrapping in one handler.
constexpr const char* kImageFilter = "png,jpg,jpeg,webp,bmp";
// Ornaments accept svg on top of the formats in kImageFilter; keep the two lists apart, as
// selectImage and selectImageFile share the shorter one.
constexpr const char* kOrnamentFilter = "png,jpg,jpeg,webp,bmp,svg";

// An absent data URI is carried over as absent Data, so a missing image is an ordinary answer and
// not an error.
wire::ImageResult ImageOf(std::optional<std::string> dataUri) {
    wire::ImageResult result;
    result.Data = std::move(dataUri);
    return result;
}

wire::PathResult PathOf(std::optional<std::string> path) {
    wire::PathResult result;
    result.Path = std::move(path);
    return result;
}

// Turns file paths into plain text in the same order, without reading the files themselves.
wire::ImageCollectionResult CollectionOf(const std::vector<std::filesystem::path>& paths) {
    wire::ImageCollectionResult result;
    // Creates the list before filling it, so no paths gives an empty list and not an absent one;
    // the push_back below also needs it to exist.
    result.Images.emplace();
    for (const auto& path : paths) result.Images->push_back(path.string());
    return result;
}

// The picked path, or nothing when the user cancelled or the dialog answered an empty text.
Text PickFile(host::IDialogService& dialogs, const char* filter) {
    // The dialog is pointed at the user's pictures folder whichever filter is used.
    Text path = dialogs.OpenFileDialog(std::string(filter), PathHelper::GetRealPicturesPath());
    if (!path || path->empty()) return std::nullopt;
    return path;
}

// Only image files leave through these: the page names the path, so any other file of the user would travel too.
wire::ImageResult ReadPicked(const Text& path) {
    // Covers both callers: selectImage passes on an absent path after a cancel, and readImage
    // passes whatever the page sent, which may be missing or empty.
    if (!path || path->empty()) return ImageOf(std::nullopt);
    return ImageOf(ReadPickedImageAsDataUri(std::filesystem::path(*path)));
}

}  // namespace

// Ties the command names to their handlers. selectImage and selectImageFile show the same dialog
// but differ in the answer: the first reads the file and returns its data, the second returns just
// the path. Where a service takes a plain text, a missing id or path is replaced with an empty one
// before the call.
host::BraskBuilder& AddImageCommands(host::BraskBuilder& builder) {
    using Records = std::shared_ptr<RecordImages>;
    using Inline = std::shared_ptr<InlineImages>;
    using Ornaments = std::shared_ptr<SceneBreakOrnaments>;
    return RegisterCommands(
        builder,
        Function("getBookCover",
                 [](std::int32_t bookId, Records images) { return ImageOf(images->GetBookCover(bookId)); }),
        Function("removeBookCover",
                 [](std::int32_t bookId, Records images) { return images->RemoveBookCover(bookId); }),
        Function("selectImage", [](Dialogs dialogs) { return ReadPicked(PickFile(*dialogs, kImageFilter)); }),
        Function("selectImageFile", [](Dialogs dialogs) { return PathOf(PickFile(*dialogs, kImageFilter)); }),
        Function("setBookCoverFromBase64",
                 [](std::int32_t bookId, Text base64, Text extension, Records images) {
                     return images->SetBookCoverFromBase64(bookId, base64, extension);
                 }),
        Function("readImage", [](Text path) { return ReadPicked(path); }),
        Function("saveInlineImage", [](Text base64, Text extension,
                                       Inline images) { return images->SaveInlineImageFromBase64(base64, extension); }),
        Function("getInlineImage",
                 [](Text id, Inline images) { return ImageOf(images->GetInlineImage(id.value_or(""))); }),
        Function("getSceneBreakImages",
                 [](Ornaments ornaments) { return CollectionOf(ornaments->GetBuiltInSceneBreakPaths()); }),
        Function("getCustomSceneBreakImages",
                 [](Ornaments ornaments) { return CollectionOf(ornaments->GetCustomSceneBreakPaths()); }),
        Function("deleteCustomSceneBreak",
                 [](Text path, Ornaments ornaments) { return ornaments->DeleteCustomSceneBreak(path.value_or("")); }),
        Function("importCustomSceneBreak", [](Dialogs dialogs, Ornaments ornaments) {
            const Text path = PickFile(*dialogs, kOrnamentFilter);
            // Stops after a cancel, before the ornament service is asked to import anything, and
            // also guards the dereference of path below.
            if (!path) return PathOf(std::nullopt);
            const auto imported = ornaments->ImportCustomSceneBreak(std::filesystem::path(*path));
            // Answers with the path the service returned for the import, which need not be the one
            // the user picked; an import without a result gives an absent path, the same answer as
            // a cancel.
            return PathOf(imported ? std::optional<std::string>(imported->string()) : std::nullopt);
        }));
}

}  // namespace orv::app
