/*
 * Builds the settings text in memory, with nothing written to disk here. SettingsText is the top
 * of the path: it asks HolidaySets for four national lists and MoonLines for the moon phases, then
 * wraps each in a numbered section. Every dated entry passes through Line, so holidays and moons
 * share one record format. Movable feasts are worked out either by NthWeekday or by counting days
 * from EasterDate. There is no shared mutable state, so the functions can be called in any order.
 */
#include "Settings.h"

#include "Moons.h"
#include "art/Art.h"
#include "dates/Dates.h"

namespace mk {
namespace {

// These numbers go unchanged into the last field of an entry; the moon entries take theirs from
// art instead.
constexpr int HolidayIcon = 6, PartyIcon = 4, VoteIcon = 13, AnniversaryIcon = 21;

// Month first and no zero padding, so 4 July 2026 becomes 7/4/2026.
std::string Mdy(int y, int m, int d) { return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y); }

// The text is joined in as it stands, without quoting, so it must not contain a comma or the later
// fields would shift. Independence Day 2026 gives "7/4/2026,Independence Day,6,6".
std::string Line(int y, int m, int d, const std::string& text, int recur, int icon) {
    return Mdy(y, m, d) + "," + text + "," + std::to_string(recur) + "," + std::to_string(icon);
}

// 1 Sunday .. 7 Saturday
int Weekday(int y, int m, int d) { return DayOfWeekOf(MakeDate(y, m, d)); }

// The n-th (1..5) given weekday of a month; n = -1 is the last one.
int NthWeekday(int y, int m, int weekday, int n) {
    if (n > 0) {
        int first = Weekday(y, m, 1);
        // Adding 7 before the remainder keeps it from going negative. The fourth Thursday (5) of
        // November 2026: the 1st is a Sunday (1), so 1 + 4 + 21 = 26. The result is not checked
        // against the month's length, so n = 5 suits only months that have a fifth such day.
        return 1 + (weekday - first + 7) % 7 + 7 * (n - 1);
    }
    int len = DaysInMonth(y, m);
    int last = Weekday(y, m, len);
    // Steps back from the last day of the month. The last Monday (2) of May 2026: the 31st is a
    // Sunday (1), (1 - 2 + 7) % 7 = 6, so 31 - 6 = 25.
    return len - (last - weekday + 7) % 7;
}

// A date shifted by a number of days, through the one date unit.
void Shift(int y, int m, int d, int days, int& oy, int& om, int& od) {
    // SplitDate fills 16-bit values, so they are collected here and then copied to the caller's
    // ints.
    uint16_t yy, mm, dd;
    SplitDate(MakeDate(y, m, d) + days, yy, mm, dd);
    oy = yy, om = mm, od = dd;
}

struct Fixed {
    int M, D;
    const char* Text;
    int Icon;
};
// When is a plain function pointer, so the lambdas given for it cannot capture anything.
struct Movable {
    const char* Text;
    int Icon;
    // month/day of the feast in year y
    void (*When)(int y, int& m, int& d);
};

// Appends fixed days once, dated in the first year with recurrence 6, and movable ones once per
// year with recurrence 0. The ten fixed and ten movable United States days over 2026 to 2031 thus
// give 10 + 10 * 6 = 70 lines. The result is grouped this way, not sorted by date.
void Set(std::vector<std::string>& out, int first, int last, std::initializer_list<Fixed> fixed,
         std::initializer_list<Movable> movable) {
    for (const Fixed& f : fixed) out.push_back(Line(first, f.M, f.D, f.Text, 6, f.Icon));
    for (int y = first; y <= last; ++y)
        for (const Movable& mv : movable) {
            int m, d;
            mv.When(y, m, d);
            out.push_back(Line(y, m, d, mv.Text, 0, mv.Icon));
        }
}

// The shifted year is dropped. That holds for the offsets used here, -48 to 60, because Easter
// lies between 22 March and 25 April and the result stays in the same year.
void EasterOffset(int y, int off, int& m, int& d) {
    int em, ed, oy;
    EasterDate(y, em, ed);
    Shift(y, em, ed, off, oy, m, d);
}

} // namespace

void EasterDate(int year, int& month, int& day) {
    // the anonymous Gregorian computus
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    // h is at most 29 and k at most 3, so the 32 keeps the left side of the remainder from going
    // negative.
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    // m is 0 or 1; when it is 1, the date below moves back a week.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so a sum of zero means 22 March. For 2026, h = 12, l = 2 and m = 0 give
    // 128: month 128 / 31 = 4, day 128 % 31 + 1 = 5, hence 5 April.
    month = (h + l - 7 * m + 114) / 31;
    day = (h + l - 7 * m + 114) % 31 + 1;
}

std::vector<HolidaySet> HolidaySets(int first, int last) {
    std::vector<HolidaySet> sets;
    using M = Movable;
    HolidaySet us{"United States", {}};
    // Weekday arguments count from 1 for Sunday, so 2 is Monday and 5 Thursday. Election Day takes
    // the first Monday plus one because the first Tuesday would be wrong when November starts on a
    // Tuesday: 1 instead of 8.
    Set(us.Lines, first, last,
        {{1, 1, "New Year's Day", HolidayIcon}, {2, 14, "Valentine's Day", AnniversaryIcon},
         {3, 17, "St. Patrick's Day", HolidayIcon}, {6, 19, "Juneteenth", HolidayIcon},
         {7, 4, "Independence Day", HolidayIcon}, {10, 31, "Halloween", PartyIcon},
         {11, 11, "Veterans Day", HolidayIcon}, {12, 24, "Christmas Eve", HolidayIcon},
         {12, 25, "Christmas Day", HolidayIcon}, {12, 31, "New Year's Eve", PartyIcon}},
        {M{"Martin Luther King Jr. Day", HolidayIcon, [](int y, int& m, int& d) { m = 1, d = NthWeekday(y, 1, 2, 3); }},
         M{"Presidents' Day", HolidayIcon, [](int y, int& m, int& d) { m = 2, d = NthWeekday(y, 2, 2, 3); }},
         M{"Easter Sunday", HolidayIcon, [](int y, int& m, int& d) { EasterDate(y, m, d); }},
         M{"Mother's Day", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 1, 2); }},
         M{"Memorial Day", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 2, -1); }},
         M{"Father's Day", HolidayIcon, [](int y, int& m, int& d) { m = 6, d = NthWeekday(y, 6, 1, 3); }},
         M{"Labor Day", HolidayIcon, [](int y, int& m, int& d) { m = 9, d = NthWeekday(y, 9, 2, 1); }},
         M{"Columbus Day", HolidayIcon, [](int y, int& m, int& d) { m = 10, d = NthWeekday(y, 10, 2, 2); }},
         // the Tuesday after the first Monday of November
         M{"Election Day", VoteIcon, [](int y, int& m, int& d) { m = 11, d = NthWeekday(y, 11, 2, 1) + 1; }},
         M{"Thanksgiving Day", HolidayIcon, [](int y, int& m, int& d) { m = 11, d = NthWeekday(y, 11, 5, 4); }}});
    sets.push_back(std::move(us));

    HolidaySet uk{"United Kingdom", {}};
    // Offsets count from Easter Sunday as day 0, so multiples of 7 stay Sundays: -21 gives 15
    // March in 2026.
    Set(uk.Lines, first, last,
        {{1, 1, "New Year's Day", HolidayIcon}, {1, 25, "Burns Night", HolidayIcon},
         {2, 14, "Valentine's Day", AnniversaryIcon}, {3, 1, "St David's Day", HolidayIcon},
         {3, 17, "St Patrick's Day", HolidayIcon}, {4, 23, "St George's Day", HolidayIcon},
         {11, 5, "Bonfire Night", PartyIcon}, {11, 11, "Remembrance Day", HolidayIcon},
         {11, 30, "St Andrew's Day", HolidayIcon}, {12, 25, "Christmas Day", HolidayIcon},
         {12, 26, "Boxing Day", HolidayIcon}, {12, 31, "New Year's Eve", PartyIcon}},
        {M{"Mothering Sunday", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, -21, m, d); }},
         M{"Good Friday", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, -2, m, d); }},
         M{"Easter Sunday", HolidayIcon, [](int y, int& m, int& d) { EasterDate(y, m, d); }},
         M{"Easter Monday", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 1, m, d); }},
         M{"Early May Bank Holiday", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 2, 1); }},
         M{"Spring Bank Holiday", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 2, -1); }},
         M{"Father's Day", HolidayIcon, [](int y, int& m, int& d) { m = 6, d = NthWeekday(y, 6, 1, 3); }},
         M{"Summer Bank Holiday", HolidayIcon, [](int y, int& m, int& d) { m = 8, d = NthWeekday(y, 8, 2, -1); }},
         M{"Remembrance Sunday", HolidayIcon, [](int y, int& m, int& d) { m = 11, d = NthWeekday(y, 11, 1, 2); }}});
    sets.push_back(std::move(uk));

    HolidaySet ca{"Canada", {}};
    // Victoria Day steps back from 24 May to a Monday, giving 18 to 24. In 2026 the 24th is a
    // Sunday, so 24 - 6 = 18.
    Set(ca.Lines, first, last,
        {{1, 1, "New Year's Day", HolidayIcon}, {2, 14, "Valentine's Day", AnniversaryIcon},
         {3, 17, "St. Patrick's Day", HolidayIcon}, {7, 1, "Canada Day", HolidayIcon},
         {10, 31, "Halloween", PartyIcon}, {11, 11, "Remembrance Day", HolidayIcon},
         {12, 25, "Christmas Day", HolidayIcon}, {12, 26, "Boxing Day", HolidayIcon},
         {12, 31, "New Year's Eve", PartyIcon}},
        {M{"Family Day", HolidayIcon, [](int y, int& m, int& d) { m = 2, d = NthWeekday(y, 2, 2, 3); }},
         M{"Good Friday", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, -2, m, d); }},
         M{"Easter Sunday", HolidayIcon, [](int y, int& m, int& d) { EasterDate(y, m, d); }},
         M{"Easter Monday", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 1, m, d); }},
         M{"Mother's Day", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 1, 2); }},
         // the last Monday before 25 May
         M{"Victoria Day", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = 24 - (Weekday(y, 5, 24) - 2 + 7) % 7; }},
         M{"Father's Day", HolidayIcon, [](int y, int& m, int& d) { m = 6, d = NthWeekday(y, 6, 1, 3); }},
         M{"Civic Holiday", HolidayIcon, [](int y, int& m, int& d) { m = 8, d = NthWeekday(y, 8, 2, 1); }},
         M{"Labour Day", HolidayIcon, [](int y, int& m, int& d) { m = 9, d = NthWeekday(y, 9, 2, 1); }},
         M{"Thanksgiving", HolidayIcon, [](int y, int& m, int& d) { m = 10, d = NthWeekday(y, 10, 2, 2); }}});
    sets.push_back(std::move(ca));

    HolidaySet de{"Germany", {}};
    // An offset's remainder by 7 fixes its weekday: 39 and 60 both leave 4, a Thursday. In 2026
    // they give 14 May and 4 June.
    Set(de.Lines, first, last,
        {{1, 1, "Neujahr", HolidayIcon}, {1, 6, "Heilige Drei Koenige", HolidayIcon},
         {5, 1, "Tag der Arbeit", HolidayIcon}, {10, 3, "Tag der Deutschen Einheit", HolidayIcon},
         {10, 31, "Reformationstag", HolidayIcon}, {11, 1, "Allerheiligen", HolidayIcon},
         {12, 24, "Heiligabend", HolidayIcon}, {12, 25, "1. Weihnachtstag", HolidayIcon},
         {12, 26, "2. Weihnachtstag", HolidayIcon}, {12, 31, "Silvester", PartyIcon}},
        {M{"Rosenmontag", PartyIcon, [](int y, int& m, int& d) { EasterOffset(y, -48, m, d); }},
         M{"Karfreitag", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, -2, m, d); }},
         M{"Ostersonntag", HolidayIcon, [](int y, int& m, int& d) { EasterDate(y, m, d); }},
         M{"Ostermontag", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 1, m, d); }},
         M{"Muttertag", HolidayIcon, [](int y, int& m, int& d) { m = 5, d = NthWeekday(y, 5, 1, 2); }},
         M{"Christi Himmelfahrt", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 39, m, d); }},
         M{"Pfingstsonntag", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 49, m, d); }},
         M{"Pfingstmontag", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 50, m, d); }},
         M{"Fronleichnam", HolidayIcon, [](int y, int& m, int& d) { EasterOffset(y, 60, m, d); }}});
    sets.push_back(std::move(de));
    return sets;
}

std::vector<std::string> MoonLines(int first, int last) {
    static const char* names[4] = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
    static const int icons[4] = {art::IconNewMoon, art::IconFirstQuarter, art::IconFullMoon, art::IconLastQuarter};
    std::vector<std::string> out;
    for (const PhaseDate& p : PhasesInYears(first, last)) {
        // The phase value indexes both arrays, so the enum must run from 0 to 3 in the order of
        // the names.
        int i = static_cast<int>(p.Phase);
        out.push_back(Line(p.Year, p.Month, p.Day, names[i], 0, icons[i]));
    }
    return out;
}

std::string SettingsText(const std::string& imageFile) {
    std::string t;
    auto line = [&](const std::string& s) { t += s + "\r\n"; };
    // Writes the header, the entry count, keys numbered from 1 and a closing blank line. An empty
    // list still yields a section, with Count=0.
    auto section = [&](const std::string& name, const std::vector<std::string>& lines) {
        line("[" + name + "]");
        line("Count=" + std::to_string(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) line(std::to_string(i + 1) + "=" + lines[i]);
        line("");
    };
    line("[DESKTOP]");
    line("ImageFile=" + imageFile);
    line("");
    auto sets = HolidaySets();
    std::vector<std::string> names;
    // The names listed under Holidays are also the section headers below, so a new set needs a
    // name that differs from every other section.
    for (const auto& s : sets) names.push_back(s.Name);
    section("Holidays", names);
    for (const auto& s : sets) section(s.Name, s.Lines);
    section("MOONS", MoonLines());
    return t;
}

} // namespace mk
