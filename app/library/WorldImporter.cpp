// Imports of a world from a backup archive or from a project database file, always through a staging folder.
#include "app/library/WorldImporter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <system_error>
#include <vector>

#include "app/library/WorldFolders.h"
#include "app/library/WorldRegistration.h"
#include "base/AtomicFile.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"

namespace orv::app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSource = "WorldService";
constexpr const char* kImportFailed = "Import failed.";
constexpr std::string_view kExtractionPrefix = "Orrinvale_Import_";
constexpr const char* kNotInOwnFolder =
    "This world file is not in a folder of its own. Move it into its own folder, then import it again.";

// Removes a temporary file or folder when the call ends, however it ends.
class RemoveOnExit {
public:
    RemoveOnExit() = default;
    explicit RemoveOnExit(fs::path path) : path_(std::move(path)) {}
    ~RemoveOnExit() {
        if (path_.empty()) return;
        std::error_code ignored;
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
    return fs::exists(fs::symlink_status(path, error));
}

std::string LowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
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
            if (fs::is_directory(entry.symlink_status())) children.push_back(entry.path());
        }
        std::sort(children.begin(), children.end());
        level.insert(level.end(), children.begin(), children.end());
    }
    return std::nullopt;
}

bool IsExtractionName(std::string_view name) {
    if (!name.starts_with(kExtractionPrefix)) return false;
    const std::string_view rest = name.substr(kExtractionPrefix.size());
    return rest.size() == 32 && std::all_of(rest.begin(), rest.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
    return inner == outer ||
           (inner.size() > outer.size() && inner.starts_with(outer) && (outer == "/" || inner[outer.size()] == '/'));
}

}  // namespace

WorldImporter::WorldImporter(std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<Config> config,
                             std::shared_ptr<ILoggingService> log, std::function<void()> closeWorld)
    : worlds_(std::move(worlds)),
      config_(std::move(config)),
      log_(std::move(log)),
      closeWorld_(std::move(closeWorld)) {}

fs::path WorldImporter::LibraryFolder() const {
    return fs::path(config_->WorldsFolder);
}

base::OwnerLock WorldImporter::StageCopy(const fs::path& source, const fs::path& staging) const {
    base::OwnerLock owner = base::OwnerLock::CreateFolder(staging);
    CopyDirectory(source, staging);
    if (hooks_.Copied) hooks_.Copied(staging);
    VerifyCopy(source, staging);
    return owner;
}

// The copy takes its final name only when it is whole, so a copy that fails (a full disk, a path too long for the
// file system) leaves no half world that discovery would register. What a crash leaves is removed by the start-up
// clean-up, and never while this call still owns it.
void WorldImporter::CopyIntoLibrary(const fs::path& source, const fs::path& target) const {
    const fs::path staging = LibraryFolder() / (std::string(kImportingPrefix) + NewIdentifier());
    RemoveOnExit removeStaging(staging);
    const base::OwnerLock owner = StageCopy(source, staging);
    fs::rename(staging, target);
    removeStaging.Reset({});
}

std::optional<std::string> WorldImporter::RefuseSourceFolder(const fs::path& source) const {
    const std::string sourcePath = NormalizedPath(source);
    const std::string libraryPath = NormalizedPath(LibraryFolder());
    // Copying any of these would copy the library, or the user's whole home, into the library.
    if (IsSameOrInside(libraryPath, sourcePath)) return kNotInOwnFolder;
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (IsSameOrInside(NormalizedPath(home), sourcePath)) return kNotInOwnFolder;
    }
    // A folder below the library that is not a world folder of its own (a residue or a world's sub-folder).
    if (IsSameOrInside(sourcePath, libraryPath)) return kNotInOwnFolder;
    // A folder that holds other worlds' folders is a collection of worlds, not one world.
    for (const auto& entry : fs::directory_iterator(source)) {
        if (fs::is_directory(entry.symlink_status()) && GetDbPath(entry.path())) return kNotInOwnFolder;
    }
    return std::nullopt;
}

void WorldImporter::ImportFromFolder(const fs::path& source, const std::optional<std::string>& path,
                                     std::optional<bool> choice, wire::ImportResult& result) const {
    const std::string name = GetWorldNameFromFolder(source);
    const std::string safe = MakeSafeFileName(name);
    const fs::path libraryFolder = LibraryFolder();
    fs::path target = libraryFolder / safe;

    const std::string sourcePath = NormalizedPath(source);
    const std::string libraryPath = NormalizedPath(libraryFolder);
    const std::string folderName = fs::path(sourcePath).filename().string();
    auto succeed = [&result](std::optional<wire::World> world) {
        result.Success = true;
        result.Message.reset();
        result.World = std::move(world);
    };

    if (NormalizedPath(fs::path(sourcePath).parent_path()) == libraryPath && !folderName.starts_with('.')) {
        const fs::path registered = libraryFolder / folderName;
        if (auto existing = storage::Complete(
                worlds_->BeginWork(storage::WorkKind::Read),
                [&](storage::UnitOfWork& work) { return worlds_->GetByFolderPath(work, registered.string()); })) {
            succeed(std::move(existing));
            result.AlreadyInLibrary = true;
        } else {
            succeed(RegisterWorld(*worlds_, name, registered));
        }
        return;
    }
    if (auto refusal = RefuseSourceFolder(source)) {
        result.Message = *refusal;
        return;
    }
    if (safe.empty()) return;
    if (Exists(target)) {
        if (!choice) {
            succeed(std::nullopt);
            result.HasConflict = true;
            result.ConflictName = name;
            result.FilePath = path;
            return;
        }
        if (*choice) {
            succeed(ReplaceWorld(source, target, name));
            return;
        }
        int n = 2;
        while (Exists(libraryFolder / (safe + "_" + std::to_string(n)))) ++n;
        target = libraryFolder / (safe + "_" + std::to_string(n));
        CopyIntoLibrary(source, target);
        succeed(RegisterWorld(*worlds_, name + " (" + std::to_string(n) + ")", target));
        return;
    }
    CopyIntoLibrary(source, target);
    succeed(RegisterWorld(*worlds_, name, target));
}

wire::ImportResult WorldImporter::Import(const std::optional<std::string>& path, std::optional<bool> choice) const {
    wire::ImportResult result;
    result.Message = kImportFailed;
    std::error_code error;
    if (!path || path->empty() || !fs::is_regular_file(*path, error)) return result;

    // Declared before the removal, so the folder is removed while it is still owned.
    base::OwnerLock extractionOwner;
    RemoveOnExit removeExtraction;
    try {
        const std::string extension = LowerExtension(*path);
        std::optional<fs::path> source;
        if (extension == ".zip") {
            const fs::path extraction = fs::temp_directory_path() / (std::string(kExtractionPrefix) + NewIdentifier());
            extractionOwner = base::OwnerLock::CreateFolder(extraction);
            removeExtraction.Reset(extraction);
            // The safe extractor refuses escaping paths, links, devices and archives past its caps, and archives
            // that the temporary folder, or the library that receives the copy, has no room for.
            exporting::zip::ExtractLimits limits;
            limits.copiesGoTo = {LibraryFolder()};
            exporting::zip::ExtractAll(exporting::zip::ZipReader::OpenFile(*path), extraction, limits);
            source = FindWorldFolder(extraction);
        } else if (extension == ".orrinvale") {
            source = fs::absolute(*path).lexically_normal().parent_path();
        }
        if (source) ImportFromFolder(*source, path, choice, result);
    } catch (const std::exception& failure) {
        log_->Error(kSource, "Failed to import world", failure);
        result.Success = false;
        result.World.reset();
        if (!result.Message) result.Message = kImportFailed;
    }
    return result;
}

wire::World WorldImporter::ReplaceWorld(const fs::path& source, const fs::path& target, const std::string& name) const {
    const fs::path libraryFolder = LibraryFolder();
    const fs::path staging = libraryFolder / (std::string(kImportingPrefix) + NewIdentifier());
    const fs::path residue = libraryFolder / (std::string(kDeletedPrefix) + NewIdentifier());
    const fs::path note = ResidueNotePath(residue);
    bool movedAside = false;
    // The folders and the note stay owned until the swap is settled: another process's start-up must not take the
    // copy for residue, nor put the old world back while it is aside, nor drop the note before the world moves.
    base::OwnerLock stagingOwner;
    base::OwnerLock worldOwner;
    base::OwnerLock noteOwner;
    wire::World world;
    try {
        stagingOwner = StageCopy(source, staging);
        closeWorld_();
        worldOwner = base::OwnerLock::Hold(target);
        base::WriteFileAtomically(note, target.filename().string());
        noteOwner = base::OwnerLock::Hold(note);
        fs::rename(target, residue);
        movedAside = true;
        if (hooks_.BetweenRenames) hooks_.BetweenRenames();
        fs::rename(staging, target);
        storage::Complete(worlds_->BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
            if (auto old = worlds_->GetByFolderPath(work, target.string())) worlds_->Delete(work, old->Id);
        });
        world = RegisterWorld(*worlds_, name, target);
    } catch (...) {
        std::error_code ignored;
        if (movedAside && !Exists(target)) fs::rename(residue, target, ignored);
        if (Exists(staging)) fs::remove_all(staging, ignored);
        if (!Exists(residue)) fs::remove(note, ignored);
        throw;
    }
    std::error_code removeError;
    fs::remove_all(residue, removeError);
    if (removeError) {
        log_->Warn(kSource, "World replaced but residue folder remains and will be retried on next launch: '" +
                                residue.string() + "' (" + removeError.message() + ")");
    }
    std::error_code ignored;
    fs::remove(note, ignored);
    return world;
}

void WorldImporter::RemoveAbandonedExtractions() const {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return;
    for (fs::directory_iterator it(temporary, error), end; !error && it != end; it.increment(error)) {
        if (!IsExtractionName(it->path().filename().string())) continue;
        const auto owner = base::OwnerLock::TryTakeOver(it->path());
        if (!owner) continue;
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
            log_->Warn(kSource,
                       "Could not delete residue folder '" + it->path().string() + "' (" + removeError.message() + ")");
        }
    }
}

}  // namespace orv::app::library
