// A newer release that the update check found and downloaded.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_UPDATE_CHECK_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Version, "version")
ORV_WIRE_RECORD(UpdateCheckResult, "Orrinvale.Models.UpdateCheckResult", ORV_WIRE_UPDATE_CHECK_RESULT_MEMBERS)

}  // namespace orv::wire
