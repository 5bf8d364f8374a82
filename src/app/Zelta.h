#pragma once
// The program's main sequence: start-up in its fixed order, the message loop,
// and the one save of the user's data when the main window has closed.
#include <functional>
#include <memory>
#include <string>

#include "puzzle/Puzzle.h"

class QWidget;
class TMainWin;

// Runs the program; needs a QApplication. Returns the exit code: 0 for every
// normal end (also a second start, a missing working image, or Cancel at the
// user's name), non-zero after an input/output error on the user data file,
// which is reported in an error box and leaves the file as it was.
int RunZelta(int argc, char** argv);

// Reopens the tool windows that were open at the last exit, back to front; when
// the puzzle window was open, only that one (and the toolbar is hidden).
void RestoreToolWindowsAtStart(TMainWin& main);

// The puzzle's long steps (loading, mixing, resizing pieces) shown in the
// progress window; installed for the run.
class TProgressWin;
class TPuzzleProgressWindow : public IPuzzleProgress {
public:
    ~TPuzzleProgressWindow() override;
    void Begin(const std::string& text, int max) override;
    void Step(int position) override;
    void End() override;
    TProgressWin* Window() const { return Win.get(); }

private:
    std::unique_ptr<TProgressWin> Win;
};

// Forms created right after the main window and kept for the whole run (the
// event viewer, the icon list); their units register them.
void RegisterStartupForm(std::function<QWidget*()> make);

// For tests: the name under which the running program is found (default
// "zelta"), and work to do once the message loop runs (it should close the main
// window in the end).
void SetZeltaInstanceKey(std::string key);
void SetZeltaLoopHook(std::function<void(TMainWin&)> hook);
// For tests: the executable the settings file is named after (default: this process's).
void SetZeltaExePath(std::string path);

// The exit code after an input/output error on the user data file.
constexpr int ExitInOutError = 2;
// The text of the error report box for a failure on a file.
std::string InOutErrorText(const std::string& file, const std::string& reason);
