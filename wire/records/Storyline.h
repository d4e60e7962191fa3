// A storyline with its plots and the books it is linked to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/Plot.h"

namespace orv::wire {

// Describes a storyline as one member list that nests its plots as whole records but refers to
// books by id. A nested plot also has a StorylineId and BookIds of its own, so these ids exist at
// both levels and the types do not make them agree.
#define ORV_WIRE_STORYLINE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                \
    FIELD(std::optional<std::string>, Name)                                \
    FIELD(std::optional<std::string>, Description)                         \
    FIELD(IntList, BookIds)                                                \
    FIELD(List<Plot>, Plots)                                               \
    FIELD(double, Position)                                                \
    FIELD(DateTime, CreatedOn)                                             \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Plot.h is included because the list names List<Plot>.
ORV_WIRE_RECORD(Storyline, "Orrinvale.DataAccess.SQLite.Storyline", ORV_WIRE_STORYLINE_MEMBERS)
ORV_WIRE_LIST_TYPE(Storyline)

}  // namespace orv::wire
