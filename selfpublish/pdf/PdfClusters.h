// The clusters a face must set whole, and the characters no face needs to have, for choosing fallback faces.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv::selfpublish::pdf {

// Characters that are never drawn with a glyph of their own (controls, joiners, selectors, the soft hyphen, the
// separators Pango breaks lines at, spaces Pango sets from the plain space), so a face that lacks them still sets
// the text around them.
bool IsNeverDrawn(char32_t c) noexcept;

// Calls visit(begin, end) for each cluster of well-formed UTF-8 text, in order, with its byte range:
// a character with the marks, joiners, variation selectors, emoji modifiers and tags that attach to it (and a pair
// of regional indicators), which a fallback face must set together so that they combine.
template <typename Visit>
void ForEachCluster(std::string_view text, Visit&& visit);

namespace detail {
// Whether c joins the cluster that `previous` ends.
bool ExtendsCluster(char32_t c, char32_t previous) noexcept;
char32_t Decode(std::string_view text, std::size_t& i) noexcept;
}  // namespace detail

template <typename Visit>
void ForEachCluster(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = i;
        char32_t previous = detail::Decode(text, i);
        bool pairedIndicator = false;
        while (i < text.size()) {
            std::size_t next = i;
            const char32_t c = detail::Decode(text, next);
            const bool indicators = c >= 0x1F1E6 && c <= 0x1F1FF && previous >= 0x1F1E6 && previous <= 0x1F1FF;
            if (indicators ? pairedIndicator : !detail::ExtendsCluster(c, previous)) break;
            pairedIndicator = pairedIndicator || indicators;
            previous = c;
            i = next;
        }
        visit(begin, i);
    }
}

}  // namespace orv::selfpublish::pdf
