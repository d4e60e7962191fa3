// A saved copy of a scene's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a snapshot as one member list, tied to its scene by id; unlike Scene, it has a
// creation time but no update time.
#define ORV_WIRE_SCENE_SNAPSHOT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                     \
    FIELD(std::int32_t, SceneId)                                                \
    FIELD(std::optional<std::string>, Content)                                  \
    FIELD(DateTime, CreatedOn)
// Content is optional, so a snapshot without text differs from one with empty text.
ORV_WIRE_RECORD(SceneSnapshot, "Orrinvale.DataAccess.SQLite.SceneSnapshot", ORV_WIRE_SCENE_SNAPSHOT_MEMBERS)
ORV_WIRE_LIST_TYPE(SceneSnapshot)

}  // namespace orv::wire
