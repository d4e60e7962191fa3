// Numbers and bytes spelt as the PDF file and cairo's attribute text take them, whatever the process's locale.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace orv::selfpublish::pdf {

// Three decimals with a point; the C library's formatting follows the user's locale once the toolkit has set it,
// and a decimal comma would break the syntax the number goes into.
inline std::string FormatDecimal(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    return std::string(buffer, end);
}

// Each byte as two upper-case hexadecimal digits: the spelling in which no byte of a user's text can end or change
// the syntax around it.
inline void AppendHexDigits(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
}

}  // namespace orv::selfpublish::pdf
