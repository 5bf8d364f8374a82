/*
 * Keeps the year, month and day being edited in step with the texts on show and with one working
 * stamp. Show must run first: it fills the parts, the texts and the time of day the other calls
 * build on. Each handler then stores what was typed, changes a part when the input is usable and
 * calls Rebuild, which moves the stamp. YearTyped tolerates half-typed years; YearLeft checks
 * strictly, and Accept runs that check again before the dialog may close.
 */
#include "dates/DateEntry.h"

#include "toolkit/core/Dialogs.h"

namespace {

// An integer as the spins give it: optional blanks and sign around the digits.
bool ParseInteger(std::string_view s, long& value) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    size_t start = i;
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        if (v > 2147483647L) return false; // not a 32-bit integer
    }
    // No digits at all, as in "" or "-", fails; value is written only on success.
    if (i == start) return false;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i != s.size()) return false;
    value = negative ? -v : v;
    return true;
}

void Warn(const char* text) {
    tk::MessageDlg(text, tk::mtWarning, tk::mbOK);
}

} // namespace

void TDateEntryGroup::Show(TDateStamp value) {
    SplitDate(value, Year, Month, Day);
    uint16_t h, m, s, ms;
    SplitTime(value, h, m, s, ms);
    TimeOfDay = KeepTime ? MakeTime(h, m, s, ms) : 0;
    // Taken whole, time included, even when KeepTime is off; the next successful Rebuild then
    // drops the time.
    Working = value;
    DayEdit = std::to_string(Day);
    YearEdit = std::to_string(Year);
    GoodYear = Year;
}

void TDateEntryGroup::Rebuild() {
    TDateStamp d;
    // When the parts form no date, Working keeps the last real one.
    if (TryMakeDate(Year, Month, Day, d)) Working = d + TimeOfDay;
}

std::string TDateEntryGroup::MonthChosen(int index) {
    if (index < 0 || index > 11) return DayEdit;
    Month = static_cast<uint16_t>(index + 1);
    int len = DaysInMonth(Year, Month);
    // 31 with February 2026 chosen becomes 28.
    if (Day > len) {
        Day = static_cast<uint16_t>(len);
        DayEdit = std::to_string(Day);
    }
    Rebuild();
    return DayEdit;
}

std::string TDateEntryGroup::DayTyped(std::string_view text) {
    DayEdit = std::string(text);
    // An emptied field leaves Day as it was; Accept is what refuses it.
    if (text.empty()) return DayEdit;
    long n;
    if (!ParseInteger(text, n) || n <= 0) {
        Warn("Day is invalid");
        DayEdit = std::to_string(Day);
    } else if (n > DaysInMonth(Year, Month)) {
        // A second digit that overshoots simply reverts.
        DayEdit = std::to_string(Day);
    } else {
        Day = static_cast<uint16_t>(n);
        Rebuild();
    }
    return DayEdit;
}

std::string TDateEntryGroup::YearTyped(std::string_view text) {
    YearEdit = std::string(text);
    long n;
    if (ParseInteger(text, n) && n >= YearMin && n <= YearMax && n >= 1) {
        Year = static_cast<uint16_t>(n);
        Rebuild();
    }
    return YearEdit;
}

bool TDateEntryGroup::YearLeft() {
    if (YearEdit.empty()) return true; // Accept asks for it
    long n;
    if (!ParseInteger(YearEdit, n) || n < YearMin || n > YearMax || n < 1) {
        Warn("Year is invalid");
        // Year itself cannot be restored from: typing 2028 has already passed through 2, 20 and
        // 202 in YearTyped.
        Year = GoodYear;
        YearEdit = std::to_string(Year);
        Rebuild();
        return false;
    }
    Year = static_cast<uint16_t>(n);
    GoodYear = Year;
    const int len = DaysInMonth(Year, Month);
    // The length is 0 when Month is 0, and then there is nothing to cut to.
    if (len > 0 && Day > len) { // 29 February into a common year
        Warn("Day is invalid");
        Day = static_cast<uint16_t>(len);
        DayEdit = std::to_string(Day);
        Rebuild();
        return false;
    }
    Rebuild();
    return true;
}

bool TDateEntryGroup::Accept(bool isEventDialog) {
    if (!YearLeft()) return false;
    // YearLeft lets an empty year pass, so it is caught here.
    if (!YearEdit.empty() && !DayEdit.empty()) return true;
    Warn(isEventDialog ? "You must specify day, month and year for this event!"
                       : "You must specify day, month and year for this date!");
    return false;
}
