// A magic system of a world, with its form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

// Has the same members as Character: a name, a list of form fields and the dates.
#define ORV_WIRE_MAGIC_SYSTEM_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                   \
    FIELD(std::optional<std::string>, Name)                                   \
    FIELD(List<FormField>, Fields)                                            \
    FIELD(DateTime, CreatedOn)                                                \
    FIELD(std::optional<DateTime>, UpdatedOn)
// It remains a separate type with its own type name, and WorldItemType numbers it 3, so the two
// are not interchangeable despite their equal shape.
ORV_WIRE_RECORD(MagicSystem, "Orrinvale.DataAccess.SQLite.MagicSystem", ORV_WIRE_MAGIC_SYSTEM_MEMBERS)
ORV_WIRE_LIST_TYPE(MagicSystem)

}  // namespace orv::wire
