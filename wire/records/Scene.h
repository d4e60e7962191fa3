// A scene of a chapter, with the editor's rich text and cursor position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/SceneSnapshot.h"

namespace orv::wire {

// Describes a scene as one member list that nests its snapshots as whole records, so one value can
// carry the current text and the saved copies together. WordCountTarget is optional, which keeps
// no target apart from a target of 0.
#define ORV_WIRE_SCENE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                            \
    FIELD(std::optional<std::string>, Name)                            \
    FIELD(std::int32_t, ChapterId)                                     \
    FIELD(double, Position)                                            \
    FIELD(std::optional<std::string>, Content)                         \
    FIELD(std::int32_t, LastCursorPosition)                            \
    FIELD(std::optional<std::int32_t>, WordCountTarget)                \
    FIELD(List<SceneSnapshot>, Snapshots)                              \
    FIELD(DateTime, CreatedOn)                                         \
    FIELD(std::optional<DateTime>, UpdatedOn)
// The list names List<SceneSnapshot>, so that header has to come first; a snapshot points back by
// SceneId alone, which avoids an include cycle.
ORV_WIRE_RECORD(Scene, "Orrinvale.DataAccess.SQLite.Scene", ORV_WIRE_SCENE_MEMBERS)
ORV_WIRE_LIST_TYPE(Scene)

}  // namespace orv::wire
