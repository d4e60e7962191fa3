// Which front-matter sections of a draft have content.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FrontMatterSectionStatus.h"

namespace orv::wire {

#define ORV_WIRE_FRONT_MATTER_STATUS_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<FrontMatterSectionStatus>, Sections, "sections")
ORV_WIRE_RECORD(FrontMatterStatusResult, "Orrinvale.Commands.Contracts.FrontMatterStatusResult",
                ORV_WIRE_FRONT_MATTER_STATUS_RESULT_MEMBERS)

}  // namespace orv::wire
