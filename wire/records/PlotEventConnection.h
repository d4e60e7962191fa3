// A labelled link from one plot event to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a directed link as one member list, holding the ids of the two events and not the
// events themselves. The type itself does not stop both ids from naming the same event.
#define ORV_WIRE_PLOT_EVENT_CONNECTION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                            \
    FIELD(std::int32_t, SourcePlotEventId)                                             \
    FIELD(std::int32_t, TargetPlotEventId)                                             \
    FIELD(std::optional<std::string>, Label)                                           \
    FIELD(std::optional<std::string>, SourceHandle)                                    \
    FIELD(std::optional<std::string>, TargetHandle)
// The string is a literal of its own, so renaming the C++ type alone does not change it.
ORV_WIRE_RECORD(PlotEventConnection, "Orrinvale.DataAccess.SQLite.PlotEventConnection",
                ORV_WIRE_PLOT_EVENT_CONNECTION_MEMBERS)
ORV_WIRE_LIST_TYPE(PlotEventConnection)

}  // namespace orv::wire
