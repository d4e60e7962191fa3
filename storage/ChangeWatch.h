// Counts the rows this process changes in a database file, per table, so that a value kept in memory can tell
// whether a table it was read from may have changed since.
//
//   const auto seen = work.GetConnection().Watch().TableVersion("scene_snapshot");   // inside a write unit
//   ... read ...                                                                     // keep (seen, value)
//   later, in any unit on the same file: TableVersion("scene_snapshot") == seen means no row of that table was
//   inserted, updated or deleted by this process since, and no transaction of this process that had was undone.
//
// Changes by other processes are not counted: `PRAGMA data_version` on a connection tells those apart. Schema
// changes report no rows and `ROLLBACK TO` a savepoint reports no rollback, so a watched table is never rebuilt,
// nor written under a savepoint, while values read from it are kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace orv::storage {

// The count of one watched table of one file, shared by every connection of the process to that file.
struct TableChanges {
    explicit TableChanges(std::string table) : Table(std::move(table)) {}
    const std::string Table;
    std::atomic<std::uint64_t> Count{0};
};

class FileChanges;

// Installed on each connection when it opens; travels with the handle through the pool.
class ChangeWatch {
public:
    explicit ChangeWatch(sqlite3* db);
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;
    // Removes the hooks; a transaction still open here is about to be undone, so the file's tables count once more.
    ~ChangeWatch();

    // Unique in the process and never reused, so a value kept for one connection cannot be taken for another's.
    std::uint64_t Id() const { return id_; }
    // The table's count now. A reader that takes it before reading, inside a write transaction, knows every
    // other writer of the process has finished: it has committed or has been rolled back and counted again.
    std::uint64_t TableVersion(std::string_view table);
    // The same count, held weakly, for a value kept outside any connection; it expires when the last connection
    // to the file closes, after which nobody would count a change.
    std::weak_ptr<const TableChanges> Table(std::string_view table);

private:
    sqlite3* db_;
    std::uint64_t id_;
    std::shared_ptr<FileChanges> file_;
};

}  // namespace orv::storage
