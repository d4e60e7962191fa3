// The per-file table counts and the SQLite hooks that keep them.
#include "storage/ChangeWatch.h"

// The pre-update hook rather than the update hook: SQLite reports every row changed through it, and while one is set
// it never empties a table wholesale (`DELETE FROM t` without WHERE would otherwise report no rows at all). The
// library the application links is built with it; its header declares it only on request.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace orv::storage {

// The watched tables of one database file. A table is watched from the first time a reader asks for its count;
// changes before that cannot matter to any value kept in memory.
class FileChanges {
public:
    std::shared_ptr<TableChanges> Find(std::string_view table) {
        std::lock_guard lock(mutex_);
        for (const auto& watched : tables_) {
            if (watched->Table == table) return watched;
        }
        return tables_.emplace_back(std::make_shared<TableChanges>(std::string(table)));
    }

    void Count(const char* table) noexcept {
        std::lock_guard lock(mutex_);
        for (const auto& watched : tables_) {
            if (std::strcmp(watched->Table.c_str(), table) == 0) watched->Count.fetch_add(1);
        }
    }

    void CountAll() noexcept {
        std::lock_guard lock(mutex_);
        for (const auto& watched : tables_) watched->Count.fetch_add(1);
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<TableChanges>> tables_;
};

namespace {

std::atomic<std::uint64_t> nextWatchId{1};

// One entry per file name as SQLite resolved it, alive while any connection to the file is.
std::shared_ptr<FileChanges> ChangesOf(sqlite3* db) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<FileChanges>, std::less<>> files;
    const char* name = sqlite3_db_filename(db, "main");
    // A temporary or in-memory database is private to its connection.
    if (!name || !*name) return std::make_shared<FileChanges>();
    std::lock_guard lock(mutex);
    for (auto it = files.begin(); it != files.end();) {
        it = it->second.expired() ? files.erase(it) : std::next(it);
    }
    auto& slot = files[name];
    auto changes = slot.lock();
    if (!changes) {
        changes = std::make_shared<FileChanges>();
        slot = changes;
    }
    return changes;
}

void OnRowChanging(void* file, sqlite3*, int, const char* database, const char* table, sqlite3_int64, sqlite3_int64) {
    // An attached database is another file, whose counts this connection does not keep; the application attaches
    // none.
    if (std::strcmp(database, "main") != 0) return;
    static_cast<FileChanges*>(file)->Count(table);
}

// Rollbacks are rare, so an undone transaction counts every watched table of the file rather than tracking which
// ones it touched.
void OnRollback(void* file) {
    static_cast<FileChanges*>(file)->CountAll();
}

}  // namespace

ChangeWatch::ChangeWatch(sqlite3* db) : db_(db), id_(nextWatchId.fetch_add(1)), file_(ChangesOf(db)) {
    sqlite3_preupdate_hook(db_, &OnRowChanging, file_.get());
    sqlite3_rollback_hook(db_, &OnRollback, file_.get());
}

ChangeWatch::~ChangeWatch() {
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    if (sqlite3_get_autocommit(db_) == 0) file_->CountAll();
}

std::uint64_t ChangeWatch::TableVersion(std::string_view table) {
    return file_->Find(table)->Count.load();
}

std::weak_ptr<const TableChanges> ChangeWatch::Table(std::string_view table) {
    return file_->Find(table);
}

}  // namespace orv::storage
