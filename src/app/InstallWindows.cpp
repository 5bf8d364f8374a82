/*
 * Runs each subsystem's installer in turn, then sets the main window's About hook directly.
 */
#include "app/InstallWindows.h"

#include "app/AboutDialog.h"
#include "main/MainWindow.h"

// One include and one call per subsystem, each in its own paragraph.

#include "scheduler/SchedulerInstall.h"

#include "views/ViewsInstall.h"

#include "todo/ToDoInstall.h"

#include "address/AddressWindow.h"

#include "calendar/EditMenuInstall.h"

#include "puzzle/PuzzleWindow.h"

#include "print/PrintInstall.h"

#include "interchange/InterchangeInstall.h"

#include "sync/SyncInstall.h"

void InstallWindows() {
    InstallScheduler();

    InstallViews();

    InstallToDo();

    InstallAddressBook();

    InstallEditMenu();

    InstallPuzzleWindow();

    InstallPrinting();

    InstallInterchange();

    InstallSync();

    // The dialog lives on the stack, so each call builds a new one and destroys it once its modal
    // run returns; the main window passed in is not used.
    MainWinHooks().About = [](TMainWin&) {
        TAboutBoxDlg dlg;
        dlg.ShowModal();
    };

}
