// The behaviours the organiser windows build on, in one picture to look at: the
// event-type drop-down closed and open, the pop-up list grid with drawn icons,
// shapes and labels over a photograph, flat picture buttons, a scroll bar and a
// radio group in columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "Helpers.h"
#include "RealInput.h"
#include "art/Art.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

template <class T>
T* Put(QWidget* parent, int x, int y, int w, int h) {
    auto* c = new T(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

// An icon and the text of an event type, as the Schedule Event dialog draws them.
void DrawType(QWidget* sender, int index, const tk::Rect& r, tk::TOwnerDrawState, tk::Canvas& c) {
    c.FillRect(r);
    auto* combo = dynamic_cast<tk::ComboBox*>(sender);
    const tk::TColor back = c.Brush.Color;
    c.Draw(r.Left + 1, r.Top - 1, art::EventIcon(index, back));
    c.Brush.Style = tk::bsClear;
    c.TextOut(r.Left + 26, r.Top + (r.Height() - c.TextHeight("Hg")) / 2, combo->Item(index));
}

// A photograph-like background: sky over a field.
tk::Bitmap Landscape(int w, int h) {
    tk::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool sky = y < h / 2 + (x % 40) / 8;
            const int r = sky ? 90 + y : 40 + x / 8, g = sky ? 140 + y : 120 + y / 3, bl = sky ? 230 : 50;
            b.SetPixel(x, y, tk::TColor(std::min(r, 255) | std::min(g, 255) << 8 | bl << 16));
        }
    return b;
}

tk::Bitmap TwoGlyphs() {
    tk::Bitmap g(44, 22);
    g.Canvas().Draw(0, 0, art::EventIcon(5, tk::clBtnFace));
    g.Canvas().Brush.Color = tk::clBtnFace;
    g.Canvas().FillRect({22, 0, 44, 22});
    g.Canvas().Pen.Color = tk::clGray;
    g.Canvas().Brush.Style = tk::bsClear;
    g.Canvas().Rectangle(26, 4, 40, 18); // the disabled look: a grey outline
    return g;
}

TEST(Gallery, ControlBehaviours) {
    tk::Form f;
    f.SetCaption("Control behaviours");
    f.SetClientSize(560, 330);

    // The event-type drop-down and a list box drawn the same way.
    auto* typeLabel = Put<tk::Label>(&f, 8, 8, 150, 14);
    typeLabel->SetCaption("Ty&pe:");
    std::vector<std::string> types;
    for (int i = 0; i < 12; ++i) types.push_back(i == 0 ? "(None)" : art::EventIconName(i));
    auto typeCombo = [&](int x, int shown, int index) {
        auto* c = Put<tk::ComboBox>(&f, x, 24, 153, 26);
        c->SetStyle(tk::csOwnerDrawFixed);
        c->SetItemHeight(20);
        c->SetDropDownCount(shown);
        c->SetItems(types);
        c->OnDrawItem = DrawType;
        c->SetItemIndex(index);
        return c;
    };
    typeCombo(8, 60, 3);
    auto* open = typeCombo(175, 6, 2);

    // The pop-up list: icons drawn in column 0, times and texts by the grid.
    auto* grid = Put<tk::StringGrid>(&f, 8, 200, 153, 85);
    grid->SetName("PickUpGrid");
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetGridLineWidth(0);
    grid->SetOptions(0);
    grid->SetDefaultRowHeight(22);
    grid->SetColor(tk::clSilver);
    grid->SetScrollBars(tk::ssVertical);
    grid->SetColWidth(0, 25);
    grid->SetColWidth(1, 40);
    grid->SetColWidth(2, grid->ClientWidth() - 65 - tk::VScrollBarWidth());
    const char* rows[][2] = {{"9:30", "Dentist"}, {"10:00", "Team meeting"}, {"", "Mother's birthday"},
                             {"1:15", "Lunch"}, {"4:00", "Call the garage"}, {"6:45", "Choir"}};
    for (int r = 0; r < 6; ++r) {
        grid->SetCell(1, r, rows[r][0]);
        grid->SetCell(2, r, rows[r][1]);
    }
    grid->OnDrawCell = [](QWidget*, int col, int row, const tk::Rect& r, tk::TGridDrawState, tk::Canvas& c) {
        if (col != 0) return;
        c.FillRect(r);
        c.Draw(r.Left, r.Top, art::EventIcon(row * 3 + 4, tk::clSilver));
    };
    auto* owner = Put<tk::ListBox>(&f, 175, 200, 153, 85);
    owner->SetStyle(tk::lbOwnerDrawFixed);
    owner->SetItemHeight(20);
    owner->SetItems(types);
    owner->OnDrawItem = [owner](QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState, tk::Canvas& c) {
        c.FillRect(r);
        c.Draw(r.Left + 1, r.Top - 1, art::EventIcon(index, c.Brush.Color));
        c.Brush.Style = tk::bsClear;
        c.TextOut(r.Left + 26, r.Top + 4, owner->Item(index));
    };
    owner->SetItemIndex(1);

    // A photograph with a red-letter circle, an ellipse, a frame and a label on it.
    auto* photo = Put<tk::Image>(&f, 340, 8, 212, 150);
    photo->SetPicture(Landscape(212, 150));
    auto* circle = Put<tk::Shape>(&f, 352, 20, 25, 21);
    circle->SetShape(tk::stCircle);
    circle->SetPen(tk::TPen{tk::clRed, 2});
    circle->SetBrush(tk::TBrush{tk::clWhite, tk::bsClear});
    auto* ellipse = Put<tk::Shape>(&f, 392, 18, 70, 34);
    ellipse->SetShape(tk::stEllipse);
    ellipse->SetPen(tk::TPen{tk::clYellow, 3});
    ellipse->SetBrush(tk::TBrush{tk::clWhite, tk::bsClear});
    auto* frame = Put<tk::Shape>(&f, 476, 16, 66, 40);
    frame->SetPen(tk::TPen{tk::clWhite, 1});
    frame->SetBrush(tk::TBrush{tk::clWhite, tk::bsClear});
    auto* caption = Put<tk::Label>(&f, 352, 100, 190, 30);
    tk::TFont big;
    big.Name = "Times New Roman";
    big.Height = 27;
    big.Bold = true;
    big.Color = tk::clWhite;
    caption->SetFont(big);
    caption->SetCaption("Wednesday");

    // Flat picture buttons: two at rest, one down in a group, one disabled.
    const tk::Bitmap glyphs = TwoGlyphs();
    std::vector<tk::SpeedButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto* b = Put<tk::SpeedButton>(&f, 340 + 40 * i, 175, 36, 36);
        b->SetFlat(true);
        b->SetGlyph(glyphs);
        b->SetNumGlyphs(2);
        buttons.push_back(b);
    }
    buttons[2]->SetGroupIndex(1);
    buttons[2]->SetAllowAllUp(true);
    buttons[2]->SetDown(true);
    buttons[3]->SetEnabled(false);

    auto* bar = Put<tk::ScrollBar>(&f, 520, 175, 16, 110);
    bar->SetKind(tk::sbVertical);
    bar->SetParams(7, 0, 21);
    bar->SetLargeChange(3);
    auto* group = Put<tk::RadioGroup>(&f, 340, 220, 170, 65);
    group->SetCaption("Level");
    group->SetColumns(2);
    group->SetItems({"&Easy", "&Medium", "&Hard", "E&xpert"});
    group->SetItemIndex(2);

    testutil::ShowActive(f);
    grid->SetFocus();
    realinput::Click(open);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(open->DroppedDown());

    // The form with the open list where it shows on the screen.
    QImage shot = testutil::Shot(&f);
    QWidget* popup = open->view()->window();
    {
        QPainter p(&shot);
        p.drawImage(f.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), testutil::Shot(popup));
    }
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    const QString path = QString::fromLocal8Bit(dir && *dir ? dir : ".") + QStringLiteral("/tkforms_behaviours.png");
    ASSERT_TRUE(shot.save(path));

    // A few pixels that must be right: the photograph inside the circle, its red
    // line, the open list below its box.
    const QImage plain = testutil::Shot(&f);
    const QImage pic = photo->Picture().Image();
    EXPECT_EQ(plain.pixel(circle->mapTo(&f, QPoint(12, 10))), pic.pixel(circle->x() - photo->x() + 12, circle->y() - photo->y() + 10));
    EXPECT_EQ(plain.pixel(circle->mapTo(&f, QPoint(12, 1))), qRgb(255, 0, 0));
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), open->mapToGlobal(QPoint(0, open->height())).y() - 1);
    open->SetDroppedDown(false);
}

} // namespace
