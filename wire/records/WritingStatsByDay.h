// The writing done in one world on one day.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one day's totals as one member list that pairs a date with a world id. The three
// totals are 64-bit, so they can pass the 32-bit limit of 2,147,483,647, and signed, so
// NetWordsWritten can go below zero.
#define ORV_WIRE_WRITING_STATS_BY_DAY_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                           \
    FIELD(DateTime, Date)                                                             \
    FIELD(std::int32_t, WorldId)                                                      \
    FIELD(std::int64_t, TotalSeconds)                                                 \
    FIELD(std::int64_t, WordsWritten)                                                 \
    FIELD(std::int64_t, NetWordsWritten)                                              \
    FIELD(DateTime, CreatedOn)                                                        \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Date has the same type as CreatedOn, so the type alone does not limit it to a whole day.
ORV_WIRE_RECORD(WritingStatsByDay, "Orrinvale.DataAccess.SQLite.WritingStatsByDay",
                ORV_WIRE_WRITING_STATS_BY_DAY_MEMBERS)

}  // namespace orv::wire
