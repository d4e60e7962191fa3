// A pin or a region on a location map, with the names of its target location and icon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/MapPoint.h"

namespace orv::wire {

// Lists a marker's members once, as calls to macros that the user of the list passes in, so one
// list can be expanded for several purposes. FIELD takes a type, a name and, for Frame, LabelMode,
// FillOpacity and BorderWidth, a value such as 20. Points holds the outline and may be null, which
// differs from an empty list here, although FormatPoints turns both into no text. Keep // comments
// out of the list: the backslashes join its lines, so one would swallow the members after it.
#define ORV_WIRE_MAP_MARKER_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                 \
    FIELD(std::int32_t, LocationMapId)                                      \
    FIELD(std::int32_t, TargetLocationId)                                   \
    FIELD(double, X)                                                        \
    FIELD(double, Y)                                                        \
    FIELD(std::optional<std::int32_t>, IconId)                              \
    FIELD(std::int32_t, Frame, 3)                                           \
    FIELD(std::optional<std::string>, Color)                                \
    FIELD(std::optional<std::int32_t>, Size)                                \
    FIELD(std::int32_t, LabelMode, 1)                                       \
    FIELD(std::optional<std::string>, LabelText)                            \
    FIELD(std::int32_t, Shape)                                              \
    FIELD(List<MapPoint>, Points)                                           \
    FIELD(std::int32_t, FillOpacity, 20)                                    \
    FIELD(std::int32_t, BorderWidth, 2)                                     \
    FIELD(std::int32_t, BorderStyle)                                        \
    FIELD(std::int32_t, Corners)                                            \
    FIELD(DateTime, CreatedOn)                                              \
    FIELD(std::optional<DateTime>, UpdatedOn)                               \
    FIELD(std::optional<std::string>, TargetName)                           \
    FIELD(std::optional<std::string>, IconName)                             \
    FIELD(std::optional<std::string>, IconSource)
// The member list goes in by name, without parentheses, so the preprocessor leaves it unexpanded
// until it is applied to a set of macros.
ORV_WIRE_RECORD(MapMarker, "Orrinvale.DataAccess.SQLite.MapMarker", ORV_WIRE_MAP_MARKER_MEMBERS)
ORV_WIRE_LIST_TYPE(MapMarker)

}  // namespace orv::wire
