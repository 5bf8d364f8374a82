#pragma once
// The wall clock and the millisecond counter. Tests fix or shift them.
#include <cstdint>

namespace tk {

struct LocalTime {
    int Year, Month, Day;           // Month 1..12
    int Hour, Minute, Second, Msec; // Msec in whole hundredths as the system clock gives them
};

LocalTime NowLocal();

// Fixes the clock at a moment (then it stands still until shifted or released).
void FixClock(const LocalTime& t);
// Moves a fixed clock (or the real one, by an offset) by the given milliseconds.
void ShiftClock(int64_t ms);
void ReleaseClock();

// Milliseconds of a steady counter (the tick count).
uint32_t TickCount();
// A test may drive the counter by hand; 0 returns to the real counter.
void SetTickSource(uint32_t (*source)());

} // namespace tk
