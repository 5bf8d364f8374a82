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
    QWidget* parent = OwnerForModal();
    QFileDialog dlg(parent, QStr(r.Title), start, QStr(r.Filter));
    dlg.setAcceptMode(r.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.ChooseFolder ? QFileDialog::Directory : r.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (r.ChooseFolder) dlg.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog: a desktop's dialog in another process could not be kept
    // above the tool windows that stay on top, and its path field and side bar
    // would be out of reach under them.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    LiftAboveStayOnTop(&dlg);
    const QString path = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().front()
                                                                                           : QString();
    // Like our own dialogs: the keys go back to the window it was opened over.
    ReturnFocusAfterModal(parent);
    return StdStr(path);
}

void InstallQtFileDialogs() {
    static QtFileDialogUi ui;
    SetFileDialogUi(&ui);
}

} // namespace tk
