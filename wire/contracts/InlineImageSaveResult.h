// The outcome of saving an image of the editor's text as a file of the world.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_INLINE_IMAGE_SAVE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                                       \
    NAMED(std::optional<std::string>, Message, "message")                                 \
    NAMED(std::optional<std::string>, Id, "id")
ORV_WIRE_RECORD(InlineImageSaveResult, "Orrinvale.Commands.Contracts.InlineImageSaveResult",
                ORV_WIRE_INLINE_IMAGE_SAVE_RESULT_MEMBERS)

}  // namespace orv::wire
