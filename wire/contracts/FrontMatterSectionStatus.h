// One front-matter section of a draft and whether it has content.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_FRONT_MATTER_SECTION_STATUS_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Type, "type")                                                        \
    NAMED(bool, HasContent, "hasContent")
ORV_WIRE_RECORD(FrontMatterSectionStatus, "Orrinvale.Commands.Contracts.FrontMatterSectionStatus",
                ORV_WIRE_FRONT_MATTER_SECTION_STATUS_MEMBERS)

}  // namespace orv::wire
