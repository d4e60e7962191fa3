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
    for (std::size_t k = 1; k < folded_.size(); ++k) {
        const char last = folded_[k - 1];
        endings_[static_cast<unsigned char>(last)] |= std::uint64_t{1} << (k - 1);
        if (IsLetter(last)) endings_[static_cast<unsigned char>(last - 32)] |= std::uint64_t{1} << (k - 1);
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

bool PhraseFilter::EndsWithABeginning(const char* data, std::size_t quote) const {
    if (quote == 0) return false;
    // Only the beginnings whose last character is the byte before the quote are compared in full.
    for (std::uint64_t lengths = endings_[static_cast<unsigned char>(data[quote - 1])]; lengths != 0;
         lengths &= lengths - 1) {
        const auto k = static_cast<std::size_t>(__builtin_ctzll(lengths)) + 1;
        if (k <= quote && SameFolded(data + quote - k, std::string_view(folded_).substr(0, k))) return true;
    }
    return false;
}

bool PhraseFilter::MayOccurInText(std::string_view utf8) const {
    return !judged_ || FindsPhrase(utf8) || FindsVariant(utf8);
}

// One pass for the three ways a document can hold the phrase: the phrase's bytes, a \u escape, and a string that
// ends with a beginning of the phrase; sixteen places at a time where the build has SSE2.
bool PhraseFilter::MayOccurInJson(std::string_view json) const {
    if (!judged_) return true;
    if (FindsVariant(json)) return true;
    const char* data = json.data();
    const std::size_t n = json.size();
    const std::size_t length = folded_.size();
    const auto marked = [&](std::size_t i) {
        if (data[i] == '\\') return i + 1 < n && data[i + 1] == 'u';
        return EndsWithABeginning(data, i);
    };
    const auto startsHere = [&](std::size_t i) { return i + length <= n && SameFolded(data + i, folded_); };
    std::size_t i = 0;
#if defined(__SSE2__)
    if (length >= 2) {
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i bit0 = _mm_set1_epi8(IsLetter(folded_[0]) ? 0x20 : 0);
        const __m128i value0 = _mm_set1_epi8(folded_[0]);
        const __m128i bit1 = _mm_set1_epi8(IsLetter(folded_[1]) ? 0x20 : 0);
        const __m128i value1 = _mm_set1_epi8(folded_[1]);
        // The second load reads data[i + 1 .. i + 16], inside the bytes while i + 17 <= n.
        for (; i + 17 <= n; i += 16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            auto marks = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(first, quote), _mm_cmpeq_epi8(first, backslash))));
            auto starts = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, bit0), value0),
                              _mm_cmpeq_epi8(_mm_or_si128(second, bit1), value1))));
            for (; marks != 0; marks &= marks - 1) {
                if (marked(i + static_cast<std::size_t>(__builtin_ctz(marks)))) return true;
            }
            for (; starts != 0; starts &= starts - 1) {
                if (startsHere(i + static_cast<std::size_t>(__builtin_ctz(starts)))) return true;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        if ((data[i] == '"' || data[i] == '\\') && marked(i)) return true;
        if (Fold(data[i]) == folded_[0] && startsHere(i)) return true;
    }
    return false;
}

}  // namespace orv::app
