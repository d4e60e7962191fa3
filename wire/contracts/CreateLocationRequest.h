// A new location and its parent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries the name and parent of a location to be created, both under fixed keys. ParentLocationId
// is optional so that having no parent is null and needs no reserved id such as 0.
#define ORV_WIRE_CREATE_LOCATION_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Name, "name")                                      \
    NAMED(std::optional<std::int32_t>, ParentLocationId, "parentLocationId")
ORV_WIRE_RECORD(CreateLocationRequest, "Orrinvale.Commands.Contracts.CreateLocationRequest",
                ORV_WIRE_CREATE_LOCATION_REQUEST_MEMBERS)

}  // namespace orv::wire
