// The whole program on a real X desktop with a window manager (openbox): the
// dialogs and views are what they say (dialog or utility windows of the main
// one, which minimise and come back with it), the modal windows are above the
// views that stay on top, the main window stays on the screen when it is no
// longer maximised, and every window shows its own picture on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "XDesktop.h"
#include "main/MainWindow.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Help.h"
#include "windows/ToolWindows.h"

namespace {

class Desktop : public ProgramRun {
protected:
    Desktop() : ProgramRun("desktop") {}
    void SetUp() override {
        if (!xdesk::Missing().empty()) GTEST_SKIP() << "no X desktop: " << xdesk::Missing();
        ProgramRun::SetUp();
    }
};

unsigned long Xid(QWidget* w) { return static_cast<unsigned long>(w->winId()); }
bool Managed(QWidget* w) { return xdesk::StackPlace(Xid(w)) >= 0; }
std::string Hex(unsigned long id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", id);
    return buf;
}
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The window manager's word on a window's state (WM_STATE: Normal or Iconic).
bool Iconic(QWidget* w) { return Has(xdesk::Property(Xid(w), "WM_STATE"), "Iconic"); }
bool Normal(QWidget* w) { return Has(xdesk::Property(Xid(w), "WM_STATE"), "Normal"); }
// Asks the window manager to activate a window, as a task bar does.
void Activate(QWidget* w) { QProcess::execute("xdotool", {"windowactivate", QString::number(Xid(w))}); }

tk::Form* ModalForm() {
    auto* f = dynamic_cast<tk::Form*>(QApplication::activeModalWidget());
    return f && f->isVisible() ? f : nullptr;
}

QWidget* ShownView(TToolWinKind kind) {
    QWidget* v = ToolWinWidget(kind);
    return v && v->isVisible() ? v : nullptr;
}

// The share of a window's pixels that the screen shows as the window paints them.
double ShownShare(QWidget* w) {
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    if (screen.size() != own.size() || own.isNull()) return 0;
    long same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = screen.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) < 16 && std::abs(qGreen(a) - qGreen(b)) < 16 &&
                    std::abs(qBlue(a) - qBlue(b)) < 16;
        }
    return double(same) / (double(own.width()) * own.height());
}

void SaveScreen(const char* name) {
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(std::getenv("ZELTA_ARTIFACTS")) + "/" +
                                                         QString::fromLatin1(name) + ".png");
}

} // namespace

TEST_F(Desktop, DialogsAndViewsBelongToTheMainWindowAndModalWindowsAreAboveTheViews) {
    std::string viewType, viewOwner, viewActions, dlgType, dlgOwner, mainId;
    bool findShown = false, minimisedTogether = false, backTogether = false, boxAbove = false, helpAbove = false;
    ModalDriver drive;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        mainId = Hex(Xid(&main));
        drive.Then("the daily view", [&] { main.DailyBtnClick(); });
        drive.When("the view on the desktop", [] { return ShownView(twDaily) && Managed(ShownView(twDaily)); }, [&] {
            QWidget* v = ShownView(twDaily);
            viewType = xdesk::Property(Xid(v), "_NET_WM_WINDOW_TYPE");
            viewOwner = xdesk::Property(Xid(v), "WM_TRANSIENT_FOR");
            viewActions = xdesk::Property(Xid(v), "_NET_WM_ALLOWED_ACTIONS");
            // Edit > Find is chosen in the main window: it is the active one then
            // (the view just shown may still hold the activation on a loaded machine).
            Activate(&main);
            (void)QTest::qWaitFor([&] { return main.isActiveWindow(); }, 10000);
            main.Find1Click();
        });
        drive.When("the Find dialog on the desktop", [] { return ModalForm() && Managed(ModalForm()); }, [&] {
            tk::Form* dlg = ModalForm();
            dlgType = xdesk::Property(Xid(dlg), "_NET_WM_WINDOW_TYPE");
            dlgOwner = xdesk::Property(Xid(dlg), "WM_TRANSIENT_FOR");
            findShown = QTest::qWaitFor([&] { return ShownShare(dlg) > 0.9; }, 5000);
            SaveScreen("desktop_find_over_the_daily_view");
            // Minimised, it takes the program with it; brought back, it comes back too.
            dlg->showMinimized();
            minimisedTogether = QTest::qWaitFor([&] { return Iconic(dlg) && Iconic(&main); }, 10000);
            Activate(&main);
            backTogether = QTest::qWaitFor([&] { return Normal(dlg) && Normal(&main); }, 10000);
            dlg->SetModalResult(tk::mrCancel);
        });
        drive.When("no dialog", ModalDriver::NoModalWindow, [&] {
            QTimer::singleShot(0, [] { tk::MessageDlg("Exported 3 events.", tk::mtInformation, tk::mbOK); });
        });
        drive.When("the box on the desktop", [] { return ModalDriver::BoxShown() && Managed(ModalDriver::OpenBox()); }, [&] {
            boxAbove = QTest::qWaitFor([] {
                return xdesk::StackPlace(Xid(ModalDriver::OpenBox())) > xdesk::StackPlace(Xid(ShownView(twDaily)));
            }, 5000);
            SaveScreen("desktop_box_over_the_daily_view");
            ModalDriver::Key(Qt::Key_Return);
        });
        drive.When("no box", ModalDriver::NoModalWindow, [&] {
            tk::WinHelp(tk::ProgramFile("zelta.hlp"), tk::HELP_CONTENTS);
            helpAbove = QTest::qWaitFor([] {
                QWidget* h = tk::HelpWidget();
                return h && h->isVisible() && xdesk::StackPlace(Xid(h)) > xdesk::StackPlace(Xid(ShownView(twDaily)));
            }, 10000);
            SaveScreen("desktop_help_over_the_daily_view");
            tk::WinHelp("", tk::HELP_QUIT);
            main.Exit1Click();
        });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(Has(viewType, "_NET_WM_WINDOW_TYPE_UTILITY")) << viewType;
    EXPECT_TRUE(Has(viewOwner, mainId)) << "the view belongs to the main window " << mainId << ": " << viewOwner;
    EXPECT_FALSE(Has(viewActions, "_NET_WM_ACTION_RESIZE")) << "the view keeps its size: " << viewActions;
    EXPECT_TRUE(Has(dlgType, "_NET_WM_WINDOW_TYPE_DIALOG")) << dlgType;
    EXPECT_TRUE(Has(dlgOwner, mainId)) << "Find belongs to the main window " << mainId << ": " << dlgOwner;
    EXPECT_TRUE(findShown) << "Find shows its own picture on the screen";
    EXPECT_TRUE(minimisedTogether) << "minimising Find minimises the program";
    EXPECT_TRUE(backTogether) << "and restoring the program brings Find back";
    EXPECT_TRUE(boxAbove) << "a message box is above the view that stays on top";
    EXPECT_TRUE(helpAbove) << "the help window is above the view that stays on top";
}

TEST_F(Desktop, TheMainWindowStaysOnTheScreenWhenNoLongerMaximised) {
    QRect frame, toolbar;
    bool settled = false;
    ModalDriver drive;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        drive.When("maximised on the desktop", [&] { return Managed(&main) && main.isMaximized(); },
                   [&] { main.showNormal(); });
        drive.When("no longer maximised", [&] { return !main.isMaximized(); }, [&] {
            // The window manager and the 3:2 rule resize it a few times: wait until it rests.
            // Resting: the same frame for 300 ms, and no longer maximised.
            QRect last;
            QElapsedTimer unchanged;
            unchanged.start();
            settled = QTest::qWaitFor([&] {
                const QRect now = main.frameGeometry();
                if (now != last) {
                    last = now;
                    unchanged.restart();
                }
                return unchanged.elapsed() >= 300 && !Has(xdesk::Property(Xid(&main), "_NET_WM_STATE"), "MAXIMIZED");
            }, 15000);
            frame = main.frameGeometry();
            toolbar = QRect(main.MainToolbar->mapToGlobal(QPoint(0, 0)), main.MainToolbar->size());
            SaveScreen("desktop_main_window_not_maximised");
            main.Exit1Click();
        });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(settled);
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_TRUE(screen.contains(toolbar)) << "toolbar from x " << toolbar.x() << " to " << toolbar.right();
    EXPECT_GT(frame.width(), 1000) << "as wide as the screen allows";
}

// Every window of the program shows on the screen what it paints, whatever
// window opened first and however the window manager maps it.
TEST_F(Desktop, EveryWindowShowsItsOwnPictureOnTheScreen) {
    std::vector<std::pair<std::string, double>> shares;
    ModalDriver drive;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        auto measure = [&](const char* name, QWidget* w) {
            double share = 0;
            // Painted a moment after it is mapped.
            QTest::qWaitFor([&] { return (share = ShownShare(w)) > 0.9; }, 5000);
            shares.emplace_back(name, share);
        };
        drive.Then("the notebook", [&] { main.ToDoBtnClick(); });
        drive.When("the notebook on the desktop", [] { return ShownView(twToDo) && Managed(ShownView(twToDo)); }, [&, measure] {
            measure("the to-do notebook", ShownView(twToDo));
            main.MonthlyBtnClick();
        });
        drive.When("the monthly view on the desktop",
                   [] { return ShownView(twMonthly) && Managed(ShownView(twMonthly)); }, [&, measure] {
            measure("the monthly view", ShownView(twMonthly));
            SaveScreen("desktop_views_painted");
            main.Exit1Click();
        });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    ASSERT_EQ(shares.size(), 2u);
    for (const auto& [name, share] : shares) EXPECT_GT(share, 0.9) << name;
}

#ifdef ZELTA_EXE
// At 8 bits a pixel nothing of the program can be painted (every window would be
// black, its message boxes too): it says why on its error output and ends.
TEST(DesktopDepth, OnAnEightBitScreenTheProgramSaysWhyInsteadOfShowingBlackWindows) {
    if (!xdesk::Missing().empty()) GTEST_SKIP() << "no X desktop: " << xdesk::Missing();
    const std::string display = xdesk::StartServer(8);
    if (display.empty()) GTEST_SKIP() << "a second X server did not start";
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZELTA_INSTANCE_KEY", QString("zelta-depth-test-%1").arg(QCoreApplication::applicationPid()));
    p.setProcessEnvironment(env);
    p.start(ZELTA_EXE, {"--dir", dir.path()});
    const bool ended = p.waitForFinished(30000);
    if (!ended) p.kill(), p.waitForFinished(5000);
    xdesk::EndServer();
    ASSERT_TRUE(ended) << "it kept running with windows no one can see";
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_NE(p.readAllStandardError().indexOf("8 bits a pixel"), -1);
}
#endif
