/*
 * Passes file questions to the one installed dialog object, and finds the documents folder. The
 * object is held by a plain pointer and not owned, so it must stay alive while installed.
 */
#include "toolkit/core/FileDialogs.h"

#include <cstdlib>

#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"
#include <sys/stat.h>

namespace tk {
namespace {
IFileDialogUi* CurrentUi = nullptr;

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

void SetFileDialogUi(IFileDialogUi* ui) { CurrentUi = ui; }

std::string PromptForFileName(const TFileRequest& request) {
    return CurrentUi ? CurrentUi->PromptForFileName(request) : std::string();
}

std::string DocumentsFolder() {
    // A variable naming something that is not an existing folder is ignored.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && IsFolder(docs)) return docs;
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    if (IsFolder(h + "/Documents")) return h + "/Documents";
    return h.empty() ? "." : h;
}

// Each script restores what it replaced, so nested ones must be destroyed in reverse order.
ScriptedFiles::ScriptedFiles() : Previous(CurrentUi) { CurrentUi = this; }
ScriptedFiles::~ScriptedFiles() { CurrentUi = Previous; }

std::string ScriptedFiles::PromptForFileName(const TFileRequest& request) {
    Requests.push_back(request);
    if (Answers.empty()) {
        Unexpected.push_back(request);
        return {};
    }
    std::string a = std::move(Answers.front());
    Answers.pop_front();
    return a;
}

bool MayReplace(const std::string& path, const std::string& chosen) {
    // Paths are compared as text, so another spelling of the chosen file is asked about if it
    // exists.
    if (path == chosen || !FileExists(path)) return true;
    return MessageDlg(ExtractFileName(path) + " already exists.\rDo you want to replace it?", mtConfirmation,
                      mbYesNo) == mrYes;
}

} // namespace tk
