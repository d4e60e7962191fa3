// Opening connections with the shared rules, running command texts, and transactions.
#include "storage/Connection.h"

#include <sqlite3.h>

#include <utility>

#include "storage/ChangeWatch.h"
#include "storage/ConnectionPool.h"
#include "storage/StatementCache.h"
#include "storage/StorageError.h"

namespace orv::storage {

void SqliteCloser::operator()(sqlite3* db) const noexcept {
    // close_v2 defers the close until any statement still alive is finalized, so the order of destruction of a
    // connection and its statements can never leave a dangling handle.
    sqlite3_close_v2(db);
}

namespace {

[[noreturn]] void ThrowFrom(sqlite3* db, int rc) {
    if (db) throw DatabaseError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    throw DatabaseError(rc, sqlite3_errstr(rc));
}

int FlagsFor(OpenMode mode) {
    switch (mode) {
        case OpenMode::ReadOnly:
            return SQLITE_OPEN_READONLY;
        case OpenMode::ReadWrite:
            return SQLITE_OPEN_READWRITE;
        case OpenMode::ReadWriteCreate:
            break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

// Compiles the first statement of [begin, end); null when that part holds only white space or a comment. tail
// receives where the rest of the text starts.
sqlite3_stmt* CompileFirst(sqlite3* db, const char* begin, const char* end, const char** tail) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, begin, static_cast<int>(end - begin), &raw, tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        ThrowFrom(db, rc);
    }
    return raw;
}

}  // namespace

Connection Connection::Open(const std::filesystem::path& path, OpenMode mode) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, FlagsFor(mode), nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) ThrowFrom(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    Connection connection(OpenHandle{std::move(db), std::make_shared<StatementCache>(), nullptr}, path);
    // Deletes rely on the schema's cascades, so enforcement comes before any other statement.
    connection.Execute("PRAGMA foreign_keys=ON;");
    sqlite3_busy_timeout(raw, static_cast<int>(kBusyTimeout.count()));
    return connection;
}

Connection::Connection(OpenHandle handle, std::filesystem::path path)
    : db_(std::move(handle.Db)),
      statements_(std::move(handle.Statements)),
      watch_(std::move(handle.Watch)),
      path_(std::move(path)) {
    if (!statements_) statements_ = std::make_shared<StatementCache>();
    if (!watch_) watch_ = std::make_shared<ChangeWatch>(db_.get());
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::move(other.db_)),
      statements_(std::move(other.statements_)),
      watch_(std::move(other.watch_)),
      path_(std::move(other.path_)),
      pool_(std::exchange(other.pool_, nullptr)),
      poolKey_(std::move(other.poolKey_)),
      poolGeneration_(other.poolGeneration_) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Connection discarded(std::move(*this));
        db_ = std::move(other.db_);
        statements_ = std::move(other.statements_);
        watch_ = std::move(other.watch_);
        path_ = std::move(other.path_);
        pool_ = std::exchange(other.pool_, nullptr);
        poolKey_ = std::move(other.poolKey_);
        poolGeneration_ = other.poolGeneration_;
    }
    return *this;
}

Connection::~Connection() {
    if (pool_ && db_) pool_->Return(poolKey_, poolGeneration_, Release());
}

OpenHandle Connection::Release() noexcept {
    return OpenHandle{std::move(db_), std::move(statements_), std::move(watch_)};
}

Statement Connection::Prepare(std::string_view sql) {
    if (!db_) throw InvalidOperationError("The connection is closed");
    if (sqlite3_stmt* cached = statements_->Take(sql)) return Statement(db_.get(), cached, statements_);
    const char* tail = nullptr;
    sqlite3_stmt* stmt = CompileFirst(db_.get(), sql.data(), sql.data() + sql.size(), &tail);
    if (!stmt) throw InvalidOperationError("The command text holds no statement");
    Statement statement(db_.get(), stmt, statements_);
    // A second statement would otherwise be dropped without a word; command texts of several statements go
    // through Execute or ExecuteScalar.
    const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        throw InvalidOperationError("Prepare takes one statement; use Execute for a command text of several");
    }
    return statement;
}

namespace {

// Runs each statement of a command text in turn; calls onRow for every row any of them returns.
template <class OnRow>
void RunText(sqlite3* db, std::string_view sql, std::span<const DbParameter> parameters, OnRow onRow) {
    const char* next = sql.data();
    const char* end = sql.data() + sql.size();
    while (next < end) {
        sqlite3_stmt* raw = CompileFirst(db, next, end, &next);
        if (!raw) continue;  // white space or a comment
        Statement statement(db, raw);
        for (const auto& parameter : parameters) statement.BindIfPresent(parameter.Name, parameter.Value);
        while (statement.Step()) onRow(statement);
    }
}

}  // namespace

void Connection::Execute(std::string_view sql, std::span<const DbParameter> parameters) {
    if (!db_) throw InvalidOperationError("The connection is closed");
    RunText(db_.get(), sql, parameters, [](Statement&) {});
}

DbValue Connection::ExecuteScalar(std::string_view sql, std::span<const DbParameter> parameters) {
    if (!db_) throw InvalidOperationError("The connection is closed");
    DbValue result;
    bool found = false;
    RunText(db_.get(), sql, parameters, [&](Statement& row) {
        if (found || row.ColumnCount() == 0) return;
        found = true;
        result = row.GetValue(0);
    });
    return result;
}

std::int64_t Connection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_.get());
}

int Connection::Changes() const {
    return sqlite3_changes(db_.get());
}

bool Connection::InTransaction() const {
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

Transaction::Transaction(Connection& connection, TransactionKind kind) : connection_(connection) {
    // Prepared rather than executed as text, so the connection's statement cache keeps them: every command runs them.
    connection_.Prepare(kind == TransactionKind::Immediate ? "BEGIN IMMEDIATE;" : "BEGIN DEFERRED;").ExecuteNonQuery();
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        Rollback();
    } catch (...) {
        // A failed rollback leaves SQLite to roll back when the connection closes; the pool never lends a
        // connection that is still inside a transaction.
    }
}

void Transaction::Commit() {
    if (!active_) throw InvalidOperationError("The transaction has already completed");
    connection_.Prepare("COMMIT;").ExecuteNonQuery();
    active_ = false;
}

void Transaction::Rollback() {
    if (!active_) throw InvalidOperationError("The transaction has already completed");
    active_ = false;
    // SQLite may already have rolled back on its own (e.g. after SQLITE_FULL); a second ROLLBACK would fail.
    if (connection_.InTransaction()) connection_.Prepare("ROLLBACK;").ExecuteNonQuery();
}

void RequireTransaction(const Connection& connection, const Transaction& transaction) {
    if (!transaction.IsActiveOn(connection)) {
        throw InvalidOperationError("The operation needs the caller's open transaction on the same connection");
    }
}

}  // namespace orv::storage
