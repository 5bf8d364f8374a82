/*
 * Shows the thumbnail sheet as one picture and lets the user choose a cell on it. FormCreate loads
 * the sheet, SelectCell moves the frame and records the choice in Selected, and the mouse handlers
 * lead there or to ShowImageDescription. CurLabel lies over the chosen cell and takes the clicks
 * made on it, which is why it has handlers of its own beside those of Image. BuildImageSheet makes
 * the sheet beforehand when there is none.
 */
#include "main/SelectImageDialog.h"
#include "toolkit/ui/FormDesc.h"

#include "data/Helpers.h"
#include "main/DescriptionDialog.h"
#include "main/ImageCatalog.h"
#include "main/ImageSheet.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"
#include "windows/MessageWindow.h"

void BuildImageSheet() {
    if (tk::FileExists(PhotoSheetFile())) return;
    tk::SetScreenCursor(tk::crHourGlass);
    {
        TMsgWin msg;
        msg.Msg->SetCaption("Creating IMAGES.BMP...");
        // Painted at once, because the work that follows runs on this same thread.
        msg.ShowPainted();
        WriteImageSheet(PhotoDir(), tk::ExtractFilePath(PhotoSheetTarget()));
    }
    tk::SetScreenCursor(tk::crDefault);
}

namespace {
namespace d = tk::desc;
const tk::FormDesc& SelImgDesc() {
    static const tk::FormDesc desc{
        .Name = "SelImgDlg",
        .Caption = "Select Image",
        .ClientWidth = 626,
        .ClientHeight = 380,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Name = "System", .Height = 13},
        .Controls = {
            d::Image("Image").Align(tk::alClient),
            // The frame of the chosen thumbnail, moved there by SelectCell.
            d::Bevel("CurBevel1").At(0, 0, 76, 52).BevelShape(tk::bsBox, tk::bsLowered).Hidden(),
            d::Bevel("CurBevel2").At(1, 1, 74, 50).BevelShape(tk::bsBox, tk::bsLowered).Hidden(),
            d::Label("CurLabel").At(0, 0, 74, 50).Transparent().Hidden(),
            d::BitBtn("OKBtn").At(409, 339, 96, 28).ButtonKind(tk::bkOK),
            d::BitBtn("CancelBtn").At(516, 339, 96, 28).ButtonKind(tk::bkCancel),
        }};
    return desc;
}
} // namespace

TSelImgDlg::TSelImgDlg() {
    const tk::Built b = tk::BuildForm(*this, SelImgDesc());
    Image = b.Get<tk::Image>("Image");
    CurBevel1 = b.Get<tk::Bevel>("CurBevel1");
    CurBevel2 = b.Get<tk::Bevel>("CurBevel2");
    CurLabel = b.Get<tk::Label>("CurLabel");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");

    Image->OnMouseDown = [this](QWidget*, tk::TMouseButton b, tk::TShiftState, int x, int y) { ImageMouseDown(b, x, y); };
    CurLabel->OnDblClick = [this](QWidget*) { CurLabelDblClick(); };
    CurLabel->OnMouseDown = [this](QWidget*, tk::TMouseButton b, tk::TShiftState s, int, int) {
        // The second press of a double click also arrives as a mouse down; it is left to
        // OnDblClick.
        if (!(s & tk::ssDouble)) CurLabelMouseDown(b);
    };
    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

// A missing sheet raises nothing here; LoadFlag reports it to whoever opens the dialog.
void TSelImgDlg::FormCreate() {
    std::string sheet = PhotoSheetFile();
    if (tk::FileExists(sheet)) {
        Image->Picture().LoadFromFile(sheet);
        LoadFlag = 0;
    } else {
        LoadFlag = -1;
    }
}

// A Selected set before showing gets its frame; 0 leaves the frame hidden.
void TSelImgDlg::FormShow() { SelectCell(Selected); }

void TSelImgDlg::SelectCell(int n) {
    if (n == 0 || n > PhotoCount) return;
    Selected = static_cast<uint16_t>(n);
    TRect f = SheetCellFrame(n);
    CurBevel1->SetBounds(f.Left, f.Top, 76, 52);
    CurBevel2->SetBounds(f.Left + 1, f.Top + 1, 74, 50);
    CurLabel->SetBounds(f.Left, f.Top, 74, 50);
    // The three start hidden. The label is raised last, above the bevels, so that it receives the
    // clicks; the buttons follow, so that a frame near them cannot cover them.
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
    // Chosen with the right button too, so the frame stands on the cell whose description opens.
    SelectCell(n);
    if (button == tk::mbRight) ShowImageDescription(n);
}

void TSelImgDlg::CurLabelMouseDown(tk::TMouseButton button) {
    // The cell under the label is already chosen, so a left press has nothing to do.
    if (button != tk::mbLeft) ShowImageDescription(Selected);
}

void TSelImgDlg::CurLabelDblClick() { SetModalResult(tk::mrOk); }

void ShowImageDescription(int n) {
    TImgScriptDlg dlg;
    dlg.Number = static_cast<uint8_t>(n);
    dlg.ShowModal();
}
