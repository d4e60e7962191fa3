// The acknowledgement notices of the outside components, for display.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_THIRD_PARTY_NOTICES_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Text)
ORV_WIRE_RECORD(ThirdPartyNoticesResult, "Orrinvale.Commands.Contracts.ThirdPartyNoticesResult",
                ORV_WIRE_THIRD_PARTY_NOTICES_RESULT_MEMBERS)

}  // namespace orv::wire
