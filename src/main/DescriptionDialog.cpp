#include "main/DescriptionDialog.h"

#include "main/Descriptions.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"

TImgScriptDlg::TImgScriptDlg() {
    SetName("ImgScriptDlg");
    SetCaption("Image Description");
    SetBorderStyle(tk::bsDialog);
    SetPosition(tk::poScreenCenter);
    SetClientSize(435, 286);
    tk::TFont bold;
    bold.Bold = true;
    SetFont(bold);

    Memo = new tk::Memo(this);
    Memo->SetName("Memo");
    Memo->SetBounds(8, 8, 419, 240);
    Memo->SetReadOnly(true);
    Memo->SetColor(tk::clWindow);
    Memo->SetScrollBars(tk::ssVertical);
    tk::TFont memoFont;
    memoFont.Name = "MS Sans Serif";
    memoFont.Height = 13;
    Memo->SetFont(memoFont);

    OKBtn = new tk::BitBtn(this);
    OKBtn->SetName("OKBtn");
    OKBtn->SetKind(tk::bkOK);
    OKBtn->SetBounds(179, 254, 77, 27);

    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TImgScriptDlg::FormShow() {
    try {
        Memo->SetText(tk::AnsiToUtf8(ReadImageDescription(Number)));
    } catch (const tk::EInOutError& e) {
        // The dialog stays open, empty.
        tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
    }
}
