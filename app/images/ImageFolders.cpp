// The folder layout of images: one sub-folder of the world's Images folder per kind, ornaments in the data folder.
#include "app/images/ImageFolders.h"

#include <stdexcept>
#include <string>

#include "app/images/ImageFormats.h"
#include "app/startup/UserFolders.h"
#include "base/Errors.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Turns an image kind or a record id into a path. The slot getters go through GetSlotDirectory,
// which looks the kind up in a table, and on to ProjectImagesFolder, as do the inline, icon and
// location map getters; that one method asks for the open world's folder and creates the
// sub-folder. FindSlotFile and GetMapIconPath build on these getters and then test for a file. The
// ornament folders depend on no world, so they are plain path joins.
struct SlotFolder {
    ImageSlot Slot;
    std::string_view Folder;
};

// Each ImageSlot value needs a row, or GetSlotDirectory throws for it. The names are folders on
// disk: after a rename here, images already stored under the old name are no longer found.
constexpr SlotFolder kSlotFolders[] = {
    {ImageSlot::BookCover, "Covers"},
    {ImageSlot::ChapterImage, "Chapters"},
    {ImageSlot::DraftDefaultChapterImage, "DraftDefaults"},
    {ImageSlot::TitlePageImage, "TitlePages"},
    {ImageSlot::MapImage, "Maps"},
};

constexpr std::string_view kImagesFolder = "Images";
constexpr std::string_view kSceneBreaksFolder = "SceneBreaks";
// Shared by the getter for the open world and by LocationMapImagesFolderOf, so both arrive at the
// same folder.
constexpr std::string_view kLocationMapsFolder = "LocationMaps";

}  // namespace

ImageFolders::ImageFolders(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config)
    : ImageFolders(std::move(worlds), std::move(config), ExecutableFolder() / "Resources") {}

ImageFolders::ImageFolders(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config,
                           fs::path resourceRoot)
    : worlds_(std::move(worlds)), config_(std::move(config)), resourceRoot_(std::move(resourceRoot)) {}

std::optional<fs::path> ImageFolders::ProjectImagesFolder(std::string_view child) const {
    const auto project = worlds_->ProjectFolder();
    if (!project) return std::nullopt;
    fs::path folder = *project / kImagesFolder / child;
    // Creates the Images parent too and accepts a folder that already exists. A failure throws
    // filesystem_error, so even a mere lookup through FindSlotFile can create a folder or throw.
    fs::create_directories(folder);
    return folder;
}

std::optional<fs::path> ImageFolders::GetCoversDirectory() const {
    return GetSlotDirectory(ImageSlot::BookCover);
}
std::optional<fs::path> ImageFolders::GetChapterImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::ChapterImage);
}
std::optional<fs::path> ImageFolders::GetDraftDefaultsDirectory() const {
    return GetSlotDirectory(ImageSlot::DraftDefaultChapterImage);
}
std::optional<fs::path> ImageFolders::GetTitlePageImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::TitlePageImage);
}
std::optional<fs::path> ImageFolders::GetMapImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::MapImage);
}
std::optional<fs::path> ImageFolders::GetInlineImagesDirectory() const {
    return ProjectImagesFolder("Inline");
}
std::optional<fs::path> ImageFolders::GetMapIconsDirectory() const {
    return ProjectImagesFolder("MapIcons");
}
std::optional<fs::path> ImageFolders::GetLocationMapImagesDirectory() const {
    return ProjectImagesFolder(kLocationMapsFolder);
}

fs::path ImageFolders::LocationMapImagesFolderOf(const fs::path& projectFolder) {
    return projectFolder / kImagesFolder / kLocationMapsFolder;
}

std::optional<fs::path> ImageFolders::GetSlotDirectory(ImageSlot slot) const {
    for (const auto& entry : kSlotFolders) {
        if (entry.Slot == slot) return ProjectImagesFolder(entry.Folder);
    }
    throw base::ArgumentError("Unknown image slot");
}

fs::path ImageFolders::GetCustomSceneBreaksDirectory() const {
    return fs::path(config_->DataFolder) / kImagesFolder / kSceneBreaksFolder;
}

fs::path ImageFolders::GetSceneBreaksResourceDirectory() const {
    return resourceRoot_ / kSceneBreaksFolder;
}

// For MapImage and id 7 this tries Images/Maps/7.png, then 7.jpg and so on; if both exist, the
// .png wins.
std::optional<fs::path> ImageFolders::FindSlotFile(ImageSlot slot, std::int64_t id) const {
    const auto folder = GetSlotDirectory(slot);
    if (!folder) return std::nullopt;
    return FindImageFile(*folder, std::to_string(id));
}

std::optional<fs::path> ImageFolders::GetMapIconPath(std::string_view fileName) const {
    // Checked before the join, because ".." would climb out of the folder and an absolute name
    // would replace it altogether.
    if (!IsPlainFileName(fileName)) return std::nullopt;
    const auto folder = GetMapIconsDirectory();
    if (!folder) return std::nullopt;
    fs::path file = *folder / fileName;
    if (!IsRegularFile(file)) return std::nullopt;
    return file;
}

}  // namespace orv::app
