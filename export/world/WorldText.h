// Text rules the world-building writers share: blank texts, case-insensitive name order, lines of a text.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"

namespace orv::exporting::world {

inline bool IsBlank(const std::optional<std::string>& text) {
    return !text || base::utf8::IsBlank(*text);
}

// Ordinal order with ASCII letters compared without case, as names are sorted for the reader.
inline bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) < std::toupper(y);
    });
}

// "\r\n" read as "\n"; empty lines kept.
inline std::vector<std::string> SplitLines(std::string_view text) {
    std::string unified;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        unified += text[i];
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto at = unified.find('\n', start);
        lines.push_back(unified.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return lines;
}

}  // namespace orv::exporting::world
