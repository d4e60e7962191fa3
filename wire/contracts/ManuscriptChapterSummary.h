// One chapter or part of a parsed manuscript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/ManuscriptSceneSummary.h"

namespace orv::wire {

// Describes the middle level of the parse tree, between ManuscriptParseResult and
// ManuscriptSceneSummary. SceneCount is a number of its own next to the Scenes list, and nothing
// in this member list ties them together: code that adds a third scene must also raise the count
// from 2 to 3.
#define ORV_WIRE_MANUSCRIPT_CHAPTER_SUMMARY_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Title)                                                \
    FIELD(bool, IsPart)                                                                     \
    FIELD(std::int32_t, SceneCount)                                                         \
    FIELD(std::int32_t, WordCount)                                                          \
    FIELD(List<ManuscriptSceneSummary>, Scenes)
ORV_WIRE_RECORD(ManuscriptChapterSummary, "Orrinvale.Models.ManuscriptChapterSummary",
                ORV_WIRE_MANUSCRIPT_CHAPTER_SUMMARY_MEMBERS)

}  // namespace orv::wire
