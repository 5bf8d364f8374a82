#pragma once
// The date-entry group shared by the dialogs that edit a date: a Month list
// (item index = month - 1), a Day spin and a Year spin. The dialog passes every
// change on and shows the texts this class hands back; warnings go through
// tk::MessageDlg. No widgets here.
#include <cstdint>
#include <string>
#include <string_view>

#include "dates/Dates.h"

class TDateEntryGroup {
public:
    // keepTime: the working value keeps its time of day through every change.
    explicit TDateEntryGroup(bool keepTime = false) : KeepTime(keepTime) {}

    // Fills the fields from the working value; the dialog then shows MonthIndex(),
    // DayText() and YearText().
    void Show(TDateStamp value);
    // Returns the text the Day spin must show (changed when the day was cut).
    std::string MonthChosen(int index);
    // Returns the text the Day spin must show.
    std::string DayTyped(std::string_view text);
    // The limits of the Year field; a year outside them is refused when checked.
    void SetYearRange(int min, int max) { YearMin = min, YearMax = max; }
    // Each key typed into the Year field: taken when it makes a date, never
    // questioned (the first digit of "2028" is year 2, where 29 February is no
    // date). Returns the text the Year spin must show.
    std::string YearTyped(std::string_view text);
    // Leaving the Year field: a year that is not a number or outside the limits
    // is refused (a warning, the last good year back), and a day the year does
    // not have is cut with a warning. Returns the text the Year spin must show;
    // DayText() may have changed too. False after a warning.
    bool YearLeft();
    // Confirming the dialog: the year is checked as on leaving its field, then
    // the day and the year must be there. False after a warning.
    bool Accept(bool isEventDialog);

    TDateStamp Value() const { return Working; }
    int MonthIndex() const { return Month - 1; }
    const std::string& DayText() const { return DayEdit; }
    const std::string& YearText() const { return YearEdit; }

    uint16_t Year = 0, Month = 0, Day = 0;

private:
    void Rebuild();

    bool KeepTime;
    int YearMin = 1, YearMax = 9999;
    uint16_t GoodYear = 0; // the year shown or last checked
    double TimeOfDay = 0;
    TDateStamp Working = 0;
    std::string DayEdit, YearEdit; // what the spins show now
};
