// The writing statistics rows of the application database.
#include "storage/repositories/ActivityRepository.h"

#include <limits>

#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Reads and writes the writing_stats_by_day rows, which are looked up by day and world. Each query
// runs on the connection of the unit of work passed in, so several calls can share one
// transaction. BeginWork opens such a unit on the stored path; nothing here commits, so writes
// last only once the caller commits. Full-row reads share this SELECT prefix and MapStats, and
// each adds its own WHERE clause.
constexpr const char* kColumns =
    "SELECT id, date, world_id, total_seconds, words_written, net_words_written, created_on, updated_on "
    "FROM writing_stats_by_day ";

// Reads columns by position, so the indexes must follow the order in kColumns: a column inserted
// in the middle there shifts each later index here. Needs a row that Step has just delivered.
wire::WritingStatsByDay MapStats(const Statement& row) {
    wire::WritingStatsByDay stats;
    stats.Id = row.GetInt32(0);
    stats.Date = ReadTimestamp(row.GetString(1));
    stats.WorldId = row.GetInt32(2);
    stats.TotalSeconds = row.GetInt64(3);
    stats.WordsWritten = row.GetInt64(4);
    stats.NetWordsWritten = row.GetInt64(5);
    stats.CreatedOn = ReadTimestamp(row.GetString(6));
    stats.UpdatedOn = ReadOptionalTimestamp(row, 7);
    return stats;
}

}  // namespace

// Adds without wrapping, clamping at the limits of the type.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells the
    // direction: maximum + 1 gives the maximum, minimum + (-1) the minimum.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

ActivityRepository::ActivityRepository(std::filesystem::path settingsDatabasePath)
    : path_(std::move(settingsDatabasePath)) {}

UnitOfWork ActivityRepository::BeginWork(WorkKind kind) const {
    // The qualifier is needed: inside the class, the plain name finds this one-argument member and
    // hides the namespace function.
    return storage::BeginWork(path_, kind);
}

std::vector<wire::WritingStatsByDay> ActivityRepository::GetStats(UnitOfWork& work,
                                                                  const std::string& cutoffDay) const {
    // Dates compare as text, so cutoffDay must have the same form as the stored keys. The cutoff
    // day itself is included.
    auto select = work.GetConnection().Prepare(std::string(kColumns) + "WHERE date >= @cutoffDate ORDER BY date;");
    select.Bind("@cutoffDate", cutoffDay);
    std::vector<wire::WritingStatsByDay> rows;
    while (select.Step()) rows.push_back(MapStats(select));
    return rows;
}

bool ActivityRepository::HasAny(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT EXISTS (SELECT 1 FROM writing_stats_by_day);");
    // EXISTS yields one row even for an empty table, so the answer is the column's 1 or 0, not
    // whether Step found a row.
    return select.Step() && select.GetBool(0);
}

std::optional<wire::WritingStatsByDay> ActivityRepository::GetByDateAndWorldId(UnitOfWork& work,
                                                                               const std::string& dayKey,
                                                                               std::int32_t worldId) const {
    auto select = work.GetConnection().Prepare(std::string(kColumns) + "WHERE date = @date AND world_id = @worldId;");
    select.Bind("@date", dayKey).Bind("@worldId", worldId);
    if (!select.Step()) return std::nullopt;
    return MapStats(select);
}

WritingStatsTotals ActivityRepository::GetTotalsForDate(UnitOfWork& work, const std::string& dayKey) const {
    auto select = work.GetConnection().Prepare(
        "SELECT total_seconds, words_written, net_words_written FROM writing_stats_by_day WHERE date = @date;");
    select.Bind("@date", dayKey);
    WritingStatsTotals totals;
    // Adds up the day's rows across worlds here rather than with SQL SUM, which fails on integer
    // overflow where SaturatingAdd clamps.
    while (select.Step()) {
        totals.TotalSeconds = SaturatingAdd(totals.TotalSeconds, select.GetInt64(0));
        totals.WordsWritten = SaturatingAdd(totals.WordsWritten, select.GetInt64(1));
        totals.NetWordsWritten = SaturatingAdd(totals.NetWordsWritten, select.GetInt64(2));
    }
    return totals;
}

// The stored day comes from dayKey; row.Date is not written. The returned row is the caller's copy
// with only Id filled in, not a fresh read.
wire::WritingStatsByDay ActivityRepository::Insert(UnitOfWork& work, const std::string& dayKey,
                                                   wire::WritingStatsByDay row) const {
    auto& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO writing_stats_by_day (date, world_id, total_seconds, words_written, net_words_written, "
        "created_on) VALUES (@date, @worldId, @totalSeconds, @wordsWritten, @netWordsWritten, @createdOn);");
    insert.Bind("@date", dayKey)
        .Bind("@worldId", row.WorldId)
        .Bind("@totalSeconds", row.TotalSeconds)
        .Bind("@wordsWritten", row.WordsWritten)
        .Bind("@netWordsWritten", row.NetWordsWritten)
        .Bind("@createdOn", ToTimestampText(row.CreatedOn));
    insert.ExecuteNonQuery();
    // The last row id belongs to the connection, so it must be read before another insert runs on
    // it.
    row.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return row;
}

// Replaces the stored total rather than adding to it, so callers pass the new sum. False means no
// row has this id; writing an unchanged value still counts as a change.
bool ActivityRepository::UpdateWritingTime(UnitOfWork& work, std::int32_t id, std::int64_t totalSeconds) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE writing_stats_by_day SET total_seconds = @totalSeconds, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@totalSeconds", totalSeconds).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Sets both counts and the update time in one statement, leaving total_seconds alone.
bool ActivityRepository::UpdateWordCount(UnitOfWork& work, std::int32_t id, std::int64_t wordsWritten,
                                         std::int64_t netWordsWritten) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE writing_stats_by_day SET words_written = @wordsWritten, net_words_written = @netWordsWritten, "
        "updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@wordsWritten", wordsWritten)
        .Bind("@netWordsWritten", netWordsWritten)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
