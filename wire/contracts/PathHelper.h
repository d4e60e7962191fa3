// The path helper service, as a record without members.
#pragma once

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_PATH_HELPER_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED)
ORV_WIRE_RECORD(PathHelper, "Orrinvale.Services.PathHelper", ORV_WIRE_PATH_HELPER_MEMBERS)

}  // namespace orv::wire
