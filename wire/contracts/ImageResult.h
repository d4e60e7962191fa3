// One image file inline as a data URI, or none.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_IMAGE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) FIELD(std::optional<std::string>, Data)
ORV_WIRE_RECORD(ImageResult, "Orrinvale.Commands.Contracts.ImageResult", ORV_WIRE_IMAGE_RESULT_MEMBERS)

}  // namespace orv::wire
