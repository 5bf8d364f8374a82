#pragma once
// The Select Image dialog: the thumbnail sheet, a frame around the chosen cell,
// a right click for the description, a double click to accept. And the start-up
// step that builds the sheet when it is missing.
#include <cstdint>

#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

inline constexpr const char* ImagesMissingText = "File 'IMAGES.BMP' is missing!\r\n\r\nI can't open dialog!";

// Builds "images.BMP" in the program directory when it is not there, behind the
// message window. A missing "img01.BMP" raises tk::EInOutError.
void BuildImageSheet();

class TSelImgDlg : public tk::Form {
public:
    TSelImgDlg();

    tk::Image* Image;
    tk::Bevel* CurBevel1;
    tk::Bevel* CurBevel2;
    tk::Label* CurLabel;
    tk::BitBtn* OKBtn;
    tk::BitBtn* CancelBtn;

    uint16_t Selected = 0; // the photograph chosen, 0 none
    int LoadFlag = 0;      // 0 sheet loaded, -1 missing

    void FormCreate();
    void FormShow();
    void SelectCell(int n);
    void ImageMouseDown(tk::TMouseButton button, int x, int y);
    void CurLabelMouseDown(tk::TMouseButton button);
    void CurLabelDblClick();
};

// Shows the description of photograph n in its dialog.
void ShowImageDescription(int n);
