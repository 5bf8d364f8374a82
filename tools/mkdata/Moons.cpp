/*
 * Finds the dates of the moon's four principal phases over a span of years. PhasesInYears steps
 * through the lunations, PhaseJde gives the instant of each phase as a Julian day in ephemeris
 * time, and CalendarDateOf turns that into a calendar date, by which the span is then cut exactly.
 * No state is kept between calls.
 */
#include "Moons.h"

#include <cmath>

namespace mk {
namespace {

constexpr double Deg = 3.14159265358979323846 / 180.0;

// Reducing to one turn first keeps the angle small. A negative angle stays negative, which sine
// and cosine accept.
double Rad(double degrees) { return std::fmod(degrees, 360.0) * Deg; }

} // namespace

double PhaseJde(long k0, MoonPhase phase) {
    // Lunation 0 is the new moon of 6 January 2000. The phase adds quarters, so MoonPhase must
    // keep its values 0 to 3 in the order of the month; a full moon has k0 + 0.5.
    const double k = static_cast<double>(k0) + 0.25 * static_cast<int>(phase);
    const double T = k / 1236.85;                       // Julian centuries from J2000
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    // This is the mean phase, as if the moon ran evenly; c and a below correct it in days.
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    // Weights the larger terms that contain M, and is squared for those with 2 * M.
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;  // eccentricity of the Earth's orbit
    const double M = Rad(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3);       // Sun's anomaly
    // The moon's anomaly; F is its argument of latitude and Om the longitude of its ascending
    // node.
    const double Mp = Rad(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    const double F = Rad(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    const double Om = Rad(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);
    double c = 0;
    if (phase == MoonPhase::New || phase == MoonPhase::Full) {
        const bool nw = phase == MoonPhase::New;
        // The largest term, up to 0.407 days or nearly ten hours, can by itself move a phase to
        // another date.
        c += (nw ? -0.40720 : -0.40614) * std::sin(Mp);
        c += (nw ? 0.17241 : 0.17302) * E * std::sin(M);
        c += (nw ? 0.01608 : 0.01614) * std::sin(2 * Mp);
        c += (nw ? 0.01039 : 0.01043) * std::sin(2 * F);
        c += (nw ? 0.00739 : 0.00734) * E * std::sin(Mp - M);
        c += (nw ? -0.00514 : -0.00515) * E * std::sin(Mp + M);
        c += (nw ? 0.00208 : 0.00209) * E * E * std::sin(2 * M);
        c += -0.00111 * std::sin(Mp - 2 * F);
        c += -0.00057 * std::sin(Mp + 2 * F);
        c += 0.00056 * E * std::sin(2 * Mp + M);
        c += -0.00042 * std::sin(3 * Mp);
        c += 0.00042 * E * std::sin(M + 2 * F);
        c += 0.00038 * E * std::sin(M - 2 * F);
        c += -0.00024 * E * std::sin(2 * Mp - M);
        c += -0.00017 * std::sin(Om);
        c += -0.00007 * std::sin(Mp + 2 * M);
        c += 0.00004 * std::sin(2 * Mp - 2 * F);
        c += 0.00004 * std::sin(3 * M);
        c += 0.00003 * std::sin(Mp + M - 2 * F);
        c += 0.00003 * std::sin(2 * Mp + 2 * F);
        c += -0.00003 * std::sin(Mp + M + 2 * F);
        c += 0.00003 * std::sin(Mp - M + 2 * F);
        c += -0.00002 * std::sin(Mp - M - 2 * F);
        c += -0.00002 * std::sin(3 * Mp + M);
        c += 0.00002 * std::sin(4 * Mp);
    } else {
        c += -0.62801 * std::sin(Mp);
        c += 0.17172 * E * std::sin(M);
        c += -0.01183 * E * std::sin(Mp + M);
        c += 0.00862 * std::sin(2 * Mp);
        c += 0.00804 * std::sin(2 * F);
        c += 0.00454 * E * std::sin(Mp - M);
        c += 0.00204 * E * E * std::sin(2 * M);
        c += -0.00180 * std::sin(Mp - 2 * F);
        c += -0.00070 * std::sin(Mp + 2 * F);
        c += -0.00040 * std::sin(3 * Mp);
        c += -0.00034 * E * std::sin(2 * Mp - M);
        c += 0.00032 * E * std::sin(M + 2 * F);
        c += 0.00032 * E * std::sin(M - 2 * F);
        c += -0.00028 * E * E * std::sin(Mp + 2 * M);
        c += 0.00027 * E * std::sin(2 * Mp + M);
        c += -0.00017 * std::sin(Om);
        c += -0.00005 * std::sin(Mp - M - 2 * F);
        c += 0.00004 * std::sin(2 * Mp + 2 * F);
        c += -0.00004 * std::sin(Mp + M + 2 * F);
        c += 0.00004 * std::sin(Mp - 2 * M);
        c += 0.00003 * std::sin(Mp + M - 2 * F);
        c += 0.00003 * std::sin(3 * M);
        c += 0.00002 * std::sin(2 * Mp - 2 * F);
        c += 0.00002 * std::sin(Mp - M + 2 * F);
        c += -0.00002 * std::sin(3 * Mp + M);
        // Applies to the quarters only, added for the first and subtracted for the last.
        const double W = 0.00306 - 0.00038 * E * std::cos(M) + 0.00026 * std::cos(Mp) - 0.00002 * std::cos(Mp - M) +
                         0.00002 * std::cos(Mp + M) + 0.00002 * std::cos(2 * F);
        c += phase == MoonPhase::FirstQuarter ? W : -W;
    }
    // planetary arguments
    static const double A[14][3] = {
        {299.77, 0.107408, 0.000325}, {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
        {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
        {207.14, 2.453732, 0.000060}, {154.84, 7.306860, 0.000056}, {34.52, 27.261239, 0.000047},
        {207.19, 0.121824, 0.000042}, {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
        {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023}};
    // Each row holds a starting angle, its change per lunation and an amplitude in days; only the
    // first angle has a quadratic part.
    double a = 0;
    for (int i = 0; i < 14; ++i) {
        double arg = A[i][0] + A[i][1] * k;
        if (i == 0) arg -= 0.009173 * T2;
        a += A[i][2] * std::sin(Rad(arg));
    }
    return jde + c + a;
}

void CalendarDateOf(double jde, int& year, int& month, int& day) {
    const double jd = jde - 69.0 / 86400.0 + 0.5;  // ephemeris to universal time, then days start at midnight
    const double Z = std::floor(jd);
    double A = Z;
    // From day 2299161, 15 October 1582, the Gregorian calendar applies and the century leap days
    // must be allowed for; earlier days stay in the Julian calendar.
    if (Z >= 2299161) {
        const double alpha = std::floor((Z - 1867216.25) / 36524.25);
        A = Z + 1 + alpha - std::floor(alpha / 4);
    }
    // Day 2451550 gives A = 2451563, B = 2453087, C = 6715, D = 2452653 and E = 14, hence 6
    // January 2000.
    const double B = A + 1524;
    const double C = std::floor((B - 122.1) / 365.25);
    const double D = std::floor(365.25 * C);
    const double E = std::floor((B - D) / 30.6001);
    day = static_cast<int>(B - D - std::floor(30.6001 * E));
    month = static_cast<int>(E < 14 ? E - 1 : E - 13);
    // The count runs from March, so January and February belong to the following calendar year.
    year = static_cast<int>(month > 2 ? C - 4716 : C - 4715);
}

std::vector<PhaseDate> PhasesInYears(int first, int last) {
    std::vector<PhaseDate> out;
    // lunation numbers that cover the span with a margin on each side
    const long k0 = static_cast<long>(std::floor((first - 2000) * 12.3685)) - 2;
    const long k1 = static_cast<long>(std::ceil((last + 1 - 2000) * 12.3685)) + 2;
    for (long k = k0; k <= k1; ++k)
        for (int p = 0; p < 4; ++p) {
            const auto phase = static_cast<MoonPhase>(p);
            const double jde = PhaseJde(k, phase);
            int y, m, d;
            CalendarDateOf(jde, y, m, d);
            // Drops the phases of the margin. The rest come out in order of time, with jde still
            // in ephemeris time.
            if (y >= first && y <= last) out.push_back({phase, y, m, d, jde});
        }
    return out;
}

} // namespace mk
