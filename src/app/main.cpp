// The executable: the Qt application, the toolkit's windows for messages and
// the cursor, then the program's main sequence.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

#include "app/Zelta.h"
#include "art/Art.h"
#include "toolkit/ui/FileDialogUi.h"
#include "toolkit/ui/MessageUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Below 15 bits a pixel the windows cannot be painted at all: every one would
    // stay black, and a message box too. Say so where it can be read.
    if (const QScreen* s = QGuiApplication::primaryScreen(); s && s->depth() < 15) {
        std::fprintf(stderr,
                     "zelta: the screen has %d bits a pixel; the calendar needs at least 15 (16, 24 or 32 bits).\n",
                     s->depth());
        return 1;
    }
    // The title bars show the menu entry's icon; the desktop matches the windows
    // to that entry by its name.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(art::AppIcon(size)));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName("org.zelta.Calendar");
    tk::InstallQtUi();
    tk::InstallQtFileDialogs();
    return RunZelta(argc, argv);
}
