// An event of a plot, with its optional place on the storyline canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a plot event as one member list with two separate kinds of placement: Position is a
// single plain number, while PositionX and PositionY are the optional canvas coordinates. An event
// without a place therefore differs from one at 0, 0.
#define ORV_WIRE_PLOT_EVENT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                 \
    FIELD(std::int32_t, PlotId)                                             \
    FIELD(std::optional<std::string>, Description)                          \
    FIELD(bool, IsCompleted)                                                \
    FIELD(double, Position)                                                 \
    FIELD(std::optional<double>, PositionX)                                 \
    FIELD(std::optional<double>, PositionY)                                 \
    FIELD(DateTime, CreatedOn)                                              \
    FIELD(std::optional<DateTime>, UpdatedOn)
// The two coordinates are independent optionals, so code that reads them has to check both; the
// type allows one without the other.
ORV_WIRE_RECORD(PlotEvent, "Orrinvale.DataAccess.SQLite.PlotEvent", ORV_WIRE_PLOT_EVENT_MEMBERS)
ORV_WIRE_LIST_TYPE(PlotEvent)

}  // namespace orv::wire
