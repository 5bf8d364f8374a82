/*
 * Supplies the local time and a millisecond tick count, both of which can be replaced. A fixed
 * time wins over an offset, and an offset is added to the system's time. Shifting goes through
 * milliseconds since 1970, so that day, month and year carry over correctly. The state is kept in
 * plain file-wide variables without locking.
 */
#include "toolkit/core/Clock.h"

#include <chrono>
#include <ctime>
#include <optional>

namespace tk {
namespace {

std::optional<LocalTime> Fixed;
int64_t OffsetMs = 0;
uint32_t (*TickSource)() = nullptr;

// Days from 1970-01-01 for a civil date, and back; used to shift a fixed clock.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count to the year before, which puts the leap day at the year's end.
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080
    // - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);            // [0, 399]
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int64_t ToMs(const LocalTime& t) {
    return ((DaysFromCivil(t.Year, static_cast<unsigned>(t.Month), static_cast<unsigned>(t.Day)) * 24 + t.Hour) * 60 +
            t.Minute) * 60000 + t.Second * 1000 + t.Msec;
}

LocalTime FromMs(int64_t ms) {
    LocalTime t{};
    // Rounds down before 1970 as well: -1 ms gives day -1 and a rest of 86399999, which is
    // 23:59:59.999 on 1969-12-31.
    int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    int64_t rest = ms - days * 86400000; // [0, 86399999]
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600000);
    t.Minute = static_cast<int>(rest / 60000 % 60);
    t.Second = static_cast<int>(rest / 1000 % 60);
    t.Msec = static_cast<int>(rest % 1000);
    return t;
}

LocalTime RealNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // The clock gives whole hundredths of a second.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms / 10 * 10};
}

} // namespace

// A fixed clock stands still between calls, while a shifted one keeps running.
LocalTime NowLocal() {
    if (Fixed) return *Fixed;
    if (OffsetMs == 0) return RealNow();
    return FromMs(ToMs(RealNow()) + OffsetMs);
}

void FixClock(const LocalTime& t) { Fixed = t; }

// Moves the fixed time if there is one; otherwise shifts add up, so two of 1000 ms make 2000.
void ShiftClock(int64_t ms) {
    if (Fixed) Fixed = FromMs(ToMs(*Fixed) + ms);
    else OffsetMs += ms;
}

void ReleaseClock() {
    Fixed.reset();
    OffsetMs = 0;
}

// Independent of the clock above: fixing or shifting the time does not change it. The 32-bit value
// wraps after about 49.7 days, so compare ticks by unsigned subtraction.
uint32_t TickCount() {
    if (TickSource) return TickSource();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Null brings back the steady clock; ReleaseClock leaves the source in place.
void SetTickSource(uint32_t (*source)()) { TickSource = source; }

} // namespace tk
