#pragma once
// The Select Icon dialog: icons 1..32 as buttons; a click picks one and closes.
#include <array>

#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TSelIco : public tk::Form {
public:
    TSelIco();

    // In: the icon shown pressed (5 unless the opener sets it); out: the one picked.
    int Selected = 5;

    tk::Image* Image1;
    tk::GroupBox* GroupBox1;
    std::array<tk::SpeedButton*, 33> Buttons{}; // 1..32
    tk::BitBtn* CancelBtn;

    void FormShow();
    void IconClick(int k);
};
