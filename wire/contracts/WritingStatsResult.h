// The outcome of adding writing time and words to today's statistics, with the goals reached.
#pragma once

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_WRITING_STATS_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                                   \
    NAMED(bool, TimeGoalReached, "timeGoalReached")                                   \
    NAMED(bool, WordsGoalReached, "wordsGoalReached")                                 \
    NAMED(bool, NetWordsGoalReached, "netWordsGoalReached")
ORV_WIRE_RECORD(WritingStatsResult, "Orrinvale.Models.WritingStatsResult", ORV_WIRE_WRITING_STATS_RESULT_MEMBERS)

}  // namespace orv::wire
