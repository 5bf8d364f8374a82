// One form with every control kind in several states, saved as a picture to look at.
#include <gtest/gtest.h>

#include <QApplication>

#include "Helpers.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

// Fills the whole square silver before the disc is drawn, because FillRect and Ellipse both use
// whatever Brush holds at that moment. The disc runs from 2 to 14, so a silver margin stays around
// it for the transparent image and the buttons to deal with.
tk::Bitmap Glyph(tk::TColor c) {
    tk::Bitmap b(16, 16);
    b.Canvas().Brush.Color = tk::clSilver;
    b.Canvas().FillRect({0, 0, 16, 16});
    b.Canvas().Brush.Color = c;
    b.Canvas().Pen.Color = tk::clBlack;
    b.Canvas().Ellipse(2, 2, 14, 14);
    return b;
}

template <class T>
T* Put(QWidget* parent, int x, int y, int w, int h) {
    // T needs a constructor that takes just the parent. Nothing here deletes the control, so it is
    // left to its parent, and x and y count from that parent's corner, not always from the form's.
    auto* c = new T(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

// Most of this form is there for the eye: a control that looks wrong fails nothing. Only an empty
// picture path or one of the three pixel checks at the end can fail the test.
TEST(Gallery, EveryControlKind) {
    tk::Form f;
    f.SetCaption("Gallery");
    f.SetClientSize(640, 470);
    auto* menu = new tk::MainMenu(&f);
    // Add returns the new item, so the chained call puts Print1 under File1 and not beside it.
    menu->Add("File1", "&File")->Add("Print1", "&Print...", "Ctrl+P");
    menu->Add("Edit1", "&Edit");
    menu->Add("Help1", "&Help");

    // Labels: plain, bold, right-aligned, word-wrapped, on colour, disabled.
    auto* l1 = Put<tk::Label>(&f, 8, 8, 150, 16);
    l1->SetCaption("De&scription:");
    auto* l2 = Put<tk::Label>(&f, 8, 26, 150, 24);
    // This font is filled in field by field, while the red one below starts from the default font
    // and changes its colour alone.
    tk::TFont big;
    big.Name = "Arial";
    big.Height = 20;
    big.Bold = true;
    big.Color = tk::clWhite;
    l2->SetFont(big);
    l2->SetColor(tk::clNavy);
    l2->SetAlignment(tk::taCenter);
    l2->SetCaption("Wednesday");
    auto* l3 = Put<tk::Label>(&f, 8, 54, 150, 40);
    l3->SetWordWrap(true);
    tk::TFont red = tk::DefaultFont();
    red.Color = tk::clRed;
    l3->SetFont(red);
    l3->SetCaption("A red notice that wraps over more than one line.");
    auto* l4 = Put<tk::Label>(&f, 8, 96, 150, 16);
    l4->SetAlignment(tk::taRightJustify);
    l4->SetCaption("disabled, right");
    l4->SetEnabled(false);

    // Panels and bevels.
    auto* p1 = Put<tk::Panel>(&f, 170, 8, 140, 40);
    p1->SetBevelInner(tk::bvLowered);
    p1->SetCaption("Raised + lowered");
    auto* p2 = Put<tk::Panel>(&f, 170, 54, 140, 40);
    p2->SetBevelOuter(tk::bvLowered);
    p2->SetColor(tk::clWhite);
    p2->SetCaption("Lowered, white");
    auto* b1 = Put<tk::Bevel>(&f, 170, 100, 60, 24);
    b1->SetShape(tk::bsBox);
    auto* b2 = Put<tk::Bevel>(&f, 240, 100, 70, 24);
    b2->SetShape(tk::bsFrame);
    auto* b3 = Put<tk::Bevel>(&f, 170, 130, 140, 2);
    b3->SetShape(tk::bsTopLine);
    b3->SetStyle(tk::bsRaised);

    // Shapes and an image.
    auto* s1 = Put<tk::Shape>(&f, 320, 8, 50, 40);
    // The shape itself is left at its default. The pixel check at the end samples its middle, so
    // this brush has to stay solid yellow.
    s1->SetBrush({tk::clYellow, tk::bsSolid});
    auto* s2 = Put<tk::Shape>(&f, 376, 8, 50, 40);
    s2->SetShape(tk::stCircle);
    s2->SetPen({tk::clRed, 2});
    s2->SetBrush({tk::clWhite, tk::bsClear});
    auto* s3 = Put<tk::Shape>(&f, 432, 8, 60, 40);
    s3->SetShape(tk::stEllipse);
    s3->SetBrush({tk::clAqua, tk::bsSolid});
    auto* img = Put<tk::Image>(&f, 500, 8, 40, 40);
    // The same 16 by 16 drawing goes into two 40 by 40 images: this one stretches it to the box,
    // the next one centres it.
    img->SetPicture(Glyph(tk::clLime));
    img->SetStretch(true);
    auto* img2 = Put<tk::Image>(&f, 548, 8, 40, 40);
    img2->SetPicture(Glyph(tk::clFuchsia));
    img2->SetCenter(true);
    img2->SetTransparent(true);

    // Buttons.
    auto* bt = Put<tk::Button>(&f, 320, 56, 90, 25);
    bt->SetCaption("Recurrin&g...");
    auto* bd = Put<tk::Button>(&f, 416, 56, 90, 25);
    bd->SetCaption("Disabled");
    bd->SetEnabled(false);
    auto* ok = Put<tk::BitBtn>(&f, 320, 86, 90, 26);
    ok->SetKind(tk::bkOK);
    auto* cancel = Put<tk::BitBtn>(&f, 416, 86, 90, 26);
    cancel->SetKind(tk::bkCancel);
    auto* all = Put<tk::BitBtn>(&f, 512, 86, 90, 26);
    all->SetKind(tk::bkAll);
    // Given after the kind, so that this caption is the one that stands.
    all->SetCaption("Add Anothe&r");
    int x = 512;
    // Four buttons, 26 wide with a gap of 2, at 512, 540, 568 and 596; the last ends at 622,
    // inside the form's 640. They share one group: the second is down, the third disabled, the
    // fourth has the red glyph.
    for (int i = 0; i < 4; ++i, x += 28) {
        auto* sb = Put<tk::SpeedButton>(&f, x, 56, 26, 26);
        sb->SetGlyph(Glyph(i == 3 ? tk::clRed : tk::clBlue));
        sb->SetGroupIndex(1);
        if (i == 1) sb->SetDown(true);
        if (i == 2) sb->SetEnabled(false);
    }

    // Edits.
    auto* e1 = Put<tk::Edit>(&f, 8, 120, 150, 21);
    e1->SetText("Dentist appointment");
    auto* e2 = Put<tk::Edit>(&f, 8, 146, 150, 21);
    e2->SetText("read-only");
    e2->SetReadOnly(true);
    e2->SetColor(tk::clSilver);
    auto* m1 = Put<tk::MaskEdit>(&f, 8, 172, 60, 22);
    // This edit gets no text, so that the bare mask can be seen. The next one gets a text that
    // fills all eight places of its mask.
    m1->SetEditMask("!99:99;1;_");
    auto* m2 = Put<tk::MaskEdit>(&f, 74, 172, 84, 22);
    m2->SetEditMask("!99/99/99;1; ");
    m2->SetText("05/12/26");
    auto* sp = Put<tk::SpinEdit>(&f, 8, 200, 60, 22);
    sp->SetMinValue(1);
    sp->SetMaxValue(31);
    // The limits come first, so the value 12 is set against the range 1 to 31 and not against the
    // defaults.
    sp->SetValue(12);
    auto* sp2 = Put<tk::SpinEdit>(&f, 74, 200, 84, 22);
    sp2->SetMaxValue(2999);
    // Text that is not a plain number, put into a spin edit on purpose. No check depends on what
    // the control makes of it.
    sp2->SetText("out of range 5000");
    auto* memo = Put<tk::Memo>(&f, 8, 228, 150, 60);
    memo->SetScrollBars(tk::ssVertical);
    memo->SetLines({"Notes line one", "line two", "line three", "line four", "line five"});

    // Checks, radios, groups.
    auto* c1 = Put<tk::CheckBox>(&f, 170, 140, 140, 17);
    c1->SetCaption("Untimed &Event");
    c1->SetChecked(true);
    auto* c2 = Put<tk::CheckBox>(&f, 170, 160, 140, 17);
    c2->SetCaption("Red &Letter Day");
    auto* c3 = Put<tk::CheckBox>(&f, 170, 180, 140, 17);
    c3->SetCaption("Disabled");
    c3->SetEnabled(false);
    auto* gb = Put<tk::GroupBox>(&f, 170, 200, 140, 60);
    gb->SetCaption("Alarm");
    // The parent is the group box, so 10, 18 counts from the corner of the box. Both radio buttons
    // need this same parent to belong together.
    auto* r1 = Put<tk::RadioButton>(gb, 10, 18, 60, 17);
    r1->SetCaption("&On");
    r1->SetChecked(true);
    auto* r2 = Put<tk::RadioButton>(gb, 10, 36, 60, 17);
    r2->SetCaption("O&ff");
    auto* rg = Put<tk::RadioGroup>(&f, 170, 266, 140, 80);
    rg->SetCaption("Sort Addresses By");
    rg->SetItems({"&First Name", "&Last Name", "&Organization"});
    rg->SetItemIndex(1);

    // Lists.
    auto* lb = Put<tk::ListBox>(&f, 320, 120, 140, 80);
    lb->SetItems({"Appointment", "Birthday", "Class", "Dentist", "Doctor", "Due Date"});
    lb->SetItemIndex(1);
    auto* od = Put<tk::ListBox>(&f, 466, 120, 166, 80);
    od->SetStyle(tk::lbOwnerDrawFixed);
    od->SetItemHeight(20);
    od->SetItems({"Red", "Green", "Blue"});
    od->SetItemIndex(2);
    od->OnDrawItem = [](QWidget*, int i, const tk::Rect& r, tk::TOwnerDrawState, tk::Canvas& c) {
        // Uses the brush as the list hands it over, which is how a selected row gets its
        // highlight. It has to run before the brush takes the swatch colour.
        c.FillRect(r);
        const tk::TColor colours[] = {tk::clRed, tk::clGreen, tk::clBlue};
        // The array has one colour for each of the three items. A fourth item would read past its
        // end, and would also be captioned "Blue" below.
        c.Brush.Color = colours[i];
        c.Rectangle(r.Left + 2, r.Top + 2, r.Left + 18, r.Bottom - 2);
        // With a clear brush the text leaves the row's background alone; otherwise the swatch
        // colour would still be set. The text starts at 24, past the swatch that ends at 18.
        c.Brush.Style = tk::bsClear;
        c.TextOut(r.Left + 24, r.Top + 3, i == 0 ? "Red" : i == 1 ? "Green" : "Blue");
    };
    auto* cb = Put<tk::ComboBox>(&f, 320, 206, 140, 21);
    cb->SetStyle(tk::csDropDownList);
    cb->SetItems({"January", "February", "March"});
    // Works out to 1, which is February.
    cb->SetItemIndex(4 - 3);
    auto* ce = Put<tk::ComboBox>(&f, 320, 232, 140, 21);
    ce->SetItems({"ANNA", "BOB"});
    // A name that is not in the list, so the box shows text without a matching item.
    ce->SetText("GABRIEL");
    auto* co = Put<tk::ComboBox>(&f, 466, 206, 166, 26);
    co->SetStyle(tk::csOwnerDrawFixed);
    co->SetItemHeight(20);
    co->SetItems({"(None)", "Anniversary", "Appointment"});
    co->SetItemIndex(2);
    co->OnDrawItem = [co](QWidget*, int i, const tk::Rect& r, tk::TOwnerDrawState, tk::Canvas& c) {
        c.FillRect(r);
        c.Brush.Color = tk::clYellow;
        c.Ellipse(r.Left + 2, r.Top + 2, r.Left + 18, r.Top + 18);
        c.Brush.Style = tk::bsClear;
        // The text is read from the control by index, so this handler, unlike the list box's
        // above, keeps working when the items change.
        c.TextOut(r.Left + 24, r.Top + 3, co->Item(i));
    };

    auto* grid = Put<tk::StringGrid>(&f, 320, 262, 200, 84);
    grid->SetColCount(3);
    grid->SetRowCount(8);
    // Without fixed rows and columns, row 0 and column 0 are ordinary cells. The second grid
    // leaves these settings alone to show the difference.
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetGridLineWidth(0);
    grid->SetOptions(0);
    grid->SetDefaultRowHeight(20);
    grid->SetColWidth(0, 25);
    grid->SetColWidth(1, 40);
    // The last column takes what remains of the grid's 200 pixels, 131 less the scroll bar.
    // Changing the grid's width or either of the other columns means changing this sum too.
    grid->SetColWidth(2, 200 - 25 - 40 - tk::VScrollBarWidth() - 4);
    grid->SetColor(tk::clSilver);
    for (int r = 0; r < 8; ++r) {
        // Rows run from "8:00 " to "15:00 ", next to Event 1 to Event 8. Column 0 stays empty.
        grid->SetCell(1, r, std::to_string(8 + r) + ":00 ");
        grid->SetCell(2, r, "Event " + std::to_string(r + 1));
    }
    auto* grid2 = Put<tk::StringGrid>(&f, 526, 262, 106, 84);
    grid2->SetColCount(2);
    grid2->SetRowCount(4);
    grid2->SetDefaultColWidth(50);
    grid2->SetDefaultRowHeight(18);
    grid2->SetCell(0, 0, "Fixed");
    grid2->SetCell(1, 1, "cell");

    auto* hs = Put<tk::ScrollBar>(&f, 8, 296, 150, 16);
    hs->SetParams(30, 0, 100);
    // Built by hand because Put passes only the parent, and the direction is a second constructor
    // argument.
    auto* vs = new tk::ScrollBar(&f, tk::sbVertical);
    vs->SetBounds(8, 318, 16, 100);
    vs->SetParams(2, 0, 10);

    auto* g1 = Put<tk::Gauge>(&f, 32, 318, 126, 23);
    g1->SetForeColor(tk::clBlue);
    tk::TFont bold = tk::DefaultFont();
    bold.Bold = true;
    g1->SetFont(bold);
    g1->SetMaxValue(40);
    // 13 of 40 is 32.5 percent, about 41 of the 126 pixels, so the pixel check near the left end
    // falls on the blue part.
    g1->SetProgress(13);
    auto* g2 = Put<tk::Gauge>(&f, 32, 346, 126, 23);
    g2->SetForeColor(tk::clBlue);
    g2->SetFont(bold);
    g2->SetProgress(100);

    auto* fl = Put<tk::FileListBox>(&f, 32, 374, 126, 44);
    // Names are added directly instead of reading a directory, so the picture does not depend on
    // the disk.
    fl->AddItem("IMG01.BMP");
    fl->AddItem("IMG02.BMP");

    auto* box = Put<tk::ScrollBox>(&f, 170, 352, 140, 66);
    box->SetBorderStyle(true);
    box->SetHorzVisible(true);
    box->SetHorzIncrement(20);
    box->SetHorzRange(400);
    box->SetColor(tk::clWhite);
    box->OnPaint = [box](QWidget*, tk::Canvas& c, const tk::Rect&) {
        const tk::TColor colours[] = {tk::clRed, tk::clGreen, tk::clBlue, tk::clOlive, tk::clPurple, tk::clTeal};
        for (int i = 0; i < 6; ++i) {
            c.Brush.Color = colours[i];
            // The handler shifts its own drawing by the scroll position. The last of the six
            // squares starts at 8 + 64 * 5 = 328 and ends at 368, inside the range of 400.
            const int x = 8 + 64 * i - box->HorzPosition();
            c.Rectangle(x, 8, x + 40, 40);
        }
    };
    // Leaves the view part way along: the first square runs from -22 to 18 and is cut at the left
    // edge, which shows that painting follows the position.
    box->SetHorzPosition(30);

    f.Show();
    // Lets the pending show, layout and paint events run before the form is grabbed.
    QApplication::processEvents();
    const std::string path = tk::GrabToPng(&f, "tkforms_gallery");
    ASSERT_FALSE(path.empty());
    const QImage shot = testutil::Shot(&f);
    // A few pixels that must be right: the navy label, the yellow shape, the blue bar.
    const QPoint navy = l2->mapTo(&f, QPoint(3, 3));
    // Close to the corner, away from the centred caption, so the point shows the label's
    // background. mapTo turns it into form coordinates, so the check follows the label if it is
    // moved.
    EXPECT_EQ(shot.pixel(navy), qRgb(0, 0, 128));
    const QPoint yellow = s1->mapTo(&f, QPoint(25, 20));
    // The middle of the 50 by 40 shape, far from its outline.
    EXPECT_EQ(shot.pixel(yellow), qRgb(255, 255, 0));
    const QPoint bar = g1->mapTo(&f, QPoint(4, 4));
    EXPECT_EQ(shot.pixel(bar), qRgb(0, 0, 255));
}

} // namespace
