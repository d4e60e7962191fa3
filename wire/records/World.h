// One entry of the library of worlds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a library entry as one member list that points to a folder by path and carries none of
// the world's contents; LastOpenedOn is optional, so an entry may have no opening time.
#define ORV_WIRE_WORLD_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                            \
    FIELD(std::optional<std::string>, Name)                            \
    FIELD(std::optional<std::string>, FolderPath)                      \
    FIELD(DateTime, CreatedOn)                                         \
    FIELD(std::optional<DateTime>, LastOpenedOn)                       \
    FIELD(bool, IsMissing)
// IsMissing is a member apart from FolderPath, so an entry marked missing can still keep its path.
ORV_WIRE_RECORD(World, "Orrinvale.DataAccess.SQLite.World", ORV_WIRE_WORLD_MEMBERS)
ORV_WIRE_LIST_TYPE(World)

}  // namespace orv::wire
