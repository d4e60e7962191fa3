// The library of worlds: listing, discovery, create/open/close, rename, delete; backups, imports and the sample
// world through the types that do them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/images/InlineImageSweeper.h"
#include "app/library/GuidebookSeeder.h"
#include "app/library/WorldBackupWriter.h"
#include "app/library/WorldImporter.h"
#include "app/services/FileLoggingService.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/WorldRepository.h"
#include "wire/contracts/BackupResult.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/ImportResult.h"
#include "wire/records/World.h"

namespace orv::app {

// Holds no state of its own: the open world is the connection manager's, the library is the folder and the table.
// Backups, imports and the sample world keep their own types; the service answers for them so that the commands and
// start-up reach every library operation in one place.
class WorldService {
public:
    using Inject = host::ServiceList<storage::WorldRepository, storage::WorldConnectionManager, Config, ILoggingService,
                                     InlineImageSweeper, AppSettingsService>;

    WorldService(std::shared_ptr<storage::WorldRepository> worlds,
                 std::shared_ptr<storage::WorldConnectionManager> manager, std::shared_ptr<Config> config,
                 std::shared_ptr<ILoggingService> log, std::shared_ptr<InlineImageSweeper> sweeper,
                 std::shared_ptr<AppSettingsService> settings);
    // The helpers hold a callback into this object.
    WorldService(const WorldService&) = delete;
    WorldService& operator=(const WorldService&) = delete;

    std::vector<wire::World> GetWorlds() const;
    std::vector<wire::World> ImportDiscoveredWorlds() const;
    std::optional<wire::World> CreateWorld(const std::optional<std::string>& name) const;
    std::optional<wire::World> OpenWorld(std::int32_t id) const;
    void CloseWorld() const;
    wire::FunctionResult DeleteWorld(std::int32_t id) const;
    wire::FunctionResult UpdateWorldName(std::int32_t id, const std::optional<std::string>& name) const;

    // Start-up: residue folders first, then the sample world. Residue that a live process still owns stays; a world
    // that a replacement moved aside and a crash kept from being replaced is put back under its name.
    void CleanupDeletedWorlds() const;
    void SeedGuidebookWorld() const;
    // The same with the archive given; none stands for a missing resource.
    void SeedGuidebookWorld(std::optional<std::span<const std::uint8_t>> archive) const;

    static std::string GetBackupFileName(const std::optional<std::string>& worldName);
    wire::BackupResult BackupWorld(std::int32_t id, const std::optional<std::string>& destination) const;
    // choice: none asks the caller to settle a name conflict; false keeps both worlds; true replaces.
    wire::ImportResult Import(const std::optional<std::string>& path, std::optional<bool> choice) const;
    wire::World ReplaceWorld(const std::filesystem::path& source, const std::filesystem::path& target,
                             const std::string& name) const;

    std::filesystem::path LibraryFolder() const;

private:
    // Puts back under its old name a world that a replacement moved aside and a crash kept from being replaced;
    // false when the residue is not such a world (its folder name is taken again, or it has no note).
    bool RestoreReplacedWorld(const std::filesystem::path& residue) const;
    void RemoveAbandonedExportTemporaries() const;

    std::shared_ptr<storage::WorldRepository> worlds_;
    std::shared_ptr<storage::WorldConnectionManager> manager_;
    std::shared_ptr<Config> config_;
    std::shared_ptr<ILoggingService> log_;
    std::shared_ptr<InlineImageSweeper> sweeper_;
    std::shared_ptr<AppSettingsService> settings_;
    library::WorldBackupWriter backups_;
    library::WorldImporter importer_;
    library::GuidebookSeeder seeder_;
};

}  // namespace orv::app
