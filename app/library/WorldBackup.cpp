// Backups of a world into one ZIP archive, and imports from such an archive or from a project database file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <system_error>

#include "app/library/WorldArchive.h"
#include "app/library/WorldFolders.h"
#include "app/library/WorldService.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"

namespace orv::app {

namespace fs = std::filesystem;
using library::GetDbPath;

namespace {

// Writes a world's folder out as a ZIP and brings worlds into the library from a ZIP or a project
// file. Import finds the source folder, and ImportFromFolder then registers it in place, refuses
// it, reports a name conflict, replaces the old world or copies under a free name. A conflict
// takes two calls: the first returns HasConflict, the second passes the caller's choice.
// BackupWorld and Import turn standard exceptions into a logged failure result, while the steps
// they call let them through.
constexpr std::string_view kSource = "WorldService";
constexpr const char* kImportFailed = "Import failed.";
constexpr const char* kNotInOwnFolder =
    "This world file is not in a folder of its own. Move it into its own folder, then import it again.";

// Removes a temporary file or folder when the call ends, however it ends.
class RemoveOnExit {
public:
    RemoveOnExit() = default;
    explicit RemoveOnExit(fs::path path) : path_(std::move(path)) {}
    ~RemoveOnExit() {
        // Empty means no path was handed over, as in an import that extracts nothing.
        if (path_.empty()) return;
        std::error_code ignored;
        // A missing path is no error here, so the guard can be set before the file or folder is
        // made. The error code form keeps the destructor from throwing.
        fs::remove_all(path_, ignored);
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    void Reset(fs::path path) { path_ = std::move(path); }

private:
    fs::path path_;
};

bool Exists(const fs::path& path) {
    std::error_code error;
    // Looks at the entry itself, so a dangling link still occupies its name.
    return fs::exists(fs::symlink_status(path, error));
}

std::string LowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    // tolower is undefined for negative values other than EOF, hence the cast for bytes from 0x80
    // up.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The folder of the first project database in the tree: the root's own files first, then level by level.
std::optional<fs::path> FindWorldFolder(const fs::path& root) {
    std::deque<fs::path> level{root};
    while (!level.empty()) {
        const fs::path folder = level.front();
        level.pop_front();
        if (GetDbPath(folder)) return folder;
        std::vector<fs::path> children;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Links to folders are not followed, so a link back up the tree cannot make the search
            // run in circles.
            if (fs::is_directory(entry.symlink_status())) children.push_back(entry.path());
        }
        // Directory order is unspecified; sorting makes the choice repeatable when several folders
        // on one level hold a project.
        std::sort(children.begin(), children.end());
        level.insert(level.end(), children.begin(), children.end());
    }
    return std::nullopt;
}

// Compares text, so both paths must be normalized first. The slash test keeps /a/worlds2 from
// counting as inside /a/worlds, while /a/worlds/x does; the root already ends in its slash and
// needs its own case.
bool IsSameOrInside(const std::string& inner, const std::string& outer) {
    return inner == outer ||
           (inner.size() > outer.size() && inner.starts_with(outer) && (outer == "/" || inner[outer.size()] == '/'));
}

}  // namespace

std::string WorldService::GetBackupFileName(const std::optional<std::string>& worldName) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M", &local);
    return library::MakeSafeFileName(worldName) + "_" + stamp + ".zip";
}

wire::BackupResult WorldService::BackupWorld(std::int32_t id, const std::optional<std::string>& destination) const {
    wire::BackupResult result;
    // Failure is preset, so the early returns below need no text of their own.
    result.Message = "Backup failed.";
    std::optional<wire::World> world =
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                          [&](storage::UnitOfWork& work) { return worlds_->GetById(work, id); });
    if (!world || !destination || destination->empty()) return result;
    const fs::path folder = world->FolderPath.value_or(std::string());
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return result;

    // The archive is built in the temporary folder and copied out only when complete, so a failure
    // while packing leaves the chosen destination untouched.
    const fs::path temp = fs::temp_directory_path() / ("orrinvale-backup-" + library::NewIdentifier() + ".zip");
    RemoveOnExit removeTemp(temp);
    try {
        fs::path target = *destination;
        std::string extension = target.extension().string();
        // Only a name without an extension gets one: "atlas" becomes "atlas.zip", while
        // "atlas.bak" stays as given.
        if (extension.empty() || extension == ".") target = fs::path(*destination + ".zip");
        library::WriteWorldArchive(folder, temp);
        // A copy also works when the destination is on another filesystem, where a rename would
        // fail.
        fs::copy_file(temp, target, fs::copy_options::overwrite_existing);
        result.Success = true;
        result.Message = "Backup completed successfully.";
    } catch (const std::exception& failure) {
        log_->Error(kSource, "Failed to back up world", failure);
        result.Success = false;
        result.Message = "Backup failed.";
    }
    return result;
}

// Returns the message for a folder that cannot be taken as one world, or nothing when it may be
// copied. ImportFromFolder must deal with worlds directly in the library before calling this,
// because the test for paths below the library would refuse them too.
std::optional<std::string> WorldService::RefuseSourceFolder(const fs::path& source) const {
    const std::string sourcePath = library::NormalizedPath(source);
    const std::string libraryPath = library::NormalizedPath(LibraryFolder());
    // Copying any of these would copy the library, or the user's whole home, into the library.
    if (IsSameOrInside(libraryPath, sourcePath)) return kNotInOwnFolder;
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (IsSameOrInside(library::NormalizedPath(home), sourcePath)) return kNotInOwnFolder;
    }
    // A folder below the library that is not a world folder of its own (a residue or a world's sub-folder).
    if (IsSameOrInside(sourcePath, libraryPath)) return kNotInOwnFolder;
    // A folder that holds other worlds' folders is a collection of worlds, not one world.
    for (const auto& entry : fs::directory_iterator(source)) {
        if (fs::is_directory(entry.symlink_status()) && GetDbPath(entry.path())) return kNotInOwnFolder;
    }
    return std::nullopt;
}

void WorldService::ImportFromFolder(const fs::path& source, const std::optional<std::string>& path,
                                    std::optional<bool> choice, wire::ImportResult& result) const {
    const std::string name = library::GetWorldNameFromFolder(source);
    const std::string safe = library::MakeSafeFileName(name);
    const fs::path libraryFolder = LibraryFolder();
    fs::path target = libraryFolder / safe;

    const std::string sourcePath = library::NormalizedPath(source);
    const std::string libraryPath = library::NormalizedPath(libraryFolder);
    const std::string folderName = fs::path(sourcePath).filename().string();
    // Also clears the failure message that Import set beforehand.
    auto succeed = [&result](std::optional<wire::World> world) {
        result.Success = true;
        result.Message.reset();
        result.World = std::move(world);
    };

    // A direct child of the library is already in its place, so it is registered without a copy.
    // One with a leading dot goes on to RefuseSourceFolder, which turns it away as lying inside
    // the library.
    if (library::NormalizedPath(fs::path(sourcePath).parent_path()) == libraryPath && !folderName.starts_with('.')) {
        // Built from the library folder and the name, the same form in which the copies below are
        // registered, so the lookup by path can match.
        const fs::path registered = libraryFolder / folderName;
        if (auto existing = storage::Complete(
                worlds_->BeginWork(storage::WorkKind::Read),
                [&](storage::UnitOfWork& work) { return worlds_->GetByFolderPath(work, registered.string()); })) {
            succeed(std::move(existing));
            result.AlreadyInLibrary = true;
        } else {
            succeed(RegisterWorld(name, registered));
        }
        return;
    }
    if (auto refusal = RefuseSourceFolder(source)) {
        result.Message = *refusal;
        return;
    }
    // An empty name would make the target the library folder itself; the import ends with the
    // preset failure message.
    if (safe.empty()) return;
    if (Exists(target)) {
        if (!choice) {
            // A conflict counts as success without a world: nothing has been written, and the path
            // goes back for the second call.
            succeed(std::nullopt);
            result.HasConflict = true;
            result.ConflictName = name;
            result.FilePath = path;
            return;
        }
        // True replaces the world in the way; false keeps both and numbers the new one.
        if (*choice) {
            succeed(ReplaceWorld(source, target, name));
            return;
        }
        // With Atlas and Atlas_2 present, the copy goes to Atlas_3 and is registered as "Atlas
        // (3)".
        int n = 2;
        while (Exists(libraryFolder / (safe + "_" + std::to_string(n)))) ++n;
        target = libraryFolder / (safe + "_" + std::to_string(n));
        library::CopyDirectory(source, target);
        succeed(RegisterWorld(name + " (" + std::to_string(n) + ")", target));
        return;
    }
    library::CopyDirectory(source, target);
    succeed(RegisterWorld(name, target));
}

wire::ImportResult WorldService::Import(const std::optional<std::string>& path, std::optional<bool> choice) const {
    wire::ImportResult result;
    result.Message = kImportFailed;
    std::error_code error;
    if (!path || path->empty() || !fs::is_regular_file(*path, error)) return result;

    RemoveOnExit removeExtraction;
    try {
        const std::string extension = LowerExtension(*path);
        std::optional<fs::path> source;
        if (extension == ".zip") {
            const fs::path extraction = fs::temp_directory_path() / ("Orrinvale_Import_" + library::NewIdentifier());
            // Set before extraction starts, so a half-filled folder is removed as well.
            removeExtraction.Reset(extraction);
            // The safe extractor refuses escaping paths, links, devices and archives past its caps.
            exporting::zip::ExtractAll(exporting::zip::ZipReader::OpenFile(*path), extraction);
            source = FindWorldFolder(extraction);
        } else if (extension == ".orrinvale") {
            // Made absolute first, because a bare file name has an empty parent path.
            source = fs::absolute(*path).lexically_normal().parent_path();
        }
        // Another extension, or a ZIP without a project file, leaves no source and keeps the
        // preset failure.
        if (source) ImportFromFolder(*source, path, choice, result);
    } catch (const std::exception& failure) {
        log_->Error(kSource, "Failed to import world", failure);
        result.Success = false;
        result.World.reset();
        if (!result.Message) result.Message = kImportFailed;
    }
    return result;
}

// Swaps a fresh copy in for the world at target and returns its new record. The slow copying fills
// the staging folder first, so the old world stays untouched until only renames and database work
// remain.
wire::World WorldService::ReplaceWorld(const fs::path& source, const fs::path& target, const std::string& name) const {
    const fs::path libraryFolder = LibraryFolder();
    const fs::path staging = libraryFolder / (std::string(library::kImportingPrefix) + library::NewIdentifier());
    const fs::path residue = libraryFolder / (std::string(library::kDeletedPrefix) + library::NewIdentifier());
    bool movedAside = false;
    wire::World world;
    try {
        library::CopyDirectory(source, staging);
        // Comes before the renames, since an open database would go on using files that have moved
        // away.
        CloseWorld();
        fs::rename(target, residue);
        movedAside = true;
        fs::rename(staging, target);
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
            // The old record goes first, because RegisterWorld then records the same path for the
            // new world.
            if (auto old = worlds_->GetByFolderPath(work, target.string())) worlds_->Delete(work, old->Id);
        });
        world = RegisterWorld(name, target);
    } catch (...) {
        std::error_code ignored;
        // The old world is put back only when its name is free, which is the case when the second
        // rename failed.
        if (movedAside && !Exists(target)) fs::rename(residue, target, ignored);
        if (Exists(staging)) fs::remove_all(staging, ignored);
        throw;
    }
    std::error_code removeError;
    fs::remove_all(residue, removeError);
    // The new world is already in place and registered, so a failed removal is only logged.
    if (removeError) {
        log_->Warn(kSource, "World replaced but residue folder remains and will be retried on next launch: '" +
                                residue.string() + "' (" + removeError.message() + ")");
    }
    return world;
}

}  // namespace orv::app
