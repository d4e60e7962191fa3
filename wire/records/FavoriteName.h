// A name that the user keeps as a favourite.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Keeps a name with its creation time but has no update time, in contrast to Character or Book.
#define ORV_WIRE_FAVORITE_NAME_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                    \
    FIELD(std::optional<std::string>, Name)                                    \
    FIELD(DateTime, CreatedOn)
// The list type below names this record, so it has to come after it.
ORV_WIRE_RECORD(FavoriteName, "Orrinvale.DataAccess.SQLite.FavoriteName", ORV_WIRE_FAVORITE_NAME_MEMBERS)
ORV_WIRE_LIST_TYPE(FavoriteName)

}  // namespace orv::wire
