// One face a PDF asks for: a family and its bold and italic flags.
#pragma once

#include <compare>
#include <string>

namespace orv::selfpublish::pdf {

struct FontFace {
    std::string Family;
    bool Bold = false;
    bool Italic = false;

    auto operator<=>(const FontFace&) const = default;
};

}  // namespace orv::selfpublish::pdf
