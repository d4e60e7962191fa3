// Cutting a text at every occurrence of one character, empty pieces kept ("a//b/" at '/' is "a", "", "b", ""), so
// callers can see doubled separators. The pieces point into the text.
#pragma once

#include <string_view>
#include <vector>

namespace orv::base {

inline std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace orv::base
