#pragma once
// The Choose Event dialog: the opener lists the choices, selects one, and on OK
// takes the selected line's index. A double-click on a line is OK.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

class TSelectEventDlg : public tk::Form {
public:
    TSelectEventDlg();

    tk::Image* Image1;
    tk::Label* SrcLabel;
    tk::ListBox* EventList;
    tk::BitBtn *OKBtn, *CancelBtn;

    void EventListDblClick();
};
