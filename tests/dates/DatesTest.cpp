/*
 * Checks the arithmetic of date stamps, doubles whose whole part counts days from 1 January of
 * year 1 and whose fraction is the time of day. Splitting and making are run against each other
 * over the whole range, then the edges follow: refused parts, values that hold no date, rounding
 * at midnight and numbers far out of range. The last test fixes the toolkit clock, which is shared
 * state and has to be released again.
 */
#include "dates/Dates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/core/Clock.h"

namespace {

// Walks every day of years 1..9999 with a calendar counted here by hand: the day
// number grows by one, the weekday by one, and split / make agree.
TEST(Dates, EveryDayOfTheRangeSplitsAndMakesBack) {
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 1, m = 1, d = 1;
    int weekday = 2; // 1 January 1 is a Monday
    int32_t n = 1;
    for (; y <= 9999; ++n) {
        uint16_t sy, sm, sd;
        SplitDate(n, sy, sm, sd);
        // ASSERT stops at the first wrong day; EXPECT could report millions of them.
        ASSERT_TRUE(sy == y && sm == m && sd == d) << "day " << n << ": " << sy << "-" << sm << "-" << sd;
        ASSERT_EQ(MakeDate(y, m, d), n);
        ASSERT_EQ(DayOfWeekOf(n), weekday) << "day " << n;
        // Noon and the last millisecond belong to the same day.
        SplitDate(n + 0.5, sy, sm, sd);
        ASSERT_EQ(sd, d);
        // MsPerDay must be a floating value: an integer division would give 0 here and test
        // midnight instead.
        SplitDate(n + (MsPerDay - 1) / MsPerDay, sy, sm, sd);
        ASSERT_EQ(sd, d);
        // Weekdays run from 1 for Sunday to 7 for Saturday, so 7 % 7 + 1 wraps back to 1.
        weekday = weekday % 7 + 1;
        // By this rule 1900 is a common year and 2000 a leap year.
        bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        int len = m == 2 && leap ? 29 : lengths[m - 1];
        if (++d > len) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    // The loop leaves n one past the last day, 31 December 9999.
    EXPECT_EQ(n - 1, 3652059);
}

TEST(Dates, KnownDayNumbers) {
    EXPECT_EQ(MakeDate(1, 1, 1), 1);
    EXPECT_EQ(DayOfWeekOf(1), 2);
    EXPECT_EQ(MakeDate(1900, 1, 1), 693596);
    EXPECT_EQ(MakeDate(1999, 12, 31), 730119);
    EXPECT_EQ(MakeDate(2000, 1, 1), 730120);
    EXPECT_EQ(MakeDate(9999, 12, 31), 3652059);
}

TEST(Dates, MakeDateRefusesInvalidDates) {
    struct Case {
        int y, m, d;
    } cases[] = {{0, 1, 1},     {10000, 1, 1}, {2000, 0, 1},  {2000, 13, 1}, {2000, 1, 0},
                 {1999, 2, 29}, {1900, 2, 29}, {2000, 4, 31}, {2000, 1, 32}, {-1, 1, 1}};
    for (auto& c : cases) {
        EXPECT_THROW(MakeDate(c.y, c.m, c.d), EConvertError) << c.y << "-" << c.m << "-" << c.d;
        // The 5 is a marker: a refused date must leave the caller's stamp as it was.
        TDateStamp t = 5;
        EXPECT_FALSE(TryMakeDate(c.y, c.m, c.d, t));
        EXPECT_EQ(t, 5);
    }
    EXPECT_NO_THROW(MakeDate(2000, 2, 29));
}

TEST(Dates, SplitDateOfNoDateGivesZeros) {
    // A stamp below 1 has no day in it. 0.999 is just a time, and -0.0000001 lies about 9 ms
    // before zero.
    for (double v : {0.0, -1.0, -0.0000001, 0.999}) {
        // Filled with 9 so that the zeros below must have been written by the call.
        uint16_t y = 9, m = 9, d = 9;
        SplitDate(v, y, m, d);
        EXPECT_TRUE(y == 0 && m == 0 && d == 0) << v;
    }
}

TEST(Dates, HalfAMillisecondBeforeMidnightIsTheNextDay) {
    TDateStamp day = MakeDate(1995, 9, 30); // a Saturday
    // 0.4 ms before midnight rounds to the next whole millisecond, which is Sunday 1 October,
    // 00:00. Date, weekday and time must all round alike, or a stamp could show the old day with
    // the new day's time.
    TDateStamp justBefore = day + 1 - 0.4 / MsPerDay;
    EXPECT_EQ(DayOfWeekOf(justBefore), 1);
    uint16_t y, m, d, h, mi, s, ms;
    SplitDate(justBefore, y, m, d);
    // Month 10 times 100 plus day 1 gives 1001.
    EXPECT_EQ(m * 100 + d, 1001);
    SplitTime(justBefore, h, mi, s, ms);
    // The parts are unsigned, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(h + mi + s + ms, 0);
    // 0.6 ms before midnight is still the same day.
    EXPECT_EQ(DayOfWeekOf(day + 1 - 0.6 / MsPerDay), 7);
}

// A damaged file may hold any 8 bytes in a date: the parts stay in their ranges.
TEST(Dates, NoNumberGivesPartsInRange) {
    // Converting such values straight to an integer type is undefined in C++; even 1e19 is beyond
    // 64 signed bits.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 1e19}) {
        // The start values are out of range, so a call that writes nothing fails the check.
        uint16_t h = 99, m = 99, s = 99, ms = 9999;
        SplitTime(v, h, m, s, ms);
        EXPECT_TRUE(h <= 23 && m <= 59 && s <= 59 && ms <= 999) << v;
        int wd = DayOfWeekOf(v);
        EXPECT_TRUE(wd >= 1 && wd <= 7) << v;
        EXPECT_FALSE(FormatStamp(v, "dddd ddd mmmm mmm hh:nn:ss AM/PM").empty()) << v;
    }
}

TEST(Dates, DaysInMonthOf) {
    struct Case {
        int y, m, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28},  {2004, 2, 29},  {2001, 2, 28}, {1995, 1, 31},
                 {1995, 4, 30}, {1995, 12, 31}, {9999, 12, 31}, {1, 2, 28}};
    // The added 0.75 is 18:00, which must not push the last tested day into another one.
    for (auto& c : cases)
        for (int d : {1, 15, 28})
            EXPECT_EQ(DaysInMonthOf(MakeDate(c.y, c.m, d) + 0.75), c.days) << c.y << "-" << c.m;
}

TEST(Dates, LeapYears) {
    struct Case {
        int y;
        bool leap;
    } cases[] = {{2000, true}, {1900, false}, {2004, true}, {2001, false},
                 {1600, true}, {2100, false}, {4, true}};
    for (auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.y), c.leap) << c.y;
}

TEST(Dates, TimesSplitAndMakeBack) {
    for (int sec = 0; sec < 86400; ++sec) {
        // Taking ms from sec % 1000 runs through all 1000 values: second 3661 becomes
        // 01:01:01.661.
        int h = sec / 3600, m = sec / 60 % 60, s = sec % 60, ms = sec % 1000;
        double t = MakeTime(h, m, s, ms);
        uint16_t sh, sm, ss, sms;
        // Added to a day number above 730,000, the fraction loses low bits, so SplitTime has to
        // round to get the same millisecond back.
        SplitTime(MakeDate(2025, 6, 1) + t, sh, sm, ss, sms);
        ASSERT_TRUE(sh == h && sm == m && ss == s && sms == ms) << h << ":" << m << ":" << s << "." << ms;
    }
    // One half is exact in binary, so plain equality works here.
    EXPECT_EQ(MakeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(MakeTime(0, 0, 0, 1), 1 / MsPerDay);
}

TEST(Dates, MakeTimeRefusesInvalidTimes) {
    struct Case {
        int h, m, s, ms;
    } cases[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (auto& c : cases)
        EXPECT_THROW(MakeTime(c.h, c.m, c.s, c.ms), EConvertError);
    EXPECT_NO_THROW(MakeTime(23, 59, 59, 999));
}

TEST(Dates, CeilWhole) {
    // Negative values go up towards zero, so -0.5 gives 0 and a whole -1 stays.
    struct Case {
        double v;
        int32_t r;
    } cases[] = {{0, 0}, {1, 1}, {1.0001, 2}, {730119.5, 730120}, {-0.5, 0}, {-1, -1}, {2.9999999, 3}};
    for (auto& c : cases)
        EXPECT_EQ(CeilWhole(c.v), c.r) << c.v;
}

TEST(Dates, RoundEven) {
    // Exact halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Just off the half,
    // 2.5001 gives 3.
    struct Case {
        double v;
        int64_t r;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto& c : cases)
        EXPECT_EQ(RoundEven(c.v), c.r) << c.v;
}

TEST(Dates, NowAndTodayFollowTheClock) {
    tk::FixClock({2025, 1, 12, 10, 30, 15, 250});
    EXPECT_EQ(TodayStamp(), MakeDate(2025, 1, 12));
    EXPECT_DOUBLE_EQ(NowStamp(), MakeDate(2025, 1, 12) + MakeTime(10, 30, 15, 250));
    // The shift is in milliseconds: 10:30:15 plus 14 hours is 00:30:15 on the 13th.
    tk::ShiftClock(14 * 3600000LL); // past midnight
    EXPECT_EQ(TodayStamp(), MakeDate(2025, 1, 13));
    // A clock left fixed would carry over into the tests that run later in this process.
    tk::ReleaseClock();
    EXPECT_GT(TodayStamp(), MakeDate(2020, 1, 1));
}

} // namespace
