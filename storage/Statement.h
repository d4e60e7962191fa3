// A prepared SQLite statement with @name parameters and typed column reads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orv::storage {

class StatementCache;

// A value for a statement parameter; monostate is SQL NULL.
using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// A named parameter ("@chapterId") with its value, for callers that pass parameters as data.
struct DbParameter {
    std::string Name;
    DbValue Value;
};

class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) noexcept;
    // A statement that goes back to its connection's cache when done, rather than being finalized.
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::weak_ptr<StatementCache> home) noexcept;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binding by name; the name includes its "@". An unknown name is an error, so a typo cannot silently leave
    // a parameter NULL.
    Statement& Bind(std::string_view name, std::int32_t value);
    Statement& Bind(std::string_view name, std::int64_t value);
    Statement& Bind(std::string_view name, double value);
    Statement& Bind(std::string_view name, bool value);
    Statement& Bind(std::string_view name, std::string_view value);
    Statement& Bind(std::string_view name, const char* value);
    Statement& Bind(std::string_view name, const std::string& value);
    Statement& Bind(std::string_view name, std::nullptr_t);
    Statement& Bind(std::string_view name, const DbValue& value);
    template <class T>
    Statement& Bind(std::string_view name, const std::optional<T>& value) {
        return value ? Bind(name, *value) : Bind(name, nullptr);
    }
    // Text read in place instead of copied, for long texts: it must stay alive and unchanged until this statement
    // object is gone or the parameter is bound again.
    Statement& BindInPlace(std::string_view name, std::string_view value);
    Statement& BindInPlace(std::string_view name, const std::optional<std::string>& value) {
        return value ? BindInPlace(name, std::string_view(*value)) : Bind(name, nullptr);
    }
    // Binds the parameter only when the statement uses it; for parameter lists shared by several statements.
    bool BindIfPresent(std::string_view name, const DbValue& value);
    bool HasParameter(std::string_view name) const;

    // Advances to the next row; false when the statement is done. Every parameter must have been bound.
    bool Step();
    // Runs the statement to its end and returns the number of rows it changed.
    int ExecuteNonQuery();
    // Rewinds the statement for another run; bindings are kept.
    void Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    std::int32_t GetInt32(int column) const;
    std::int64_t GetInt64(int column) const;
    double GetDouble(int column) const;
    // Booleans are stored as 1 or 0; only 1 reads as true.
    bool GetBool(int column) const;
    std::string GetString(int column) const;
    // The column's UTF-8 bytes without a copy; valid until the next Step, Reset or read of the same column as
    // another type. NULL reads as empty.
    std::string_view GetTextView(int column) const;
    std::optional<std::string> GetOptionalString(int column) const;
    std::optional<std::int32_t> GetOptionalInt32(int column) const;
    std::optional<std::int64_t> GetOptionalInt64(int column) const;
    std::optional<double> GetOptionalDouble(int column) const;
    // The column's value in its stored type (blobs read as text).
    DbValue GetValue(int column) const;

private:
    int IndexOf(std::string_view name) const;
    // The index of a parameter that must exist.
    int RequireIndex(std::string_view name) const;
    void MarkBound(int index);
    Statement& BindText(std::string_view name, std::string_view value, bool copy);
    void Check(int rc) const;
    void CheckAllBound() const;
    void Dispose() noexcept;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<bool> bound_;
    bool started_ = false;
    std::weak_ptr<StatementCache> home_;
};

}  // namespace orv::storage
