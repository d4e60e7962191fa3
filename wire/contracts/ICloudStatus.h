// Whether the platform offers a cloud-document folder and whether the data lives there.
#pragma once

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_I_CLOUD_STATUS_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, IsAvailable, "isAvailable")                                     \
    NAMED(bool, IsActive, "isActive")
ORV_WIRE_RECORD(ICloudStatus, "Orrinvale.Models.ICloudStatus", ORV_WIRE_I_CLOUD_STATUS_MEMBERS)

}  // namespace orv::wire
