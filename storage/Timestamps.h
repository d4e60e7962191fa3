// How stored timestamps are written and read: UTC round-trip text in, the same instant in local time out.
//
//   insert.Bind("@createdOn", NowTimestampText());          // "2026-08-24T20:03:22.5489362Z"
//   record.CreatedOn = ReadTimestamp(row.GetString(4));       // Local kind, same instant
//   record.UpdatedOn = ReadOptionalTimestamp(row, 5);         // NULL gives absent
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/DateTime.h"
#include "storage/Statement.h"

namespace orv::storage {

// The current UTC time as ISO 8601 round-trip text with seven fractional digits and "Z".
std::string NowTimestampText();
// Any instant as stored text: converted to UTC first, so every stored timestamp has the same form.
std::string ToTimestampText(const json::DateTime& value);
// Stored text read back as the same instant in local time; text that is no date-time raises the JSON layer's error.
json::DateTime ReadTimestamp(std::string_view text);
std::optional<json::DateTime> ReadOptionalTimestamp(const Statement& row, int column);
// For the stores that keep the UTC kind.
json::DateTime ReadUtcTimestamp(std::string_view text);

}  // namespace orv::storage
