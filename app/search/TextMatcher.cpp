// Case-blind phrase matching and snippets over UTF-16 text.
#include "app/search/TextMatcher.h"

#include <unicode/uchar.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "export/delta/Utf8Text.h"
#include "base/Utf16.h"
#include "base/Utf8.h"

namespace orv::app {

namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kObjectReplacement = u'\uFFFC';
constexpr std::int32_t kBefore = 40;
constexpr std::int32_t kAfter = 80;

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at `at` and its length in units; a lone surrogate stands for itself.
char32_t CodePointAt(std::u16string_view text, std::size_t at, std::size_t& units) {
    const char16_t c = text[at];
    if (IsHigh(c) && at + 1 < text.size() && IsLow(text[at + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// Simple (one to one) invariant upper-case mapping; ASCII without a call into ICU.
char32_t Upper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

bool IsWhiteSpaceUnit(char16_t c) {
    return exporting::delta::utf8::IsWhiteSpace(c);
}

char16_t Straight(char16_t c) {
    switch (c) {
        case u'\u2018':
        case u'\u2019':
            return u'\'';
        case u'\u201C':
        case u'\u201D':
            return u'"';
        default:
            return c;
    }
}

// The upper case of every unit of the basic plane, made once: every search looks through all of them for the units
// that can begin a match.
const std::vector<char32_t>& BmpUpperCase() {
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> made(0x10000);
        for (char32_t unit = 0; unit < 0x10000; ++unit) made[unit] = Upper(unit);
        return made;
    }();
    return table;
}

}  // namespace

PreparedPhrase::PreparedPhrase(std::u16string_view phrase) : length_(phrase.size()) {
    for (std::size_t i = 0; i < phrase.size();) {
        std::size_t units = 0;
        upper_.push_back(Upper(CodePointAt(phrase, i, units)));
        i += units;
    }
    if (!upper_.empty() && upper_.front() < 0x10000) {
        const bool pair = upper_.size() >= 2 && upper_[1] < 0x10000;
        const std::vector<char32_t>& uppers = BmpUpperCase();
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            const char32_t upper = uppers[unit];
            if (upper == upper_.front()) starts_.push_back(static_cast<char16_t>(unit));
            if (pair && upper == upper_[1]) seconds_.push_back(static_cast<char16_t>(unit));
        }
    }
}

namespace {

#if defined(__SSE2__)
// Up to four units, padded with repeats of the first, each set in all eight lanes.
struct UnitSet {
    explicit UnitSet(const std::vector<char16_t>& units) {
        for (std::size_t k = 0; k < 4; ++k) {
            lanes[k] = _mm_set1_epi16(static_cast<short>(units[k < units.size() ? k : 0]));
        }
    }
    __m128i Hits(__m128i v) const {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lanes[0]), _mm_cmpeq_epi16(v, lanes[1])),
                            _mm_or_si128(_mm_cmpeq_epi16(v, lanes[2]), _mm_cmpeq_epi16(v, lanes[3])));
    }
    __m128i lanes[4];
};
#endif

}  // namespace

bool PreparedPhrase::FindWide(std::u16string_view text, std::size_t from, std::size_t last, std::size_t& at) const {
    at = from;
#if defined(__SSE2__)
    // Eight places per test where the first unit, and for a longer phrase the second one after it, can begin a match;
    // only those are compared in full. A rare phrase in a long manuscript is mostly this loop.
    if (starts_.size() > 4 || seconds_.size() > 4) return false;
    const UnitSet first(starts_);
    const bool pair = !seconds_.empty();
    const UnitSet second(pair ? seconds_ : starts_);
    const char16_t* data = text.data();
    std::size_t i = from;
    // With a pair, the load at i + 1 stays inside the text: i + 8 <= last + 1 and last + 2 <= size.
    for (; i + 8 <= last + 1; i += 8) {
        __m128i hits = first.Hits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        if (pair) hits = _mm_and_si128(hits, second.Hits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1))));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask != 0) {
            const auto bit = static_cast<unsigned>(__builtin_ctz(mask));
            at = i + bit / 2;
            if (MatchesAt(text, at)) return true;
            mask &= ~(3u << bit);
        }
    }
    at = i;
    return false;
#else
    (void)text;
    (void)last;
    return false;
#endif
}

std::size_t PreparedPhrase::Find(std::u16string_view text, std::size_t from) const {
    if (length_ == 0 || text.size() < length_) return text.size();
    const std::size_t last = text.size() - length_;
    if (starts_.empty()) {
        for (std::size_t i = from; i <= last; ++i) {
            if (MatchesAt(text, i)) return i;
        }
        return text.size();
    }
    // The wide scan either finds the match or passes the places where none begins; the loops below finish the tail.
    std::size_t at = from;
    if (FindWide(text, from, last, at)) return at;
    from = at;
    const char16_t* data = text.data();
    if (starts_.size() == 2 && (starts_[0] | 0x20) == starts_[1] && starts_[1] >= u'a' && starts_[1] <= u'z') {
        // An ASCII letter that nothing else upper-cases to: one compare finds both of its cases.
        const char16_t lower = starts_[1];
        for (std::size_t i = from; i <= last; ++i) {
            if ((data[i] | 0x20) == lower && MatchesAt(text, i)) return i;
        }
        return text.size();
    }
    if (starts_.size() <= 4) {
        // The usual case (a letter and its other case, sometimes one more): a fixed set the loop can keep in
        // registers, padded with repeats of the first.
        char16_t set[4];
        for (std::size_t k = 0; k < 4; ++k) set[k] = starts_[k < starts_.size() ? k : 0];
        for (std::size_t i = from; i <= last; ++i) {
            const char16_t unit = data[i];
            if ((unit == set[0] || unit == set[1] || unit == set[2] || unit == set[3]) && MatchesAt(text, i)) return i;
        }
        return text.size();
    }
    for (std::size_t i = from; i <= last; ++i) {
        if (std::find(starts_.begin(), starts_.end(), data[i]) != starts_.end() && MatchesAt(text, i)) return i;
    }
    return text.size();
}

bool PreparedPhrase::MatchesAt(std::u16string_view text, std::size_t at) const {
    if (length_ == 0 || text.size() - at < length_) return false;
    std::size_t t = at;
    const std::size_t end = at + length_;
    for (const char32_t expected : upper_) {
        if (t >= end) return false;
        std::size_t units = 0;
        if (Upper(CodePointAt(text, t, units)) != expected) return false;
        t += units;
    }
    return t == end;
}

std::u16string TextMatcher::NormalizePhrase(const std::optional<std::string>& text) {
    if (!text) return {};
    std::u16string phrase = ToUtf16(*text);
    std::size_t begin = 0;
    std::size_t end = phrase.size();
    while (begin < end && IsWhiteSpaceUnit(phrase[begin])) ++begin;
    while (end > begin && IsWhiteSpaceUnit(phrase[end - 1])) --end;
    phrase = phrase.substr(begin, end - begin);
    StraightenQuotes(phrase);
    return phrase;
}

void TextMatcher::StraightenQuotes(std::u16string& text) {
    StraightenQuotes(text.data(), text.size());
}

void TextMatcher::StraightenQuotes(char16_t* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) text[i] = Straight(text[i]);
}

void TextMatcher::FindAll(std::u16string_view text, std::u16string_view phrase,
                          std::vector<std::int32_t>& positions) {
    FindAll(text, PreparedPhrase(phrase), positions);
}

void TextMatcher::FindAll(std::u16string_view text, const PreparedPhrase& phrase,
                          std::vector<std::int32_t>& positions) {
    if (phrase.Empty()) return;
    for (std::size_t at = phrase.Find(text, 0); at < text.size(); at = phrase.Find(text, at + phrase.Length())) {
        positions.push_back(static_cast<std::int32_t>(at));
    }
}

std::int32_t TextMatcher::IndexOf(std::u16string_view text, std::u16string_view phrase) {
    return IndexOf(text, PreparedPhrase(phrase));
}

std::int32_t TextMatcher::IndexOf(std::u16string_view text, const PreparedPhrase& phrase) {
    const std::size_t at = phrase.Find(text, 0);
    return at < text.size() ? static_cast<std::int32_t>(at) : -1;
}

TextSnippet TextMatcher::BuildSnippet(std::u16string_view text, std::int32_t matchOffset, std::int32_t matchLength) {
    TextSnippet snippet;
    BuildSnippet(text, matchOffset, matchLength, snippet);
    return snippet;
}

void TextMatcher::BuildSnippet(std::u16string_view text, std::int32_t matchOffset, std::int32_t matchLength,
                               TextSnippet& snippet) {
    const auto n = static_cast<std::int32_t>(text.size());
    const std::int32_t m = std::clamp(matchOffset, 0, n);
    const std::int32_t k = std::clamp(matchLength, 0, n - m);
    const auto ws = [&](std::int32_t i) { return IsWhiteSpaceUnit(text[static_cast<std::size_t>(i)]); };

    std::int32_t s = m - kBefore;
    if (s <= 0) {
        s = 0;
    } else {
        // Start at the first word that begins after the limit.
        std::int32_t p = s;
        while (p < m && !ws(p)) ++p;
        while (p < m && ws(p)) ++p;
        if (p < m) s = p;
        // Never begin on the second half of a surrogate pair.
        if (s < m && IsLow(text[static_cast<std::size_t>(s)])) ++s;
    }
    std::int32_t e = m + k + kAfter;
    if (e >= n) {
        e = n;
    } else {
        // End after the last whole word before the limit, and before the white space that precedes the cut word.
        std::int32_t p = e;
        while (p > m + k && !ws(p - 1)) --p;
        while (p > m + k && ws(p - 1)) --p;
        if (p > m + k) e = p;
        // Never end on the first half of a surrogate pair.
        if (e > m + k && IsHigh(text[static_cast<std::size_t>(e - 1)])) --e;
    }

    // Sized once and filled in place: a search for a common word builds one snippet per hit.
    snippet.Text.resize(static_cast<std::size_t>(e - s) + (s > 0 ? 1 : 0) + (e < n ? 1 : 0));
    char16_t* out = snippet.Text.data();
    if (s > 0) *out++ = kEllipsis;
    for (std::int32_t i = s; i < e; ++i) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        *out++ = c == kObjectReplacement || IsWhiteSpaceUnit(c) ? u' ' : c;
    }
    if (e < n) *out = kEllipsis;
    snippet.MatchStart = m - s + (s > 0 ? 1 : 0);
    snippet.MatchLength = k;
}

void AppendUtf16(std::u16string& out, std::string_view utf8) {
    base::utf16::AppendFromUtf8(out, utf8);
}

std::u16string ToUtf16(std::string_view utf8) {
    return base::utf16::FromUtf8(utf8);
}

std::string ToUtf8(std::u16string_view utf16) {
    return base::utf16::ToUtf8(utf16);
}

}  // namespace orv::app
