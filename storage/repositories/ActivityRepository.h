// Keeps the writing statistics per day and world in the application database: the rows of `writing_stats_by_day`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "wire/records/WritingStatsByDay.h"

namespace orv::storage {

// The day's totals over all worlds.
struct WritingStatsTotals {
    std::int64_t TotalSeconds = 0;
    std::int64_t WordsWritten = 0;
    std::int64_t NetWordsWritten = 0;
};

// Adds without wrapping: a total that would pass the 64-bit range stays at its end.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

// Days are keyed by text (local midnight with its offset), so every lookup compares that text exactly.
class ActivityRepository {
public:
    explicit ActivityRepository(std::filesystem::path settingsDatabasePath);

    UnitOfWork BeginWork(WorkKind kind) const;

    // Rows of all worlds whose day is not before the cutoff, oldest first. The cutoff is a calendar day
    // ("YYYY-MM-DD"); it is compared as a prefix so that a day's row is found whatever offset its key carries.
    std::vector<wire::WritingStatsByDay> GetStats(UnitOfWork& work, const std::string& cutoffDay) const;
    bool HasAny(UnitOfWork& work) const;
    // The row and the key text it was stored under.
    std::optional<wire::WritingStatsByDay> GetByDateAndWorldId(UnitOfWork& work, const std::string& dayKey,
                                                               std::int32_t worldId) const;
    // Summed here rather than by SQL's SUM, which fails on 64-bit overflow.
    WritingStatsTotals GetTotalsForDate(UnitOfWork& work, const std::string& dayKey) const;
    // Stores the row under the key text; updated_on stays NULL.
    wire::WritingStatsByDay Insert(UnitOfWork& work, const std::string& dayKey, wire::WritingStatsByDay row) const;
    bool UpdateWritingTime(UnitOfWork& work, std::int32_t id, std::int64_t totalSeconds) const;
    bool UpdateWordCount(UnitOfWork& work, std::int32_t id, std::int64_t wordsWritten,
                         std::int64_t netWordsWritten) const;

private:
    std::filesystem::path path_;
};

}  // namespace orv::storage
