/*
 * Checks the screen's size, cursor, pointer hiding and grabbing, then the two overlay windows, an
 * outline and a shaped picture. Much of this is state of the whole process: the fixed size, the
 * cursor, the hide count and the one overlay instance outlive a test. So the tests of the size,
 * the cursor shape and the pointer put back what they changed, and the overlay tests hide their
 * window at the end. The picture test also saves an image for a person to look at.
 */
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Overlay.h"
#include "toolkit/ui/Screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRegion>
#include <QWidget>

using namespace tk;

TEST(Screen, SizeCanBeFixedForATest) {
    Screen::SetSize(640, 480);
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 480);
    // Zero by zero is not taken as a size: it ends the fixed one, and the width is positive again.
    Screen::SetSize(0, 0);
    EXPECT_GT(Screen::Width(), 0);
}

TEST(Screen, CursorPositionReadsBackWhatWasSet) {
    Screen::SetCursorPos({123, 45});
    EXPECT_EQ(Screen::CursorPos(), (Point{123, 45}));
}

TEST(Screen, CursorShapeGoesThroughTheCoreInterface) {
    RecordingCursor rec;
    Screen::SetCursor(crHourGlass);
    EXPECT_EQ(Screen::Cursor(), crHourGlass);
    Screen::SetCursor(crDefault);
    EXPECT_EQ(rec.History, (std::vector<TCursorKind>{crHourGlass, crDefault}));
}

TEST(Screen, HidingTheMouseCountsAndBlanksThePointer) {
    ASSERT_TRUE(Screen::MouseVisible());
    // A counter starts at 0 and the pointer shows only while it is not negative. Two hides give -1
    // and -2, so the first show, back to -1, leaves it blank, and only the second, at 0, lifts the
    // override cursor. Each hide needs its own show.
    EXPECT_EQ(Screen::ShowMouse(false), -1);
    EXPECT_FALSE(Screen::MouseVisible());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(Screen::ShowMouse(false), -2);
    EXPECT_EQ(Screen::ShowMouse(true), -1);
    EXPECT_FALSE(Screen::MouseVisible());
    EXPECT_EQ(Screen::ShowMouse(true), 0);
    EXPECT_TRUE(Screen::MouseVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Screen, GrabGivesABitmapOfTheRectangle) {
    const Bitmap b = Screen::Grab({10, 10, 40, 30});
    // The rectangle holds edges, not a size: 40 - 10 = 30 across and 30 - 10 = 20 down.
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 20);
}

TEST(Overlay, OutlineIsARingThatFollowsTheRectangle) {
    Overlay& o = Overlay::Instance();
    o.ShowOutline({100, 50, 300, 150});
    QWidget* w = o.OutlineWindow();
    ASSERT_TRUE(o.OutlineVisible());
    EXPECT_EQ(w->geometry(), QRect(100, 50, 200, 100));
    // The mask is in the window's own coordinates, so the last pixel of the 200 x 100 outline is
    // (199, 99).
    EXPECT_TRUE(w->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(w->mask().contains(QPoint(199, 99)));
    EXPECT_FALSE(w->mask().contains(QPoint(100, 50))) << "inside shows what lies under it";
    EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    o.MoveOutline({120, 70, 320, 170});
    EXPECT_EQ(w->geometry(), QRect(120, 70, 200, 100));
    EXPECT_EQ(o.OutlineRect(), (Rect{120, 70, 320, 170}));
    o.HideOutline();
    EXPECT_FALSE(o.OutlineVisible());
}

TEST(Overlay, PictureIsShapedByItsMask) {
    // A 20 x 20 piece: a red disc on black, its mask black inside the disc.
    Bitmap image(20, 20), mask(20, 20);
    image.Canvas().Brush.Color = clBlack;
    image.Canvas().FillRect({0, 0, 20, 20});
    image.Canvas().Brush.Color = clRed;
    image.Canvas().Pen.Color = clRed;
    image.Canvas().Ellipse(0, 0, 20, 20);
    mask.Canvas().Brush.Color = clBlack;
    mask.Canvas().Ellipse(0, 0, 20, 20);

    Overlay& o = Overlay::Instance();
    o.ShowPicture(image, mask, {200, 100});
    QWidget* w = o.PictureWindow();
    ASSERT_TRUE(o.PictureVisible());
    EXPECT_EQ(w->geometry(), QRect(200, 100, 20, 20));
    EXPECT_TRUE(w->mask().contains(QPoint(10, 10)));
    EXPECT_FALSE(w->mask().contains(QPoint(0, 0)));
    const QImage shown = w->grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xFF0000u) << "the piece's own pixels";
    o.MovePicture({300, 200});
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    EXPECT_EQ(o.PictureRect(), (Rect{300, 200, 320, 220}));

    const QString dir = qEnvironmentVariable("ZELTA_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QImage look(60, 60, QImage::Format_RGB32);
    look.fill(Qt::darkCyan);
    {
        QPainter p(&look);
        // The clip is moved by the same 20 pixels as the picture, otherwise the disc would be cut
        // in the wrong place.
        p.setClipRegion(w->mask().translated(20, 20));
        p.drawImage(20, 20, shown);
    }
    EXPECT_TRUE(look.scaled(240, 240).save(dir + "/tkgfx_overlay_piece.png"));
    o.HidePicture();
    EXPECT_FALSE(o.PictureVisible());
}
