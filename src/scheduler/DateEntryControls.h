#pragma once
// The controls of a date-entry group (Month list, Day and Year spins) wired to
// its rules: each change goes to the group, and the texts it hands back are
// shown. Shared by the Schedule Event and Select Date dialogs.
#include <vector>
#include <string>

#include "dates/DateEntry.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

extern const std::vector<std::string> MonthItems; // "January" ... "December"

struct TDateEntryControls {
    TDateEntryGroup& Entry;
    tk::ComboBox* Month;
    tk::SpinEdit* Day;
    tk::SpinEdit* Year;

    void Show(TDateStamp value);
    void MonthChange();
    void DayChange();
    void YearChange();
    // Leaving the Year field, and confirming the dialog: false after a warning,
    // the corrected texts shown (and the focus back in the Year field when the
    // year was refused or cut the day).
    bool YearExit();
    bool Accept(bool isEventDialog);
};
