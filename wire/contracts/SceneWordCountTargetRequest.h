// Sets or clears the word-count target of one scene.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a request in which an absent Target is a value of its own: std::nullopt stands for
// clearing the target, while 0 remains an ordinary number. Testing for 0 would confuse the two.
#define ORV_WIRE_SCENE_WORD_COUNT_TARGET_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                                \
    NAMED(std::optional<std::int32_t>, Target, "target")
ORV_WIRE_RECORD(SceneWordCountTargetRequest, "Orrinvale.Commands.Contracts.SceneWordCountTargetRequest",
                ORV_WIRE_SCENE_WORD_COUNT_TARGET_REQUEST_MEMBERS)

}  // namespace orv::wire
