// Which back-matter sections of a draft have content.
#pragma once

#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/BackMatterSectionStatus.h"

namespace orv::wire {

#define ORV_WIRE_BACK_MATTER_STATUS_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<BackMatterSectionStatus>, Sections, "sections")
ORV_WIRE_RECORD(BackMatterStatusResult, "Orrinvale.Commands.Contracts.BackMatterStatusResult",
                ORV_WIRE_BACK_MATTER_STATUS_RESULT_MEMBERS)

}  // namespace orv::wire
