// One scene of a parsed manuscript chapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes the lowest level of the parse tree, the element type of the Scenes list in
// ManuscriptChapterSummary. FirstLine is optional, so a scene without one differs from a scene
// whose line is empty.
#define ORV_WIRE_MANUSCRIPT_SCENE_SUMMARY_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, WordCount)                                                        \
    FIELD(std::optional<std::string>, FirstLine)
ORV_WIRE_RECORD(ManuscriptSceneSummary, "Orrinvale.Models.ManuscriptSceneSummary",
                ORV_WIRE_MANUSCRIPT_SCENE_SUMMARY_MEMBERS)

}  // namespace orv::wire
