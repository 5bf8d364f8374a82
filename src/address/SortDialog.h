#pragma once
// The Sort dialog: chooses the key the address book is sorted by (0 first name,
// 1 last name, 2 organisation). The opener sets Key before showing and reads it
// back on OK.
#include <cstdint>

#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TSortDlg : public tk::Form {
public:
    TSortDlg();

    tk::Image* Image1;
    tk::RadioGroup* SortGroup;
    tk::Button *OkBtn, *CancelBtn;

    uint8_t Key = 0;

    void FormShow();
    void OkBtnClick();
};
