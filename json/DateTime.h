// A date and time of day to 100 ns with a kind (UTC, local, unspecified), shared by the JSON layer and storage.
//
//   DateTime now = DateTime::UtcNow();
//   std::string stored = now.ToRoundTripString();          // "2024-03-05T14:07:09.1230000Z"
//   DateTime back = DateTime::ParseIso(stored);            // same ticks, Utc kind
//   std::string wire = back.ToLocalTime().ToJsonString();  // "2024-03-05T15:07:09.123+01:00" under TZ=Europe/Paris
//
// Ticks count 100 ns intervals since 0001-01-01T00:00:00 of the value's own clock (UTC for Utc, the wall clock
// of the system time zone for Local, an unknown clock for Unspecified); years run from 1 to 9999. Comparisons
// look at ticks only, never at the kind. Local offsets come from the system time zone and follow TZ.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace orv::json {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// Durations in ticks of 100 ns.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    constexpr DateTime() = default;
    // Throws JsonError(Argument) when ticks lie outside 0..MaxTicks.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) : ticks_(ticks), kind_(kind) {
        // In line: every date read from JSON is built here, and a call would hand the value back through memory.
        if (ticks < 0 || ticks > MaxTicks) [[unlikely]]
            ThrowTicksOutOfRange();
    }
    // Throws JsonError(Argument) for a date or time that does not exist in the proleptic Gregorian calendar.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              std::int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUnixSeconds(std::int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);

    static DateTime UtcNow();
    static DateTime Now();  // local wall clock, Local kind

    constexpr std::int64_t TicksValue() const noexcept { return ticks_; }
    constexpr DateTimeKind Kind() const noexcept { return kind_; }
    DateTime WithKind(DateTimeKind kind) const noexcept {
        DateTime d;
        d.ticks_ = ticks_;
        d.kind_ = kind;
        return d;
    }

    int Year() const noexcept;
    int Month() const noexcept;
    int Day() const noexcept;
    int Hour() const noexcept;
    int Minute() const noexcept;
    int Second() const noexcept;
    std::int64_t FractionTicks() const noexcept;  // 0..9'999'999 within the second

    // Seconds since 1970-01-01T00:00:00 of the value's own clock (no conversion).
    std::int64_t ToUnixSecondsOfClock() const noexcept;

    // Utc stays; Local is converted with the system zone; Unspecified is taken as local time.
    DateTime ToUniversalTime() const;
    // Local stays; Utc is converted; Unspecified is taken as UTC.
    DateTime ToLocalTime() const;

    // The wire form: yyyy-MM-ddTHH:mm:ss, a fraction of up to seven digits without trailing zeros (no point when it
    // is zero), then "Z" (Utc), the local offset "+hh:mm" (Local) or nothing (Unspecified).
    std::string ToJsonString() const;
    // The round-trip form used for stored timestamps: always seven fraction digits, same designators.
    std::string ToRoundTripString() const;

    // Reads yyyy-MM-dd, optionally followed by "T" and hh:mm, optional :ss, an optional fraction of up to 16 digits
    // (the first seven are kept), and an optional "Z" or offset ("+hh:mm" or "+hh"). "Z" gives a Utc value, an offset
    // gives the instant converted to local time (Local kind), no designator gives Unspecified.
    static std::optional<DateTime> TryParseIso(std::string_view text);
    // As TryParseIso; throws JsonError(ReaderFormat) when the text is not such a date-time.
    static DateTime ParseIso(std::string_view text);

    DateTime operator+(Ticks d) const { return DateTime(ticks_ + d.count(), kind_); }
    DateTime operator-(Ticks d) const { return DateTime(ticks_ - d.count(), kind_); }
    Ticks operator-(const DateTime& other) const noexcept { return Ticks(ticks_ - other.ticks_); }
    DateTime AddTicks(std::int64_t t) const { return DateTime(ticks_ + t, kind_); }
    DateTime AddSeconds(double s) const;
    DateTime AddDays(double d) const;

    // Compare ticks only, as the kind plays no part in ordering or equality.
    constexpr bool operator==(const DateTime& o) const noexcept { return ticks_ == o.ticks_; }
    constexpr std::strong_ordering operator<=>(const DateTime& o) const noexcept { return ticks_ <=> o.ticks_; }

private:
    [[noreturn, gnu::cold]] static void ThrowTicksOutOfRange();
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Offset of the system time zone from UTC, in seconds, at a UTC instant.
int LocalOffsetSecondsAtUtc(const DateTime& utc);
// Offset of the system time zone in force at a local wall-clock time; an ambiguous or skipped wall time takes the
// standard-time offset.
int LocalOffsetSecondsAtLocal(const DateTime& local);

}  // namespace orv::json
