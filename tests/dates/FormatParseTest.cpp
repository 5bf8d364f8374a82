/*
 * Tests the text side of date stamps: FormatStamp turns a stamp into text by a pattern, ParseTime
 * and ParseDate read text back or throw EConvertError. Most tests are tables of input and expected
 * result. Separators, names and the order of day, month and year come from the shared format
 * settings, and missing or short years are completed from the clock. Tests that change either one
 * have to put it back, since the others count on the defaults.
 */
#include <gtest/gtest.h>

#include "dates/Dates.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/FormatSettings.h"

namespace {

// Two stamps that differ in each way a pattern can show: the first has one-digit day, month, hour
// and minute, so padding is visible, the second has an hour past noon.
const TDateStamp Morning = MakeDate(1995, 9, 3) + MakeTime(9, 3, 4, 89);   // a Sunday
const TDateStamp Evening = MakeDate(1995, 9, 30) + MakeTime(21, 30, 7, 0); // a Saturday

struct FormatCase {
    const char* pattern;
    TDateStamp stamp;
    const char* text;
};

TEST(FormatStamp, EveryPatternLetter) {
    // After an hour, m and mm are minutes: "hh:mm" gives 09:03, where 03 is the minute and not the
    // month 09. A designator turns the hour to the 12-hour form, so 21 becomes 9. Capital pattern
    // letters work like small ones, and quotes are dropped while their content is copied as it
    // stands.
    const FormatCase cases[] = {
        {"d", Morning, "3"},
        {"dd", Morning, "03"},
        {"ddd", Morning, "Sun"},
        {"dddd", Morning, "Sunday"},
        {"m", Morning, "9"},
        {"mm", Morning, "09"},
        {"mmm", Morning, "Sep"},
        {"mmmm", Morning, "September"},
        {"yy", Morning, "95"},
        {"yyyy", Morning, "1995"},
        {"h", Morning, "9"},
        {"hh", Morning, "09"},
        {"hh", Evening, "21"},
        {"n", Morning, "3"},
        {"nn", Morning, "03"},
        {"s", Morning, "4"},
        {"ss", Morning, "04"},
        {"h:m", Morning, "9:3"},
        {"hh:mm", Morning, "09:03"},
        {"h:mm:ss", Evening, "21:30:07"},
        {"AM/PM", Morning, "AM"},
        {"AM/PM", Evening, "PM"},
        {"am/pm", Evening, "pm"},
        {"A/P", Morning, "A"},
        {"a/p", Evening, "p"},
        {"ampm", Morning, "am"},
        {"ampm", Evening, "pm"},
        {"h AM/PM", Evening, "9 PM"},
        {"h a/p", Morning, "9 a"},
        {"/", Morning, "/"},
        {":", Morning, ":"},
        {"DD/MM/YYYY", Morning, "03/09/1995"},
        {"'d is' d", Morning, "d is 3"},
        {"\"mm\" mm", Morning, "mm 09"},
        {"yy-mm-dd!", Morning, "95-09-03!"},
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatStamp(c.stamp, c.pattern), c.text) << c.pattern;
}

TEST(FormatStamp, ThePatternsInUse) {
    // The designator comes after the hour it changes, so the hour cannot be written from the
    // pattern read so far. Hour 0 is shown as 12 AM and hour 12 as 12 PM. Trailing blanks and
    // words such as "Week of" come through unchanged.
    const FormatCase cases[] = {
        {"mmmm d, yyyy", Evening, "September 30, 1995"},
        {"mmmm dd, yyyy", Morning, "September 03, 1995"},
        {"mmmm, dd yyyy", Evening, "September, 30 1995"},
        {"hh:mm AM/PM", Evening, "09:30 PM"},
        {"h:nnampm", Evening, "9:30pm"},
        {"hh:mm ", Evening, "21:30 "},
        {"dddd", Evening, "Saturday"},
        {"dddd,", Evening, "Saturday,"},
        {"mmmm", Evening, "September"},
        {"yyyy", Evening, "1995"},
        {"mmmm d,", Evening, "September 30,"},
        {"d, yyyy", Evening, "30, 1995"},
        {"Week of mmmm d - ", MakeDate(1995, 9, 24), "Week of September 24 - "},
        {"Week of mmmm d, yyyy - ", MakeDate(1995, 9, 24), "Week of September 24, 1995 - "},
        {"mm/dd/yy", Evening, "09/30/95"},
        {"mm/dd/yyyy", Evening, "09/30/1995"},
        {"hh:mm AM/PM", MakeDate(1995, 9, 30), "12:00 AM"},
        {"hh:mm AM/PM", MakeDate(1995, 9, 30) + MakeTime(12, 30, 0, 0), "12:30 PM"},
        {"hh:mm AM/PM", MakeDate(1995, 9, 30) + MakeTime(23, 59, 0, 0), "11:59 PM"},
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatStamp(c.stamp, c.pattern), c.text) << c.pattern;
}

// Letters the table does not name are text; an hour changes only what one or two m's
// mean; quoted text after an hour does not hide its designator.
TEST(FormatStamp, TextAndHourNeighbours) {
    // In "hh mmmm mm" the last mm is the month 09 again, because mmmm ends the effect of the hour.
    // In "h 'a' AM/PM" the quoted a is text and the real designator still counts. An apostrophe
    // inside double quotes does not open a quotation.
    const FormatCase cases[] = {
        {"z", Morning, "z"},
        {"zzz", Morning, "zzz"},
        {"hh:nn:ss[zzz]", Morning, "09:03:04[zzz]"},
        {"s.z", Morning, "4.z"},
        {"hh mmmm", Evening, "21 September"},
        {"h mmm", Evening, "21 Sep"},
        {"hh mm", Evening, "21 30"},
        {"h:m", Evening, "21:30"},
        {"hh mmmm mm", Evening, "21 September 09"},
        {"h \"o'clock\" AM/PM", Evening, "9 o'clock PM"},
        {"h 'say \"hi\"' AM/PM", Evening, "9 say \"hi\" PM"},
        {"h 'a' AM/PM", Morning, "9 a AM"},
        {"h \"h\" AM/PM", Evening, "9 h PM"},
        {"hh \"o'clock\"", Evening, "21 o'clock"},
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatStamp(c.stamp, c.pattern), c.text) << c.pattern;
}

TEST(FormatStamp, FollowsTheRegionalSettings) {
    // Stands before the first change, because the settings are global and later tests need the
    // defaults.
    tk::FormatSettingsScope scope;
    tk::Formats().DateSeparator = '.';
    // A letter as separator is output only: the colon in the pattern becomes h and is not read as
    // an hour.
    tk::Formats().TimeSeparator = 'h';
    // Month names are indexed from 0, so 8 is September.
    tk::Formats().LongMonthNames[8] = "septembre";
    tk::Formats().TimeAMString = "vorm.";
    EXPECT_EQ(FormatStamp(Morning, "dd/mm/yyyy"), "03.09.1995");
    EXPECT_EQ(FormatStamp(Morning, "hh:nn"), "09h03");
    EXPECT_EQ(FormatStamp(Morning, "d mmmm"), "3 septembre");
    EXPECT_EQ(FormatStamp(Morning, "h:nn ampm"), "9h03 vorm.");
}

TEST(ParseTime, Cases) {
    // With a designator the hour must be 1 to 12, so 00:30 PM and 13:00 PM are refused, and 12 AM
    // is hour 0. Minutes are required, seconds are not. Blanks may surround the numbers but not
    // split the designator.
    struct Case {
        const char* text;
        int h, m, s; // h < 0: a conversion error
    } cases[] = {
        {"12:15 AM", 0, 15, 0},
        {"12:15 PM", 12, 15, 0},
        {"9:30pm", 21, 30, 0},
        {"09:30 am", 9, 30, 0},
        {"00:30", 0, 30, 0},
        {"23:59:59", 23, 59, 59},
        {"  7 : 05 : 09  ", 7, 5, 9},
        {"1:2 P M", -1, 0, 0},
        {"00:30 PM", -1, 0, 0},
        {"13:00 PM", -1, 0, 0},
        {"24:00", -1, 0, 0},
        {"10:60", -1, 0, 0},
        {"10", -1, 0, 0},
        {"10:", -1, 0, 0},
        {"10:30:", -1, 0, 0},
        {"10:30x", -1, 0, 0},
        {"", -1, 0, 0},
        {"abc", -1, 0, 0},
        {"10000:00", -1, 0, 0},
        {"-1:00", -1, 0, 0},
        {"12:00 pm", 12, 0, 0},
        {"12:00 am", 0, 0, 0},
        {"1:00 PMX", -1, 0, 0},
    };
    for (auto& c : cases) {
        if (c.h < 0) {
            EXPECT_THROW(ParseTime(c.text), EConvertError) << "'" << c.text << "'";
        } else {
            // Catching the error here reports the text that was refused and lets the remaining
            // cases run; an escaping exception would end the test.
            try {
                EXPECT_DOUBLE_EQ(ParseTime(c.text), MakeTime(c.h, c.m, c.s, 0)) << c.text;
            } catch (const EConvertError&) {
                ADD_FAILURE() << "'" << c.text << "' refused";
            }
        }
    }
}

TEST(ParseTime, UsesTheSystemDesignatorsAndSeparator) {
    tk::FormatSettingsScope scope;
    tk::Formats().TimeSeparator = '.';
    tk::Formats().TimePMString = "nachm.";
    EXPECT_DOUBLE_EQ(ParseTime("3.15 nachm."), MakeTime(15, 15, 0, 0));
    // The English designator is still understood beside the one from the settings, while the
    // separator is replaced: a colon no longer parses.
    EXPECT_DOUBLE_EQ(ParseTime("3.15 PM"), MakeTime(15, 15, 0, 0));
    EXPECT_THROW(ParseTime("3:15"), EConvertError);
}

struct DateCase {
    const char* text;
    int y, m, d; // y == 0: a conversion error
};

// Shared by the order tests. The expected dates go through MakeDate, so a row with a bad date of
// its own is reported as refused too.
void CheckDates(const std::vector<DateCase>& cases) {
    for (auto& c : cases) {
        if (c.y == 0) {
            EXPECT_THROW(ParseDate(c.text), EConvertError) << "'" << c.text << "'";
            continue;
        }
        try {
            EXPECT_EQ(ParseDate(c.text), MakeDate(c.y, c.m, c.d)) << c.text;
        } catch (const EConvertError&) {
            ADD_FAILURE() << "'" << c.text << "' refused";
        }
    }
}

TEST(ParseDate, MonthDayYearByDefault) {
    // The clock supplies the year where the text has none: "3/4" becomes 4 March 2025, and "2/29"
    // is refused because 2025 is a common year.
    tk::FixClock({2025, 6, 1, 12, 0, 0, 0});
    CheckDates({{"01/15/05", 2005, 1, 15},
                {"02/29/95", 0, 0, 0},
                {"2/29/2000", 2000, 2, 29},
                {"09/30/1995", 1995, 9, 30},
                {"12/31/99", 1999, 12, 31},
                {"1/1/100", 100, 1, 1},
                {"3/4", 2025, 3, 4},
                {" 3 / 4 / 96 ", 1996, 3, 4},
                {"13/1/95", 0, 0, 0},
                {"1/32/95", 0, 0, 0},
                {"1-2-95", 0, 0, 0},
                {"1/2/95/4", 0, 0, 0},
                {"1/2/", 0, 0, 0},
                {"", 0, 0, 0},
                {"1/2/12345", 0, 0, 0},
                {"2/29", 0, 0, 0},
                {"0/5/95", 0, 0, 0}});
    tk::ReleaseClock();
}

TEST(ParseDate, TwoDigitYearsFallWithinFiftyYearsOfThisOne) {
    struct Case {
        int today;
        const char* text;
        int year;
    } cases[] = {
        {2026, "01/15/27", 2027}, {2026, "01/15/76", 1976}, {2026, "01/15/75", 2075}, {2026, "01/15/00", 2000},
        {2026, "01/15/26", 2026}, {2026, "01/15/99", 1999}, {2026, "01/15/5", 2005},  {2026, "01/15/0027", 27},
        {2026, "01/15/1927", 1927}, {2026, "01/15/127", 127}, {2075, "01/15/25", 2025}, {2075, "01/15/24", 2124},
        {2000, "01/15/50", 1950}, {2000, "01/15/49", 2049},
    };
    for (const Case& c : cases) {
        tk::FixClock({c.today, 6, 1, 12, 0, 0, 0});
        uint16_t y, m, d;
        SplitDate(ParseDate(c.text), y, m, d);
        EXPECT_EQ(y, c.year) << c.text << " in " << c.today;
        EXPECT_EQ(m, 1);
        EXPECT_EQ(d, 15);
    }
    // The clock is not tied to a scope object here, so it is released by hand.
    tk::ReleaseClock();
}

TEST(ParseDate, OrderFollowsTheShortDatePattern) {
    // 2024 is a leap year, so "29/2" without a year is a valid date below.
    tk::FixClock({2024, 6, 1, 12, 0, 0, 0});
    tk::FormatSettingsScope scope;
    // Only the order changes: "3/4" is now 3 April, and "01/15/05" fails because 15 would be the
    // month.
    tk::Formats().ShortDateFormat = "dd/mm/yyyy";
    CheckDates(
        {{"15/01/2005", 2005, 1, 15}, {"3/4", 2024, 4, 3}, {"29/2", 2024, 2, 29}, {"01/15/05", 0, 0, 0}});
    tk::Formats().ShortDateFormat = "yyyy-mm-dd";
    tk::Formats().DateSeparator = '-';
    // Without a year, the two numbers keep the pattern's order of the rest, so "3-4" is 4 March. A
    // slash is refused once the separator is a dash.
    CheckDates({{"2005-01-15", 2005, 1, 15},
                {"95-9-30", 1995, 9, 30},
                {"3-4", 2024, 3, 4},
                {"2005/01/15", 0, 0, 0}});
    // The search dialog's settings.
    tk::Formats().ShortDateFormat = "mm/dd/yy";
    tk::Formats().DateSeparator = '/';
    CheckDates({{"09/30/95", 1995, 9, 30}});
    tk::ReleaseClock();
}

} // namespace
