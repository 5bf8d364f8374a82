#include "main/SelectImageDialog.h"

#include "app/MessageWindow.h"
#include "data/Helpers.h"
#include "main/DescriptionDialog.h"
#include "main/ImageCatalog.h"
#include "main/ImageSheet.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

void BuildImageSheet() {
    if (tk::FileExists(tk::UserOrProgramFile("images.BMP"))) return;
    tk::SetScreenCursor(tk::crHourGlass);
    {
        TMsgWin msg;
        msg.Msg->SetCaption("Creating IMAGES.BMP...");
        msg.ShowPainted();
        WriteImageSheet(tk::ProgramDir(), tk::UserDir());
    }
    tk::SetScreenCursor(tk::crDefault);
}

TSelImgDlg::TSelImgDlg() {
    SetName("SelImgDlg");
    SetCaption("Select Image");
    SetBorderStyle(tk::bsDialog);
    SetPosition(tk::poScreenCenter);
    SetClientSize(626, 380);
    tk::TFont font;
    font.Name = "System";
    font.Height = 13;
    SetFont(font);

    Image = new tk::Image(this);
    Image->SetName("Image");
    Image->SetAlign(tk::alClient);
    Image->OnMouseDown = [this](QWidget*, tk::TMouseButton b, tk::TShiftState, int x, int y) { ImageMouseDown(b, x, y); };

    CurBevel1 = new tk::Bevel(this);
    CurBevel1->SetName("CurBevel1");
    CurBevel1->SetShape(tk::bsBox);
    CurBevel1->SetStyle(tk::bsLowered);
    CurBevel1->SetBounds(0, 0, 76, 52);
    CurBevel1->Hide();

    CurBevel2 = new tk::Bevel(this);
    CurBevel2->SetName("CurBevel2");
    CurBevel2->SetShape(tk::bsBox);
    CurBevel2->SetStyle(tk::bsLowered);
    CurBevel2->SetBounds(1, 1, 74, 50);
    CurBevel2->Hide();

    CurLabel = new tk::Label(this);
    CurLabel->SetName("CurLabel");
    CurLabel->SetTransparent(true);
    CurLabel->SetAutoSize(false);
    CurLabel->SetCaption("");
    CurLabel->SetBounds(0, 0, 74, 50);
    CurLabel->Hide();
    CurLabel->OnDblClick = [this](QWidget*) { CurLabelDblClick(); };
    CurLabel->OnMouseDown = [this](QWidget*, tk::TMouseButton b, tk::TShiftState s, int, int) {
        if (!(s & tk::ssDouble)) CurLabelMouseDown(b);
    };

    OKBtn = new tk::BitBtn(this);
    OKBtn->SetName("OKBtn");
    OKBtn->SetKind(tk::bkOK);
    OKBtn->SetBounds(409, 339, 96, 28);

    CancelBtn = new tk::BitBtn(this);
    CancelBtn->SetName("CancelBtn");
    CancelBtn->SetKind(tk::bkCancel);
    CancelBtn->SetBounds(516, 339, 96, 28);

    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TSelImgDlg::FormCreate() {
    std::string sheet = tk::UserOrProgramFile("IMAGES.BMP");
    if (tk::FileExists(sheet)) {
        Image->Picture().LoadFromFile(sheet);
        LoadFlag = 0;
    } else {
        LoadFlag = -1;
    }
}

void TSelImgDlg::FormShow() { SelectCell(Selected); }

void TSelImgDlg::SelectCell(int n) {
    if (n == 0 || n > PhotoCount) return;
    Selected = static_cast<uint16_t>(n);
    TRect f = SheetCellFrame(n);
    CurBevel1->SetBounds(f.Left, f.Top, 76, 52);
    CurBevel2->SetBounds(f.Left + 1, f.Top + 1, 74, 50);
    CurLabel->SetBounds(f.Left, f.Top, 74, 50);
    for (QWidget* w : {static_cast<QWidget*>(CurBevel1), static_cast<QWidget*>(CurBevel2), static_cast<QWidget*>(CurLabel)}) {
        w->show();
        w->raise();
    }
    OKBtn->raise();
    CancelBtn->raise();
}

void TSelImgDlg::ImageMouseDown(tk::TMouseButton button, int x, int y) {
    int n = SheetCellAt(x, y);
    if (n == 0) {
        Beep();
        return;
    }
    SelectCell(n);
    if (button == tk::mbRight) ShowImageDescription(n);
}

void TSelImgDlg::CurLabelMouseDown(tk::TMouseButton button) {
    if (button != tk::mbLeft) ShowImageDescription(Selected);
}

void TSelImgDlg::CurLabelDblClick() { SetModalResult(tk::mrOk); }

void ShowImageDescription(int n) {
    TImgScriptDlg dlg;
    dlg.Number = static_cast<uint8_t>(n);
    dlg.ShowModal();
}
