// Standard base64 encoding and strict decoding.
#include "imaging/Base64.h"

#include <array>

namespace orv::imaging {

namespace {

// Converts bytes to padded base64 text and back, with one alphabet behind both directions: the
// encoder indexes it and the decoder uses a table inverted from it at compile time. Both work in
// groups of three bytes and four characters, with a shorter last group handled after the main
// loop. The decoder skips whitespace and throws InvalidBase64Error on other deviations, missing
// padding included.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // -1 marks characters outside the alphabet; 0 cannot, being the value of 'A'.
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kDecodeTable = MakeDecodeTable();

bool IsBase64Space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

InvalidBase64Error::InvalidBase64Error()
    : std::invalid_argument(
          "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
          "than two padding characters, or an illegal character among the padding characters.") {}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits. For 0x4D 0x61 the group is 0x4D6100, whose sextets
        // 19, 22 and 4 give "TWE" and then one '='.
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (const char c : text) {
        if (IsBase64Space(c)) continue;
        if (c == '=') {
            // Padding only completes the last group: at its third or fourth place.
            if (filled + padding < 2) throw InvalidBase64Error();
            ++padding;
            if (filled + padding == 4) {
                if (padding > 2) throw InvalidBase64Error();
            }
            continue;
        }
        // Nothing but whitespace or more padding may follow a '=', so two padded texts joined
        // together are rejected.
        if (padding > 0) throw InvalidBase64Error();
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        const std::int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0) throw InvalidBase64Error();
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++filled == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    if (padding > 0) {
        if (filled + padding != 4) throw InvalidBase64Error();
        // Two characters hold 12 bits, of which the low 4 are dropped: "TQ==" gives 19 * 64 + 16 =
        // 1232, and 1232 >> 4 is 77. Three hold 18 bits and lose the low 2, leaving two bytes.
        if (filled == 2) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 4));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(group >> 10));
            bytes.push_back(static_cast<std::uint8_t>(group >> 2));
        }
    } else if (filled != 0) {
        throw InvalidBase64Error();
    }
    return bytes;
}

}  // namespace orv::imaging
