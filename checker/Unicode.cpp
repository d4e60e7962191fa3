// ICU-backed character classes and conversions; the Latin-1 range is answered from tables built once.
#include "checker/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "base/Utf16.h"
#include "base/Utf8.h"

namespace nolt::unicode {
namespace {

// Answers character-class tests from a set of bits per code point, and maps case, normalises and
// converts text. The class tests go through Bits, which reads a table for code points below 256
// and calls ComputeBits for the rest, so ComputeBits alone decides what belongs to a class. Both
// string case mappings run through MapCase, which gives whole surrogate pairs to ICU's code point
// functions and single units to the char16_t overloads.
enum : uint8_t { kLetter = 1, kDigit = 2, kUpper = 4, kLower = 8, kMark = 16, kSpace = 32 };

// The ICU macro gives one bit for the character's general category, and each group mask accepts
// several categories or one. 'A' is Lu, which is in both the L and the LU mask, so it gets kLetter
// | kUpper = 5.
uint8_t ComputeBits(char32_t c) {
    uint8_t bits = 0;
    const int32_t mask = U_GET_GC_MASK(c);
    if (mask & U_GC_L_MASK) bits |= kLetter;
    if (mask & U_GC_ND_MASK) bits |= kDigit;
    if (mask & U_GC_LU_MASK) bits |= kUpper;
    if (mask & U_GC_LL_MASK) bits |= kLower;
    if (mask & U_GC_M_MASK) bits |= kMark;
    // White space is a property and not a category: a tab is a control character (Cc) and still
    // counts, so no category mask could answer this.
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) bits |= kSpace;
    return bits;
}

const std::array<uint8_t, 256>& Latin1() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (char32_t c = 0; c < 256; ++c) t[c] = ComputeBits(c);
        return t;
    }();
    return table;
}

inline uint8_t Bits(char32_t c) {
    return c < 256 ? Latin1()[c] : ComputeBits(c);
}

}  // namespace

bool IsLetter(char32_t c) {
    return Bits(c) & kLetter;
}
bool IsDecimalDigit(char32_t c) {
    return Bits(c) & kDigit;
}
bool IsUpper(char32_t c) {
    return Bits(c) & kUpper;
}
bool IsLower(char32_t c) {
    return Bits(c) & kLower;
}
bool IsCombiningMark(char32_t c) {
    return Bits(c) & kMark;
}
bool IsWhiteSpace(char32_t c) {
    return Bits(c) & kSpace;
}

char16_t ToLower(char16_t c) {
    // ASCII letters differ by 32 between the cases ('A' 65, 'a' 97), so plain English text is
    // answered without a call into ICU.
    if (c < 128) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (IsSurrogate(c)) return c;
    const UChar32 m = u_tolower(c);
    // A mapping above U+FFFF would need two units, so the character is left as it is.
    return m <= 0xFFFF ? static_cast<char16_t>(m) : c;
}

char16_t ToUpper(char16_t c) {
    if (c < 128) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (IsSurrogate(c)) return c;
    const UChar32 m = u_toupper(c);
    return m <= 0xFFFF ? static_cast<char16_t>(m) : c;
}

namespace {

// Maps unit by unit so lengths never change; a surrogate pair takes its mapping only when that stays outside the BMP.
template <typename CodePointMap, typename UnitMap>
std::u16string MapCase(std::u16string_view s, CodePointMap codePointMap, UnitMap unitMap) {
    std::u16string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
            const UChar32 m = codePointMap(static_cast<UChar32>(CodePointAt(out, i)));
            if (m > 0xFFFF) {
                out[i] = U16_LEAD(m);
                out[i + 1] = U16_TRAIL(m);
            }
            // Skips the low surrogate; with the loop's own step the index moves on by two units.
            ++i;
            continue;
        }
        // An unpaired surrogate also lands here and comes back unchanged from the unit mapping.
        out[i] = unitMap(out[i]);
    }
    return out;
}

}  // namespace

std::u16string ToLower(std::u16string_view s) {
    // The lambda picks the char16_t overload; the bare name ToLower is overloaded, so the template
    // could not deduce its type.
    return MapCase(s, u_tolower, [](char16_t c) { return ToLower(c); });
}

std::u16string ToUpper(std::u16string_view s) {
    return MapCase(s, u_toupper, [](char16_t c) { return ToUpper(c); });
}

bool ToNfc(std::u16string_view s, std::u16string& out) {
    // Below U+0300 every character is its own NFC form and nothing composes with it, which is most words.
    if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x300; })) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    // An ICU failure answers false with out untouched, just as for text already in NFC.
    if (U_FAILURE(status)) return false;
    const auto* source = reinterpret_cast<const UChar*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    if (unorm2_isNormalized(nfc, source, length, &status) && U_SUCCESS(status)) return false;
    // ICU functions do nothing when handed a failed status, so an error from the check above must
    // be cleared before normalising.
    status = U_ZERO_ERROR;
    // NFC can be longer than its source, because some characters (U+0958, for one) stay
    // decomposed; the spare units often save a second call.
    std::u16string result(s.size() + 8, u'\0');
    int32_t written = unorm2_normalize(nfc, source, length, reinterpret_cast<UChar*>(result.data()),
                                       static_cast<int32_t>(result.size()), &status);
    // On overflow ICU still returns the full length needed, so a buffer of exactly that size is
    // enough for the second call.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        result.assign(static_cast<size_t>(written), u'\0');
        written = unorm2_normalize(nfc, source, length, reinterpret_cast<UChar*>(result.data()),
                                   static_cast<int32_t>(result.size()), &status);
    }
    if (U_FAILURE(status)) return false;
    result.resize(static_cast<size_t>(written));
    out = std::move(result);
    return true;
}

// The index must be below s.size(), as it is not checked here. A high surrogate at the very end is
// returned as a single unit.
char32_t CodePointAt(std::u16string_view s, size_t i) {
    const char16_t c = s[i];
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
        // Each half carries ten bits. D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200, plus
        // 0x10000 = U+1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(s[i + 1]) - 0xDC00);
    }
    return c;
}

std::u16string FromUtf8(std::string_view utf8) {
    return orv::base::utf16::FromUtf8(utf8);
}

bool TryFromUtf8(std::string_view utf8, std::u16string& out) {
    // Validity has to be tested first, since the conversion turns ill-formed bytes into U+FFFD and
    // reports no error.
    if (!orv::base::utf8::IsValid(utf8)) {
        out.clear();
        return false;
    }
    out = FromUtf8(utf8);
    return true;
}

std::string ToUtf8(std::u16string_view s) {
    return orv::base::utf16::ToUtf8(s);
}

}  // namespace nolt::unicode
