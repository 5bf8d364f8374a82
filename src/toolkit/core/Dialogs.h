#pragma once
// What the lower layers may ask of the user: message boxes and the cursor. The UI
// toolkit installs the real implementation; tests install a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tk {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button sets as bit flags.
enum TMsgDlgBtn : unsigned {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128, mbHelp = 256
};
constexpr unsigned mbYesNo = mbYes | mbNo;
constexpr unsigned mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr unsigned mbOKCancel = mbOK | mbCancel;
constexpr unsigned mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Modal results.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8
};

enum TCursorKind { crDefault, crHourGlass, crSizeAll, crArrow, crCross, crHandPoint };

class IMessageUi {
public:
    virtual ~IMessageUi() = default;
    // "\r" in text is a line break. Returns one of TModalResult.
    virtual int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) = 0;
};

class ICursorUi {
public:
    virtual ~ICursorUi() = default;
    virtual void SetCursor(TCursorKind kind) = 0;
    virtual TCursorKind Cursor() const = 0;
};

// Installed implementations; without one, MessageDlg writes to stderr and answers
// the first button (OK / Yes), and the cursor is remembered only.
void SetMessageUi(IMessageUi* ui);
IMessageUi* MessageUi();
void SetCursorUi(ICursorUi* ui);

int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons);
void SetScreenCursor(TCursorKind kind);
TCursorKind ScreenCursor();

// The system beep and the on-screen diagnostic line. The UI toolkit installs the
// real ones; without them the beep writes BEL and the trace goes to stderr.
void SetBeepHandler(void (*beep)());
void SystemBeep();
void SetTraceHandler(void (*trace)(const std::string& line));
void TraceLine(const std::string& line);

// Test double: records every box and answers from a queue. A box with no answer
// queued is a test failure: it records it in Unexpected and answers Cancel/No.
class ScriptedMessages : public IMessageUi {
public:
    struct Call {
        std::string Text;
        TMsgDlgType Type;
        unsigned Buttons;
    };
    ScriptedMessages();  // installs itself
    ~ScriptedMessages() override; // puts back what was installed before
    void Answer(int result) { Answers.push_back(result); }
    int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) override;

    std::vector<Call> Calls;
    std::vector<Call> Unexpected;
    std::deque<int> Answers;
    // Answer every box with OK (1) when nothing is queued (for long flows).
    bool AutoOk = false;

private:
    IMessageUi* Previous;
};

// Records cursor changes.
class RecordingCursor : public ICursorUi {
public:
    RecordingCursor();
    ~RecordingCursor() override;
    void SetCursor(TCursorKind kind) override { Current = kind; History.push_back(kind); }
    TCursorKind Cursor() const override { return Current; }
    TCursorKind Current = crDefault;
    std::vector<TCursorKind> History;

private:
    ICursorUi* Previous;
};

} // namespace tk
