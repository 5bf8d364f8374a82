/*
 * A modal dialog that offers 32 icons as a grid of buttons and closes as soon as one is clicked.
 * Selected carries the choice both ways: it decides which button is down when the dialog shows,
 * and a click stores the new number before setting the OK result. Cancelling leaves it alone.
 */
#include "scheduler/IconPicker.h"

#include "art/Art.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

constexpr int IconColumns = 8, IconRows = 4;

std::string ButtonName(int k) { return "SpeedButton" + std::to_string(k); }

// Icon n on the button face, 22 x 22, the glyph of a picker button.
tk::Bitmap IconGlyph(int n) { return art::EventIcon(n, tk::clBtnFace); }

tk::FormDesc SelIcoDesc() {
    tk::FormDesc desc{
        .Name = "SelIco",
        .Caption = "Select Icon",
        .ClientWidth = 251,
        .ClientHeight = 177,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = tk::DefaultFont(),
        .ActiveControl = "CancelBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::GroupBox("GroupBox1").At(4, 4, 243, 134).Text("Icons"),
                d::BitBtn("CancelBtn").At(87, 145, 77, 25).ButtonKind(tk::bkCancel),
            },
    };
    // Each button is a group of its own, so it stays down when pressed and all may be up.
    for (int k = 1; k <= IconColumns * IconRows; ++k) {
        // Button 11 gets row 1 and column 2, so it sits at (65, 46) inside the group box.
        const int row = (k - 1) / IconColumns, col = (k - 1) % IconColumns; // [0, 3], [0, 7]
        desc.Controls.push_back(d::SpeedButton(ButtonName(k))
                                    .In("GroupBox1")
                                    .At(9 + 28 * col, 18 + 28 * row, 26, 26)
                                    .GroupIndex(k)
                                    .AllowAllUp()
                                    .Hint(art::EventIconName(k))
                                    .Picture([k] { return IconGlyph(k); }));
    }
    return desc;
}

} // namespace

TSelIco::TSelIco() {
    tk::Built b = tk::BuildForm(*this, SelIcoDesc());
    Image1 = b.Get<tk::Image>("Image1");
    GroupBox1 = b.Get<tk::GroupBox>("GroupBox1");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    for (int k = 1; k <= IconColumns * IconRows; ++k) {
        // Button numbers equal icon numbers and start at 1; icon 0 is not offered.
        Buttons[k] = b.Get<tk::SpeedButton>(ButtonName(k));
        Buttons[k]->OnClick = [this, k](QWidget*) { IconClick(k); };
    }
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TSelIco::FormShow() {
    // A Selected outside 1..32 leaves all buttons up.
    for (int k = 1; k <= IconColumns * IconRows; ++k) Buttons[k]->SetDown(k == Selected);
}

void TSelIco::IconClick(int k) {
    // Separate groups do not release each other, so the old button is raised by hand. The range
    // check guards the index when nothing was selected. Raising comes before pressing, so clicking
    // the selected icon again leaves it down.
    if (Selected >= 1 && Selected <= 32) Buttons[Selected]->SetDown(false);
    Buttons[k]->SetDown(true);
    Selected = k;
    SetModalResult(tk::mrOk);
}
