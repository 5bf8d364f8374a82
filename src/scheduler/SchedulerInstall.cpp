#include "scheduler/SchedulerInstall.h"

#include "main/MainWindow.h"
#include "scheduler/EventOpener.h"
#include "scheduler/ReminderWindow.h"

void InstallScheduler() {
    TMainWinHooks& hooks = MainWinHooks();
    hooks.Schedule = [](TMainWin&) { ScheduleNewEvent(UserData); };
    hooks.CheckAlarms = [](TMainWin&) { CheckAlarms(UserData); };
}
