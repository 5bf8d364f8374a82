#pragma once
// The Qt side of the file-name question: the desktop's usual open and save
// dialogs, modal to the active window.
#include "toolkit/core/FileDialogs.h"

namespace tk {

class QtFileDialogUi : public IFileDialogUi {
public:
    std::string PromptForFileName(const TFileRequest& request) override;
};

// Installs the above; call once after the QApplication exists.
void InstallQtFileDialogs();

} // namespace tk
