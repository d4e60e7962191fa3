// A character of a world, with its form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

// Keeps the name as a member of its own and leaves the other properties to Fields, so they can
// vary without a change to this type.
#define ORV_WIRE_CHARACTER_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                \
    FIELD(std::optional<std::string>, Name)                                \
    FIELD(List<FormField>, Fields)                                         \
    FIELD(DateTime, CreatedOn)                                             \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Fields is not given std::in_place, so a reader should be ready for an absent list.
ORV_WIRE_RECORD(Character, "Orrinvale.DataAccess.SQLite.Character", ORV_WIRE_CHARACTER_MEMBERS)
ORV_WIRE_LIST_TYPE(Character)

}  // namespace orv::wire
