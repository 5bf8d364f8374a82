// The views in the whole program: each opens from its toolbar spot, a
// double-click adds an event that the page then shows, and after a restart the
// view that was open comes back at its place showing the event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "../app/TempDir.h"
#include "../support/Installation.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "dates/Dates.h"
#include "toolkit/core/Clock.h"
#include "main/MainWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "toolkit/ui/ScriptedUi.h"
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"
#include "windows/ToolWindows.h"

namespace {

// Runs the whole program with RunZelta on a newly written installation and works it from inside
// its own loop. SetUp creates the installation in a temporary directory and points Argv at it. A
// test then queues the answers for the dialogs and sets a loop hook before it calls RunZelta. The
// hook receives the main window, clicks its way through the views and calls Exit1Click, which lets
// RunZelta return. The directory outlives a run, so a second RunZelta in the same test finds what
// the first one saved.
class ViewsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs.
        if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
        const std::string failed = WriteInstallation(dir.Dir, "1");
        ASSERT_TRUE(failed.empty()) << failed;
        // The process id keeps the keys of test processes that run at the same time apart.
        SetZeltaInstanceKey("zelta-views-test-" + std::to_string(::getpid()));
        SetZeltaExePath(dir.Path("zelta"));
        // The third entry points into dir.Dir, so that string must stay unchanged as long as Argv
        // is used. The closing nullptr is not counted, hence the 3 given to RunZelta.
        Argv = {const_cast<char*>("zelta"), const_cast<char*>("--dir"), dir.Dir.data(), nullptr};
    }
    void TearDown() override {
        // The hook refers to locals of the test body, which are gone by now.
        SetZeltaLoopHook({});
        SetZeltaExePath({});
        QApplication::processEvents();
    }
    static void TypeUser(tk::ScriptedUi& ui, const std::string& name) {
        // The name is copied into the handler, which runs later, inside RunZelta, when the
        // caller's string no longer exists.
        ui.ExpectModal([name](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            d.UserId->SetText(name);
            // Clicks the real button and passes on the result it set, so the dialog's own OK
            // handling takes part.
            d.OKBtn->Click();
            return d.ModalResult();
        });
    }
    static void Describe(tk::ScriptedUi& ui, const std::string& text) {
        ui.ExpectModal([text](tk::Form& f) {
            // A cast to a reference throws when another dialog has opened, so the wrong one cannot
            // be filled in unnoticed.
            dynamic_cast<TScheduleDlg&>(f).EdDescript->SetText(text);
            return 1;
        });
    }
    TempProgramDir dir;
    std::vector<char*> Argv;
};

} // namespace

TEST_F(ViewsProgram, OpenAddRestartAndFindTheEventAgain) {
    // Cuts off the time of day, because the views are compared by whole days.
    const TDateStamp today = std::floor(TodayStamp());
    {
        tk::ScriptedUi ui;
        TypeUser(ui, "viewer");
        // Needed in the first run, where the user is new; the second run queues no answer for the
        // same name.
        ui.Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([&](TMainWin& main) {
            tk::MouseClick(main.DailyBtn);
            TDailyWin* daily = DailyWin();
            ASSERT_NE(daily, nullptr);
            EXPECT_TRUE(daily->isVisible());
            Describe(ui, "Checkup");
            tk::MouseDoubleClick(daily->Slots[10].Box);
            EXPECT_EQ(daily->Slots[10].Lines[1].Text->Caption(), "Checkup");
            EXPECT_TRUE(daily->Slots[10].Lines[1].Text->isVisible());

            tk::MouseClick(main.WeeklyBtn);
            // Lets queued events run before asking whether the daily view is gone.
            QApplication::processEvents();
            EXPECT_FALSE(ToolWinExists(twDaily)) << "one view at a time";
            TWeeklyWin* weekly = WeeklyWin();
            ASSERT_NE(weekly, nullptr);
            // Days counts from 1 for Monday: on a Wednesday the difference is 2 and the index 3.
            const int day = static_cast<int>(today - weekly->Monday) + 1;
            Describe(ui, "Week note");
            // Aims low in the box, away from the "Checkup" entry that the day already holds.
            tk::MouseDoubleClick(weekly->Days[static_cast<size_t>(day)].Box, 5, weekly->Days[static_cast<size_t>(day)].Box->height() - 4);

            tk::MouseClick(main.MonthlyBtn);
            QApplication::processEvents();
            TMonthlyWin* monthly = MonthlyWin();
            ASSERT_NE(monthly, nullptr);
            // A place chosen by the test, so that finding it again after the restart is no
            // accident of a default position.
            monthly->move(210, 140);
            QApplication::processEvents();
            main.Exit1Click();
        });
        ASSERT_EQ(RunZelta(3, Argv.data()), 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    {
        tk::ScriptedUi ui;
        TypeUser(ui, "viewer");
        std::string text;
        QPoint at;
        SetZeltaLoopHook([&](TMainWin& main) {
            // The view has to be there without a click on its button. If it is not, at and text
            // keep their initial values and the checks after the run fail, while Exit1Click still
            // ends the program.
            if (TMonthlyWin* monthly = MonthlyWin()) {
                at = monthly->pos();
                for (int n = 1; n <= MonthCells; ++n) {
                    const TDayPanel& p = monthly->Panels[static_cast<size_t>(n)];
                    // Text can be null in a panel, so it is tested before its caption is read.
                    if (p.Date == today && p.Text) text = p.Text->Caption();
                }
                tk::GrabToPng(monthly, "views/program_monthly");
            }
            main.Exit1Click();
        });
        ASSERT_EQ(RunZelta(3, Argv.data()), 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_EQ(at, QPoint(210, 140)) << "the view came back at its place";
        EXPECT_EQ(text, "-Checkup\n-Week note") << "in list order: 10:00, then the untimed note dated at noon";
    }
}

// Left open over midnight, each view moves on with the day: from Sunday 31 May
// to Monday 1 June 2026 the day, the week and the month all change. The main
// window's own timer does it.
TEST_F(ViewsProgram, ViewsRollOverAtMidnight) {
    tk::ScriptedUi ui;
    TypeUser(ui, "owl");
    // Answers are used in the order they are queued: this one for the new user, the next for the
    // question at the change of day.
    ui.Messages.Answer(tk::mrYes);
    ui.Messages.Answer(tk::mrNo); // Monday's "New week has started" question: no new picture
    const TDateStamp may31 = MakeDate(2026, 5, 31), june1 = MakeDate(2026, 6, 1);
    // Collected instead of asserted, so that one view that stays behind does not keep the others
    // from being tried or the program from being closed.
    std::vector<std::string> failures;
    SetZeltaLoopHook([&](TMainWin& main) {
        auto untilNextDay = [&](const char* view, const std::function<bool()>& moved) {
            // A tick just before midnight, then the clock goes on and the real
            // timer (every 3 s) finds the new day.
            main.TimerTimer();
            // The program has just seen the old day in TimerTimer; this jump carries the clock
            // from 23:59:58 into 1 June.
            tk::ShiftClock(4000);
            // Measures real time, whatever the test clock says. Ten seconds leave room for three
            // ticks of the 3-second timer.
            QElapsedTimer waited;
            waited.start();
            while (!moved() && waited.elapsed() < 10000) QTest::qWait(50);
            if (!moved()) failures.push_back(std::string(view) + " stayed on the old day");
        };
        tk::FixClock({2026, 5, 31, 23, 59, 58, 0});
        UserData.Prefs.DailyDate = may31;
        tk::MouseClick(main.DailyBtn);
        TDailyWin* daily = DailyWin();
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(daily->MonthDay->Caption(), "May 31,");
        untilNextDay("the daily view", [&] { return daily->CurrentDay == june1; });
        EXPECT_EQ(daily->MonthDay->Caption(), "June 1,");
        EXPECT_EQ(daily->MonthDay->Font().Color, tk::clBlue) << "today's colour";

        // The daily view's turn left the clock in June, so it goes back before midnight for this
        // view, and again for the next.
        tk::FixClock({2026, 5, 31, 23, 59, 58, 0});
        UserData.Prefs.WeeklyDate = may31;
        tk::MouseClick(main.WeeklyBtn);
        TWeeklyWin* weekly = WeeklyWin();
        ASSERT_NE(weekly, nullptr);
        // Copied, because the window changes its own Monday: from 25 May to 1 June.
        const TDateStamp oldMonday = weekly->Monday;
        EXPECT_EQ(oldMonday, MondayOf(may31));
        untilNextDay("the weekly view", [&] { return weekly->Monday == MondayOf(june1); });
        EXPECT_NE(weekly->Monday, oldMonday);

        tk::FixClock({2026, 5, 31, 23, 59, 58, 0});
        UserData.Prefs.MonthlyDate = may31;
        tk::MouseClick(main.MonthlyBtn);
        TMonthlyWin* monthly = MonthlyWin();
        ASSERT_NE(monthly, nullptr);
        // The view was asked for 31 May but keeps the first of the month, so the move to June
        // shows as 1 June.
        EXPECT_EQ(monthly->FirstDay, MakeDate(2026, 5, 1));
        untilNextDay("the monthly view", [&] { return monthly->FirstDay == june1; });
        tk::ReleaseClock();
        main.Exit1Click();
    });
    ASSERT_EQ(RunZelta(3, Argv.data()), 0);
    // Repeated for the case that a failed ASSERT left the hook before its own release; the fixed
    // clock would otherwise last into later tests.
    tk::ReleaseClock();
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
}
