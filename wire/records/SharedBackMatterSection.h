// A back matter section shared by all drafts of a world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a shared section as one member list; it holds no draft id, unlike TitlePage, so
// nothing in the record ties it to a single draft. Position is a double, which leaves room between
// neighbours: 2.5 fits between 2 and 3.
#define ORV_WIRE_SHARED_BACK_MATTER_SECTION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                                 \
    FIELD(std::optional<std::string>, Name)                                                 \
    FIELD(std::optional<std::string>, Content)                                              \
    FIELD(double, Position)                                                                 \
    FIELD(DateTime, CreatedOn)                                                              \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Of the two times only UpdatedOn can be absent; CreatedOn has no null state.
ORV_WIRE_RECORD(SharedBackMatterSection, "Orrinvale.DataAccess.SQLite.SharedBackMatterSection",
                ORV_WIRE_SHARED_BACK_MATTER_SECTION_MEMBERS)
ORV_WIRE_LIST_TYPE(SharedBackMatterSection)

}  // namespace orv::wire
