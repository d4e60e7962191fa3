// Text forms of tokens.
#include "checker/segmentation/Token.h"

namespace nolt {

// Builds readable text for tokens, with Token::ToString joining the kind and flag names to the
// offsets; a kind outside the enum gives an empty string.
const char* ToString(TokenKind kind) {
    switch (kind) {
        case TokenKind::Word:
            return "Word";
        case TokenKind::Number:
            return "Number";
        case TokenKind::Initial:
            return "Initial";
        case TokenKind::Url:
            return "Url";
        case TokenKind::Email:
            return "Email";
        case TokenKind::Punctuation:
            return "Punctuation";
    }
    return "";
}

std::string ToString(TokenFlags flags) {
    if (flags == TokenFlags::None) return "None";
    static constexpr std::pair<TokenFlags, const char*> kNames[] = {
        {TokenFlags::LeadingApostrophe, "LeadingApostrophe"},
        {TokenFlags::TrailingApostrophe, "TrailingApostrophe"},
        {TokenFlags::Hyphenated, "Hyphenated"},
        {TokenFlags::Skipped, "Skipped"}};
    std::string s;
    // Names follow table order, not the order of combining: Hyphenated | LeadingApostrophe gives
    // "LeadingApostrophe, Hyphenated". Bits without an entry add nothing.
    for (const auto& [flag, name] : kNames) {
        if (!HasFlag(flags, flag)) continue;
        if (!s.empty()) s += ", ";
        s += name;
    }
    return s;
}

std::string Token::ToString() const {
    // The nolt:: prefix is needed because the member ToString hides the free functions of that
    // name.
    return "Token { Start = " + std::to_string(Start) + ", Length = " + std::to_string(Length) +
           ", Kind = " + nolt::ToString(Kind) + ", Flags = " + nolt::ToString(Flags) +
           ", End = " + std::to_string(End()) + ", Span = " + Span().ToString() + " }";
}

}  // namespace nolt
