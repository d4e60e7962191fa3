// The library of worlds: the folder and the table kept in step, and the one open world.
#include "app/library/WorldService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <system_error>

#include "app/images/ImageFolders.h"
#include "app/library/WorldFolders.h"
#include "app/library/WorldRegistration.h"
#include "app/maps/LocationMapImages.h"
#include "base/AbandonedTemporaries.h"
#include "base/OwnerLock.h"
#include "json/DateTime.h"
#include "resources/GuidebookWorld.h"
#include "storage/ConnectionPool.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"

namespace orv::app {

namespace fs = std::filesystem;
using library::GetDbPath;

namespace {

// Keeps the world folders on disk and the rows of the worlds table in step, while the connection
// manager holds the open world. Creating, opening and deleting pass through CloseWorld, which
// finishes image sweeping before the connection goes. Folder changes and table writes cannot share
// a transaction, so the order of steps decides what a failure leaves behind. A deleted folder is
// first renamed to a residue name, and the start-up cleanup removes or restores what remains.
// Backups, imports and seeding are handed to helper objects, and the importer calls back into
// CloseWorld.
constexpr std::string_view kSource = "WorldService";
// How long a delete waits for connections lent to other threads before it tries to move the folder anyway.
constexpr std::chrono::seconds kReleaseWait{10};

// Absent and empty text both count as blank, because all_of is true over no characters. Taking
// each byte as unsigned char keeps std::isspace defined for the non-ASCII bytes of UTF-8.
bool IsBlank(const std::optional<std::string>& text) {
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Works byte by byte and serves as a sort key: "Alpha" and "alpha" give the same key.
std::string FoldCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Beside the application database in the data folder: the note of where the last backup was written.
std::optional<base::FolderNote> BackupFolderNote(const Config& config) {
    // Without a data folder there is no note; joining an empty path would give a relative one,
    // resolved against the current directory.
    if (config.DataFolder.empty()) return std::nullopt;
    return base::FolderNote(fs::path(config.DataFolder) / "last-backup-folder");
}

}  // namespace

// Members are initialized in the order the class declares them, so the helpers must stay declared
// after the pointers they are built from. config_ is dereferenced here and must not be null.
WorldService::WorldService(std::shared_ptr<storage::WorldRepository> worlds,
                           std::shared_ptr<storage::WorldConnectionManager> manager, std::shared_ptr<Config> config,
                           std::shared_ptr<ILoggingService> log, std::shared_ptr<InlineImageSweeper> sweeper,
                           std::shared_ptr<AppSettingsService> settings)
    : worlds_(std::move(worlds)),
      manager_(std::move(manager)),
      config_(std::move(config)),
      log_(std::move(log)),
      sweeper_(std::move(sweeper)),
      settings_(std::move(settings)),
      backups_(worlds_, manager_, log_, BackupFolderNote(*config_)),
      importer_(worlds_, config_, log_, [this] { CloseWorld(); }),
      seeder_(worlds_, config_, log_, settings_) {}

fs::path WorldService::LibraryFolder() const {
    return fs::path(config_->WorldsFolder);
}

std::vector<wire::World> WorldService::GetWorlds() const {
    std::vector<wire::World> all = storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                                                     [&](storage::UnitOfWork& work) { return worlds_->GetAll(work); });
    // Whether a world is missing is worked out on each listing from the disk, after the read has
    // ended: a row counts as missing when no database is found for its folder.
    for (auto& world : all) world.IsMissing = !GetDbPath(world.FolderPath.value_or(std::string()));
    return all;
}

// Adds a row for each direct subfolder that holds a world database and is not in the table yet. A
// failure part way is logged, and the worlds registered before it are still returned.
std::vector<wire::World> WorldService::ImportDiscoveredWorlds() const {
    std::vector<wire::World> added;
    const fs::path libraryFolder = LibraryFolder();
    std::error_code missing;
    // The error_code overload makes a missing or unreadable library folder an empty answer instead
    // of an exception.
    if (!fs::is_directory(libraryFolder, missing)) return added;
    try {
        std::set<std::string> known;
        for (const auto& world : storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                                                   [&](storage::UnitOfWork& work) { return worlds_->GetAll(work); })) {
            // Table paths and scanned paths go through the same normalization, so that one folder
            // spelled in two ways is not registered twice.
            known.insert(library::NormalizedPath(world.FolderPath.value_or(std::string())));
        }
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(libraryFolder)) {
            if (entry.is_directory()) folders.push_back(entry.path());
        }
        // Directory iteration has no defined order; sorting first makes the rows go in by name,
        // without regard to ASCII case.
        std::sort(folders.begin(), folders.end(),
                  [](const fs::path& a, const fs::path& b) { return FoldCase(a.string()) < FoldCase(b.string()); });
        for (const auto& folder : folders) {
            const std::string name = folder.filename().string();
            // Dot folders are skipped, which keeps an unfinished ".importing-" copy from being
            // registered as a world.
            if (name.starts_with('.')) continue;
            if (known.contains(library::NormalizedPath(folder))) continue;
            if (!GetDbPath(folder)) continue;
            added.push_back(
                library::RegisterWorld(*worlds_, library::GetWorldNameFromFolder(folder), libraryFolder / name));
        }
    } catch (const std::exception& error) {
        log_->Error(kSource, "Failed to scan the worlds directory for new worlds", error);
    }
    return added;
}

// Gives nothing when the name is blank, has no usable characters, or its folder name is taken. The
// row is inserted last, so a failure in an earlier step leaves no entry pointing at an unfinished
// world.
std::optional<wire::World> WorldService::CreateWorld(const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    const std::string safe = library::MakeSafeFileName(*name);
    const fs::path folder = safe.empty() ? LibraryFolder() : LibraryFolder() / safe;
    // An empty safe name would make the folder the library itself, so it is rejected before use.
    // symlink_status looks at the link and not its target, so a dangling link also counts as
    // taken.
    if (safe.empty() || fs::exists(fs::symlink_status(folder))) return std::nullopt;

    // Creates the library folder too when it does not exist yet.
    fs::create_directories(folder);
    for (const char* sub : {"Exports", "Images/Characters", "Images/Locations", "Images/Covers"}) {
        fs::create_directories(folder / sub);
    }
    // The world open until now is closed with every step of a close (its last sweep and checkpoint), not merely
    // replaced.
    CloseWorld();
    // The folder and the project file share the sanitized name, while the table keeps the name as
    // it was typed.
    manager_->Create(folder / (safe + std::string(library::kProjectExtension)));
    // This repository works through the connection manager, so it can be used only after Create
    // has made the new world current.
    const storage::SharedBackMatterSectionRepository sharedSections(manager_);
    storage::Complete(sharedSections.BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
        sharedSections.Insert(work, storage::SharedBackMatterSectionRepository::CreateDefault());
    });

    wire::World world;
    world.Name = *name;
    world.FolderPath = folder.string();
    world.CreatedOn = json::DateTime::UtcNow();
    return storage::Complete(worlds_->BeginWork(storage::WorkKind::Write),
                             [&](storage::UnitOfWork& work) { return worlds_->Insert(work, std::move(world)); });
}

// Both the row and the database are looked up before CloseWorld, so an unknown id or a missing
// database leaves the current world open.
std::optional<wire::World> WorldService::OpenWorld(std::int32_t id) const {
    std::optional<wire::World> world =
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                          [&](storage::UnitOfWork& work) { return worlds_->GetById(work, id); });
    if (!world) return std::nullopt;
    std::optional<fs::path> database = GetDbPath(world->FolderPath.value_or(std::string()));
    if (!database) return std::nullopt;
    CloseWorld();
    manager_->Open(*database);
    // What interrupted map uploads left would otherwise stay in the world, and in every later backup of it.
    LocationMapImages::RemoveAbandonedFiles(ImageFolders::LocationMapImagesFolderOf(database->parent_path()));
    // Opening does not wait for this sweep; CloseWorld does, before it closes the connection.
    sweeper_->SweepInBackground();
    // Stamped after the database has opened, so a failed open leaves the old date. The same value
    // is stored and returned.
    world->LastOpenedOn = json::DateTime::UtcNow();
    storage::Complete(worlds_->BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
        return worlds_->UpdateLastOpenedOn(work, world->Id, *world->LastOpenedOn);
    });
    // The flag is not taken from the row; the database was found above.
    world->IsMissing = false;
    return world;
}

// The order matters: the background sweep must end before another starts, and the last sweep needs
// the database still open. Callers do not check first whether a world is open.
void WorldService::CloseWorld() const {
    sweeper_->WaitForBackgroundSweep();
    sweeper_->Sweep();
    manager_->Close();
}

// Works in three steps: rename the folder, delete the row, remove the renamed folder. If the
// rename fails, folder and row both stay; if the removal fails, the world is gone from the library
// and its residue waits for CleanupDeletedWorlds.
wire::FunctionResult WorldService::DeleteWorld(std::int32_t id) const {
    wire::FunctionResult result;
    std::optional<wire::World> world =
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                          [&](storage::UnitOfWork& work) { return worlds_->GetById(work, id); });
    if (!world) {
        result.Message = "World not found";
        return result;
    }
    // Closes whichever world is open, even when it is not the one being deleted.
    CloseWorld();
    const fs::path folder = world->FolderPath.value_or(std::string());
    auto& pool = storage::ConnectionPool::Shared();
    pool.ClearAll();
    if (auto database = GetDbPath(folder)) {
        pool.WaitUntilReleased(*database, kReleaseWait);
        // Clears again after the wait, for connections handed back in the meantime; an open
        // database file can block the rename below.
        pool.ClearAll();
    }

    std::error_code missing;
    // A row without a folder path, or whose folder is already gone, skips the move and just loses
    // its row.
    if (!folder.empty() && fs::exists(fs::symlink_status(folder, missing))) {
        // The prefix lets the start-up cleanup recognize the folder, and the new identifier keeps
        // separate deletions apart.
        const fs::path residue = LibraryFolder() / (std::string(library::kDeletedPrefix) + library::NewIdentifier());
        try {
            fs::rename(folder, residue);
        } catch (const std::exception& error) {
            log_->Error(kSource, "Failed to move world folder for deletion: '" + folder.string() + "'", error);
            result.Message = "Unable to delete world \u2014 a file may be in use.";
            // Returning here leaves the row in place, so the world stays listed and the deletion
            // can be tried again.
            return result;
        }
        result.Success = storage::Complete(worlds_->BeginWork(storage::WorkKind::Write),
                                           [&](storage::UnitOfWork& work) { return worlds_->Delete(work, id); });
        std::error_code removeError;
        // Failure here does not change Success, which reports whether the row was deleted.
        fs::remove_all(residue, removeError);
        if (removeError) {
            log_->Warn(kSource, "World deleted but residue folder remains and will be retried on next launch: '" +
                                    residue.string() + "' (" + removeError.message() + ")");
        }
    } else {
        result.Success = storage::Complete(worlds_->BeginWork(storage::WorkKind::Write),
                                           [&](storage::UnitOfWork& work) { return worlds_->Delete(work, id); });
    }
    return result;
}

// Changes the name in the table and nothing on disk: the folder and project file keep theirs. The
// name is stored as given, without trimming.
wire::FunctionResult WorldService::UpdateWorldName(std::int32_t id, const std::optional<std::string>& name) const {
    wire::FunctionResult result;
    if (IsBlank(name)) {
        result.Message = "Name cannot be null or empty";
        return result;
    }
    result.Success = storage::Complete(worlds_->BeginWork(storage::WorkKind::Write),
                                       [&](storage::UnitOfWork& work) { return worlds_->UpdateName(work, id, *name); });
    return result;
}

// Residue is first collected and then handled, so that renames and removals do not disturb the
// directory iteration.
void WorldService::CleanupDeletedWorlds() const {
    // These three run before the library check, so they happen even when there is no library
    // folder.
    importer_.RemoveAbandonedExtractions();
    backups_.RemoveAbandonedTemporaries();
    RemoveAbandonedExportTemporaries();
    const fs::path libraryFolder = LibraryFolder();
    std::error_code error;
    if (!fs::is_directory(libraryFolder, error)) return;
    std::vector<fs::path> deleted;
    std::vector<fs::path> importing;
    std::vector<fs::path> notes;
    // An iteration error ends the loop quietly, and whatever was gathered up to then is still
    // handled.
    for (fs::directory_iterator it(libraryFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (!it->is_directory(kindError)) {
            if (name.ends_with(library::kResidueNoteSuffix)) notes.push_back(it->path());
            continue;
        }
        // Only names this system makes: a user's folder that merely starts like one is left alone.
        if (!library::IsResidueName(name)) continue;
        (name.starts_with(library::kDeletedPrefix) ? deleted : importing).push_back(it->path());
    }
    // The two kinds are kept apart until here so that folders with the deleted prefix are handled
    // before the other residue.
    deleted.insert(deleted.end(), importing.begin(), importing.end());
    for (const auto& residue : deleted) {
        // A folder that a live process (another window, a command-line run) still works in is its own.
        const auto owner = base::OwnerLock::TryTakeOver(residue);
        // The ownership lasts until the end of this round, covering both the restore and the
        // removal.
        if (!owner) continue;
        // This must come before remove_all: the residue may be the old copy of a world whose
        // replacement never arrived. A failed restore also skips the removal, so the folder is
        // kept for another start.
        if (RestoreReplacedWorld(residue)) continue;
        std::error_code removeError;
        fs::remove_all(residue, removeError);
        if (removeError) {
            log_->Warn(kSource,
                       "Could not delete residue folder '" + residue.string() + "' (" + removeError.message() + ")");
            continue;
        }
        // The note goes after its folder. While the folder exists the note may still be needed to
        // restore it, and a note left alone is picked up by the loop below.
        fs::remove(library::ResidueNotePath(residue), removeError);
    }
    // A note whose folder went: the replacement ended, or stopped before it moved anything aside.
    for (const auto& note : notes) {
        std::string folder = note.string();
        // A note's path is its folder's path plus the suffix, so cutting the suffix gives the
        // folder back.
        folder.resize(folder.size() - library::kResidueNoteSuffix.size());
        std::error_code ignored;
        // A note stays while its folder does, for instance when another process owns that folder
        // or its removal failed above.
        if (!library::IsResidueName(fs::path(folder).filename().string()) ||
            fs::exists(fs::symlink_status(folder, ignored))) {
            continue;
        }
        // A replacement about to move its world aside owns its note already.
        if (const auto owner = base::OwnerLock::TryTakeOver(note)) fs::remove(note, ignored);
    }
}

void WorldService::RemoveAbandonedExportTemporaries() const {
    // Exports are saved where the settings' export folder offers them first, or wherever the user last chose; what
    // an export killed in either left goes.
    settings_->RemoveAbandonedTemporariesOfLastExport();
    // A failure here becomes a warning, so that the cleanup goes on to the library folder.
    try {
        const auto folder = settings_->GetAppSettings().DefaultExportPath;
        if (folder && !folder->empty()) base::RemoveAbandonedTemporaries(*folder);
    } catch (const std::exception& failure) {
        log_->Warn(kSource, std::string("Could not look for unfinished exports (") + failure.what() + ")");
    }
}

bool WorldService::RestoreReplacedWorld(const fs::path& residue) const {
    const auto name = library::ReadResidueNote(residue);
    if (!name) return false;
    const fs::path world = LibraryFolder() / *name;
    std::error_code error;
    // With the name in use again there is nothing to put back, and false lets the caller delete
    // the residue.
    if (fs::exists(fs::symlink_status(world, error))) return false;
    // A replacement stopped between its two renames: the old world goes back under its name; the copy that was to
    // replace it is a ".importing-" folder and goes with the other residue.
    fs::rename(residue, world, error);
    if (error) {
        log_->Warn(kSource, "Could not restore the world folder '" + world.string() + "' from '" + residue.string() +
                                "' (" + error.message() + ")");
        // True tells the caller to keep its hands off the residue, not that the restore worked;
        // false would have the world deleted.
        return true;
    }
    // Removed after the rename: if the process stops in between, the note has no folder left and
    // the next cleanup clears it.
    fs::remove(library::ResidueNotePath(residue), error);
    return true;
}

void WorldService::SeedGuidebookWorld() const {
    std::span<const std::uint8_t> archive = resources::GuidebookWorldArchive();
    // An empty resource is passed on as no archive, so the seeder is not given one of zero bytes.
    if (archive.empty()) {
        seeder_.Seed(std::nullopt);
    } else {
        seeder_.Seed(archive);
    }
}

void WorldService::SeedGuidebookWorld(std::optional<std::span<const std::uint8_t>> archive) const {
    seeder_.Seed(archive);
}

std::string WorldService::GetBackupFileName(const std::optional<std::string>& worldName) {
    return library::WorldBackupWriter::GetBackupFileName(worldName);
}

wire::BackupResult WorldService::BackupWorld(std::int32_t id, const std::optional<std::string>& destination) const {
    return backups_.BackupWorld(id, destination);
}

wire::ImportResult WorldService::Import(const std::optional<std::string>& path, std::optional<bool> choice) const {
    return importer_.Import(path, choice);
}

wire::World WorldService::ReplaceWorld(const fs::path& source, const fs::path& target, const std::string& name) const {
    return importer_.ReplaceWorld(source, target, name);
}

}  // namespace orv::app
