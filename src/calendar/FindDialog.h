#pragma once
// The Find dialog: the search text, the lists to search and an optional date
// range for events. The opener gives it a copy of the search block and the main
// window's range; on OK it takes them back and searches.
#include <memory>

#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TFind_Dlg : public tk::Form {
public:
    TFind_Dlg();
    ~TFind_Dlg() override;

    // The working copy and the range, in and out.
    TFindState Find{};
    TDateStamp From = 0, To = 0;
    bool InRange = true;

    tk::Label* Label1;
    tk::Edit* EdFind;
    tk::Panel* Panel1;
    tk::CheckBox *ToDoBtn, *AddressBtn, *SchedulerBtn;
    tk::Label *Label2, *Label3;
    tk::MaskEdit *EdFrom, *EdTo;
    tk::BitBtn *OKBtn, *CancelBtn;

    void FormShow();
    void SchedulerBtnClick();
    void OKBtnClick();

private:
    // Dates are typed mm/dd/yy with "/" while the dialog is open.
    std::unique_ptr<TMonthDayYearScope> DateFormat;
};

// The Edit menu's Find... and Find Next: the dialog, the search and the match
// shown in the To Do notebook, the address book or the Schedule Event dialog.
struct TFindRange {
    TDateStamp From = 0, To = 0;
    bool InRange = false;
};
void FindCommand(TUserData& data, TFindRange& range);
void FindNextCommand(TUserData& data, const TFindRange& range);
// Shows the match data.Find holds; with a range, events without an occurrence in
// it are passed over by searching on.
void ShowFindMatch(TUserData& data, const TFindRange& range, bool first);
