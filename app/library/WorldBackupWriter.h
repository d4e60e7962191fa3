// Backups of a world into one ZIP archive at a path the user chose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/services/FileLoggingService.h"
#include "base/FolderNote.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/WorldRepository.h"
#include "wire/contracts/BackupResult.h"

namespace orv::app::library {

class WorldBackupWriter {
public:
    // folderNote remembers the folder of the last backup; none keeps no note.
    WorldBackupWriter(std::shared_ptr<storage::WorldRepository> worlds,
                      std::shared_ptr<storage::WorldConnectionManager> manager, std::shared_ptr<ILoggingService> log,
                      std::optional<base::FolderNote> folderNote);

    // The safe name of the world, then the local date and time, then ".zip".
    static std::string GetBackupFileName(const std::optional<std::string>& worldName);
    // Never throws: every failure is "Backup failed.", logged when an error caused it.
    wire::BackupResult BackupWorld(std::int32_t id, const std::optional<std::string>& destination) const;
    // Removes from the folder of the last backup what a backup that was killed there left (start-up), unless a
    // live backup still writes it.
    void RemoveAbandonedTemporaries() const;

private:
    void RememberFolderOf(const std::filesystem::path& target) const;

    std::shared_ptr<storage::WorldRepository> worlds_;
    std::shared_ptr<storage::WorldConnectionManager> manager_;
    std::shared_ptr<ILoggingService> log_;
    std::optional<base::FolderNote> folderNote_;
};

}  // namespace orv::app::library
