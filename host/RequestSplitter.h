// Splitting the text of one page call into the command name and the argument object's text.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orv::host {

struct CommandRequest {
    // Taken character for character between the quotes, escapes not decoded.
    std::string CommandName;
    // The rest after the name, trimmed; "{}" when nothing follows.
    std::string ArgumentText;
};

// The request is the JSON array text of the call's arguments: the name, then the argument object.
// Fails with ArgumentError "Invalid JSON array" or "Expected command name as first element".
CommandRequest ExtractCommandAndArguments(std::string_view request);

}  // namespace orv::host
