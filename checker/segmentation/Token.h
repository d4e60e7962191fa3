// One token of a paragraph: where it lies, what kind it is and the apostrophe/hyphen flags.
#pragma once

#include <cstdint>
#include <string>

#include "checker/Types.h"

namespace nolt {

// Describes a token by offset, length, kind and flags without holding its text, so a Token has
// meaning only beside the paragraph it was cut from.
enum class TokenKind : int32_t { Word = 0, Number = 1, Initial = 2, Url = 3, Email = 4, Punctuation = 5 };

// Each value is its own bit, so flags combine with | and a new one needs the next power of two.
enum class TokenFlags : int32_t {
    None = 0,
    LeadingApostrophe = 1,
    TrailingApostrophe = 2,
    Hyphenated = 4,
    Skipped = 8,
};

constexpr TokenFlags operator|(TokenFlags a, TokenFlags b) {
    return static_cast<TokenFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr TokenFlags operator&(TokenFlags a, TokenFlags b) {
    return static_cast<TokenFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(TokenFlags set, TokenFlags flag) {
    // True if any bit is shared; asking for None gives false.
    return (set & flag) != TokenFlags::None;
}

const char* ToString(TokenKind kind);
std::string ToString(TokenFlags flags);

struct Token {
    int32_t Start = 0;
    int32_t Length = 0;
    TokenKind Kind = TokenKind::Word;
    TokenFlags Flags = TokenFlags::None;

    // One past the last unit, so touching tokens have End() equal to the next Start.
    int32_t End() const { return Start + Length; }
    TextSpan Span() const { return {Start, Length}; }
    std::string ToString() const;
    bool operator==(const Token&) const = default;
};

}  // namespace nolt
