// An open SQLite connection with the rules every store relies on (foreign keys, busy timeout), and its
// transactions.
//
//   auto connection = OpenConnection(path);      // pooled, one per store operation (ConnectionPool.h)
//   Transaction transaction(connection);         // BEGIN IMMEDIATE; rolled back unless committed
//   auto insert = connection.Prepare("INSERT INTO scene (name, chapter_id) VALUES (@name, @chapterId);");
//   insert.Bind("@name", name).Bind("@chapterId", chapterId).ExecuteNonQuery();
//   const auto id = static_cast<std::int32_t>(connection.LastInsertRowId());
//   transaction.Commit();
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "storage/Statement.h"

namespace orv::storage {

class ChangeWatch;
class ConnectionPool;
class StatementCache;

enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

// How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
inline constexpr std::chrono::milliseconds kBusyTimeout{5000};

struct SqliteCloser {
    void operator()(sqlite3* db) const noexcept;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// An open handle with the statements compiled on it and the watch on its changes; they travel together through
// the pool, and the handle is declared first so that it closes last.
struct OpenHandle {
    SqliteHandle Db;
    std::shared_ptr<StatementCache> Statements;
    std::shared_ptr<ChangeWatch> Watch;
};

class Connection {
public:
    // Opens a connection of its own, outside any pool. The path is handed to SQLite as a file name, never as a URI.
    static Connection Open(const std::filesystem::path& path, OpenMode mode = OpenMode::ReadWriteCreate);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // A pooled connection goes back to its pool when it is clean; otherwise the handle is closed.
    ~Connection();

    Statement Prepare(std::string_view sql);
    // Runs every statement of the text in order. Each statement takes the parameters it names from the list;
    // parameters a statement does not name are left out for it.
    void Execute(std::string_view sql, std::span<const DbParameter> parameters = {});
    // Runs the text and gives the first column of the first row that any of its statements returned
    // (e.g. "INSERT ...; SELECT last_insert_rowid();").
    DbValue ExecuteScalar(std::string_view sql, std::span<const DbParameter> parameters = {});

    std::int64_t LastInsertRowId() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    int Changes() const;
    bool InTransaction() const;
    const std::filesystem::path& Path() const { return path_; }
    sqlite3* Handle() const { return db_.get(); }
    // What this process has changed in the file, for values kept in memory between commands.
    ChangeWatch& Watch() const { return *watch_; }

private:
    friend class ConnectionPool;
    Connection(OpenHandle handle, std::filesystem::path path);
    OpenHandle Release() noexcept;

    SqliteHandle db_;
    std::shared_ptr<StatementCache> statements_;
    std::shared_ptr<ChangeWatch> watch_;
    std::filesystem::path path_;
    // Set for connections lent by a pool; the pool outlives every connection it lends.
    ConnectionPool* pool_ = nullptr;
    std::string poolKey_;
    std::uint64_t poolGeneration_ = 0;
};

enum class TransactionKind { Deferred, Immediate };

// A transaction on one connection. Writers begin IMMEDIATE so that two writers fail or wait at the start rather
// than deadlocking on a lock upgrade. A transaction that is neither committed nor rolled back rolls back when it
// goes out of scope, so an exception undoes everything it holds.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionKind kind = TransactionKind::Immediate);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void Commit();
    void Rollback();
    bool IsActive() const { return active_; }
    // Open and begun on this very connection, so work done on the connection lands inside it.
    bool IsActiveOn(const Connection& connection) const { return active_ && &connection_ == &connection; }
    Connection& GetConnection() const { return connection_; }

private:
    Connection& connection_;
    bool active_ = false;
};

// Operations that join a caller's transaction refuse one that is finished or belongs to another connection, so
// their writes can never land outside it.
void RequireTransaction(const Connection& connection, const Transaction& transaction);

}  // namespace orv::storage
