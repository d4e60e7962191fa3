// The chapter that a create call stored and, for a chapter of scenes, its first scene.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/Chapter.h"
#include "wire/records/Scene.h"

namespace orv::wire {

#define ORV_WIRE_CREATE_CHAPTER_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<orv::wire::Chapter>, Chapter)                                  \
    FIELD(std::optional<orv::wire::Scene>, Scene)
ORV_WIRE_RECORD(CreateChapterResult, "Orrinvale.Models.CreateChapterResult", ORV_WIRE_CREATE_CHAPTER_RESULT_MEMBERS)

}  // namespace orv::wire
