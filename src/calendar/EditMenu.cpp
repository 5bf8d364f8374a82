/*
 * Fills three main-window hooks with lambdas that pass the user data, and for searches the
 * window's stored range, to the command functions.
 */
#include "calendar/EditMenuInstall.h"

#include "calendar/FindDialog.h"
#include "calendar/PreferencesDialog.h"
#include "main/MainWindow.h"

namespace {
// The search range lives with the main window for the run.
TFindRange RangeOf(const TMainWin& w) { return {w.FindFrom, w.FindTo, w.FindInRange}; }
} // namespace

void InstallEditMenu() {
    MainWinHooks().Find = [](TMainWin& w) {
        TFindRange range = RangeOf(w);
        FindCommand(UserData, range);
        // RangeOf returns a copy, so without this write-back Find Next would not see a range
        // changed by FindCommand.
        w.FindFrom = range.From;
        w.FindTo = range.To;
        w.FindInRange = range.InRange;
    };
    MainWinHooks().FindNext = [](TMainWin& w) { FindNextCommand(UserData, RangeOf(w)); };
    MainWinHooks().Preferences = [](TMainWin&) { PreferencesCommand(UserData); };
}
