// The writing statistics of a recent period.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/WritingStatsByDay.h"

namespace orv::wire {

// Returns the statistics as a list of day records with a flag beside it. HasAnyStats lets an empty
// list be told apart from having no statistics at all.
#define ORV_WIRE_WRITING_STATS_RESPONSE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<WritingStatsByDay>, Stats, "stats")                                      \
    NAMED(bool, HasAnyStats, "hasAnyStats")
ORV_WIRE_RECORD(WritingStatsResponse, "Orrinvale.Models.WritingStatsResponse", ORV_WIRE_WRITING_STATS_RESPONSE_MEMBERS)

}  // namespace orv::wire
