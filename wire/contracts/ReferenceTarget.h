// A world item named by id and name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes the id and name pair that FormField holds in its Targets list. Name is optional, so a
// target can be known by its id alone.
#define ORV_WIRE_REFERENCE_TARGET_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                 \
    NAMED(std::optional<std::string>, Name, "name")
ORV_WIRE_RECORD(ReferenceTarget, "Orrinvale.Models.ReferenceTarget", ORV_WIRE_REFERENCE_TARGET_MEMBERS)
ORV_WIRE_LIST_TYPE(ReferenceTarget)

}  // namespace orv::wire
