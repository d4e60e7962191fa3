// A location of a world, placed in the tree of locations, with its form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

// Forms the tree through ParentLocationId: a location knows its parent but not its children, so a
// reader groups the records by parent to find the branches. A location without a parent is a root.
#define ORV_WIRE_LOCATION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                               \
    FIELD(std::optional<std::string>, Name)                               \
    FIELD(List<FormField>, Fields)                                        \
    FIELD(std::optional<std::int32_t>, ParentLocationId)                  \
    FIELD(double, Position)                                               \
    FIELD(DateTime, CreatedOn)                                            \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Position can be fractional, so a location moved between neighbours at 4 and 5 can take 4.5.
ORV_WIRE_RECORD(Location, "Orrinvale.DataAccess.SQLite.Location", ORV_WIRE_LOCATION_MEMBERS)
ORV_WIRE_LIST_TYPE(Location)

}  // namespace orv::wire
