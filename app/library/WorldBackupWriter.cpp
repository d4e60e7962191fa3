// Backups of a world: the archive goes straight to the chosen path through the ZIP writer's temporary file.
#include "app/library/WorldBackupWriter.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/library/WorldArchive.h"
#include "app/library/WorldFolders.h"

namespace orv::app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSource = "WorldService";

// The world's database when it is the open world's, the one file a checkpoint may rewrite while it is archived.
std::optional<fs::path> OpenDatabaseOf(const storage::WorldConnectionManager& manager, const fs::path& folder) {
    const std::optional<fs::path> open = manager.DatabasePath();
    const std::optional<fs::path> database = GetDbPath(folder);
    if (!open || !database) return std::nullopt;
    std::error_code error;
    return fs::equivalent(*open, *database, error) ? database : std::nullopt;
}

}  // namespace

WorldBackupWriter::WorldBackupWriter(std::shared_ptr<storage::WorldRepository> worlds,
                                     std::shared_ptr<storage::WorldConnectionManager> manager,
                                     std::shared_ptr<ILoggingService> log, std::optional<base::FolderNote> folderNote)
    : worlds_(std::move(worlds)),
      manager_(std::move(manager)),
      log_(std::move(log)),
      folderNote_(std::move(folderNote)) {}

void WorldBackupWriter::RememberFolderOf(const fs::path& target) const {
    if (!folderNote_) return;
    try {
        folderNote_->RememberFolderOf(target);
    } catch (const std::exception& failure) {
        // Only the clean-up after a crash needs the note; the backup goes on without it.
        log_->Warn(kSource, std::string("Could not note the backup folder (") + failure.what() + ")");
    }
}

void WorldBackupWriter::RemoveAbandonedTemporaries() const {
    if (folderNote_) folderNote_->RemoveAbandonedTemporaries();
}

std::string WorldBackupWriter::GetBackupFileName(const std::optional<std::string>& worldName) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M", &local);
    return MakeSafeFileName(worldName) + "_" + stamp + ".zip";
}

wire::BackupResult WorldBackupWriter::BackupWorld(std::int32_t id,
                                                  const std::optional<std::string>& destination) const {
    wire::BackupResult result;
    result.Message = "Backup failed.";
    std::optional<wire::World> world =
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                          [&](storage::UnitOfWork& work) { return worlds_->GetById(work, id); });
    if (!world || !destination || destination->empty()) return result;
    const fs::path folder = world->FolderPath.value_or(std::string());
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return result;

    try {
        fs::path target = *destination;
        std::string extension = target.extension().string();
        if (extension.empty() || extension == ".") target = fs::path(*destination + ".zip");
        // The archive goes straight to the destination through the writer's own temporary file beside it: no second
        // copy elsewhere, and a failure leaves an earlier backup of the same name as it was. The folder is noted
        // first, so what a kill leaves there is found at the next start.
        RememberFolderOf(target);
        WriteWorldArchive(folder, target, OpenDatabaseOf(*manager_, folder));
        result.Success = true;
        result.Message = "Backup completed successfully.";
    } catch (const std::exception& failure) {
        log_->Error(kSource, "Failed to back up world", failure);
        result.Success = false;
        result.Message = "Backup failed.";
    }
    return result;
}

}  // namespace orv::app::library
