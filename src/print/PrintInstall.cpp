/*
 * Connects the Print command to a fresh modal dialog and gives printing the calendar views'
 * pictures.
 */
#include "print/PrintInstall.h"

#include "main/MainWindow.h"
#include "print/PrintDialog.h"
#include "views/ViewPrintFaces.h"

void InstallPrinting() {
    ViewPictureSource() = [](TToolWinKind kind, TDateStamp date) { return PrintFaceOf(kind, date); };
    MainWinHooks().Print = [](TMainWin&) {
        TPrint_Dlg dlg;
        dlg.ShowModal();
    };
}
