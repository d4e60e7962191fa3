// The outcome of a command that only succeeds or fails.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_FUNCTION_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                         \
    FIELD(std::optional<std::string>, Message)
ORV_WIRE_RECORD(FunctionResult, "Orrinvale.Models.FunctionResult", ORV_WIRE_FUNCTION_RESULT_MEMBERS)

// An outcome with, for a failure, the fixed message the page shows.
inline FunctionResult MakeFunctionResult(bool success, std::optional<std::string> message = std::nullopt) {
    FunctionResult result;
    result.Success = success;
    result.Message = std::move(message);
    return result;
}

}  // namespace orv::wire
