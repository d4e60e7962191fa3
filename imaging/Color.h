// A 32-bit colour with straight (not premultiplied) alpha, as drawing calls take it.
#pragma once

#include <cstdint>

namespace orv::imaging {

// Holds four 8-bit channels and converts them to and from one 0xAARRGGBB word: 0x80FF0000 becomes
// a = 128, r = 255, g = 0, b = 0 and packs back to the same word. The fields stand alpha first,
// and the factories and constants fill them by position, so reordering them would silently swap
// channels.
struct Color {
    std::uint8_t a = 255;
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    static constexpr Color FromArgb(std::uint32_t argb) {
        return {static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
    }
    static constexpr Color FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {a, r, g, b};
    }
    constexpr Color WithAlpha(std::uint8_t alpha) const { return {alpha, r, g, b}; }
    constexpr std::uint32_t ToArgb() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kTransparent{0, 0, 0, 0};
inline constexpr Color kBlack{255, 0, 0, 0};
inline constexpr Color kWhite{255, 255, 255, 255};

}  // namespace orv::imaging
