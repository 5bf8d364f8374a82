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
    // Returns the text the Year spin must show; DayText() may have changed too.
    std::string YearTyped(std::string_view text);
    // False (after a warning) when the day or the year is missing.
    bool Accept(bool isEventDialog);

    TDateStamp Value() const { return Working; }
    int MonthIndex() const { return Month - 1; }
    const std::string& DayText() const { return DayEdit; }
    const std::string& YearText() const { return YearEdit; }

    uint16_t Year = 0, Month = 0, Day = 0;

private:
    void Rebuild();

    bool KeepTime;
    double TimeOfDay = 0;
    TDateStamp Working = 0;
    std::string DayEdit, YearEdit; // what the spins show now
};
