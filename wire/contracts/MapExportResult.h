// The outcome of exporting a location's map as a PNG file.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_MAP_EXPORT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                           \
    FIELD(bool, Cancelled)                                                         \
    FIELD(std::optional<std::string>, Message)
ORV_WIRE_RECORD(MapExportResult, "Orrinvale.Models.MapExportResult", ORV_WIRE_MAP_EXPORT_RESULT_MEMBERS)

}  // namespace orv::wire
