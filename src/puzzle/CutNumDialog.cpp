/*
 * Lets the user choose a grid while a small preview shows the cuts. On showing, the cut rules give
 * the ranges and the starting grid, and the photograph is stretched once into a base picture. A
 * change of one count asks the rules for the other, then redraws the lines on a copy of that base.
 * NxValue and NyValue follow the editors all the time, so the caller must look at the modal result
 * before using them.
 */
#include "puzzle/CutNumDialog.h"

#include "art/Art.h"
#include "puzzle/CutRules.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

constexpr int PreviewW = 200, PreviewH = 150;

tk::FormDesc CutNumForm() {
    tk::TFont font;
    font.Name = "MS Sans Serif";
    font.Height = 11; // 8 points
    font.Bold = true;
    return {
        .Name = "CutNumDlg",
        .Caption = "Difficulty Level",
        .ClientWidth = 356,
        .ClientHeight = 192,
        .BorderStyle = tk::bsDialog,
        .BorderIcons = tk::biSystemMenu,
        .Position = tk::poScreenCenter,
        .Font = font,
        .ActiveControl = "OKBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture([] { return art::PaletteImage(); }),
                d::GroupBox("GroupBox").At(8, 4, 220, 182).Text("Number of Pieces: "),
                d::Panel("Panel1").In("GroupBox").At(9, 20, 202, 152).Bevel(tk::bvLowered),
                d::Image("Image").In("Panel1").At(1, 1, PreviewW, PreviewH),
                d::Label("Label1").At(236, 24, 58, 16).Text("&Columns:").Alignment(tk::taRightJustify)
                    .FocusControl("NxEd"),
                d::SpinEdit("NxEd").At(298, 20, 50, 22).NoEditor().Range(3, 4).TabOrder(0),
                d::Label("Label2").At(236, 58, 58, 16).Text("&Rows:").Alignment(tk::taRightJustify)
                    .FocusControl("NyEd"),
                d::SpinEdit("NyEd").At(298, 54, 50, 22).NoEditor().Range(3, 4).TabOrder(1),
                d::Button("OKBtn").At(248, 124, 100, 25).Text("OK").Result(tk::mrOk).Default().TabOrder(2),
                d::Button("CancelBtn").At(248, 158, 100, 25).Text("Cancel").Result(tk::mrCancel).Cancel()
                    .TabOrder(3),
            },
    };
}

} // namespace

TCutNumDlg::TCutNumDlg(QWidget* parent) : tk::Form(parent) {
    tk::Built b = tk::BuildForm(*this, CutNumForm());
    GroupBox = b.Get<tk::GroupBox>("GroupBox");
    Panel1 = b.Get<tk::Panel>("Panel1");
    Image = b.Get<tk::Image>("Image");
    Label1 = b.Get<tk::Label>("Label1");
    Label2 = b.Get<tk::Label>("Label2");
    NxEd = b.Get<tk::SpinEdit>("NxEd");
    NyEd = b.Get<tk::SpinEdit>("NyEd");
    OKBtn = b.Get<tk::Button>("OKBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    Image1 = b.Get<tk::Image>("Image1");

    OnShow = [this](QWidget*) { FormShow(); };
    NxEd->OnChange = [this](QWidget*) { NxEdChange(); };
    NyEd->OnChange = [this](QWidget*) { NyEdChange(); };
    Created();
}

// No photograph counts as 0 x 0, for which the rules still give ranges of 3 to 4 and, with no grid
// given, 3 x 3.
int TCutNumDlg::PhotoW() const { return Photo ? Photo->Width() : 0; }
int TCutNumDlg::PhotoH() const { return Photo ? Photo->Height() : 0; }

void TCutNumDlg::FormShow() {
    // A 640 x 480 photograph with no grid given gets at most 11 columns and 8 rows, and starts at
    // 8 x 6.
    TCutNumRanges r = CutNumFormShow(PhotoW(), PhotoH(), NxValue, NyValue);
    NxValue = static_cast<uint8_t>(r.Nx);
    NyValue = static_cast<uint8_t>(r.Ny);
    // Setting limits and values may fire OnChange; the flag keeps the handlers from recomputing
    // one count while the other is only half set up.
    Updating = true;
    NxEd->SetMinValue(r.NxMin);
    NxEd->SetMaxValue(r.NxMax);
    NyEd->SetMinValue(r.NyMin);
    NyEd->SetMaxValue(r.NyMax);
    NxEd->SetValue(r.Nx);
    NyEd->SetValue(r.Ny);
    Updating = false;
    if (Photo && !Photo->Empty()) Preview = StretchedBitmap(*Photo, PreviewW, PreviewH);
    else {
        Preview = std::make_unique<tk::Bitmap>(PreviewW, PreviewH);
        Preview->Canvas().Brush = {tk::clBlack, tk::bsSolid};
        Preview->Canvas().FillRect({0, 0, PreviewW, PreviewH});
    }
    DrawPreview();
}

void TCutNumDlg::DrawPreview() {
    NxValue = static_cast<uint8_t>(NxEd->Value());
    NyValue = static_cast<uint8_t>(NyEd->Value());
    GroupBox->SetCaption("Number of Pieces: " + std::to_string(NxValue * NyValue));
    if (!Preview) return;
    // A copy, so that the lines of an earlier grid do not stay in the base picture.
    tk::Bitmap pic = *Preview;
    tk::Canvas& c = pic.Canvas();
    const int w = pic.Width(), h = pic.Height();
    // The white line one pixel right and below its black one shows on every picture.
    for (int d : {1, 0}) {
        c.Pen = {d ? tk::clWhite : tk::clBlack};
        // Four columns on a width of 200 give black lines at 50, 100 and 150. Black is drawn in
        // the second pass and so wins where lines cross.
        for (int i = 1; i < NxValue; ++i) DrawLine(c, PreviewLineX(i, NxValue, w) + d, 0, PreviewLineX(i, NxValue, w) + d, h);
        for (int j = 1; j < NyValue; ++j) DrawLine(c, 0, PreviewLineY(j, NyValue, h) + d, w, PreviewLineY(j, NyValue, h) + d);
    }
    Image->SetPicture(pic);
}

// The flag stops NyEdChange from answering, since rounding does not always lead back: on 640 x
// 480, 10 columns give 8 rows, but 8 rows would give 11 columns and override the user's choice.
void TCutNumDlg::NxEdChange() {
    if (Updating || InNyChange) return;
    InNxChange = true;
    NyEd->SetValue(CutNumRowsFor(PhotoW(), PhotoH(), NxEd->Value()));
    DrawPreview();
    InNxChange = false;
}

void TCutNumDlg::NyEdChange() {
    if (Updating || InNxChange) return;
    InNyChange = true;
    NxEd->SetValue(CutNumColsFor(PhotoW(), PhotoH(), NyEd->Value()));
    DrawPreview();
    InNyChange = false;
}
