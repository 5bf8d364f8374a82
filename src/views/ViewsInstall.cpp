#include "views/ViewsInstall.h"

#include "main/ToolWindows.h"
#include "views/DailyWindow.h"

void InstallViews() {
    RegisterToolWinClass(twDaily, [] { return new TDailyWin(); });
}
