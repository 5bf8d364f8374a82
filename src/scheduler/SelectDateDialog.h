#pragma once
// The Select Date dialog: a month, day and year, for the print dialog.
#include "scheduler/DateEntryControls.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

class TSelDateDlg : public tk::Form {
public:
    TSelDateDlg();

    // The working date (no time of day): today at first; the opener may set it
    // before ShowModal and reads it back on OK.
    TDateStamp Date = 0;

    tk::Image* Image1;
    tk::ComboBox* Month;
    tk::SpinEdit *EdDay, *Year;
    tk::BitBtn *OkBtn, *CancelBtn;

    void FormShow();
    void MonthChange();
    void EdDayChange();
    void YearChange();
    void YearExit();
    void OkBtnClick();

private:
    TDateEntryGroup Entry{false};
    TDateEntryControls Controls() { return {Entry, Month, EdDay, Year}; }
};
