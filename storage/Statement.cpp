// Prepared statements: binding by name, stepping, typed reads.
#include "storage/Statement.h"

#include <sqlite3.h>

#include <utility>

#include "storage/StatementCache.h"
#include "storage/StorageError.h"

namespace orv::storage {

// SQLite numbers parameters from 1, so the flags hold one extra slot and slot 0 stays unused: two
// parameters give three flags.
Statement::Statement(sqlite3* db, sqlite3_stmt* stmt) noexcept
    : db_(db), stmt_(stmt), bound_(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)) + 1, false) {}

// The cache is held weakly, so a statement that outlives its connection does not keep the cache
// alive.
Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, std::weak_ptr<StatementCache> home) noexcept
    : Statement(db, stmt) {
    home_ = std::move(home);
}

// The source is left without a statement, so its destructor gives nothing back and a Step on it
// throws.
Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      bound_(std::move(other.bound_)),
      started_(other.started_),
      home_(std::move(other.home_)) {}

// The statement held so far is disposed of first, or it would leak; the self-check keeps an object
// from disposing of its own.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        Dispose();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        bound_ = std::move(other.bound_);
        started_ = other.started_;
        home_ = std::move(other.home_);
    }
    return *this;
}

Statement::~Statement() {
    Dispose();
}

// Clearing stmt_ first makes a second call do nothing, so a statement is handed back or finalized
// once.
void Statement::Dispose() noexcept {
    sqlite3_stmt* stmt = std::exchange(stmt_, nullptr);
    if (!stmt) return;
    // A statement whose connection is gone is finalized; the handle it belonged to closes once it is.
    if (const auto home = home_.lock()) {
        home->Give(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

// Reads the connection's last error, so it must directly follow the call that returned rc, before
// another call replaces the message.
void Statement::Check(int rc) const {
    if (rc != SQLITE_OK) throw DatabaseError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

// SQLite needs a terminated string, which a view does not promise, hence the copy. The name
// includes its prefix, as in "@id"; 0 means there is no such parameter.
int Statement::IndexOf(std::string_view name) const {
    const std::string text(name);
    return sqlite3_bind_parameter_index(stmt_, text.c_str());
}

bool Statement::HasParameter(std::string_view name) const {
    return IndexOf(name) > 0;
}

int Statement::RequireIndex(std::string_view name) const {
    const int index = IndexOf(name);
    if (index <= 0) throw InvalidOperationError("The statement has no parameter " + std::string(name));
    return index;
}

void Statement::MarkBound(int index) {
    bound_[static_cast<std::size_t>(index)] = true;
}

// The flag is set only after SQLite has accepted the value, so a failed bind never marks its
// parameter; the other binders keep this order.
Statement& Statement::Bind(std::string_view name, std::int64_t value) {
    const int index = RequireIndex(name);
    Check(sqlite3_bind_int64(stmt_, index, value));
    MarkBound(index);
    return *this;
}

Statement& Statement::Bind(std::string_view name, std::int32_t value) {
    return Bind(name, static_cast<std::int64_t>(value));
}

// Stored as 1 or 0, which is what GetBool compares against.
Statement& Statement::Bind(std::string_view name, bool value) {
    return Bind(name, static_cast<std::int64_t>(value ? 1 : 0));
}

Statement& Statement::Bind(std::string_view name, double value) {
    const int index = RequireIndex(name);
    Check(sqlite3_bind_double(stmt_, index, value));
    MarkBound(index);
    return *this;
}

// With copy, SQLite takes its own copy of the bytes. Without it, SQLite keeps the caller's
// pointer, so the text must stay alive and unchanged until the parameter is bound again or the
// statement is finished with.
Statement& Statement::BindText(std::string_view name, std::string_view value, bool copy) {
    const int index = RequireIndex(name);
    Check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), copy ? SQLITE_TRANSIENT : SQLITE_STATIC,
                              SQLITE_UTF8));
    MarkBound(index);
    return *this;
}

Statement& Statement::Bind(std::string_view name, std::string_view value) {
    return BindText(name, value, true);
}

Statement& Statement::BindInPlace(std::string_view name, std::string_view value) {
    return BindText(name, value, false);
}

// Without this overload a literal would convert to bool and be stored as 1. A null pointer binds
// NULL, since a view cannot be built from it.
Statement& Statement::Bind(std::string_view name, const char* value) {
    return value ? Bind(name, std::string_view(value)) : Bind(name, nullptr);
}

Statement& Statement::Bind(std::string_view name, const std::string& value) {
    return Bind(name, std::string_view(value));
}

// An explicit NULL counts as bound, unlike a parameter that was never given a value.
Statement& Statement::Bind(std::string_view name, std::nullptr_t) {
    const int index = RequireIndex(name);
    Check(sqlite3_bind_null(stmt_, index));
    MarkBound(index);
    return *this;
}

// Picks the overload by the type the value holds, so each alternative of DbValue needs a matching
// Bind.
Statement& Statement::Bind(std::string_view name, const DbValue& value) {
    return std::visit(
        [&](const auto& v) -> Statement& {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return Bind(name, nullptr);
            } else {
                return Bind(name, v);
            }
        },
        value);
}

// Lets one parameter list serve several statements, each taking only what it names.
bool Statement::BindIfPresent(std::string_view name, const DbValue& value) {
    if (!HasParameter(name)) return false;
    Bind(name, value);
    return true;
}

// SQLite would silently run an unbound parameter as NULL; this turns it into an error that lists
// them all. A nameless one appears by number, such as "?2".
void Statement::CheckAllBound() const {
    std::string missing;
    for (std::size_t i = 1; i < bound_.size(); ++i) {
        if (bound_[i]) continue;
        const char* name = sqlite3_bind_parameter_name(stmt_, static_cast<int>(i));
        if (!missing.empty()) missing += ", ";
        missing += name ? name : "?" + std::to_string(i);
    }
    if (!missing.empty()) throw InvalidOperationError("Must add values for the following parameters: " + missing);
}

bool Statement::Step() {
    if (!stmt_) throw InvalidOperationError("The statement has been released");
    // Checked once per run, at the first step, not for each row.
    if (!started_) {
        CheckAllBound();
        started_ = true;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The error of a failed step is reported by the connection; reset clears it from the statement.
    const int code = sqlite3_extended_errcode(db_);
    // Copied because the text belongs to the connection and the reset below may replace it.
    std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    started_ = false;
    throw DatabaseError(code, message);
}

// Steps past any rows so that the statement runs to its end. The count is that of the connection's
// latest INSERT, UPDATE or DELETE, so it means nothing after a statement of another kind.
int Statement::ExecuteNonQuery() {
    while (Step()) {
    }
    return sqlite3_changes(db_);
}

// Bound values and their flags survive, so a rerun needs only the parameters that differ; the
// check for unbound ones runs again.
void Statement::Reset() {
    sqlite3_reset(stmt_);
    started_ = false;
}

int Statement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

// Ask before reading the value: a getter that converts the column leaves its type undefined.
bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::GetInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

// Ids and counts are 32-bit in every record; wider values are narrowed as the records expect.
std::int32_t Statement::GetInt32(int column) const {
    return static_cast<std::int32_t>(GetInt64(column));
}

// NULL reads as 0.0, as it reads as 0 in GetInt64; the optional getters tell the two apart.
double Statement::GetDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

// Only 1 is true; NULL, 0 and other numbers such as 2 are false.
bool Statement::GetBool(int column) const {
    return !IsNull(column) && GetInt64(column) == 1;
}

std::string Statement::GetString(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size. Using it keeps embedded zero bytes.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// The view points into SQLite's memory and ends with the next Step, Reset or release of the
// statement; GetString gives a copy that lasts.
std::string_view Statement::GetTextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// Keeps NULL apart from empty text, which GetString alone would merge.
std::optional<std::string> Statement::GetOptionalString(int column) const {
    if (IsNull(column)) return std::nullopt;
    return GetString(column);
}

std::optional<std::int32_t> Statement::GetOptionalInt32(int column) const {
    if (IsNull(column)) return std::nullopt;
    return GetInt32(column);
}

std::optional<std::int64_t> Statement::GetOptionalInt64(int column) const {
    if (IsNull(column)) return std::nullopt;
    return GetInt64(column);
}

std::optional<double> Statement::GetOptionalDouble(int column) const {
    if (IsNull(column)) return std::nullopt;
    return GetDouble(column);
}

// Follows the type of the stored value, not the declared column type, so one column may give
// different alternatives from row to row.
DbValue Statement::GetValue(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_INTEGER:
            return GetInt64(column);
        case SQLITE_FLOAT:
            return GetDouble(column);
        // Covers text and blobs; a blob's bytes come back as a string.
        default:
            return GetString(column);
    }
}

}  // namespace orv::storage
