// Finding bytes in long texts sixteen at a time: the scans under every string the page sends (scene saves, map
// chunks, images as Base64).
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::base {

// The index of the first byte at or after i that equals a or b, or n.
inline std::size_t FindEitherByte(const char* p, std::size_t i, std::size_t n, char a, char b) noexcept {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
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

}  // namespace orv::base
