#pragma once
// The Image Description dialog: the text of one photograph from "zelta.txt".
#include <cstdint>

#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TImgScriptDlg : public tk::Form {
public:
    TImgScriptDlg();

    tk::Memo* Memo;
    tk::BitBtn* OKBtn;

    uint8_t Number = 0; // the photograph, set before showing

    void FormShow();
};
