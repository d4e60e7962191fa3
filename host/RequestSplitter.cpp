// The request splitter: a bracket and quote scan, not a JSON parse, so the argument object reaches the binder
// exactly as the page wrote it.
#include "host/RequestSplitter.h"

#include "host/HostErrors.h"
#include "host/UnicodeSpace.h"

namespace orv::host {

CommandRequest ExtractCommandAndArguments(std::string_view request) {
    std::string_view text = TrimWhiteSpace(request);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw ArgumentError("Invalid JSON array");
    std::string_view inner = TrimWhiteSpace(text.substr(1, text.size() - 2));
    if (inner.empty() || inner.front() != '"') throw ArgumentError("Expected command name as first element");

    // The name ends at the first quote not directly preceded by a backslash, or at the end of the text.
    std::size_t end = 1;
    while (end < inner.size() && !(inner[end] == '"' && inner[end - 1] != '\\')) ++end;
    CommandRequest result;
    result.CommandName = std::string(inner.substr(1, end - 1));

    std::size_t rest = SkipWhiteSpaceAndCommas(inner, end < inner.size() ? end + 1 : inner.size());
    std::string_view arguments = TrimWhiteSpace(inner.substr(rest));
    result.ArgumentText = arguments.empty() ? "{}" : std::string(arguments);
    return result;
}

}  // namespace orv::host
