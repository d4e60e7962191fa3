// Where images live: the image folders of the open world, the shared ornament folders, and files found in them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"

namespace orv::app {

// The images that belong to one record each, kept as one file per record id in a folder of the open world.
enum class ImageSlot { BookCover, ChapterImage, DraftDefaultChapterImage, TitlePageImage, MapImage };

// Made anew wherever it is needed; holds no state of its own, so every call looks at the file system afresh.
// Folder getters of the open world create their folder when it is missing and give nothing while no world is open.
class ImageFolders {
public:
    using Inject = host::ServiceList<storage::WorldConnectionManager, Config>;

    ImageFolders(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config);
    // Reads the built-in ornaments from resourceRoot/SceneBreaks instead of the folder beside the executable.
    ImageFolders(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config,
                 std::filesystem::path resourceRoot);

    std::optional<std::filesystem::path> GetCoversDirectory() const;
    std::optional<std::filesystem::path> GetChapterImagesDirectory() const;
    std::optional<std::filesystem::path> GetDraftDefaultsDirectory() const;
    std::optional<std::filesystem::path> GetTitlePageImagesDirectory() const;
    std::optional<std::filesystem::path> GetMapImagesDirectory() const;
    std::optional<std::filesystem::path> GetInlineImagesDirectory() const;
    std::optional<std::filesystem::path> GetMapIconsDirectory() const;
    std::optional<std::filesystem::path> GetLocationMapImagesDirectory() const;
    // The location map folder of the world in the given folder, whether it is open or not; not created here.
    static std::filesystem::path LocationMapImagesFolderOf(const std::filesystem::path& projectFolder);
    std::optional<std::filesystem::path> GetSlotDirectory(ImageSlot slot) const;
    // In the data folder, shared by all worlds; not created here.
    std::filesystem::path GetCustomSceneBreaksDirectory() const;
    // Read only, installed with the program.
    std::filesystem::path GetSceneBreaksResourceDirectory() const;

    // The record's file in its slot folder, whatever its accepted extension; nothing with no world open.
    std::optional<std::filesystem::path> FindSlotFile(ImageSlot slot, std::int64_t id) const;
    std::optional<std::filesystem::path> GetMapImagePath(std::int64_t mapId) const {
        return FindSlotFile(ImageSlot::MapImage, mapId);
    }
    // The icon file when it exists; nothing for a name with a folder part, an empty name or no world open.
    std::optional<std::filesystem::path> GetMapIconPath(std::string_view fileName) const;

private:
    std::optional<std::filesystem::path> ProjectImagesFolder(std::string_view child) const;

    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<Config> config_;
    std::filesystem::path resourceRoot_;
};

}  // namespace orv::app
