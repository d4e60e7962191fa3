// A list of scene-break image files.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a result that holds a single list of strings. FIELD receives only a type and a member
// name, without the separate key string that NAMED takes.
#define ORV_WIRE_IMAGE_COLLECTION_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(List<std::string>, Images)
ORV_WIRE_RECORD(ImageCollectionResult, "Orrinvale.Commands.Contracts.ImageCollectionResult",
                ORV_WIRE_IMAGE_COLLECTION_RESULT_MEMBERS)

}  // namespace orv::wire
