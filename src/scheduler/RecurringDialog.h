#pragma once
// The Recurring Event dialog: how an event repeats. It works on a copy of the
// Schedule Event dialog's event and changes only its Recurrence.
#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TRecurringDlg : public tk::Form {
public:
    TRecurringDlg();

    // The copy; the opener sets it before ShowModal and reads it back on OK.
    TEventRec Event;

    tk::Image* Image1;
    tk::Edit* Descript;
    tk::Label *Label1, *EdDate, *EdTime, *EdDay, *EdWeek;
    tk::Panel* Panel1;
    tk::Button *OkBtn, *CancelBtn;
    tk::GroupBox *GroupBox1, *GroupBox2;
    tk::RadioButton *EvDayBtn, *EvWeekBtn, *EvTwoWeeksBtn, *EvMonthBtn, *OnDateBtn, *OnDayBtn, *EvYearBtn, *NoRecBtn;
    tk::Bevel* Bevel1;

    void FormShow();
    void EvDayBtnClick();
    void EvWeekBtnClick();
    void EvTwoWeeksBtnClick();
    void EvMonthBtnClick();
    void OnDateBtnClick();
    void OnDayBtnClick();
    void EvYearBtnClick();
    void NoRecBtnClick();

private:
    void Choose(uint8_t kind);
};
