// Day keys and day ranges under a real time zone that changes its offset.
#include "app/activity/WritingDay.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>

#include "app/library/LibraryFixture.h"

namespace orv::app {
namespace {

using namespace std::chrono;
using testing_support::ScopedEnv;

// Checks the date arithmetic behind the statistics: turning an instant into a local date, a date
// into its stored key, and a count of days into the first day of a range. The first two depend on
// the process time zone, so their test runs under this Berlin fixture. The range works on calendar
// dates alone and is tested without it.
class BerlinTime : public ::testing::Test {
protected:
    BerlinTime() {
        zone_.emplace("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTime() override {
        zone_.reset();
        tzset();
    }
    std::optional<ScopedEnv> zone_;
};

// The key takes the offset in force at local midnight, not at noon or at the time of a report. On
// 29 March midnight is still +01:00, and on 25 October it is still +02:00, because both changes
// come hours later. After the spring change, 22:30 UTC is already 00:30 on the 30th.
TEST_F(BerlinTime, TheSpringChangeDayKeepsTheOffsetOfItsMidnight) {
    const year_month_day change = 2026y / March / 29;
    EXPECT_EQ(DayKey(change), "2026-03-29T00:00:00.0000000+01:00");
    EXPECT_EQ(DayKey(2026y / March / 30), "2026-03-30T00:00:00.0000000+02:00");
    EXPECT_EQ(DayKey(2026y / October / 25), "2026-10-25T00:00:00.0000000+02:00");
    // 00:30 before the change and 10:00 after it are the same local day.
    EXPECT_EQ(LocalDate(sys_days(2026y / March / 28) + 23h + 30min), change);
    EXPECT_EQ(LocalDate(sys_days(2026y / March / 29) + 8h), change);
    EXPECT_EQ(LocalDate(sys_days(2026y / March / 29) + 22h + 30min), 2026y / March / 30);
}

TEST(WritingDayRange, CountsCalendarDaysAndClampsHugeCounts) {
    struct Case {
        const char* Name;
        std::int64_t Days;
        const char* Start;
    };
    // The start is today minus (count - 1) days: 7 gives 29 - 6 = 23 March, 31 goes back 30 days
    // to 27 February, and 0 gives tomorrow. Counts that would leave years 1 to 9999 stop at the
    // first or last day of that span.
    const Case cases[] = {
        {"one day is today", 1, "2026-03-29"},
        {"a week across the spring change", 7, "2026-03-23"},
        {"none starts tomorrow", 0, "2026-03-30"},
        {"across the end of February", 31, "2026-02-27"},
        {"the largest count", std::numeric_limits<std::int32_t>::max(), "0001-01-01"},
        {"the smallest count", std::numeric_limits<std::int32_t>::min(), "9999-12-31"},
        {"beyond 32 bits", std::numeric_limits<std::int64_t>::max(), "0001-01-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeStartDay(2026y / March / 29, c.Days), c.Start) << c.Name;
    }
}

}  // namespace
}  // namespace orv::app
