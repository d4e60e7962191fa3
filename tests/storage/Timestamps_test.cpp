// Stored timestamp text: the written form and the instant read back.
#include "storage/Timestamps.h"

#include <gtest/gtest.h>

#include <cctype>

namespace orv::storage {
namespace {

using json::DateTime;
using json::DateTimeKind;

// The expected length is 10 for the date, 1 for T, 8 for the time, 1 for the point, 7 for the
// fraction and 1 for Z, 28 in all. It is asserted first because the loop indexes the text by the
// shape's length.
TEST(Timestamps, NowIsUtcRoundTripTextWithSevenFractionDigits) {
    const std::string text = NowTimestampText();
    ASSERT_EQ(text.size(), 28u) << text;
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddddddZ";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd') {
            // The cast matters because isdigit is undefined for a negative char.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[i]))) << text;
        } else {
            EXPECT_EQ(text[i], shape[i]) << text;
        }
    }
}

TEST(Timestamps, WrittenAsUtcAndReadAsTheSameInstant) {
    const DateTime utc = DateTime::FromParts(2026, 8, 24, 20, 3, 22, 5489362, DateTimeKind::Utc);
    struct Case {
        const char* name;
        DateTime value;
    };
    // Both values name one instant, so a single expected text serves them.
    const Case cases[] = {{"Utc", utc}, {"Local", utc.ToLocalTime()}};
    for (const Case& c : cases) {
        const std::string text = ToTimestampText(c.value);
        EXPECT_EQ(text, "2026-08-24T20:03:22.5489362Z") << c.name;
        // The plain read gives local time, so it is converted back before ticks are compared.
        const DateTime local = ReadTimestamp(text);
        EXPECT_EQ(local.Kind(), DateTimeKind::Local) << c.name;
        EXPECT_EQ(local.ToUniversalTime().TicksValue(), utc.TicksValue()) << c.name;
        EXPECT_EQ(ReadUtcTimestamp(text).TicksValue(), utc.TicksValue()) << c.name;
        EXPECT_EQ(ReadUtcTimestamp(text).Kind(), DateTimeKind::Utc) << c.name;
    }
    EXPECT_ANY_THROW(ReadTimestamp("yesterday"));
}

}  // namespace
}  // namespace orv::storage
