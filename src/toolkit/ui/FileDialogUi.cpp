#include "toolkit/ui/FileDialogUi.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Form.h"

namespace tk {

std::string QtFileDialogUi::PromptForFileName(const TFileRequest& r) {
    QString start = QStr(r.Folder.empty() ? DocumentsFolder() : r.Folder);
    if (!r.Name.empty()) start = QDir(start).filePath(QStr(r.Name));
    QWidget* parent = QApplication::activeWindow();
    const QString path = r.ChooseFolder ? QFileDialog::getExistingDirectory(parent, QStr(r.Title), start)
                         : r.Save ? QFileDialog::getSaveFileName(parent, QStr(r.Title), start, QStr(r.Filter))
                                : QFileDialog::getOpenFileName(parent, QStr(r.Title), start, QStr(r.Filter));
    // Like our own dialogs: the keys go back to the window it was opened over.
    ReturnFocusAfterModal(parent);
    return StdStr(path);
}

void InstallQtFileDialogs() {
    static QtFileDialogUi ui;
    SetFileDialogUi(&ui);
}

} // namespace tk
