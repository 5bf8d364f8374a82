#pragma once
// The one date-time type and all calendar arithmetic. A TDateStamp counts days
// from 1 January of year 1 (day 1, proleptic Gregorian) with the time of day as
// the fraction. Nothing else in the program counts days or months.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using TDateStamp = double;

// Invalid dates, times and texts that are not dates or times.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr double MsPerDay = 86400000.0;
constexpr double HalfMs = 0.5 / MsPerDay;

bool IsLeapYear(int year);
// Raises EConvertError unless 1 <= year <= 9999, 1 <= month <= 12, 1 <= day <= month length.
TDateStamp MakeDate(int year, int month, int day);
bool TryMakeDate(int year, int month, int day, TDateStamp& out);
void SplitDate(TDateStamp t, uint16_t& year, uint16_t& month, uint16_t& day);
// Raises EConvertError unless h <= 23, m <= 59, s <= 59, ms <= 999.
double MakeTime(int h, int m, int s, int ms);
void SplitTime(TDateStamp t, uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& ms);
int DayOfWeekOf(TDateStamp t);    // 1 Sunday .. 7 Saturday
int DaysInMonthOf(TDateStamp t);  // 28..31
int DaysInMonth(int year, int month);
inline int32_t CeilWhole(double v) { return static_cast<int32_t>(std::ceil(v)); } // asked per event and range: inline
TDateStamp NowStamp();
TDateStamp TodayStamp();
std::string FormatStamp(TDateStamp t, std::string_view pattern);
double ParseTime(std::string_view text);
TDateStamp ParseDate(std::string_view text);

// While it lives, dates are read and shown as month/day/year with "/" whatever
// the regional settings say (the dialogs whose date fields are typed mm/dd/yy);
// the separator and the short date pattern come back when it ends, however the
// dialog ends.
class TMonthDayYearScope {
public:
    TMonthDayYearScope();
    ~TMonthDayYearScope();
    TMonthDayYearScope(const TMonthDayYearScope&) = delete;
    TMonthDayYearScope& operator=(const TMonthDayYearScope&) = delete;

private:
    char SavedSeparator;
    std::string SavedPattern;
};

// Rounds halves to even, as every real-to-integer conversion of the program does.
int64_t RoundEven(double v);
