// The scheduler in the whole program: the main window's Schedule button opens the
// dialog, the event typed there is added, and the user data file written at exit
// holds it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>

#include <unistd.h>

#include "../app/TempDir.h"
#include "../support/Installation.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "storage/UserFile.h"
#include "main/MainWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/ScriptedUi.h"

// Runs the program in-process with its dialogs answered by script. Answers for the start are
// queued before RunZelta, and the loop hook then presses the button and exits; the saved file is
// read back only after the run has returned.
TEST(Program, ScheduleButtonAddsAnEventThatReachesTheFile) {
    if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
    TempProgramDir dir;
    const std::string failed = WriteInstallation(dir.Dir, "1");
    ASSERT_TRUE(failed.empty()) << failed;
    // The process id keeps the key different between test processes running side by side, so none
    // takes another for its own running program.
    SetZeltaInstanceKey("zelta-sched-test-" + std::to_string(::getpid()));
    SetZeltaExePath(dir.Path("zelta"));
    // Laid out like the arguments of main, with a closing null that the count of 3 leaves out. The
    // folder entry points into dir, which has to outlive the run.
    std::vector<char*> argv = {const_cast<char*>("zelta"), const_cast<char*>("--dir"), dir.Dir.data(), nullptr};

    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TUserIdDlg&>(f);
        d.UserId->SetText("planner");
        d.OKBtn->Click();
        return d.ModalResult();
    });
    ui.Messages.Answer(tk::mrYes); // register the new user
    int holidays = -1;
    bool enabled = false, menuEnabled = false;
    SetZeltaLoopHook([&](TMainWin& main) {
        // The new user's list may already hold events, so the final count is compared with this
        // one rather than with 1.
        holidays = UserData.EventCount;
        main.UpdateMenus();
        enabled = main.ScheduleBtn->Enabled();
        menuEnabled = main.Item("ScheduleEvent1")->Enabled();
        // Queued before the click, because the click opens the dialog modally and the answer must
        // be waiting by then.
        ui.ExpectModal([](tk::Form& f) {
            auto& s = static_cast<TScheduleDlg&>(f);
            EXPECT_EQ(s.Caption(), "Add Schedule Event");
            s.EdDescript->SetText("Water the plants");
            s.OkBtn->Click();
            return s.ModalResult();
        });
        tk::MouseClick(main.ScheduleBtn);
        main.Exit1Click();
    });
    ASSERT_EQ(RunZelta(3, argv.data()), 0);
    // The hook refers to locals of this test, so it is taken out before they go.
    SetZeltaLoopHook({});
    SetZeltaExePath({});
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(menuEnabled);

    TUserData saved;
    ASSERT_TRUE(LoadUserData(saved, dir.Path("planner.ZEL")));
    EXPECT_EQ(saved.EventCount, holidays + 1);
    int found = 0;
    // Events are numbered from 1 up to and including EventCount: with 3 events, slots 1, 2 and 3
    // are read.
    for (size_t i = 1; i <= saved.EventCount; ++i) {
        const TEventRec& e = *saved.Events[i];
        if (e.Descript.str() != "Water the plants") continue;
        ++found;
        // The script typed only a description, so these values are the ones the dialog itself
        // starts with.
        EXPECT_TRUE(e.Untimed);
        EXPECT_TRUE(e.Alarm);
        EXPECT_EQ(+e.DateTime, TodayStamp());
    }
    EXPECT_EQ(found, 1);
    FreeUserData(saved);
}
