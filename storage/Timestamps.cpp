// Stored timestamp text in both directions.
#include "storage/Timestamps.h"

namespace orv::storage {

// Converts between date-time values and their stored text: the writers go through UTC before
// formatting, while the readers parse first and then shift to local time or UTC.
std::string NowTimestampText() {
    return json::DateTime::UtcNow().ToRoundTripString();
}

std::string ToTimestampText(const json::DateTime& value) {
    return value.ToUniversalTime().ToRoundTripString();
}

json::DateTime ReadTimestamp(std::string_view text) {
    return json::DateTime::ParseIso(text).ToLocalTime();
}

json::DateTime ReadUtcTimestamp(std::string_view text) {
    return json::DateTime::ParseIso(text).ToUniversalTime();
}

// NULL is tested first so that an absent value never reaches the parser, which rejects text that
// is no date-time.
std::optional<json::DateTime> ReadOptionalTimestamp(const Statement& row, int column) {
    if (row.IsNull(column)) return std::nullopt;
    return ReadTimestamp(row.GetString(column));
}

}  // namespace orv::storage
