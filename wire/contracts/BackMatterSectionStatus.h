// One back-matter section of a draft and whether it has content.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_BACK_MATTER_SECTION_STATUS_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Id, "id")                                                           \
    NAMED(bool, HasContent, "hasContent")
ORV_WIRE_RECORD(BackMatterSectionStatus, "Orrinvale.Commands.Contracts.BackMatterSectionStatus",
                ORV_WIRE_BACK_MATTER_SECTION_STATUS_MEMBERS)

}  // namespace orv::wire
