#pragma once
// The Difficulty Level dialog: the player picks the number of columns and rows
// on a small preview of the photograph with the grid drawn over it. Changing
// one count moves the other so that the cells stay close to square.
#include <cstdint>

#include "puzzle/Video.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TCutNumDlg : public tk::Form {
public:
    explicit TCutNumDlg(QWidget* parent = nullptr);

    tk::GroupBox* GroupBox;
    tk::Panel* Panel1;
    tk::Image* Image;
    tk::Label *Label1, *Label2;
    tk::SpinEdit *NxEd, *NyEd;
    tk::Button *OKBtn, *CancelBtn;
    tk::Image* Image1;

    // The board picture, not owned; set before showing.
    const tk::Bitmap* Photo = nullptr;
    // In: the current grid or 0 for the proposed one; out: the chosen grid.
    uint8_t NxValue = 0, NyValue = 0;

    void FormShow();
    void DrawPreview();
    void NxEdChange();
    void NyEdChange();

private:
    int PhotoW() const;
    int PhotoH() const;
    PBitmap Preview;
    bool Updating = false, InNxChange = false, InNyChange = false;
};
