// Reminders on a real X desktop with a window manager: three events come due
// while another program's window is in front. They give one "Reminders" list,
// above that window, whole on the screen with every button, and a real click on
// its Dismiss All reaches it. The waits have deadlines, never fixed sleeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "XDesktop.h"
#include "calendar/Events.h"
#include "main/MainWindow.h"
#include "scheduler/ReminderList.h"
#include "scheduler/ReminderWindow.h"
#include "toolkit/core/Clock.h"
#include "toolkit/ui/DesktopNotify.h"

namespace {

class ReminderDesktop : public ProgramRun {
protected:
    ReminderDesktop() : ProgramRun("reminderdesk", "1") {}
    void SetUp() override {
        if (!xdesk::Missing().empty()) GTEST_SKIP() << "no X desktop: " << xdesk::Missing();
        if (QStandardPaths::findExecutable("xlogo").isEmpty()) GTEST_SKIP() << "xlogo (x11-apps) is not installed";
        ProgramRun::SetUp();
    }
    void TearDown() override {
        if (Other.state() != QProcess::NotRunning) {
            Other.terminate();
            if (!Other.waitForFinished(5000)) Other.kill();
        }
        tk::ReleaseClock();
        ProgramRun::TearDown();
    }
    QProcess Other; // the other program's window
};

std::string Xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput().trimmed().toStdString();
}

unsigned long OtherWindow() {
    const std::string id = Xdotool({"search", "--onlyvisible", "--name", "^xlogo$"});
    return id.empty() ? 0 : std::stoul(id.substr(0, id.find('\n')));
}

TReminderList* ShownList() {
    auto* l = dynamic_cast<TReminderList*>(QApplication::activeModalWidget());
    return l && l->isVisible() ? l : nullptr;
}

int Shown(bool list) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (list ? dynamic_cast<TReminderList*>(w) != nullptr : dynamic_cast<TEvMsg*>(w) != nullptr)) ++n;
    return n;
}

TDateStamp At(int h, int mi, int s) { return MakeDate(2026, 3, 10) + MakeTime(h, mi, s, 0); }

} // namespace

TEST_F(ReminderDesktop, ThreeDueBehindAnotherProgramGiveOneListAboveItWithEveryButtonOnScreen) {
    tk::FixClock({2026, 3, 10, 9, 50, 0, 0});
    int lists = 0, singles = 0, lines = 0;
    bool above = false, inBackground = false, ticked = false;
    std::vector<std::string> offScreen;
    ModalDriver drive(60000);
    ASSERT_EQ(Run("ann", true, [&](TMainWin& main) {
        QTimer::singleShot(55000, &main, [] { ModalDriver::EndModalWindows(); });
        drive.Then("another program", [&] { Other.start("xlogo", {"-geometry", "1280x1024+0+0"}); });
        // Asked of the X server only once our windows are no longer active (each
        // question starts a process; the other tests run meanwhile).
        int polls = 0;
        drive.When("the other program in front", [&] {
            if (!tk::ProgramInBackground()) {
                if (++polls % 20 == 0)
                    if (unsigned long id = OtherWindow()) Xdotool({"windowactivate", QString::number(id)});
                return false;
            }
            return Xdotool({"getactivewindow", "getwindowname"}) == "xlogo";
        }, [&] {
            // What the desktop notification goes by: no window of ours is active.
            inBackground = tk::ProgramInBackground();
            for (const char* text : {"Dentist", "Call Ann", "Tea with Bea"}) {
                TEventRec e{};
                e.DateTime = At(10, 0, 0);
                e.Descript = text;
                e.Alarm = true;
                e.EventType = 2;
                e.IconNo = 2;
                InsertEvent(UserData, e);
            }
            tk::FixClock({2026, 3, 10, 9, 59, 58, 0}); // due on the next tick
        });
        drive.When("the list on the desktop", [] { return ShownList() && xdesk::StackPlace(ShownList()->winId()) >= 0; }, [&] {
            TReminderList* list = ShownList();
            above = QTest::qWaitFor([&] { return xdesk::StackPlace(list->winId()) > xdesk::StackPlace(OtherWindow()); }, 10000);
            // Over the next ticks nothing else opens: two more of the timer's reminder
            // checks are counted (the first's check has run once the second comes).
            int checks = 0;
            const auto check = MainWinHooks().CheckAlarms;
            MainWinHooks().CheckAlarms = [&checks, check](TMainWin& m) {
                check(m);
                ++checks;
            };
            ticked = QTest::qWaitFor([&] { return checks >= 2; }, 15000);
            MainWinHooks().CheckAlarms = check;
            lists = Shown(true);
            singles = Shown(false);
            lines = list->RemList->Count();
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            if (!screen.contains(list->frameGeometry())) offScreen.push_back("the list");
            for (tk::Button* b : {list->OKBtn, list->SnoozeBtn, list->OpenBtn, list->RemoveBtn, list->DismissAllBtn,
                                  list->SnoozeAllBtn, list->LaterBtn})
                if (!screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) offScreen.push_back(b->objectName().toStdString());
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(std::getenv("ZELTA_ARTIFACTS")) +
                                                                 "/desktop_reminders_over_another_program.png");
            // A real click, through the X server, on Dismiss All.
            const QPoint at = list->DismissAllBtn->mapToGlobal(list->DismissAllBtn->rect().center());
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        });
        drive.When("no reminder left", ModalDriver::NoModalWindow, [&main] { main.Exit1Click(); });
        drive.Start(100);
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(inBackground) << "the program was not in the background";
    EXPECT_EQ(lists, 1) << "one list";
    EXPECT_EQ(singles, 0) << "no single reminder window beside it";
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(ticked) << "the timer checked the reminders again while the list was up";
    EXPECT_TRUE(above) << "the list is above the other program's window";
    EXPECT_TRUE(offScreen.empty()) << "off the screen: " << ::testing::PrintToString(offScreen);
    EXPECT_TRUE(Reminders().Items.empty()) << "Dismiss All answered them";
}
