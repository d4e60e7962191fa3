// The scene edited last over all worlds of the library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one scene together with the world, book and chapter around it, so a reader can name
// the place without further lookups. The three ids are plain integers and cannot be absent, while
// the names and titles can. The chapter is given by title only, without an id.
#define ORV_WIRE_LAST_EDITED_SCENE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, WorldId, "worldId")                                               \
    NAMED(std::optional<std::string>, WorldName, "worldName")                             \
    NAMED(std::int32_t, BookId, "bookId")                                                 \
    NAMED(std::optional<std::string>, BookTitle, "bookTitle")                             \
    NAMED(std::optional<std::string>, ChapterTitle, "chapterTitle")                       \
    NAMED(std::int32_t, SceneId, "sceneId")                                               \
    NAMED(std::optional<std::string>, SceneName, "sceneName")                             \
    FIELD(DateTime, UpdatedOn)
// UpdatedOn is the one entry without a key string, so do not assume a camelCase key for it.
ORV_WIRE_RECORD(LastEditedSceneResult, "Orrinvale.Models.LastEditedSceneResult",
                ORV_WIRE_LAST_EDITED_SCENE_RESULT_MEMBERS)

}  // namespace orv::wire
