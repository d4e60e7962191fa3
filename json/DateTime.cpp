// DateTime arithmetic, the system time zone's offsets, and the ISO 8601 text forms.
#include "json/DateTime.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "json/JsonError.h"

namespace orv::json {
namespace {

constexpr std::int64_t kDaysTo1970 = 719'162;  // days from 0001-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
[[gnu::always_inline]] inline std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int Year;
    int Month;
    int Day;
};

Civil CivilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) noexcept {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) noexcept {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::int64_t Clamp(std::int64_t ticks) noexcept {
    return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct ZoneAt {
    int Offset;
    bool Dst;
};

ZoneAt ZoneAtUnix(std::int64_t unixSeconds) {
    tzset();  // follow changes of TZ made while the process runs
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {0, false};
    return {static_cast<int>(tm.tm_gmtoff), tm.tm_isdst > 0};
}

std::int64_t UnixSecondsOf(std::int64_t ticks) noexcept {
    return FloorDiv(ticks, DateTime::TicksPerSecond) - kDaysTo1970 * 86'400;
}

void AppendDigits(std::string& out, std::int64_t v, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    out.append(buf, static_cast<std::size_t>(width));
}

std::string Format(const DateTime& d, bool trimFraction) {
    std::string out;
    out.reserve(33);
    AppendDigits(out, d.Year(), 4);
    out.push_back('-');
    AppendDigits(out, d.Month(), 2);
    out.push_back('-');
    AppendDigits(out, d.Day(), 2);
    out.push_back('T');
    AppendDigits(out, d.Hour(), 2);
    out.push_back(':');
    AppendDigits(out, d.Minute(), 2);
    out.push_back(':');
    AppendDigits(out, d.Second(), 2);
    std::int64_t frac = d.FractionTicks();
    if (!trimFraction || frac != 0) {
        int width = 7;
        if (trimFraction) {
            while (frac % 10 == 0) {
                frac /= 10;
                --width;
            }
        }
        out.push_back('.');
        AppendDigits(out, frac, width);
    }
    switch (d.Kind()) {
        case DateTimeKind::Utc:
            out.push_back('Z');
            break;
        case DateTimeKind::Local: {
            int offsetMinutes = LocalOffsetSecondsAtLocal(d) / 60;
            out.push_back(offsetMinutes < 0 ? '-' : '+');
            if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
            AppendDigits(out, offsetMinutes / 60, 2);
            out.push_back(':');
            AppendDigits(out, offsetMinutes % 60, 2);
            break;
        }
        case DateTimeKind::Unspecified:
            break;
    }
    return out;
}

// Reads exactly n digits at text[pos].
[[gnu::always_inline]] inline bool Digits(std::string_view text, std::size_t pos, int n, int& value) noexcept {
    if (pos + static_cast<std::size_t>(n) > text.size()) return false;
    value = 0;
    for (int i = 0; i < n; ++i) {
        char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Whether the eight bytes of w are all ASCII digits: adding 6 carries a byte past '9' into the next sixteen.
constexpr bool AllDigits(std::uint64_t w) noexcept {
    return ((w & 0xF0F0F0F0F0F0F0F0u) | (((w + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ==
           0x3333333333333333u;
}

// The tail every writer here puts after the seconds: '.', one to seven digits and 'Z' (".123Z"). The digits are read
// as eight, behind a '0' and padded with '0's to the right, so the number that comes out is the fraction in ticks.
bool ReadUtcFractionTail(std::string_view text, std::int64_t& ticks) noexcept {
    const std::size_t n = text.size();
    if constexpr (std::endian::native != std::endian::little) return false;
    if (n < 22 || n > 28 || text[19] != '.' || text[n - 1] != 'Z') return false;
    // The eight bytes before the 'Z' end with the digits; they move down behind a '0', and '0's fill the bytes above.
    // (A copy of the digits alone, of varying length, costs more than the whole read.)
    const std::size_t count = n - 21;
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + n - 9, 8);
    std::uint64_t w = ((tail >> (8 * (8 - count))) << 8) | 0x30u | ((0x3030303030303030u << (8 * count)) << 8);
    if (!AllDigits(w)) return false;
    // Pairs, then fours, then all eight: byte 0 is the most significant digit.
    w = (w & 0x0F0F0F0F0F0F0F0Fu) * 2561 >> 8;
    w = (w & 0x00FF00FF00FF00FFu) * 6553601 >> 16;
    ticks = static_cast<std::int64_t>((w & 0x0000FFFF0000FFFFu) * 42949672960001u >> 32);
    return true;
}

// "YYYY-MM-DDTHH:MM:SS", the head of every date the writer puts out, checked eight bytes at a time and read without
// a length check per field. False when the text does not start so; the field by field reading then decides.
bool ReadFullHead(std::string_view text, int& year, int& month, int& day, int& hour, int& minute,
                  int& second) noexcept {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (text.size() < 19) return false;
    // "YYYY-MM-", "DDTHH:MM" and "HH:MM:SS" (the last overlapping the one before), byte 0 lowest.
    std::uint64_t date = 0, middle = 0, time = 0;
    std::memcpy(&date, text.data(), 8);
    std::memcpy(&middle, text.data() + 8, 8);
    std::memcpy(&time, text.data() + 11, 8);
    constexpr std::uint64_t kDateSeparators = 0xFF0000FF00000000u;    // bytes 4 and 7
    constexpr std::uint64_t kMiddleSeparators = 0x0000FF0000FF0000u;  // bytes 2 and 5
    constexpr std::uint64_t kTimeSeparators = 0x0000FF0000FF0000u;    // bytes 2 and 5
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    if ((date & kDateSeparators) != 0x2D00002D00000000u || (middle & kMiddleSeparators) != 0x00003A0000540000u ||
        (time & kTimeSeparators) != 0x00003A00003A0000u) {
        return false;
    }
    // With each separator turned into a '0', every byte must be a digit.
    date = (date & ~kDateSeparators) | (kZeros & kDateSeparators);
    middle = (middle & ~kMiddleSeparators) | (kZeros & kMiddleSeparators);
    time = (time & ~kTimeSeparators) | (kZeros & kTimeSeparators);
    if (!AllDigits(date) || !AllDigits(middle) || !AllDigits(time)) return false;
    date -= kZeros;
    middle -= kZeros;
    time -= kZeros;
    const auto at = [](std::uint64_t w, int byte) { return static_cast<int>((w >> (byte * 8)) & 0xFF); };
    year = at(date, 0) * 1000 + at(date, 1) * 100 + at(date, 2) * 10 + at(date, 3);
    month = at(date, 5) * 10 + at(date, 6);
    day = at(middle, 0) * 10 + at(middle, 1);
    hour = at(middle, 3) * 10 + at(middle, 4);
    minute = at(middle, 6) * 10 + at(middle, 7);
    second = at(time, 6) * 10 + at(time, 7);
    return true;
}

}  // namespace

void DateTime::ThrowTicksOutOfRange() {
    throw JsonError(ErrorKind::Argument,
                    "Ticks must be between DateTime.MinValue.Ticks and "
                    "DateTime.MaxValue.Ticks. (Parameter 'ticks')");
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, std::int64_t fractionTicks,
                             DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TicksPerSecond) {
        throw JsonError(ErrorKind::Argument, "Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    std::int64_t seconds = hour * 3600 + minute * 60 + second;
    return DateTime(days * TicksPerDay + seconds * TicksPerSecond + fractionTicks, kind);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds, DateTimeKind kind) {
    return DateTime((seconds + kDaysTo1970 * 86'400) * TicksPerSecond, kind);
}

DateTime DateTime::UtcNow() {
    auto since = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime(since.count() + kDaysTo1970 * TicksPerDay, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const noexcept {
    return CivilFromDays(ticks_ / TicksPerDay - kDaysTo1970).Year;
}
int DateTime::Month() const noexcept {
    return CivilFromDays(ticks_ / TicksPerDay - kDaysTo1970).Month;
}
int DateTime::Day() const noexcept {
    return CivilFromDays(ticks_ / TicksPerDay - kDaysTo1970).Day;
}
int DateTime::Hour() const noexcept {
    return static_cast<int>(ticks_ % TicksPerDay / (3600 * TicksPerSecond));
}
int DateTime::Minute() const noexcept {
    return static_cast<int>(ticks_ % (3600 * TicksPerSecond) / kTicksPerMinute);
}
int DateTime::Second() const noexcept {
    return static_cast<int>(ticks_ % kTicksPerMinute / TicksPerSecond);
}
std::int64_t DateTime::FractionTicks() const noexcept {
    return ticks_ % TicksPerSecond;
}

std::int64_t DateTime::ToUnixSecondsOfClock() const noexcept {
    return UnixSecondsOf(ticks_);
}

int LocalOffsetSecondsAtUtc(const DateTime& utc) {
    return ZoneAtUnix(UnixSecondsOf(utc.TicksValue())).Offset;
}

int LocalOffsetSecondsAtLocal(const DateTime& local) {
    // A wall-clock time maps to an instant through the offset in force at that instant. Try the offsets in force a
    // day either side; one that maps back to itself is consistent. Two consistent offsets (the repeated hour) or
    // none (the skipped hour) take the standard-time one.
    const std::int64_t wall = UnixSecondsOf(local.TicksValue());
    ZoneAt before = ZoneAtUnix(wall - 86'400);
    ZoneAt after = ZoneAtUnix(wall + 86'400);
    ZoneAt candidates[] = {before, after};
    int found = 0;
    ZoneAt chosen{before.Offset, before.Dst};
    for (const ZoneAt& c : candidates) {
        ZoneAt at = ZoneAtUnix(wall - c.Offset);
        if (at.Offset == c.Offset) {
            if (found == 0 || (!at.Dst && chosen.Dst)) chosen = at;
            ++found;
        }
    }
    if (found == 0) chosen = before.Dst ? after : before;
    return chosen.Offset;
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    DateTime d;
    d.ticks_ = Clamp(ticks_ - static_cast<std::int64_t>(LocalOffsetSecondsAtLocal(*this)) * TicksPerSecond);
    d.kind_ = DateTimeKind::Utc;
    return d;
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    DateTime d;
    d.ticks_ = Clamp(ticks_ + static_cast<std::int64_t>(LocalOffsetSecondsAtUtc(*this)) * TicksPerSecond);
    d.kind_ = DateTimeKind::Local;
    return d;
}

DateTime DateTime::AddSeconds(double s) const {
    return AddTicks(static_cast<std::int64_t>(std::llround(s * static_cast<double>(TicksPerSecond))));
}

DateTime DateTime::AddDays(double d) const {
    return AddTicks(static_cast<std::int64_t>(std::llround(d * static_cast<double>(TicksPerDay))));
}

std::string DateTime::ToJsonString() const {
    return Format(*this, true);
}
std::string DateTime::ToRoundTripString() const {
    return Format(*this, false);
}

// Hot: every date of every record read goes through here, and without the mark the compiler, guessing from the many
// early returns, takes the usual path for a rare one and builds its arithmetic with divide instructions.
[[gnu::hot]] std::optional<DateTime> DateTime::TryParseIso(std::string_view t) {
    int year, month, day;
    int hour = 0, minute = 0, second = 0;
    const bool fullHead = ReadFullHead(t, year, month, day, hour, minute, second);
    if (!fullHead && (t.size() < 10 || !Digits(t, 0, 4, year) || t[4] != '-' || !Digits(t, 5, 2, month) ||
                      t[7] != '-' || !Digits(t, 8, 2, day))) {
        return std::nullopt;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    std::int64_t fraction = 0;
    if (fullHead && ReadUtcFractionTail(t, fraction)) [[likely]] {
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        const std::int64_t days =
            DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
        return DateTime(days * TicksPerDay + (hour * 3600 + minute * 60 + second) * TicksPerSecond + fraction,
                        DateTimeKind::Utc);
    }
    std::size_t pos = 10;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offsetSeconds = 0;
    bool hasOffset = false;
    if (pos < t.size()) {
        bool hasSeconds = fullHead;
        if (fullHead) {
            pos = 19;
        } else {
            if (t[pos] != 'T' || !Digits(t, pos + 1, 2, hour) || pos + 3 >= t.size() || t[pos + 3] != ':' ||
                !Digits(t, pos + 4, 2, minute)) {
                return std::nullopt;
            }
            pos += 6;
            if (pos < t.size() && t[pos] == ':') {
                if (!Digits(t, pos + 1, 2, second)) return std::nullopt;
                pos += 3;
                hasSeconds = true;
            }
        }
        if (hasSeconds && pos < t.size() && t[pos] == '.') {
            ++pos;
            int count = 0;
            while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
                if (count < 7) fraction = fraction * 10 + (t[pos] - '0');
                ++count;
                ++pos;
            }
            if (count == 0 || count > 16) return std::nullopt;
            static constexpr std::int64_t kScale[] = {10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
            if (count < 7) fraction *= kScale[count];
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        if (pos < t.size()) {
            char z = t[pos];
            if (z == 'Z') {
                kind = DateTimeKind::Utc;
                ++pos;
            } else if (z == '+' || z == '-') {
                int oh = 0, om = 0;
                if (!Digits(t, pos + 1, 2, oh)) return std::nullopt;
                pos += 3;
                if (pos < t.size()) {
                    if (t[pos] != ':' || !Digits(t, pos + 1, 2, om)) return std::nullopt;
                    pos += 3;
                }
                if (oh > 14 || om > 59 || (oh == 14 && om != 0)) return std::nullopt;
                offsetSeconds = (oh * 3600 + om * 60) * (z == '-' ? -1 : 1);
                hasOffset = true;
            }
        }
        if (pos != t.size()) return std::nullopt;
    }
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    std::int64_t ticks = days * TicksPerDay + (hour * 3600 + minute * 60 + second) * TicksPerSecond + fraction;
    if (!hasOffset) return DateTime(ticks, kind);
    // An offset names an instant; it is given back as the local time of that instant.
    std::int64_t utc = ticks - static_cast<std::int64_t>(offsetSeconds) * TicksPerSecond;
    if (utc < 0 || utc > MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

DateTime DateTime::ParseIso(std::string_view text) {
    if (auto d = TryParseIso(text)) return *d;
    throw JsonError(ErrorKind::ReaderFormat, "The JSON value is not in a supported DateTime format.");
}

}  // namespace orv::json
