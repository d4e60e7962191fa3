// Cluster boundaries and never-drawn characters by Unicode property, through GLib's character tables.
#include "selfpublish/pdf/PdfClusters.h"

#include <glib.h>

#include "base/Utf8.h"

namespace orv::selfpublish::pdf {

bool IsNeverDrawn(char32_t c) noexcept {
    switch (g_unichar_type(c)) {
        case G_UNICODE_CONTROL:
        case G_UNICODE_FORMAT:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
        case G_UNICODE_SPACE_SEPARATOR:
            return true;
        default:
            break;
    }
    // The variation selectors (marks by category) and the picture placeholder, which a shape stands in for.
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x034F || c == 0xFFFC;
}

namespace detail {

char32_t Decode(std::string_view text, std::size_t& i) noexcept {
    return base::utf8::DecodeNext(text, i);
}

bool ExtendsCluster(char32_t c, char32_t previous) noexcept {
    if (previous == 0x200D) return true;  // the joiner glues the next character on
    if (c == 0x200D || c == 0x20E3) return true;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;
    if (c >= 0x1F3FB && c <= 0x1F3FF) return true;  // skin-tone modifiers
    if (c >= 0xE0020 && c <= 0xE007F) return true;  // tag sequences (subdivision flags)
    return g_unichar_ismark(c);
}

}  // namespace detail
}  // namespace orv::selfpublish::pdf
