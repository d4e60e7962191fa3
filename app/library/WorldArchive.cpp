// The backup archive of a world folder, with the project database copied through SQLite's online backup.
#include "app/library/WorldArchive.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/library/WorldFolders.h"
#include "base/TempPath.h"
#include "export/zip/ZipWriter.h"
#include "storage/Connection.h"

namespace orv::app::library {

namespace fs = std::filesystem;

namespace {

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

    void Add(const fs::path& folder, const std::string& prefix) {
        const auto entries = SortedEntries(folder);
        bool empty = true;
        for (const auto& entry : entries) {
            const fs::file_status status = entry.symlink_status();
            const std::string name = prefix + entry.path().filename().string();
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
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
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

void WriteWorldArchive(const fs::path& worldFolder, const fs::path& destination) {
    // The database snapshot lives in the system's temporary folder as long as the archive needs it.
    const base::TempPath scratch("orrinvale-snapshot-");
    exporting::zip::ZipFileWriter writer(destination);
    ArchiveWalk walk{writer, {}, {}};
    if (auto database = GetDbPath(worldFolder)) {
        walk.database = *database;
        walk.snapshot = scratch.Path() / database->filename();
        SnapshotDatabase(*database, walk.snapshot);
    }
    walk.Add(worldFolder, "");
    // The writer reads the files now, while the snapshot still exists.
    writer.Commit();
}

}  // namespace orv::app::library
