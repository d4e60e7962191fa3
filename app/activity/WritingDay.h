// The local calendar day that writing statistics are kept under, and the text key of that day.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace orv::app {

// The local calendar date of an instant, by the process time zone (TZ).
std::chrono::year_month_day LocalDate(std::chrono::system_clock::time_point instant);

// Local midnight of the day as round-trip text with the offset in force at that midnight, e.g.
// "2026-03-29T00:00:00.0000000+01:00". The offset is that of midnight itself, so a day that changes offset at
// 02:00 keeps one key all day long.
std::string DayKey(std::chrono::year_month_day day);

// The first day of a range of `dayCount` calendar days ending with `today`, as "YYYY-MM-DD"; a count of 1 gives today,
// 0 or less a day after today. Kept within years 1 to 9999 whatever the count.
std::string RangeStartDay(std::chrono::year_month_day today, std::int64_t dayCount);

}  // namespace orv::app
