// A path picked by the user in a native dialog.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_PATH_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) FIELD(std::optional<std::string>, Path)
ORV_WIRE_RECORD(PathResult, "Orrinvale.Commands.Contracts.PathResult", ORV_WIRE_PATH_RESULT_MEMBERS)

}  // namespace orv::wire
