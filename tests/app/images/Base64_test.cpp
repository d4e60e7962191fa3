// Base64 of image bytes: the RFC 4648 vectors both ways, and malformed text refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/images/Base64.h"

namespace orv::app {
namespace {

// Checks the Base64 codec against fixed vectors in both directions, the 256 byte values, text
// split by line ends, and malformed text; Bytes turns a literal into the byte vector that the
// codec takes and returns.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, RoundTripsTheStandardVectors) {
    const struct {
        std::string_view plain;
        std::string_view encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase64(Bytes(c.plain)), c.encoded) << c.plain;
        EXPECT_EQ(DecodeBase64(c.encoded), Bytes(c.plain)) << c.encoded;
    }
}

TEST(Base64Test, EncodesEveryByteValueAndBack) {
    std::vector<std::uint8_t> all(256);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
}

TEST(Base64Test, SkipsLineBreaksBetweenGroups) {
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy\n"), Bytes("foobar"));
}

TEST(Base64Test, RefusesMalformedText) {
    // "Zm9" is one character short of a group, "Zg==Zg==" goes on after padding, and "Zm=v" has a
    // digit behind the padding sign.
    for (std::string_view bad :
         {"Zm9", "Zm9vY", "Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm=v", "data:image/png;base64,Zg=="}) {
        EXPECT_THROW(DecodeBase64(bad), InvalidBase64Error) << bad;
    }
}

}  // namespace
}  // namespace orv::app
