#include "print/PrintInstall.h"

#include "main/MainWindow.h"
#include "print/PrintDialog.h"

void InstallPrinting() {
    MainWinHooks().Print = [](TMainWin&) {
        TPrint_Dlg dlg;
        dlg.ShowModal();
    };
}
