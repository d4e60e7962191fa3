// The one UTF-8 decoder: well-formed text, one U+FFFD per maximal subpart of ill-formed text, and the encoder.
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orv::base;

// Checks decoding, encoding, white space and validity of UTF-8 on fixed byte strings and on large
// generated sets. DecodeAll calls DecodeNext until the index it moves forward reaches the end, and
// the table and round-trip tests compare the code points it collects. The last two tests turn to
// IsValid, first with sequences shifted through a long ASCII run, then against a verdict built
// from DecodeNext and IsEncodedReplacement.
std::vector<char32_t> DecodeAll(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) out.push_back(utf8::DecodeNext(s, i));
    return out;
}

constexpr char32_t R = utf8::Replacement;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesWithOneReplacementPerMaximalSubpart) {
    // A subpart lasts as long as its bytes could still begin a valid character. E2 82 before b is
    // one subpart and gives one R, while ED A0 80 fails at its second byte, so its three bytes
    // give three. In E2 28 A1 the lead is replaced alone, 28 is still read as '(', and A1 is a
    // stray continuation.
    const DecodeCase cases[] = {
        {"ascii", "ab", {'a', 'b'}},
        {"two to four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", {0xE9, 0x2014, 0x1F600}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"truncated three-byte sequence is one subpart", "a\xE2\x82" "b", {'a', R, 'b'}},
        {"truncated at the end of the text", "\xF0\x9F\x98", {R}},
        {"lone continuation bytes each replaced", "\x80\xBF", {R, R}},
        {"overlong two-byte lead is never valid", "\xC0\xAF", {R, R}},
        {"overlong three-byte form stops at its lead", "\xE0\x80\xAF", {R, R, R}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 and above are never leads", "\xF5\x80", {R, R}},
        {"bad byte does not hide the next character", "\xE2\x28\xA1", {R, '(', R}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8, TellsTheRealReplacementCharacterFromABrokenSequence) {
    // Bytes 0 to 3 are a real U+FFFD and bytes 3 to 5 a cut-off sequence. DecodeNext returns the
    // same value for both, so the caller has to keep the start index and ask about the source
    // bytes.
    const std::string text = "\xEF\xBF\xBD\xE2\x82";
    std::size_t i = 0;
    EXPECT_EQ(utf8::DecodeNext(text, i), R);
    EXPECT_TRUE(utf8::IsEncodedReplacement(text, 0, i));
    const std::size_t start = i;
    EXPECT_EQ(utf8::DecodeNext(text, i), R);
    EXPECT_FALSE(utf8::IsEncodedReplacement(text, start, i));
}

TEST(Utf8, AppendRoundTripsAtEveryLengthBoundary) {
    // Apart from the two ends of the range, the values pair the last code point of one encoded
    // length with the first of the next: 7F takes one byte and 80 takes two.
    for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string encoded;
        utf8::Append(encoded, cp);
        EXPECT_EQ(DecodeAll(encoded), std::vector<char32_t>{cp}) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Utf8, LastCodePointAndWhiteSpace) {
    EXPECT_EQ(utf8::LastCodePoint(""), 0u);
    EXPECT_EQ(utf8::LastCodePoint("a\xE2\x80\x94"), 0x2014u);
    EXPECT_EQ(utf8::LastCodePoint("a\xE2\x80"), R);
    // C2 A0 is the no-break space and E3 80 80 the ideographic space, so blank covers more than
    // ASCII.
    EXPECT_TRUE(utf8::IsBlank(" \t\xC2\xA0\xE3\x80\x80"));
    EXPECT_FALSE(utf8::IsBlank(" \xE2\x80\x8B"));  // zero-width space is not white space
    EXPECT_FALSE(utf8::IsBlank("\xC0\xA0"));       // an overlong space is not a space
}

}  // namespace

namespace {

TEST(Utf8, ValidityIsFoundWhereverTheSequenceStandsInALongRun) {
    // Each sequence placed at every offset of a 40-byte ASCII run, so it falls before, inside and across the blocks
    // that plain runs are passed in.
    const struct {
        const char* Bytes;
        bool Valid;
    } cases[] = {
        {"\xC3\xA9", true},       {"\xE2\x80\x9C", true}, {"\xF0\x9F\x99\x82", true},     {"\xEF\xBF\xBD", true},
        {"\xC3", false},          {"\xE2\x80", false},    {"\xED\xA0\x80", false},        {"\xC0\xAF", false},
        {"\x80", false},          {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases) {
        // Offset 40 puts the sequence at the very end, where a truncated one meets the end of the
        // text instead of a letter.
        for (std::size_t at = 0; at <= 40; ++at) {
            std::string text(40, 'a');
            text.insert(at, c.Bytes);
            EXPECT_EQ(orv::base::utf8::IsValid(text), c.Valid) << at << " " << c.Bytes;
        }
    }
}

TEST(Utf8, ValidityAgreesWithTheDecoderOnEverySequenceOfUpToThreeBytes) {
    // Valid exactly when decoding finds no replaced sequence; four-byte leads with every second byte and the
    // continuation bounds after it.
    const auto decodesClean = [](const std::string& s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t before = i;
            // R alone does not prove an error: EF BF BD is among the generated sequences and is
            // valid text.
            if (utf8::DecodeNext(s, i) == R && !utf8::IsEncodedReplacement(s, before, i)) return false;
        }
        return true;
    };
    std::string s;
    for (unsigned a = 0x80; a < 0x100; ++a) {
        for (unsigned b = 0; b < 0x100; ++b) {
            s.assign({'x', static_cast<char>(a), static_cast<char>(b)});
            // ASSERT stops at the first mismatch; the three-byte loop alone makes 128 * 256 * 256
            // = 8,388,608 comparisons.
            ASSERT_EQ(utf8::IsValid(s), decodesClean(s)) << std::hex << a << " " << b;
            for (unsigned c = 0; c < 0x100; ++c) {
                s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                ASSERT_EQ(utf8::IsValid(s), decodesClean(s)) << std::hex << a << " " << b << " " << c;
            }
            // For the four-byte leads, the third and fourth bytes take just the edges of the
            // continuation range 80 to BF and their outer neighbours, which is 16 pairs instead of
            // 65,536.
            if (a < 0xF0) continue;
            for (unsigned c : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
                for (unsigned d : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
                    s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
                    ASSERT_EQ(utf8::IsValid(s), decodesClean(s)) << std::hex << a << " " << b << " " << c << " " << d;
                }
            }
        }
    }
}

}  // namespace
