// Typewriter punctuation to typographic punctuation: curly quotes, em dashes and ellipses (a manuscript import
// option).
#pragma once

#include <string>
#include <string_view>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::delta {

class SmartTypography {
public:
    // A new delta of new ops, one per input op, with every text converted. The character before each op's text is
    // the last character of the converted texts before it, so a quote at the start of an op after " " opens.
    // Pictures keep their insert; an op without text gets an insert with neither text nor picture.
    static QuillDelta ConvertDelta(const QuillDelta& delta);

    // Converts one text; `preceding` is the character just before it (0 for none). A straight double quote becomes
    // U+201C in an opening context and U+201D elsewhere, a straight apostrophe U+2018 or U+2019 alike; "--" becomes
    // U+2014 unless a dash precedes it; "..." becomes U+2026 unless a full stop or an ellipsis precedes it.
    static std::string ConvertText(std::string_view text, char32_t preceding);

    // Start of text (0), white space, an opening bracket, the other kind of opening quote, or a dash.
    static bool IsOpeningContext(char32_t previous, char32_t otherOpeningQuote) noexcept;

    // Hyphen-minus, U+2013 and U+2014.
    static bool IsDash(char32_t c) noexcept;
};

}  // namespace orv::exporting::delta
