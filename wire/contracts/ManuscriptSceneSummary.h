// One scene of a parsed manuscript chapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Record.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MANUSCRIPT_SCENE_SUMMARY_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, WordCount)                                                        \
    FIELD(std::optional<std::string>, FirstLine)
ORV_JSON_RECORD(ManuscriptSceneSummary, "Orrinvale.Models.ManuscriptSceneSummary",
                ORV_WIRE_MANUSCRIPT_SCENE_SUMMARY_MEMBERS)

}  // namespace orv::wire
