// The backup archive of a world folder: files as they lie on disk, the open world's database through SQLite's backup.
#include "app/library/WorldArchive.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/library/WorldFolders.h"
#include "base/Errors.h"
#include "base/FileDescriptor.h"
#include "base/OwnerLock.h"
#include "export/zip/ZipWriter.h"
#include "storage/Connection.h"

namespace orv::app::library {

namespace fs = std::filesystem;

namespace {

// The consistent copy of the open world's database, made beside the archive's destination so that a backup needs
// room only where the user chose to put it; removed with its companions when the archive is done.
// The file is made empty and owned before SQLite fills it, so the start-up clean-up of another process never takes
// it for the leftover of a killed backup.
class SnapshotFile {
public:
    explicit SnapshotFile(const fs::path& destination) {
        fs::path folder = destination.parent_path();
        if (folder.empty()) folder = ".";
        path_ = folder / ("." + destination.filename().string().substr(0, 120) + "." + NewIdentifier() + ".snapshot");
        file_ = base::FileDescriptor(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file_.Valid()) {
            throw std::system_error(errno, std::generic_category(), "Cannot create " + path_.string());
        }
        try {
            base::OwnerLock::Own(file_, path_);
        } catch (...) {
            fs::remove(path_);
            throw;
        }
    }
    ~SnapshotFile() {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_.string() + suffix, ignored);
    }
    SnapshotFile(const SnapshotFile&) = delete;
    SnapshotFile& operator=(const SnapshotFile&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    base::FileDescriptor file_;
};

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries{fs::directory_iterator(folder), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

struct ArchiveWalk {
    exporting::zip::ZipWriter& writer;
    fs::path database;
    fs::path snapshot;

    bool IsDatabaseCompanion(const fs::path& file) const {
        if (database.empty()) return false;
        const std::string name = file.string();
        const std::string base = database.string();
        return name == base + "-wal" || name == base + "-shm" || name == base + "-journal";
    }

    bool IsSnapshotFile(const fs::path& file) const {
        return !snapshot.empty() && file.filename().string().starts_with(snapshot.filename().string());
    }

    void Add(const fs::path& folder, const std::string& prefix) {
        const auto entries = SortedEntries(folder);
        bool empty = true;
        for (const auto& entry : entries) {
            const fs::file_status status = entry.symlink_status();
            const std::string name = prefix + entry.path().filename().string();
            // A backup written into the world folder itself must not take in its own snapshot.
            if (IsSnapshotFile(entry.path())) continue;
            if (fs::is_regular_file(status)) {
                empty = false;
                if (entry.path() == database) {
                    writer.AddFile(name, snapshot);
                } else if (!IsDatabaseCompanion(entry.path())) {
                    writer.AddFile(name, entry.path());
                }
            } else if (fs::is_directory(status)) {
                empty = false;
                Add(entry.path(), name + "/");
            }
        }
        if (empty && !prefix.empty()) writer.AddFolder(prefix);
    }
};

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        throw base::IoError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
}

}  // namespace

void SnapshotDatabase(const fs::path& database, const fs::path& copy) {
    // A connection of its own, outside the pool: it must be closed again before the caller moves any file.
    storage::Connection source = storage::Connection::Open(database, storage::OpenMode::ReadWrite);
    bool wal = false;
    {
        auto mode = source.Prepare("PRAGMA journal_mode;");
        wal = mode.Step() && mode.GetString(0) == "wal";
    }
    storage::Connection target = storage::Connection::Open(copy, storage::OpenMode::ReadWriteCreate);
    sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr) Check(SQLITE_ERROR, target.Handle(), "Could not start the database copy");
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    Check(stepped, target.Handle(), "Could not copy the database");
    Check(finished, target.Handle(), "Could not finish the database copy");
    if (wal) target.Execute("PRAGMA journal_mode=WAL;");
}

void WriteWorldArchive(const fs::path& worldFolder, const fs::path& destination,
                       const std::optional<fs::path>& liveDatabase) {
    // The writer first: it refuses a destination whose folder is missing before any copy is made there.
    exporting::zip::ZipFileWriter writer(destination);
    std::optional<SnapshotFile> snapshot;
    ArchiveWalk walk{writer, {}, {}};
    if (liveDatabase) {
        snapshot.emplace(destination);
        walk.database = *liveDatabase;
        walk.snapshot = snapshot->Path();
        SnapshotDatabase(*liveDatabase, walk.snapshot);
    }
    walk.Add(worldFolder, "");
    // The writer reads the files now, while the snapshot still exists.
    writer.Commit();
}

}  // namespace orv::app::library
