// Why a "no" is safe: every character of a judged phrase is printable ASCII, so an occurrence in the text is made of
// ASCII characters, or of characters beyond ASCII whose upper case is the phrase's (looked for on their own), or of
// characters written as \u escapes (any \u makes the answer yes). No other escape makes a character of such a phrase.
// So the occurrence's bytes stand in the stored text as they are, and in one piece, unless the occurrence runs from
// one JSON string into the next: then the first string ends with a beginning of the phrase just before its closing
// quote.
#include "app/search/PhraseFilter.h"

#include <unicode/uchar.h>

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Utf8.h"

namespace orv::app {

namespace {

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every character beyond ASCII whose simple upper case is an ASCII character, with that character; made once.
const std::vector<std::pair<char32_t, char>>& NonAsciiWithAsciiUpperCase() {
    static const std::vector<std::pair<char32_t, char>> table = [] {
        std::vector<std::pair<char32_t, char>> made;
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            if (cp == 0xD800) cp = 0xE000;
            const UChar32 upper = u_toupper(static_cast<UChar32>(cp));
            if (upper < 0x80) made.emplace_back(cp, static_cast<char>(upper));
        }
        return made;
    }();
    return table;
}

bool SameFolded(const char* bytes, std::string_view folded) {
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (Fold(bytes[i]) != folded[i]) return false;
    }
    return true;
}

}  // namespace

PhraseFilter::PhraseFilter(std::u16string_view phrase) {
    if (phrase.empty() || phrase.size() > kLongestJudged) return;
    for (const char16_t c : phrase) {
        if (c < 0x20 || c > 0x7E || c == u'"' || c == u'\'' || c == u'\\' || c == u'/') return;
        folded_.push_back(Fold(static_cast<char>(c)));
    }
    for (const auto& [cp, upper] : NonAsciiWithAsciiUpperCase()) {
        const char lower = Fold(upper);
        if (folded_.find(lower) == std::string::npos) continue;
        std::string encoded;
        base::utf8::Append(encoded, cp);
        variants_.push_back(std::move(encoded));
    }
    judged_ = true;
}

bool PhraseFilter::FindsVariant(std::string_view bytes) const {
    for (const auto& variant : variants_) {
        if (bytes.find(variant) != std::string_view::npos) return true;
    }
    return false;
}

// Where the first two bytes of the phrase can stand, sixteen places at a time, then the whole phrase compared there.
bool PhraseFilter::FindsPhrase(std::string_view bytes) const {
    const std::size_t length = folded_.size();
    if (bytes.size() < length) return false;
    const std::size_t last = bytes.size() - length;
    const char* data = bytes.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (length >= 2) {
        // A letter is compared with its 0x20 bit set, which gives its lower case and nothing else.
        const auto lane = [](char c, __m128i& bit, __m128i& value) {
            bit = _mm_set1_epi8(IsLetter(c) ? 0x20 : 0);
            value = _mm_set1_epi8(c);
        };
        __m128i bit0, value0, bit1, value1;
        lane(folded_[0], bit0, value0);
        lane(folded_[1], bit1, value1);
        // The second load reads data[i + 1 .. i + 16], inside the bytes while i + 16 <= last + 1 < size.
        for (; i + 16 <= last + 1; i += 16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, bit0), value0),
                              _mm_cmpeq_epi8(_mm_or_si128(second, bit1), value1))));
            while (mask != 0) {
                const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
                if (SameFolded(data + at, folded_)) return true;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; i <= last; ++i) {
        if (Fold(data[i]) == folded_[0] && SameFolded(data + i, folded_)) return true;
    }
    return false;
}

// How the phrase's folded bytes compare from `at` on: a yes when they all match, or when the bytes match up to a
// quote (the phrase may go on in the next string); at most `n` bytes are looked at.
bool PhraseFilter::RunsOnFrom(const char* data, std::size_t at, std::size_t n) const {
    for (std::size_t m = 0; m < folded_.size(); ++m) {
        if (at + m >= n) return false;
        const char c = data[at + m];
        if (Fold(c) != folded_[m]) return m > 0 && c == '"';
    }
    return true;
}

bool PhraseFilter::MayOccurInText(std::string_view utf8) const {
    return !judged_ || FindsPhrase(utf8) || FindsVariant(utf8);
}

// One pass for the three ways a document can hold the phrase: the phrase's bytes, a \u escape, and a string that
// ends with a beginning of the phrase. Every one of them starts at a byte that folds to the phrase's first: a
// beginning of one character stands right before a quote, a longer one also matches the phrase's second byte, so
// only those places are looked at closely, thirty-two at a time where the build has SSE2.
bool PhraseFilter::MayOccurInJson(std::string_view json) const {
    if (!judged_) return true;
    if (FindsVariant(json)) return true;
    const char* data = json.data();
    const std::size_t n = json.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (folded_.size() >= 2) {
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i u = _mm_set1_epi8('u');
        const __m128i bit0 = _mm_set1_epi8(IsLetter(folded_[0]) ? 0x20 : 0);
        const __m128i value0 = _mm_set1_epi8(folded_[0]);
        const __m128i bit1 = _mm_set1_epi8(IsLetter(folded_[1]) ? 0x20 : 0);
        const __m128i value1 = _mm_set1_epi8(folded_[1]);
        const auto load = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)); };
        // Of the sixteen places from `at`: the mask of those where the phrase or a beginning of it may start, and the
        // lanes of those that settle it (a one-character beginning before a quote, a \u escape).
        const auto look = [&](std::size_t at, unsigned& starts) {
            const __m128i first = load(at);
            const __m128i second = load(at + 1);
            const __m128i firsts = _mm_cmpeq_epi8(_mm_or_si128(first, bit0), value0);
            starts = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(firsts, _mm_cmpeq_epi8(_mm_or_si128(second, bit1), value1))));
            return _mm_or_si128(_mm_and_si128(firsts, _mm_cmpeq_epi8(second, quote)),
                                _mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(second, u)));
        };
        // The last load reads data[i + 17 .. i + 32], inside the bytes while i + 33 <= n.
        for (; i + 33 <= n; i += 32) {
            unsigned low = 0;
            unsigned high = 0;
            if (_mm_movemask_epi8(_mm_or_si128(look(i, low), look(i + 16, high))) != 0) return true;
            for (auto starts = low | (high << 16); starts != 0; starts &= starts - 1) {
                if (RunsOnFrom(data, i + static_cast<std::size_t>(__builtin_ctz(starts)), n)) return true;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == '\\' && i + 1 < n && data[i + 1] == 'u') return true;
        if (Fold(data[i]) == folded_[0] && RunsOnFrom(data, i, n)) return true;
    }
    return false;
}

}  // namespace orv::app
