// The application's version, for display.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries one nullable string declared with FIELD, which gives no JSON name of its own, so the key
// follows the naming policy: "version" under camel, "Version" as declared.
#define ORV_WIRE_APP_VERSION_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Version)
ORV_WIRE_RECORD(AppVersionResult, "Orrinvale.Commands.Contracts.AppVersionResult", ORV_WIRE_APP_VERSION_RESULT_MEMBERS)

}  // namespace orv::wire
