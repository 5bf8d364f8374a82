#include "scheduler/SchedulerInstall.h"

#include <QTimer>

#include <exception>

#include "main/MainWindow.h"
#include "scheduler/EventOpener.h"
#include "scheduler/ReminderWindow.h"
#include "toolkit/core/Dialogs.h"

void InstallScheduler() {
    TMainWinHooks& hooks = MainWinHooks();
    hooks.Schedule = [](TMainWin&) { ScheduleNewEvent(UserData); };
    // A timer does not fire again while its own tick waits in a modal loop, so a
    // reminder shown inside the tick would hold back every later one until it is
    // closed. The check therefore runs just after the tick: the following ticks
    // then ring further due events over an open reminder.
    hooks.CheckAlarms = [](TMainWin& main) {
        QTimer::singleShot(0, &main, [] {
            try {
                CheckAlarms(UserData);
            } catch (const std::exception& e) {
                tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
            }
        });
    };
}
