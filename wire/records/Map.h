// A map placed in a draft's book, with the display settings of its rendering.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Combines a map's place in a draft with the settings for drawing it. It can name an image, a
// location or both, since ImagePath and LocationId are separate optionals. A fresh record shows
// pins, labels, regions and the scale bar, with a pin size of 2 and a maximum size of 4096.
#define ORV_WIRE_MAP_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                          \
    FIELD(std::int32_t, DraftId)                                     \
    FIELD(std::optional<std::string>, Caption)                       \
    FIELD(std::optional<std::string>, ImagePath)                     \
    FIELD(std::int32_t, PageSpan)                                    \
    FIELD(std::optional<std::int32_t>, LocationId)                   \
    FIELD(bool, ShowPins, true)                                      \
    FIELD(bool, ShowLabels, true)                                    \
    FIELD(bool, ShowRegions, true)                                   \
    FIELD(bool, ShowScaleBar, true)                                  \
    FIELD(std::int32_t, PinSize, 2)                                  \
    FIELD(std::int32_t, Tone)                                        \
    FIELD(std::int32_t, Brightness)                                  \
    FIELD(std::int32_t, Contrast)                                    \
    FIELD(std::int32_t, MaxSize, 4096)                               \
    FIELD(double, Position)                                          \
    FIELD(DateTime, CreatedOn)                                       \
    FIELD(std::optional<DateTime>, UpdatedOn)
// These start values hold only until a member is set, so hiding the pins takes an explicit false.
// Tone, Brightness and Contrast name no start value of their own.
ORV_WIRE_RECORD(Map, "Orrinvale.DataAccess.SQLite.Map", ORV_WIRE_MAP_MEMBERS)
ORV_WIRE_LIST_TYPE(Map)

}  // namespace orv::wire
