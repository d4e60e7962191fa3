// Local days and their keys, computed with the C library's time zone rules.
#include "app/activity/WritingDay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace orv::app {

namespace {

std::string DateText(std::chrono::year_month_day day) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace

std::chrono::year_month_day LocalDate(std::chrono::system_clock::time_point instant) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string DayKey(std::chrono::year_month_day day) {
    std::tm midnight{};
    midnight.tm_year = static_cast<int>(day.year()) - 1900;
    midnight.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
    midnight.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
    midnight.tm_isdst = -1;
    // Where midnight does not exist (a zone that springs forward at 00:00) the C library moves to the first
    // existing time of the day; its offset is the one the key carries.
    const std::time_t instant = std::mktime(&midnight);
    std::tm resolved{};
    localtime_r(&instant, &resolved);
    const long offsetMinutes = resolved.tm_gmtoff / 60;
    const long absolute = std::labs(offsetMinutes);
    char offset[40];
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return DateText(day) + "T00:00:00.0000000" + offset;
}

std::string RangeStartDay(std::chrono::year_month_day today, std::int64_t dayCount) {
    using namespace std::chrono;
    constexpr sys_days kFirst = year{1} / January / 1;
    constexpr sys_days kLast = year{9999} / December / 31;
    const std::int64_t todayCount = sys_days(today).time_since_epoch().count();
    // Clamping the count first keeps the arithmetic far from overflow; the dates are then clamped exactly.
    const std::int64_t back = std::clamp<std::int64_t>(dayCount - 1, -4'000'000, 4'000'000);
    const std::int64_t start = std::clamp<std::int64_t>(todayCount - back, kFirst.time_since_epoch().count(),
                                                        kLast.time_since_epoch().count());
    return DateText(year_month_day{sys_days{days{static_cast<int>(start)}}});
}

}  // namespace orv::app
