// Calendar arithmetic on the day number: day 1 is 1 January of year 1 in the
// proleptic Gregorian calendar, the fraction is the time of day. Splitting walks
// 400-, 100-, 4- and 1-year cycles; formatting and parsing follow the regional
// settings in tk::Formats().
#include "dates/Dates.h"

#include <cctype>
#include <cmath>

#include "toolkit/core/Ansi.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/FormatSettings.h"

namespace {

// Row 0 is a common year and row 1 a leap year; the month index is 0-based.
constexpr uint16_t MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                       {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
// Days in 1, 4, 100 and 400 years. A century drops one leap day (1461 * 25 - 1 = 36524) and the
// fourth century gets it back (36524 * 4 + 1 = 146097).
constexpr int32_t D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
static_assert(D400 == 146097 && D100 == 36524 && D4 == 1461);

// Pads with zeros on the left, so 5 in two digits is "05"; a longer number is never cut.
std::string Number(int value, int digits) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) >= digits) return s;
    return std::string(static_cast<size_t>(digits) - s.size(), '0') + s;
}

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view what) {
    // An empty text matches nothing. Otherwise an empty regional AM text would make ParseTime take
    // each time for a morning one.
    if (what.empty() || pos + what.size() > s.size()) return false;
    return tk::SameTextAscii(s.substr(pos, what.size()), what);
}

} // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

// Leaves out untouched when it returns false, so callers must test the result before using it.
bool TryMakeDate(int year, int month, int day, TDateStamp& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const uint16_t* table = MonthDays[IsLeapYear(year) ? 1 : 0];
    if (day < 1 || day > table[month - 1]) return false;
    int32_t dayOfYear = day;
    for (int m = 0; m < month - 1; ++m) dayOfYear += table[m];
    int32_t y = year - 1;                                          // [0, 9998]
    // Whole years before this one, plus their leap days, plus the day of the year. For 1 January
    // 2000, y is 1999: 729635 + 499 - 19 + 4 + 1 = 730120.
    out = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear); // [1, 3652059]
    return true;
}

TDateStamp MakeDate(int year, int month, int day) {
    TDateStamp t;
    if (!TryMakeDate(year, month, day, t)) throw EConvertError("Invalid argument to date encode");
    return t;
}

void SplitDate(TDateStamp t, uint16_t& year, uint16_t& month, uint16_t& day) {
    // Half a millisecond is added so that a stamp a rounding error short of midnight counts as the
    // next day. SplitTime adds the same amount; the two must agree, or 00:00 would show with the
    // day before.
    double whole = std::trunc(t + HalfMs);
    // Written as a negated test so that a NaN ends here too. All three parts are then 0, which
    // callers can meet as month 0.
    if (!(whole > 0) || whole > 3652059.0) {
        year = month = day = 0;
        return;
    }
    int32_t n = static_cast<int32_t>(whole) - 1; // days since 1 January 1, [0, 3652058]
    int32_t y = 1 + 400 * (n / D400);
    n %= D400;                                    // [0, 146096]
    int32_t i = n / D100;
    n %= D100;
    // 31 December 400 has n = 146096, and 146096 / 36524 gives 4 although the cycle has only
    // centuries 0 to 3. Stepping back to 3 leaves n = 36524, the last day of that longer century.
    if (i == 4) { // the last day of a 400-year cycle
        --i;
        n += D100;
    }
    y += i * 100;
    i = n / D4;
    n %= D4;                                      // [0, 1460]
    y += i * 4;
    i = n / D1;
    n %= D1;
    // The same correction for years: n = 1460 divided by 365 gives 4, so it becomes year 3 of the
    // group with day 365, the 366th day.
    if (i == 4) { // 31 December of a leap year
        --i;
        n += D1;
    }
    y += i;                                       // n is the 0-based day of the year
    const uint16_t* table = MonthDays[IsLeapYear(y) ? 1 : 0];
    int m = 0;
    while (n >= table[m]) n -= table[m++];
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m + 1);
    day = static_cast<uint16_t>(n + 1);
}

double MakeTime(int h, int m, int s, int ms) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        throw EConvertError("Invalid argument to time encode");
    // The result is a fraction of a day: 18:00 is 64800000 / 86400000 = 0.75.
    return ((h * 60.0 + m) * 60000.0 + s * 1000.0 + ms) / MsPerDay;
}

void SplitTime(TDateStamp t, uint16_t& h, uint16_t& m, uint16_t& s, uint16_t& ms) {
    // A time such as 10:20 has no exact binary fraction, so the half millisecond turns the
    // truncation below into rounding to the nearest millisecond.
    double v = t + HalfMs;
    // Not a number (a damaged record): midnight, so the parts stay in range.
    double frac = std::isfinite(v) ? std::fabs(v - std::trunc(v)) : 0.0;
    auto total = static_cast<int64_t>(frac * MsPerDay); // [0, 86399999]
    // Keeps the hour at 23 or below should the multiplication round up to a full day.
    if (total >= 86400000) total = 86399999;
    h = static_cast<uint16_t>(total / 3600000);
    m = static_cast<uint16_t>(total / 60000 % 60);
    s = static_cast<uint16_t>(total / 1000 % 60);
    ms = static_cast<uint16_t>(total % 1000);
}

int DayOfWeekOf(TDateStamp t) {
    double whole = std::trunc(t + HalfMs);
    // Beyond any day number (or not a number): taken as day 0, so still a weekday.
    if (!(std::fabs(whole) < 1e15)) whole = 0;
    auto n = static_cast<int64_t>(whole);
    // Day 1 is a Monday, so 1 % 7 + 1 = 2; day 730120 leaves 6 and gives 7, a Saturday. The second
    // modulo keeps negative day numbers in 1..7: -1 gives 6 + 1 = 7.
    return static_cast<int>(((n % 7) + 7) % 7) + 1;
}

int DaysInMonthOf(TDateStamp t) {
    uint16_t y, m, d;
    SplitDate(t, y, m, d);
    // A stamp SplitDate cannot split has month 0, and the length is then 0.
    return DaysInMonth(y, m);
}

// nearbyint follows the current rounding mode, which by default takes halves to even: 2.5 gives 2
// and 3.5 gives 4.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

TDateStamp NowStamp() {
    // The clock is read once for both parts; two readings could fall on either side of midnight
    // and be a day apart.
    tk::LocalTime n = tk::NowLocal();
    return MakeDate(n.Year, n.Month, n.Day) + MakeTime(n.Hour, n.Minute, n.Second, n.Msec);
}

TDateStamp TodayStamp() {
    tk::LocalTime n = tk::NowLocal();
    return MakeDate(n.Year, n.Month, n.Day);
}

std::string FormatStamp(TDateStamp t, std::string_view pattern) {
    const tk::FormatSettings& fs = tk::Formats();
    uint16_t year, month, day, hour, minute, second, msec; // milliseconds are not shown
    SplitDate(t, year, month, day);
    SplitTime(t, hour, minute, second, msec);
    int weekday = DayOfWeekOf(t); // 1 Sunday

    std::string out;
    char last = 0; // the last pattern letter, upper case
    size_t i = 0;
    // Counts the same letter from i on, in either case, and moves i past the run; the length
    // selects the form, as in "d" against "dddd".
    auto run = [&](char upper) {
        size_t n = 0;
        while (i + n < pattern.size() && std::toupper(static_cast<unsigned char>(pattern[i + n])) == upper) ++n;
        i += n;
        return static_cast<int>(n);
    };
    while (i < pattern.size()) {
        char c = pattern[i];
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only letters change last, so the colon in "hh:mm" does not hide the hour. In "hh:mm mm"
        // the first pair is minutes and sets last to 'N', so the second pair is the month.
        if (up >= 'A' && up <= 'Z') {
            // Right after an hour, one or two m's are minutes; three or four stay the month's name.
            if (up == 'M' && last == 'H' && !StartsWithNoCase(pattern, i, "mmm")) up = 'N';
            last = up;
        }
        switch (up) {
        case '\'':
        case '"': {
            size_t close = pattern.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as text.
            if (close == std::string_view::npos) close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close < pattern.size() ? close + 1 : close;
            break;
        }
        case 'D': {
            int n = run('D');
            if (n == 1) out += std::to_string(day);
            else if (n == 2) out += Number(day, 2);
            else if (n == 3) out += weekday >= 1 ? fs.ShortDayNames[weekday - 1] : "";
            else out += fs.LongDayNames[weekday - 1];
            break;
        }
        case 'M': {
            // Month 0, from a stamp outside the calendar, has no name: the name forms add nothing
            // rather than index before the array.
            int n = run('M');
            if (n == 1) out += std::to_string(month);
            else if (n == 2) out += Number(month, 2);
            else if (month >= 1) out += n == 3 ? fs.ShortMonthNames[month - 1] : fs.LongMonthNames[month - 1];
            break;
        }
        // The run is counted with the letter in the pattern, because up may be 'N' where an 'm'
        // stands; counting 'N' there would not move i.
        case 'N': {
            // Minutes: "n"/"nn", or "m"/"mm" right after an hour.
            int n = run(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            out += n == 1 ? std::to_string(minute) : Number(minute, 2);
            break;
        }
        case 'Y': {
            int n = run('Y');
            out += n <= 2 ? Number(year % 100, 2) : Number(year, 4);
            break;
        }
        case 'H': {
            int n = run('H');
            // The 12-hour clock applies when a designator follows before the next hour or 'a'.
            // A quote of the other kind inside quoted text ("o'clock") is text.
            bool twelve = false;
            char quote = 0;
            // The scan starts behind the hour's own letters, and the first unquoted 'a' settles
            // it, designator or not.
            for (size_t k = i; k < pattern.size(); ++k) {
                char pc = pattern[k];
                if (quote) {
                    if (pc == quote) quote = 0;
                } else if (pc == '\'' || pc == '"') quote = pc;
                else if (pc == 'a' || pc == 'A') {
                    twelve = StartsWithNoCase(pattern, k, "AM/PM") || StartsWithNoCase(pattern, k, "A/P") ||
                             StartsWithNoCase(pattern, k, "AMPM");
                    break;
                } else if (pc == 'h' || pc == 'H') break;
            }
            int h = hour;
            if (twelve) {
                // Midnight shows as 12 and 13 as 1; noon stays 12.
                if (h == 0) h = 12;
                else if (h > 12) h -= 12;
            }
            out += n == 1 ? std::to_string(h) : Number(h, 2);
            break;
        }
        case 'S': {
            int n = run('S');
            out += n == 1 ? std::to_string(second) : Number(second, 2);
            break;
        }
        case 'A':
            if (StartsWithNoCase(pattern, i, "AM/PM")) {
                // The designator is copied from the pattern to keep its letter case: "am/pm" at
                // 15:00 takes two characters from i + 3, "pm". AMPM takes the regional texts
                // instead.
                out.append(pattern.substr(hour >= 12 ? i + 3 : i, 2));
                i += 5;
            } else if (StartsWithNoCase(pattern, i, "A/P")) {
                out.append(pattern.substr(hour >= 12 ? i + 2 : i, 1));
                i += 3;
            } else if (StartsWithNoCase(pattern, i, "AMPM")) {
                out += hour >= 12 ? fs.TimePMString : fs.TimeAMString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            break;
        case '/':
            out += fs.DateSeparator;
            ++i;
            break;
        case ':':
            out += fs.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

namespace {

// A forward-only reader over the text. A failed Char or Word skips blanks but consumes nothing
// else, so the caller can try an alternative at the same place.
struct Scanner {
    std::string_view S;
    size_t Pos = 0;

    void Blanks() {
        while (Pos < S.size() && S[Pos] == ' ') ++Pos;
    }
    bool Char(char c) {
        Blanks();
        if (Pos < S.size() && S[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    // Digits until a non-digit, or until the value has reached 1000.
    bool Number(int& value, size_t* digits = nullptr) {
        // The limit of 1000 ends an ordinary number after four digits, so value cannot overflow.
        // "20261" gives 2026 and leaves the 1, which then fails the caller's next check.
        Blanks();
        size_t start = Pos;
        value = 0;
        while (Pos < S.size() && std::isdigit(static_cast<unsigned char>(S[Pos])) && value < 1000)
            value = value * 10 + (S[Pos++] - '0');
        if (digits) *digits = Pos - start;
        return Pos > start;
    }
    bool Word(std::string_view w) {
        Blanks();
        if (!StartsWithNoCase(S, Pos, w)) return false;
        Pos += w.size();
        return true;
    }
    bool AtEnd() {
        Blanks();
        return Pos == S.size();
    }
};

} // namespace

double ParseTime(std::string_view text) {
    const tk::FormatSettings& fs = tk::Formats();
    Scanner sc{text};
    int h, m, s = 0;
    if (!sc.Number(h) || !sc.Char(fs.TimeSeparator) || !sc.Number(m)) throw EConvertError("Invalid time");
    // Seconds may be left out, but a second separator must be followed by them.
    if (sc.Char(fs.TimeSeparator) && !sc.Number(s)) throw EConvertError("Invalid time");
    // -1 means no designator, a 24-hour time; MakeTime then refuses hours above 23.
    int base = -1;
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) base = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM")) base = 12;
    if (!sc.AtEnd()) throw EConvertError("Invalid time");
    if (base >= 0) {
        if (h < 1 || h > 12) throw EConvertError("Invalid time");
        // 12 counts as hour 0 of its half day: 12:30 AM becomes 0:30 and 12:30 PM becomes 12:30.
        if (h == 12) h = 0;
        h += base;
    }
    return MakeTime(h, m, s, 0);
}

TDateStamp ParseDate(std::string_view text) {
    const tk::FormatSettings& fs = tk::Formats();
    // The first y, m or d in the regional short pattern decides how the numbers are read; with
    // none of them it is month first.
    enum { MDY, DMY, YMD } order = MDY;
    for (char c : fs.ShortDateFormat) {
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == 'Y') { order = YMD; break; }
        if (up == 'M') { order = MDY; break; }
        if (up == 'D') { order = DMY; break; }
    }
    Scanner sc{text};
    int n1, n2, n3 = 0;
    size_t digits1 = 0, digits3 = 0;
    if (!sc.Number(n1, &digits1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2)) throw EConvertError("Invalid date");
    int y, m, d;
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n3, &digits3)) throw EConvertError("Invalid date");
        switch (order) {
        case MDY: y = n3; m = n1; d = n2; break;
        case DMY: y = n3; m = n2; d = n1; break;
        default:  y = n1; m = n2; d = n3; break;
        }
        // Two digits name the year ending in them from 50 years before to 49
        // years after this one (1976..2075 in 2026): typed in 2026, "27" is 2027,
        // not 1927. More digits are the year as typed.
        if ((order == YMD ? digits1 : digits3) <= 2) {
            const int first = tk::NowLocal().Year - 50;
            // The doubled modulo keeps the offset in 0..99 when y is below first. In 2026, 27 -
            // 1976 = -1949 leaves -49, then 51, and 1976 + 51 = 2027.
            y = first + ((y - first) % 100 + 100) % 100;
        }
    } else {
        // With two numbers the year is the current one; year-first order reads them as month, then
        // day.
        y = tk::NowLocal().Year;
        if (order == DMY) { d = n1; m = n2; }
        else { m = n1; d = n2; }
    }
    if (!sc.AtEnd()) throw EConvertError("Invalid date");
    return MakeDate(y, m, d);
}

TMonthDayYearScope::TMonthDayYearScope()
    : SavedSeparator(tk::Formats().DateSeparator), SavedPattern(tk::Formats().ShortDateFormat) {
    // These are the program's shared settings, so FormatStamp and ParseDate follow them everywhere
    // while the object lives. Nested scopes restore correctly because they end in reverse order.
    tk::Formats().DateSeparator = '/';
    tk::Formats().ShortDateFormat = "mm/dd/yy";
}

TMonthDayYearScope::~TMonthDayYearScope() {
    tk::Formats().DateSeparator = SavedSeparator;
    tk::Formats().ShortDateFormat = SavedPattern;
}
