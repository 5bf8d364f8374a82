#pragma once
// Dates of the principal moon phases, from the mean-phase series with the
// periodic corrections of the standard lunar phase algorithm (Meeus,
// "Astronomical Algorithms", ch. 49). Good to a minute or two for the years
// the calendar is delivered for; we only need the day.
#include <vector>

namespace mk {

enum class MoonPhase { New = 0, FirstQuarter = 1, Full = 2, LastQuarter = 3 };

struct PhaseDate {
    MoonPhase Phase;
    int Year, Month, Day;   // universal time
    double Jde;             // Julian ephemeris day of the instant
};

// Julian ephemeris day of the phase of lunation k (k = 0 is the new moon of
// 6 January 2000; k grows by one per lunation).
double PhaseJde(long k, MoonPhase phase);
// Every principal phase whose date (universal time) falls in the years first..last.
std::vector<PhaseDate> PhasesInYears(int first, int last);
// Gregorian calendar date of a Julian day (universal time; the difference to
// ephemeris time, about a minute, is subtracted first).
void CalendarDateOf(double jde, int& year, int& month, int& day);

} // namespace mk
