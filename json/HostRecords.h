// The host's two records: the body of a bridge error reply and the single-instance activation message.
#pragma once

#include <optional>
#include <string>

#include "json/Record.h"

namespace orv::json {

#define ORV_JSON_RPC_MESSAGE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) FIELD(std::optional<std::string>, Message)
ORV_JSON_RECORD(RPCMessage, "Brask.Native.RPCMessage", ORV_JSON_RPC_MESSAGE_MEMBERS)

#define ORV_JSON_SINGLE_INSTANCE_MESSAGE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Type)                                              \
    FIELD(List<std::string>, Args)                                                       \
    FIELD(std::optional<std::string>, Cwd)
ORV_JSON_RECORD(SingleInstanceMessage, "Brask.Native.SingleInstanceMessage", ORV_JSON_SINGLE_INSTANCE_MESSAGE_MEMBERS)

}  // namespace orv::json
