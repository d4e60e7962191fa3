// The set of hidden front-matter sections of a draft.
#pragma once

#include <cstdint>

#include "json/Record.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_HIDDEN_FRONT_MATTER_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, DraftId, "draftId")                                                  \
    NAMED(IntList, Hidden, "hidden")
ORV_JSON_RECORD(HiddenFrontMatterRequest, "Orrinvale.Commands.Contracts.HiddenFrontMatterRequest",
                ORV_WIRE_HIDDEN_FRONT_MATTER_REQUEST_MEMBERS)

}  // namespace orv::wire
