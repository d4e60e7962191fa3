// The delta's own JSON string form: only what JSON requires is escaped, so prose stays readable in storage.
#pragma once

#include <string>
#include <string_view>

namespace orv::exporting::delta {

// Appends the text as a quoted JSON string. Double quote and backslash are escaped, control characters get their
// short forms (\b \t \n \f \r) or \u00xx; every other character, non-ASCII letters, typographic quotes and the
// HTML-sensitive < > & ' + included, is written as it is. Bytes that are not valid UTF-8 become U+FFFD, so the
// output is always valid JSON text.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace orv::exporting::delta
