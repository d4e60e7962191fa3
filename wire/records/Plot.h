// A plot of a storyline, with the books it is linked to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a plot as one member list that ties it to its storyline by StorylineId and to books by
// a list of ids, not by nested records. Storyline.h includes this header to nest whole plots, so
// including it here would make a cycle.
#define ORV_WIRE_PLOT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                           \
    FIELD(std::int32_t, StorylineId)                                  \
    FIELD(std::optional<std::string>, Name)                           \
    FIELD(std::optional<std::string>, Archetype)                      \
    FIELD(std::optional<std::string>, Summary)                        \
    FIELD(IntList, BookIds)                                           \
    FIELD(double, Position)                                           \
    FIELD(DateTime, CreatedOn)                                        \
    FIELD(std::optional<DateTime>, UpdatedOn)
// StorylineId is a plain integer, so it has no null state.
ORV_WIRE_RECORD(Plot, "Orrinvale.DataAccess.SQLite.Plot", ORV_WIRE_PLOT_MEMBERS)

}  // namespace orv::wire
