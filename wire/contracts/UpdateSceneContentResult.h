// The outcome of saving a scene's text from the editor.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Reports the save and the snapshot as two flags, so a successful save without a snapshot can be
// expressed.
#define ORV_WIRE_UPDATE_SCENE_CONTENT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                                     \
    FIELD(std::optional<std::string>, Message)                                               \
    FIELD(bool, SnapshotCreated)
// Message is optional text beside the flags, so its presence or absence should not stand in for
// Success.
ORV_WIRE_RECORD(UpdateSceneContentResult, "Orrinvale.Models.UpdateSceneContentResult",
                ORV_WIRE_UPDATE_SCENE_CONTENT_RESULT_MEMBERS)

}  // namespace orv::wire
