// A built-in icon that the page wants to use on a map.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MAP_ICON_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Name, "name")                               \
    NAMED(std::optional<std::string>, Svg, "svg")
ORV_WIRE_RECORD(MapIconRequest, "Orrinvale.Commands.Contracts.MapIconRequest", ORV_WIRE_MAP_ICON_REQUEST_MEMBERS)

}  // namespace orv::wire
