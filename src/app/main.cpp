// The executable: the Qt application, the toolkit's windows for messages and
// the cursor, then the program's main sequence.
#include <QApplication>

#include "app/Zelta.h"
#include "toolkit/ui/MessageUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tk::InstallQtUi();
    return RunZelta(argc, argv);
}
