// DateTime: calendar arithmetic, the round-trip and wire texts, and local offsets under real time zones.
#include <gtest/gtest.h>

#include "json/Json.h"
#include "tests/json/TzGuard.h"

namespace orv::json {
namespace {

using test::TzGuard;

// DateTime is checked here from outside, through its calendar parts, tick count, kind and texts.
// Values are built from parts or parsed from ISO text and then compared by ticks, with separate
// checks on the kind because equality ignores it. The zone tests put a TzGuard in scope before
// they convert, since the expected offsets depend on the time zone in force at that moment.
// Expected texts are exact, so a change in fraction trimming or in a suffix shows up here.
TEST(DateTimeCalendar, PartsSurviveTicksAcrossTheWholeRange) {
    // 1600 and 2000 are century years that are still leap years, because they divide by 400; the
    // first and last rows are the end years of the supported range.
    const int dates[][3] = {{1, 1, 1}, {1600, 2, 29}, {1970, 1, 1}, {2000, 2, 29}, {2024, 12, 31}, {9999, 12, 31}};
    for (const auto& d : dates) {
        DateTime t = DateTime::FromParts(d[0], d[1], d[2], 23, 59, 58, 1234567);
        EXPECT_EQ(t.Year(), d[0]);
        EXPECT_EQ(t.Month(), d[1]);
        EXPECT_EQ(t.Day(), d[2]);
        EXPECT_EQ(t.Hour(), 23);
        EXPECT_EQ(t.Minute(), 59);
        EXPECT_EQ(t.Second(), 58);
        EXPECT_EQ(t.FractionTicks(), 1234567);
    }
    // Both ends of the range are inclusive: midnight of 0001-01-01 is tick 0, and the last tick of
    // 9999 is MaxTicks itself.
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).TicksValue(), 0);
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9'999'999).TicksValue(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ToJsonString(), "1970-01-01T00:00:00Z");
}

TEST(DateTimeCalendar, ImpossibleDatesAndTicksAreArgumentErrors) {
    EXPECT_THROW(DateTime::FromParts(2023, 2, 29), JsonError);
    // 1900 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_THROW(DateTime::FromParts(1900, 2, 29), JsonError);
    EXPECT_THROW(DateTime::FromParts(0, 1, 1), JsonError);
    EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24), JsonError);
    EXPECT_THROW(DateTime(-1), JsonError);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), JsonError);
    // The start value is valid, so it is the sum that has to be range checked.
    EXPECT_THROW(DateTime(DateTime::MaxTicks).AddTicks(1), JsonError);
}

TEST(DateTimeText, WireAndRoundTripForms) {
    // A second has ten million ticks, so 1'230'000 ticks are .123 s. The wire form drops trailing
    // zeros and, for a zero fraction, the point too; the round-trip form keeps seven digits.
    DateTime utc = DateTime::FromParts(2024, 3, 5, 14, 7, 9, 1'230'000, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToJsonString(), "2024-03-05T14:07:09.123Z");
    EXPECT_EQ(utc.ToRoundTripString(), "2024-03-05T14:07:09.1230000Z");
    DateTime plain = utc.WithKind(DateTimeKind::Unspecified);
    EXPECT_EQ(plain.ToJsonString(), "2024-03-05T14:07:09.123");
    EXPECT_EQ(DateTime::FromParts(2024, 3, 5, 14, 7, 9).ToJsonString(), "2024-03-05T14:07:09");
    EXPECT_EQ(DateTime::FromParts(2024, 3, 5, 14, 7, 9, 1).ToJsonString(), "2024-03-05T14:07:09.0000001");
    for (const DateTime& d : {utc, plain})
        EXPECT_EQ(DateTime::ParseIso(d.ToRoundTripString()).TicksValue(), d.TicksValue());
    // The tick comparison says nothing about the kind, so the suffix is checked on its own: Z
    // gives Utc, no suffix gives Unspecified.
    EXPECT_EQ(DateTime::ParseIso(utc.ToRoundTripString()).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::ParseIso(plain.ToRoundTripString()).Kind(), DateTimeKind::Unspecified);
}

TEST(DateTimeText, ParsingRefusesTextsOutsideTheGrammar) {
    // The last row is well formed, but its offset of -01:00 puts the instant one hour past
    // 9999-12-31T23:59:59 UTC, beyond MaxTicks. Seventeen fraction digits are refused here, while
    // ten are accepted in the fraction test below.
    const char* bad[] = {"",
                         "2024-3-5",
                         "2024-03-05T",
                         "2024-03-05T14",
                         "2024-03-05T14:07:",
                         "2024-03-05T14:07:09.",
                         "2024-03-05T14:07:09.12345678901234567Z",
                         "2024-03-05 14:07:09",
                         "2024-03-05T14:07:09z",
                         "2024-03-05T14:07:09+1",
                         "2024-03-05T14:07:09+01:",
                         "2024-03-05T14:07:60",
                         "2024-03-05T14:07:09Zx",
                         "2024-03-05Z",
                         "+2024-03-05",
                         "9999-12-31T23:59:59-01:00"};
    for (const char* text : bad) EXPECT_FALSE(DateTime::TryParseIso(text).has_value()) << text;
    try {
        DateTime::ParseIso("nope");
        // Reached only if ParseIso returned instead of throwing.
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::ReaderFormat);
    }
}

TEST(DateTimeText, EveryByteOfTheDateAndTimeHeadIsChecked) {
    // The common head is read in one pass: a wrong byte anywhere in it must still be refused, and the shorter
    // forms beside it must still read.
    const std::string head = "2024-03-05T14:07:09";
    for (std::size_t at = 0; at < head.size(); ++at) {
        // '/' and ':' are the ASCII neighbours of '0' and '9', so a digit check that is off by one
        // at either end is caught.
        for (const char wrong : {'x', '/', ':', ' '}) {
            std::string text = head + ".5Z";
            // At positions 13 and 16 the head already holds ':', so the text would stay valid.
            if (text[at] == wrong) continue;
            text[at] = wrong;
            EXPECT_FALSE(DateTime::TryParseIso(text).has_value()) << text;
        }
    }
    EXPECT_EQ(DateTime::ParseIso("2024-03-05T14:07").TicksValue(), DateTime::FromParts(2024, 3, 5, 14, 7).TicksValue());
    EXPECT_EQ(DateTime::ParseIso("2024-03-05T14:07Z").Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::ParseIso("2024-03-05").TicksValue(), DateTime::FromParts(2024, 3, 5).TicksValue());
    EXPECT_FALSE(DateTime::TryParseIso("2024-03-05T14:07.5").has_value());
    EXPECT_FALSE(DateTime::TryParseIso("2024-02-30T14:07:09").has_value());
}

TEST(DateTimeText, UtcFractionsOfEveryLengthReadAsTicks) {
    const DateTime second = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 0, DateTimeKind::Utc);
    // Digits count from the left, so .09 is 900'000 ticks. Digits past the seventh are cut, not
    // rounded: .9999999999 gives 9'999'999 and stays in the same second.
    const struct {
        const char* Tail;
        std::int64_t Ticks;
    } good[] = {{".1Z", 1'000'000},       {".09Z", 900'000},         {".123Z", 1'230'000},
                {".0001Z", 1'000},        {".98765Z", 9'876'500},    {".000000Z", 0},
                {".1234567Z", 1'234'567}, {".12345678Z", 1'234'567}, {".9999999999Z", 9'999'999}};
    for (const auto& c : good) {
        const std::string text = std::string("2024-02-29T23:59:58") + c.Tail;
        const auto read = DateTime::TryParseIso(text);
        // ASSERT leaves the test here on failure, because the next lines dereference the optional.
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->TicksValue(), second.TicksValue() + c.Ticks) << text;
        EXPECT_EQ(read->Kind(), DateTimeKind::Utc) << text;
    }
    EXPECT_EQ(DateTime::ParseIso("9999-12-31T23:59:59.9999999Z").TicksValue(), DateTime::MaxTicks);
    // A wrong byte anywhere in the fraction, or a date that does not exist, is refused.
    for (const char* text : {"2024-02-29T23:59:58.1x3Z", "2024-02-29T23:59:58.12:Z", "2024-02-29T23:59:58./Z",
                             "2024-02-29T23:59:58.12 Z", "2024-02-29T23:59:58.Z", "2024-02-29T24:00:00.5Z",
                             "2023-02-29T23:59:58.5Z", "0000-01-01T00:00:00.5Z", "2024-02-29T23:59:58,5Z"}) {
        EXPECT_FALSE(DateTime::TryParseIso(text).has_value()) << text;
    }
}

struct ZoneCase {
    const char* Zone;
    const char* Utc;    // an instant
    const char* Local;  // its wire form after conversion to local time
};

TEST(DateTimeZones, LocalTimesCarryTheOffsetInForceAtThatTime) {
    const ZoneCase cases[] = {
        {"UTC", "2024-01-15T12:00:00Z", "2024-01-15T12:00:00+00:00"},
        {"Europe/Paris", "2024-01-15T12:00:00Z", "2024-01-15T13:00:00+01:00"},
        {"Europe/Paris", "2024-07-15T12:00:00Z", "2024-07-15T14:00:00+02:00"},
        {"America/New_York", "2024-01-15T12:00:00Z", "2024-01-15T07:00:00-05:00"},
        {"America/New_York", "2024-07-15T12:00:00Z", "2024-07-15T08:00:00-04:00"},
        {"Asia/Kolkata", "2024-07-15T12:00:00.25Z", "2024-07-15T17:30:00.25+05:30"},
    };
    for (const ZoneCase& c : cases) {
        TzGuard tz(c.Zone);
        DateTime utc = DateTime::ParseIso(c.Utc);
        DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        EXPECT_EQ(local.ToJsonString(), c.Local) << c.Zone;
        EXPECT_EQ(local.ToUniversalTime().TicksValue(), utc.TicksValue()) << c.Zone;
        // Text with an offset is read into local wall time: 13:00:00+01:00 under Paris gives the
        // ticks of 13:00, not those of 12:00 UTC.
        EXPECT_EQ(DateTime::ParseIso(c.Local).TicksValue(), local.TicksValue()) << c.Zone;
    }
}

TEST(DateTimeZones, RepeatedAndSkippedWallTimesTakeTheStandardOffset) {
    TzGuard tz("Europe/Paris");
    // 2024-10-27 02:30 happens twice in Paris; 2024-03-31 02:30 never happens.
    DateTime repeated = DateTime::FromParts(2024, 10, 27, 2, 30, 0, 0, DateTimeKind::Local);
    // 3600 s is winter time, +01:00, so the later of the two 02:30 instants is chosen.
    EXPECT_EQ(LocalOffsetSecondsAtLocal(repeated), 3600);
    EXPECT_EQ(repeated.ToJsonString(), "2024-10-27T02:30:00+01:00");
    DateTime skipped = DateTime::FromParts(2024, 3, 31, 2, 30, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(LocalOffsetSecondsAtLocal(skipped), 3600);
}

TEST(DateTimeZones, UnspecifiedConvertsAsLocalOneWayAndAsUtcTheOther) {
    TzGuard tz("Europe/Paris");
    // No kind is given, so it is Unspecified. Taken as Paris time it is 11:00 UTC; taken as UTC it
    // is 13:00 in Paris.
    DateTime plain = DateTime::FromParts(2024, 1, 15, 12, 0, 0);
    EXPECT_EQ(plain.ToUniversalTime().ToJsonString(), "2024-01-15T11:00:00Z");
    EXPECT_EQ(plain.ToLocalTime().ToJsonString(), "2024-01-15T13:00:00+01:00");
}

TEST(DateTimeArithmetic, TicksCompareAndAddRegardlessOfKind) {
    DateTime a = DateTime::FromParts(2024, 2, 28, 23, 0, 0, 0, DateTimeKind::Utc);
    DateTime b = a.AddDays(1);
    EXPECT_EQ(b.ToJsonString(), "2024-02-29T23:00:00Z");
    EXPECT_EQ(b - a, Ticks(DateTime::TicksPerDay));
    EXPECT_EQ((a + std::chrono::seconds(90)).ToJsonString(), "2024-02-28T23:01:30Z");
    EXPECT_LT(a, b);
    // Only the tick counts are compared; relabelling the kind moves nothing.
    EXPECT_EQ(a, a.WithKind(DateTimeKind::Local));
    EXPECT_EQ(a.AddSeconds(0.5).FractionTicks(), 5'000'000);
    DateTime now = DateTime::UtcNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    EXPECT_GE(now.Year(), 2024);
}

}  // namespace
}  // namespace orv::json
