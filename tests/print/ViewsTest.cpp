// The calendar pages from the real views: printed to PDF and looked at, and an
// open view left where it was.
#include "PrintFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "print/PrintDialog.h"
#include "print/PrintInstall.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/ScriptedUi.h"
#include "views/ViewsInstall.h"
#include "windows/ToolWindows.h"

namespace {

class RealViews : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        ResetToolWinRegistry();
        UserData.ViewsLive = true;
        tk::SetScreenSizeForTests(1024, 768);
        InstallViews();
        InstallPrinting(); // the views' own print faces
    }
    void TearDown() override {
        // Windows close and their pending events run before the classes are replaced by empty
        // ones.
        CloseAllToolWins();
        QApplication::processEvents();
        for (TToolWinKind k : {twDaily, twWeekly, twMonthly}) RegisterToolWinClass(k, {});
        tk::SetScreenSizeForTests(0, 0);
        PrintFixture::TearDown();
    }
    int PrintAll(std::vector<tk::CheckBox* TPrint_Dlg::*> boxes, TDateStamp date) {
        tk::ScriptedUi ui;
        TPrint_Dlg dlg;
        dlg.Date = date;
        // There is no second script for a dialog that stays open, so callers must have something
        // printable and, for PDF, a file name queued.
        ui.ExpectModal([&](tk::Form&) {
            for (auto b : boxes) (dlg.*b)->SetChecked(true);
            tk::MouseClick(dlg.OkBtn);
            return dlg.ModalResult();
        });
        const int r = dlg.ShowModal();
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        return r;
    }
};

} // namespace

TEST_F(RealViews, WeeklyPagePrintedWhileTheWeekIsOpenLeavesItThere) {
    ShowToolWin(twWeekly, true, true);
    QWidget* w = ToolWinWidget(twWeekly);
    ASSERT_NE(w, nullptr);
    w->move(120, 90);
    QApplication::processEvents();
    // Read back after the events have run, as the window system may place the window differently
    // from what was asked.
    const QPoint at = w->pos();
    const TDateStamp shownBefore = UserData.Prefs.WeeklyDate;
    EXPECT_EQ(PrintAll({&TPrint_Dlg::WeeklyBtn}, MakeDate(2027, 2, 10)), tk::mrOk);
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].Title, "Weekly Schedule");
    EXPECT_EQ(Jobs()[0].Orientation, tk::poLandscape);
    EXPECT_EQ(ToolWinWidget(twWeekly), w) << "the same window, still open";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), at);
    // The unary plus makes a plain value of the field, because EXPECT_EQ takes its arguments by
    // reference.
    EXPECT_EQ(+UserData.Prefs.WeeklyDate, shownBefore);
    // Closed views stay closed.
    EXPECT_EQ(ToolWinWidget(twDaily), nullptr);
}

TEST_F(RealViews, CalendarPagesToPdfAreBlackAndWhite) {
    tk::Printer& p = tk::Printer::Instance();
    p.SetRecording(false);
    const int before = p.PrinterIndex();
    p.SetPrinterIndex(int(p.Printers().size()) - 1);
    QTemporaryDir dir;
    tk::ScriptedFiles files;
    const QString path = dir.filePath("views.pdf");
    files.Answer(path.toStdString());
    EXPECT_EQ(PrintAll({&TPrint_Dlg::DailyBtn, &TPrint_Dlg::WeeklyBtn, &TPrint_Dlg::MonthlyBtn},
                       MakeDate(2026, 12, 24)),
              tk::mrOk);
    // Put back before the assertions below, which can leave the test early.
    p.SetPrinterIndex(before);
    ASSERT_TRUE(QFile::exists(path));
    const QString art = QString::fromUtf8(std::getenv("ZELTA_ARTIFACTS")) + "/print";
    QDir().mkpath(art);
    QProcess pp;
    pp.start("pdftoppm", {"-png", "-r", "50", path, art + "/views-page"});
    ASSERT_TRUE(pp.waitForFinished(30000));
    for (int page = 1; page <= 3; ++page) {
        QImage img(art + QString("/views-page-%1.png").arg(page));
        ASSERT_FALSE(img.isNull()) << page;
        // No grey patch: nearly every pixel is black or white.
        int grey = 0, dark = 0, all = 0;
        // Every second pixel in both directions is enough. A letter page at 50 dots per inch is
        // 425 x 550, giving 213 x 275 = 58575 samples.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const int v = qGray(img.pixel(x, y));
                ++all;
                // Below 64 counts as dark and 64 to 191 as grey; lighter pixels count only in the
                // total. With 58575 samples a page needs more than 292 dark ones and fewer than
                // 5857 grey ones.
                if (v < 64) ++dark;
                else if (v < 192) ++grey;
            }
        EXPECT_GT(dark, all / 200) << "page " << page << " has a picture";
        EXPECT_LT(grey, all / 10) << "page " << page << " is not a grey patch";
    }
}
