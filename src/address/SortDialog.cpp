/*
 * Lets the user pick one of three sort keys, with the position in the radio group serving directly
 * as the key. FormShow selects the button for Key, and only OK writes the choice back, so Cancel
 * leaves Key as the opener set it. Reordering the items would change what a stored key means.
 */
#include "address/SortDialog.h"

#include "art/Art.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

tk::FormDesc SortForm() {
    return {
        .Name = "SortDlg",
        .Caption = "Sort Addresses",
        .ClientWidth = 221,
        .ClientHeight = 83,
        .BorderStyle = tk::bsDialog,
        .BorderIcons = tk::biSystemMenu,
        .Position = tk::poScreenCenter,
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture([] { return art::PaletteImage(); }),
                d::RadioGroup("SortGroup")
                    .At(8, 4, 121, 73)
                    .Text("Sort Addresses By")
                    .Items({"&First Name", "&Last Name", "&Organization"})
                    .ItemIndex(0)
                    .TabOrder(0),
                d::Button("OkBtn").At(138, 10, 75, 25).Text("OK").Result(tk::mrOk).Default().TabOrder(1),
                d::Button("CancelBtn").At(138, 44, 75, 25).Text("&Cancel").Result(tk::mrCancel).Cancel().TabOrder(2),
            },
    };
}

} // namespace

TSortDlg::TSortDlg() {
    tk::Built b = tk::BuildForm(*this, SortForm());
    Image1 = b.Get<tk::Image>("Image1");
    SortGroup = b.Get<tk::RadioGroup>("SortGroup");
    OkBtn = b.Get<tk::Button>("OkBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

// A Key above 2 has no button, so 5 selects the first item; Key itself keeps its value until OK.
void TSortDlg::FormShow() { SortGroup->SetItemIndex(Key <= 2 ? Key : 0); }

// A negative index means nothing is selected and becomes 0; cast directly, -1 would turn into 255.
void TSortDlg::OkBtnClick() { Key = static_cast<uint8_t>(SortGroup->ItemIndex() < 0 ? 0 : SortGroup->ItemIndex()); }
