// A map icon that pins can show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Refers to the image by file name and does not carry its bytes. FileName is optional, so code
// that loads the image has to check first that there is a name.
#define ORV_WIRE_ICON_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                           \
    FIELD(std::optional<std::string>, Name)                           \
    FIELD(std::optional<std::string>, FileName)                       \
    FIELD(std::optional<std::string>, Source)                         \
    FIELD(DateTime, CreatedOn)
ORV_WIRE_RECORD(Icon, "Orrinvale.DataAccess.SQLite.Icon", ORV_WIRE_ICON_MEMBERS)

}  // namespace orv::wire
