#pragma once
// What the lower layers may ask of the user about files: a file name to open or
// to save under, from the desktop's usual file dialog. The UI toolkit installs the
// real dialog; tests install a script.
#include <deque>
#include <string>
#include <vector>

namespace tk {

struct TFileRequest {
    bool Save = false;
    // A folder is chosen rather than a file (Filter and Name are not used).
    bool ChooseFolder = false;
    std::string Title;
    // As the file dialogs write it: "iCalendar (*.ics);;vCard (*.vcf)".
    std::string Filter;
    // The folder and the name offered first.
    std::string Folder;
    std::string Name;
};

class IFileDialogUi {
public:
    virtual ~IFileDialogUi() = default;
    // The chosen path, empty when the user cancels.
    virtual std::string PromptForFileName(const TFileRequest& request) = 0;
};

void SetFileDialogUi(IFileDialogUi* ui);
// Without an installed dialog the answer is "cancelled".
std::string PromptForFileName(const TFileRequest& request);
// Whether a file the program is about to write may be written: the path the
// user chose in the save dialog (which asked already), a file not there yet, or
// an existing one the user agrees to replace ("<name> already exists. Do you
// want to replace it?"). A name the program made (another extension, a second
// file beside the first) is always asked about.
bool MayReplace(const std::string& path, const std::string& chosen);
// The user's documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents when it
// exists, else the home folder).
std::string DocumentsFolder();

// Test double: answers from a queue and records the requests. A request with no
// answer queued is recorded in Unexpected and cancelled.
class ScriptedFiles : public IFileDialogUi {
public:
    ScriptedFiles();
    ~ScriptedFiles() override;
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;
    void Answer(std::string path) { Answers.push_back(std::move(path)); }
    std::string PromptForFileName(const TFileRequest& request) override;

    std::vector<TFileRequest> Requests;
    std::vector<TFileRequest> Unexpected;
    std::deque<std::string> Answers;

private:
    IFileDialogUi* Previous;
};

} // namespace tk
