// The place of a plot event on the storyline canvas.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries nothing but the id of a plot event and its two coordinates.
#define ORV_WIRE_UPDATE_PLOT_EVENT_CANVAS_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                                 \
    NAMED(std::optional<double>, PositionX, "positionX")                                          \
    NAMED(std::optional<double>, PositionY, "positionY")
// The coordinates are separate optionals, so the type allows one without the other. A value of 0
// is a real coordinate, not a sign that there is none.
ORV_WIRE_RECORD(UpdatePlotEventCanvasRequest, "Orrinvale.Commands.Contracts.UpdatePlotEventCanvasRequest",
                ORV_WIRE_UPDATE_PLOT_EVENT_CANVAS_REQUEST_MEMBERS)

}  // namespace orv::wire
