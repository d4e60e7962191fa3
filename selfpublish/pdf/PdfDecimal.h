// Numbers as the PDF file and cairo's attribute text take them, whatever the process's locale.
#pragma once

#include <charconv>
#include <string>

namespace orv::selfpublish::pdf {

// Three decimals with a point; the C library's formatting follows the user's locale once the toolkit has set it,
// and a decimal comma would break the syntax the number goes into.
inline std::string FormatDecimal(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    return std::string(buffer, end);
}

}  // namespace orv::selfpublish::pdf
