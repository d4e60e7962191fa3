// The outcome of making sure that a built-in map icon is stored in the world.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/Icon.h"

namespace orv::wire {

#define ORV_WIRE_MAP_ICON_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                         \
    FIELD(std::optional<std::string>, Message)                                   \
    FIELD(std::optional<orv::wire::Icon>, Icon)
ORV_WIRE_RECORD(MapIconResult, "Orrinvale.Models.MapIconResult", ORV_WIRE_MAP_ICON_RESULT_MEMBERS)

}  // namespace orv::wire
