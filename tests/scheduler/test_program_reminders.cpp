// Reminders in the whole program, rung by the main window's own timer: two events
// due at once give two reminders on consecutive ticks, the second over the first
// while the first is still open.
#include "Support.h"

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "scheduler/Alarms.h"
#include "scheduler/ReminderWindow.h"

namespace {

class ReminderProgram : public ProgramRun {
protected:
    ReminderProgram() : ProgramRun("sched", "1") {}
};

std::function<bool()> ReminderOf(const char* text) {
    return [text] {
        auto* m = dynamic_cast<TEvMsg*>(QApplication::activeModalWidget());
        return m && m->isVisible() && m->EvScript->Text() == text;
    };
}

} // namespace

TEST_F(ReminderProgram, TheTimerRingsASecondEventOverAnOpenReminder) {
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    ModalDriver drive(9000);
    QPoint outer, inner;
    int openAtSecond = 0;
    ASSERT_EQ(Run("ringer", true, [&](TMainWin& main) {
        // Should a reminder stay open (the steps failed), it is ended before the
        // run's own exit, which cannot end the program from inside its loop.
        QTimer::singleShot(25000, &main, [] { ModalDriver::EndModalWindows(); });
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "first"));
        Add(UserData, MakeEvent(At(2026, 3, 10, 10), "second"));
        drive.When("the first reminder", ReminderOf("first"),
                   [&] { outer = QApplication::activeModalWidget()->pos(); });
        drive.When("the second reminder over the open first one", ReminderOf("second"), [&] {
            inner = QApplication::activeModalWidget()->pos();
            openAtSecond = OpenReminders;
            ModalDriver::Click(dynamic_cast<TEvMsg*>(QApplication::activeModalWidget())->OKBtn);
        });
        drive.When("the first one again", ReminderOf("first"), [] { ModalDriver::Key(Qt::Key_Return); });
        drive.When("no reminder left", ModalDriver::NoModalWindow, [&main] { main.Exit1Click(); });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(openAtSecond, 2);
    EXPECT_EQ(inner - outer, QPoint(ReminderCascade, ReminderCascade));
    EXPECT_EQ(OpenReminders, 0);
}
