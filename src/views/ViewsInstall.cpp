/*
 * Registers how each calendar view is made and gives each an open command that puts the other two
 * away first.
 */
#include "views/ViewsInstall.h"

#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"
#include "windows/ToolWindows.h"

namespace {

// One view at a time: opening one closes the other two.
void OpenViewAlone(TToolWinKind kind) {
    for (TToolWinKind other : {twDaily, twWeekly, twMonthly})
        if (other != kind) ShowToolWin(other, false, false);
    OpenToolWin(kind);
}

} // namespace

void InstallViews() {
    RegisterToolWinClass(twDaily, [] { return new TDailyWin(); });
    RegisterToolWinClass(twWeekly, [] { return new TWeeklyWin(); });
    RegisterToolWinClass(twMonthly, [] { return new TMonthlyWin(); });
    // The command runs after the loop has ended, so kind is captured by value.
    for (TToolWinKind kind : {twDaily, twWeekly, twMonthly}) SetOpenCommand(kind, [kind] { OpenViewAlone(kind); });
}
