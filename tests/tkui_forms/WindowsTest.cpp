// The common windows: message window, progress window, About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Helpers.h"
#include "app/AboutDialog.h"
#include "app/ProgressWindow.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/MessageWindow.h"

namespace {

// A program folder with a description file (or none) for the About box.
class AboutFolder {
public:
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // folders within one process apart. The [About] section is written behind another one, so the
    // reader has to look for its heading.
    explicit AboutFolder(const std::string& about) {
        Dir = std::filesystem::temp_directory_path() /
              ("tkforms-about-" + std::to_string(::getpid()) + "-" + std::to_string(++Count));
        // A folder left by an earlier process with the same id could still hold a zelta.txt, which
        // would spoil the case that wants no file.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a dialog reads it.
        if (!about.empty()) std::ofstream(Dir / "zelta.txt") << "[Image01]\nText=x\n\n[About]\n" << about;
        // Both paths are global to the process and must be saved before they are replaced. Folders
        // that overlap in time have to be destroyed in reverse order, or the wrong paths are put
        // back.
        OldDir = tk::ProgramDir();
        OldExe = tk::ExePath();
        tk::SetProgramDir(Dir.string());
        tk::SetExePath((Dir / "zelta").string());
    }
    ~AboutFolder() {
        tk::SetProgramDir(OldDir);
        tk::SetExePath(OldExe);
        std::filesystem::remove_all(Dir);
    }
    std::filesystem::path Dir;

private:
    static inline int Count = 0;
    std::string OldDir, OldExe;
};

TEST(TMsgWin, BorderlessCentredPanelWithTheMessage) {
    tk::SetScreenSizeForTests(800, 600);
    TMsgWin w;
    EXPECT_EQ(w.ClientWidth(), 318);
    EXPECT_EQ(w.ClientHeight(), 92);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.Msg->Caption(), "Msg...");
    EXPECT_EQ(w.Msg->BevelInner(), tk::bvLowered);
    w.Msg->SetCaption("Creating IMAGES.BMP...");
    w.Show();
    w.Repaint();
    // On the 800 by 600 screen set above this is (241, 254).
    EXPECT_EQ(w.pos(), QPoint((800 - 318) / 2, (600 - 92) / 2));
    EXPECT_EQ(w.Msg->geometry(), QRect(0, 0, 318, 92));
    EXPECT_EQ(tk::FindChildByName(&w, "Msg"), w.Msg);
    EXPECT_FALSE(tk::GrabToPng(&w, "tkforms_msgwin").empty());
    // The size is global, so it must not carry over into later tests. The checks above are
    // EXPECTs, which do not return early, so this line is still reached when one fails.
    tk::SetScreenSizeForTests(0, 0);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Qt drops the filter when the counter is destroyed, so a counter on the stack may go before
    // the widget it watches.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Count;
        // False passes the event on; true would swallow it and the widget would never draw.
        return false;
    }
};

// The caller works right after showing, without an event loop: the message must
// already be painted when ShowPainted returns, not only after the first expose.
TEST(TMsgWin, PaintedBeforeTheWorkStarts) {
    TMsgWin w;
    w.Msg->SetCaption("Creating IMAGES.BMP...");
    // Installed before the window is first shown, so the paints made during ShowPainted are
    // counted.
    PaintCounter panel(w.Msg);
    w.ShowPainted();
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_TRUE(w.windowHandle()->isExposed());
    EXPECT_GE(panel.Count, 1) << "the panel has drawn its caption";
    // How many paints the first showing takes is not fixed, so the later repaint is measured
    // against this count.
    const int before = panel.Count;
    w.Msg->SetCaption("Creating IMAGES.BMP... done");
    w.Repaint();
    EXPECT_GT(panel.Count, before) << "later repaints reach the screen at once";
}

TEST(TProgressWin, GaugeFollowsTheSteps) {
    TProgressWin w;
    EXPECT_EQ(w.ClientWidth(), 283);
    EXPECT_EQ(w.ClientHeight(), 79);
    EXPECT_EQ(w.TextLabel->geometry(), QRect(5, 18, 273, 20));
    EXPECT_EQ(w.TextLabel->Caption(), "Mixing up puzzle pieces . . . ");
    EXPECT_TRUE(w.TextLabel->Font().Bold);
    EXPECT_EQ(w.Panel2->geometry(), QRect(9, 46, 264, 23));
    EXPECT_EQ(w.ProgressBar->ForeColor(), tk::clBlue);
    EXPECT_EQ(w.ProgressBar->Progress(), 0);
    w.TextLabel->SetCaption("Loading puzzle pieces...");
    w.ProgressBar->SetMaxValue(12);
    w.Show();
    for (int i = 1; i <= 9; ++i) {
        w.ProgressBar->SetProgress(i);
        w.Repaint();
    }
    // 9 of 12 steps: 9 * 100 / 12 = 75.
    EXPECT_EQ(w.ProgressBar->PercentDone(), 75);
    const QImage img = testutil::Shot(&w);
    // The gauge's geometry is relative to its panel, while the picture is of the whole window, so
    // the panel's offset is added.
    const QRect bar = w.ProgressBar->geometry().translated(w.Panel2->mapTo(&w, QPoint(0, 0)));
    EXPECT_EQ(img.pixel(bar.left() + 4, bar.center().y()), qRgb(0, 0, 255));
    EXPECT_FALSE(tk::GrabToPng(&w, "tkforms_progresswin").empty());
}

TEST(TAboutBoxDlg, TextsAndPhotoCreditsFromTheDescriptionFile) {
    AboutFolder dir("ProductName=Zelta CD Calendar\nE_MailAdress=info@example.org\nCompiled=Compiled by A. Editor\n"
                    "TextBy=Texts by B. Writer\nPhotoCount=2\n1=Photographer One\n2=Photographer Two\n");
    TAboutBoxDlg d;
    EXPECT_EQ(d.Caption(), "About");
    EXPECT_EQ(d.ClientWidth(), 361);
    EXPECT_EQ(d.ClientHeight(), 442);
    EXPECT_EQ(d.ProductName->Caption(), "Zelta CD Calendar");
    EXPECT_EQ(d.E_MailAdress->Caption(), "info@example.org");
    EXPECT_EQ(d.Compiled->Caption(), "Compiled by A. Editor");
    EXPECT_EQ(d.TextBy->Top(), 224);
    EXPECT_EQ(d.PhotosMemo->Lines(), (std::vector<std::string>{"Photographer One", "Photographer Two"}));
    EXPECT_TRUE(d.PhotosMemo->Visible());
    EXPECT_EQ(d.Memo2->geometry(), QRect(176, 349, 161, 69));
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        EXPECT_FALSE(tk::GrabToPng(&f, "tkforms_about").empty());
        // The mrOk expected from ShowModal comes from this click, not from the 0 returned below.
        tk::FindChild<tk::BitBtn>(&f, "OKButton")->Click();
        return 0;
    });
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// Through the real modal loop: Esc is pressed on whatever has the focus; a box
// that ignores it is closed as cancelled after a while so the test ends.
int EscapeResult(tk::Form& f) {
    // ShowModal blocks, so the key press is queued first and runs once the modal loop handles
    // events. With the form as context, the timer is dropped if the form is destroyed.
    QTimer::singleShot(0, &f, [&f] {
        QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == &f
                              ? QApplication::focusWidget() : &f;
        QTest::keyClick(target, Qt::Key_Escape);
    });
    // mrCancel differs from the mrOk the caller expects, so an ignored Esc shows up as a failed
    // check and not as a hang.
    QTimer::singleShot(1500, &f, [&f] { f.SetModalResult(tk::mrCancel); });
    return f.ShowModal();
}

TEST(TAboutBoxDlg, EscClosesAndTheCreditsOpenAtTheirTop) {
    std::string about = "ProductName=Zelta CD Calendar\nPhotoCount=40\n";
    for (int i = 1; i <= 40; ++i) about += std::to_string(i) + "=Photographer " + std::to_string(i) + "\n";
    AboutFolder dir(about);
    TAboutBoxDlg d;
    d.Show();
    QApplication::processEvents();
    EXPECT_GT(d.PhotosMemo->verticalScrollBar()->maximum(), 0) << "more credits than the memo shows";
    EXPECT_EQ(d.PhotosMemo->verticalScrollBar()->value(), 0) << "opens at Photographer 1";
    EXPECT_EQ(d.PhotosMemo->cursorForPosition(QPoint(4, 4)).block().text().toStdString(), "Photographer 1");
    // The same form is run modally next, so its plain showing is ended first.
    d.hide();
    EXPECT_EQ(EscapeResult(d), tk::mrOk);
    EXPECT_FALSE(d.isVisible());
}

TEST(TAboutBoxDlg, WithoutPhotoCountTheCreditsMemoIsWidened) {
    AboutFolder dir("ProductName=Zelta CD Calendar\nTextBy=Texts by B. Writer\n");
    TAboutBoxDlg d;
    EXPECT_FALSE(d.PhotosMemo->Visible());
    EXPECT_FALSE(d.Label4->Visible());
    // The right edge stays where it was: 8 + 329 = 337, as 176 + 161 with credits.
    EXPECT_EQ(d.Memo2->Width(), 329);
    EXPECT_EQ(d.Memo2->Left(), 8);
    EXPECT_EQ(d.Label5->Left(), d.Label4->Left());
    EXPECT_EQ(d.TextBy->Top(), 216); // no "Compiled" line: moved up by 8
    d.Show();
    EXPECT_FALSE(tk::GrabToPng(&d, "tkforms_about_widened").empty());
}

// A damaged count must not make the box add lines for ever.
TEST(TAboutBoxDlg, AHugePhotoCountIsCutToALimit) {
    // The missing key 2 must give an empty line, not be skipped, so that Three lands at index 2
    // and Last at index 9998. Key 10000 lies past the limit of 9999.
    AboutFolder dir("PhotoCount=2000000000\n1=Photographer One\n3=Photographer Three\n9999=Last\n10000=Beyond\n");
    TAboutBoxDlg d;
    const auto lines = d.PhotosMemo->Lines();
    ASSERT_EQ(lines.size(), 9999u);
    EXPECT_EQ(lines[0], "Photographer One");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Photographer Three");
    EXPECT_EQ(lines[9998], "Last");
}

TEST(TAboutBoxDlg, MissingDescriptionFileLeavesTheLabelsEmpty) {
    AboutFolder dir("");
    TAboutBoxDlg d;
    EXPECT_EQ(d.ProductName->Caption(), "");
    EXPECT_EQ(d.E_MailAdress->Caption(), "");
    EXPECT_FALSE(d.PhotosMemo->Visible());
    // The same widened layout as with a file that has no PhotoCount.
    EXPECT_EQ(d.Memo2->Width(), 329);
}

TEST(TAboutBoxDlg, AnsiTextsAreShownAsTheyWereWritten) {
    // The bytes are Windows-1252: E9 is an accented e and 85 an ellipsis. In Latin-1 85 is a
    // control character, so the second one tells the two encodings apart. The caption is expected
    // in UTF-8.
    AboutFolder dir(std::string("ProductName=Caf\xE9 \x85\n"));
    TAboutBoxDlg d;
    EXPECT_EQ(d.ProductName->Caption(), "Caf\u00E9 \u2026");
}

} // namespace
