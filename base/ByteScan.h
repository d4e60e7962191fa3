// Finding bytes in long texts sixteen or sixty-four at a time and comparing short ones in a few loads: the scans under
// every string the page sends (scene saves, map chunks, images as Base64) and every member name read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::base {

// The index of the first byte at or after i that equals a or b, or n.
inline std::size_t FindEitherByte(const char* p, std::size_t i, std::size_t n, char a, char b) noexcept {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const auto hits = [p, va, vb](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
    };
    const auto bits = [](__m128i h) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h))); };
    // Long runs without either byte (a scene's text as a saved argument) are passed 64 bytes per test.
    for (; i + 64 <= n; i += 64) {
        const __m128i h0 = hits(i);
        const __m128i h1 = hits(i + 16);
        const __m128i h2 = hits(i + 32);
        const __m128i h3 = hits(i + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) != 0) {
            const std::uint64_t mask = bits(h0) | bits(h1) << 16 | bits(h2) << 32 | bits(h3) << 48;
            return i + static_cast<std::size_t>(__builtin_ctzll(mask));
        }
    }
    for (; i + 16 <= n; i += 16) {
        const int mask = _mm_movemask_epi8(hits(i));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && p[i] != a && p[i] != b) ++i;
    return i;
}

// The index of the first byte at or after i that equals c, or n.
inline std::size_t FindByte(const char* p, std::size_t i, std::size_t n, char c) noexcept {
    return FindEitherByte(p, i, n, c, c);
}

// The index of the first byte at or after i that equals c or is 0x80 or above, or n: the end of a run of plain
// ASCII text (an escape or a multi-byte sequence stops it).
inline std::size_t FindByteOrHigh(const char* p, std::size_t i, std::size_t n, char c) noexcept {
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // movemask takes each byte's top bit, so the high bytes need no compare of their own.
        const int mask = _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, vc)));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80 && p[i] != c) ++i;
    return i;
}

// The index of the first byte at or after i that is 0x80 or above, or n.
inline std::size_t FindHighByte(const char* p, std::size_t i, std::size_t n) noexcept {
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    if (i < n && n >= 16) {
        // The last bytes in one look at the sixteen that end the text, those before i shifted out: every text
        // between two curly quotes ends here, and byte by byte this tail cost more than the run before it.
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)))) >>
            (i - (n - 16));
        return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
    }
#endif
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// Whether two short texts (member names, keys) are equal, compared in a few overlapping loads rather than by a
// call to memcmp.
inline bool SameBytes(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    const auto same = [x, y]<class Word>(std::size_t at, Word) {
        Word u, v;
        std::memcpy(&u, x + at, sizeof u);
        std::memcpy(&v, y + at, sizeof v);
        return u == v;
    };
    if (n >= 8) {
        // Eight bytes at a time, the last eight overlapping the ones before when n is not a multiple of eight.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (!same(i, std::uint64_t{})) return false;
        }
        return same(n - 8, std::uint64_t{});
    }
    if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
    // One to three bytes: the first, middle and last cover them all.
    return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

}  // namespace orv::base
