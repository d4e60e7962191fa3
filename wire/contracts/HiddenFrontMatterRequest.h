// The set of hidden front-matter sections of a draft.
#pragma once

#include <cstdint>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_HIDDEN_FRONT_MATTER_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, DraftId, "draftId")                                                  \
    NAMED(IntList, Hidden, "hidden")
ORV_WIRE_RECORD(HiddenFrontMatterRequest, "Orrinvale.Commands.Contracts.HiddenFrontMatterRequest",
                ORV_WIRE_HIDDEN_FRONT_MATTER_REQUEST_MEMBERS)

}  // namespace orv::wire
