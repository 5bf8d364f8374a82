#include "views/ViewsInstall.h"

#include "windows/ToolWindows.h"
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"

void InstallViews() {
    RegisterToolWinClass(twDaily, [] { return new TDailyWin(); });
    RegisterToolWinClass(twWeekly, [] { return new TWeeklyWin(); });
    RegisterToolWinClass(twMonthly, [] { return new TMonthlyWin(); });
}
