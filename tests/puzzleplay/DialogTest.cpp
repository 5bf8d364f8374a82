// The Difficulty Level dialog: its ranges and proposals, the counts that move
// each other, the preview's lines; and the chain Cut Image → dialog → OK through
// the real modal loop with real keys and clicks.
#include <filesystem>

#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "PlayFixture.h"
#include "puzzle/CutNumDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Runs step once the dialog is up in its own modal loop (polled; fails after 5 s).
void WhenDialogUp(std::function<void(TCutNumDlg&)> step) {
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, step] {
        auto* d = dynamic_cast<TCutNumDlg*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            step(*d);
            return;
        }
        if ((*waited += 10) > 5000) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            ADD_FAILURE() << "the dialog did not come up";
            while (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    });
    timer->start(10);
}

QToolButton* UpArrow(tk::SpinEdit* e) {
    for (QToolButton* b : e->findChildren<QToolButton*>())
        if (b->arrowType() == Qt::UpArrow) return b;
    return nullptr;
}

} // namespace

class CutDialog : public PlayFixture {};

TEST_F(CutDialog, RangesAndProposals) {
    struct Case {
        int w, h, nx, ny;
        int nxMin, nxMax, nyMin, nyMax, propX, propY;
    } cases[] = {
        {640, 480, 0, 0, 3, 11, 3, 8, 8, 6},
        {800, 600, 0, 0, 4, 11, 3, 8, 9, 6},
        {170, 480, 0, 0, 3, 4, 3, 10, 3, 6},
        {640, 480, 5, 4, 3, 11, 3, 8, 5, 4},
    };
    for (const Case& c : cases) {
        tk::Bitmap photo;
        PaintTestBoard(photo, c.w, c.h);
        TCutNumDlg dlg;
        dlg.Photo = &photo;
        dlg.NxValue = static_cast<uint8_t>(c.nx);
        dlg.NyValue = static_cast<uint8_t>(c.ny);
        dlg.FormShow();
        EXPECT_EQ(dlg.NxEd->MinValue(), c.nxMin) << c.w;
        EXPECT_EQ(dlg.NxEd->MaxValue(), c.nxMax) << c.w;
        EXPECT_EQ(dlg.NyEd->MinValue(), c.nyMin) << c.w;
        EXPECT_EQ(dlg.NyEd->MaxValue(), c.nyMax) << c.w;
        EXPECT_EQ(dlg.NxEd->Value(), c.propX) << c.w;
        EXPECT_EQ(dlg.NyEd->Value(), c.propY) << c.w;
        EXPECT_EQ(dlg.GroupBox->Caption(), "Number of Pieces: " + std::to_string(c.propX * c.propY));
    }
}

TEST_F(CutDialog, OneCountMovesTheOtherAndThePreviewFollows) {
    TCutNumDlg dlg;
    dlg.Photo = &Host.Board;
    dlg.FormShow();
    ASSERT_EQ(dlg.NxEd->Value(), 8);
    dlg.NxEd->UpClick();
    EXPECT_EQ(dlg.NxEd->Value(), 9);
    EXPECT_EQ(dlg.NyEd->Value(), 7) << "Round(480 / Round(640 / 9))";
    EXPECT_EQ(dlg.GroupBox->Caption(), "Number of Pieces: 63");
    dlg.NyEd->DownClick();
    EXPECT_EQ(dlg.NyEd->Value(), 6);
    EXPECT_EQ(dlg.NxEd->Value(), 8) << "Round(640 / Round(480 / 6))";
    // The preview: black lines at Round(i * 200 / 8), white ones a pixel right of them.
    const tk::Bitmap& pic = dlg.Image->Picture();
    ASSERT_EQ(pic.Width(), 200);
    ASSERT_EQ(pic.Height(), 150);
    EXPECT_EQ(pic.Pixel(25, 70), tk::clBlack);
    EXPECT_EQ(pic.Pixel(26, 70), tk::clWhite);
    EXPECT_EQ(pic.Pixel(70, 25), tk::clBlack); // Round(150 / 6) = 25
    EXPECT_EQ(pic.Pixel(70, 26), tk::clWhite);
    EXPECT_NE(pic.Pixel(12, 12), tk::clBlack);
    dlg.show();
    QApplication::processEvents();
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    std::filesystem::create_directories(std::string(dir) + "/puzzleplay");
    dlg.grab().save(QString::fromStdString(std::string(dir) + "/puzzleplay/cutnum.png"));
    // Typing is off: only the arrows change the counts.
    EXPECT_FALSE(dlg.NxEd->EditorEnabled());
}

// Cut Image, a click on the columns' up arrow, Enter: the grid is cut; then
// Escape on a second cut leaves it as it was. Beginner fills the tray.
TEST_F(CutDialog, CutThroughTheRealLoop) {
    TPuzzleWin* w = Open();
    ASSERT_NE(w, nullptr);
    WhenDialogUp([](TCutNumDlg& d) {
        QToolButton* up = UpArrow(d.NxEd);
        ASSERT_NE(up, nullptr);
        QTest::mouseClick(up, Qt::LeftButton);
        EXPECT_EQ(d.NxEd->Value(), 9);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    QTest::mouseClick(w->CutBtn, Qt::LeftButton);
    EXPECT_EQ(Pz().State, pzCut);
    EXPECT_EQ(Pz().Cols, 9);
    EXPECT_EQ(Pz().Rows, 7);
    EXPECT_EQ(Pz().VLines.Count, 8);
    EXPECT_TRUE(w->EasyMessBtn->Enabled());

    WhenDialogUp([](TCutNumDlg& d) {
        EXPECT_EQ(d.NxEd->Value(), 9) << "the current grid is proposed";
        QTest::mouseClick(UpArrow(d.NxEd), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::mouseClick(w->CutBtn, Qt::LeftButton);
    EXPECT_EQ(Pz().Cols, 9) << "Cancel leaves the puzzle as it was";

    QTest::mouseClick(w->EasyMessBtn, Qt::LeftButton);
    EXPECT_EQ(Pz().State, pzPlaying);
    EXPECT_EQ(Pz().Pieces.List.Count, 63);
    EXPECT_FALSE(w->CutBtn->Enabled());
}

// A piece taken from the tray with the real mouse and dropped home.
TEST_F(CutDialog, RealMouseDragFromTrayToHome) {
    TPuzzleWin* w = Playing();
    QWidget* vp = w->Band->viewport();
    int idx = Pz().FirstWithStatus(psTray);
    GPiece* p = Pz().Pieces.At(idx);
    const int col = p->Col, row = p->Row;
    const TPoint32 c = p->Centre();
    ASSERT_TRUE(p->HitTest(c.x, c.y));
    QPoint at(c.x - w->Band->HorzPosition(), c.y);
    QTest::mousePress(vp, Qt::LeftButton, {}, at);
    ASSERT_NE(Pz().Pieces.Dragged, nullptr);
    EXPECT_TRUE(tk::Overlay::Instance().PictureVisible());
    TPoint16 e = Pz().Pieces.Dragged->Extent();
    TPoint16 home = Pz().HomeOf(col, row);
    // Board coordinates are screen coordinates here; the point in the tray's terms.
    QPoint target = vp->mapFromGlobal(QPoint(home.x + e.x / 2 + 5, home.y + e.y / 2 - 5));
    QTest::mouseMove(vp, target);
    QMouseEvent move(QEvent::MouseMove, target, vp->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, target);
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);
    EXPECT_FALSE(tk::Overlay::Instance().PictureVisible());
    EXPECT_EQ(Pz().Pieces.At(IndexOf(col, row))->Status, psPlaced);
}
