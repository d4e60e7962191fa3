// A character of a world, with its form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Record.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

#define ORV_WIRE_CHARACTER_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                \
    FIELD(std::optional<std::string>, Name)                                \
    FIELD(List<FormField>, Fields)                                         \
    FIELD(DateTime, CreatedOn)                                             \
    FIELD(std::optional<DateTime>, UpdatedOn)
ORV_JSON_RECORD(Character, "Orrinvale.DataAccess.SQLite.Character", ORV_WIRE_CHARACTER_MEMBERS)
ORV_JSON_LIST_TYPE(Character)

}  // namespace orv::wire
