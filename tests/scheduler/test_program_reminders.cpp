// Reminders in the whole program, rung by the main window's own timer: two events
// due at once give one list window, not a cascade.
#include "Support.h"

#include <csignal>
#include <fstream>

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "scheduler/Alarms.h"
#include "scheduler/ReminderList.h"
#include "scheduler/ReminderWindow.h"

namespace {

class ReminderProgram : public ProgramRun {
protected:
    ReminderProgram() : ProgramRun("sched", "1") {}
};

TReminderList* OpenList() { return dynamic_cast<TReminderList*>(QApplication::activeModalWidget()); }

} // namespace

TEST_F(ReminderProgram, TwoEventsDueAtOnceGiveOneListTheTimerKeepsOpenUntilBothAreAnswered) {
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    ModalDriver drive(9000);
    int lines = 0;
    ASSERT_EQ(Run("ringer", true, [&](TMainWin& main) {
        // Should the list stay open (the steps failed), it is ended before the
        // run's own exit, which cannot end the program from inside its loop.
        QTimer::singleShot(25000, &main, [] { ModalDriver::EndModalWindows(); });
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "first"));
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "second"));
        drive.When("one list of both", [] { return OpenList() && OpenList()->isVisible(); }, [&] {
            lines = OpenList()->RemList->Count();
            ModalDriver::Click(OpenList()->OKBtn);
        });
        drive.When("the list after a tick, one line left", [] {
            return OpenList() && OpenList()->RemList->Count() == 1 && OpenList()->RemList->Item(0) == "second";
        }, [] { ModalDriver::Key(Qt::Key_Return); });
        drive.When("no reminder left", ModalDriver::NoModalWindow, [&main] { main.Exit1Click(); });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(OpenReminders, 0);
}

// A signal (the session ending) while the list is open ends the program as at
// any exit; what was not answered is kept for the next start.
TEST_F(ReminderProgram, ASignalWhileTheListIsOpenEndsTheProgramAndKeepsTheReminders) {
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    ModalDriver drive(9000);
    std::string stateFile;
    ASSERT_EQ(Run("leaver", true, [&](TMainWin&) {
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "first"));
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "second"));
        stateFile = ReminderStateFile(UserData.FileName.view());
        drive.When("the list", [] { return OpenList() && OpenList()->isVisible(); }, [] { std::raise(SIGTERM); });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    std::ifstream kept(stateFile);
    const std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text; // the header and both reminders
    EXPECT_FALSE(tk::IniFile(dir.Path("zelta.INI")).ReadString("Reminders", "leaver.LastExit", "").empty())
        << "the exit is noted with the settings";
    std::remove(stateFile.c_str());
}
