/*
 * Shows one photograph's description in a read-only memo. The constructor builds the controls from
 * a static form description and hooks the show event. The text is fetched only when the dialog is
 * shown, so the caller sets Number between construction and ShowModal.
 */
#include "main/DescriptionDialog.h"
#include "toolkit/ui/FormDesc.h"

#include "main/Descriptions.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"

namespace {
namespace d = tk::desc;
const tk::FormDesc& ImgScriptDesc() {
    static const tk::FormDesc desc{
        .Name = "ImgScriptDlg",
        .Caption = "Image Description",
        .ClientWidth = 435,
        .ClientHeight = 286,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Bold = true},
        .Controls = {
            d::Memo("Memo").At(8, 8, 419, 240).ReadOnly().Color(tk::clWindow).ScrollBars(tk::ssVertical)
                .Font(tk::TFont{.Name = "MS Sans Serif", .Height = 13}),
            // The one button also answers Esc.
            d::BitBtn("OKBtn").At(179, 254, 77, 27).ButtonKind(tk::bkOK).Cancel(),
        }};
    return desc;
}
} // namespace

TImgScriptDlg::TImgScriptDlg() {
    const tk::Built b = tk::BuildForm(*this, ImgScriptDesc());
    Memo = b.Get<tk::Memo>("Memo");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TImgScriptDlg::FormShow() {
    try {
        // ReadImageDescription returns ANSI bytes, so the conversion to UTF-8 comes last, after
        // the length cut. A missing file is no error here: its message text arrives as the
        // description.
        Memo->SetText(tk::AnsiToUtf8(ReadImageDescription(Number)));
    } catch (const tk::EInOutError& e) {
        // The dialog stays open, empty.
        tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
    }
}
