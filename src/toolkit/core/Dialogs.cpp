/*
 * Passes message boxes, cursor changes, beeps and trace lines to whatever is installed, and falls
 * back to stderr or a remembered value when nothing is. The installed pointers are plain globals
 * that own nothing, so an implementation must stay alive while it is installed. The two recording
 * classes put themselves on these pointers in their constructors and put the former one back in
 * their destructors, so nested ones must end in reverse order.
 */
#include "toolkit/core/Dialogs.h"

#include <cstdio>

namespace tk {
namespace {

IMessageUi* CurrentUi = nullptr;
ICursorUi* CurrentCursor = nullptr;
TCursorKind RememberedCursor = crDefault;
void (*BeepHandler)() = nullptr;
void (*TraceHandler)(const std::string&) = nullptr;

// Tests the flags in a fixed order, not in the order of their values: mbYesNoCancel (1 + 2 + 8 =
// 11) has no OK bit, so it gives mrYes.
int FirstButtonResult(unsigned buttons) {
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    if (buttons & mbRetry) return mrRetry;
    if (buttons & mbAbort) return mrAbort;
    if (buttons & mbCancel) return mrCancel;
    return mrOk;
}

// The answer a dialog gives when it is shut without a choice.
int DismissResult(unsigned buttons) {
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return FirstButtonResult(buttons);
}

} // namespace

void SetMessageUi(IMessageUi* ui) { CurrentUi = ui; }
IMessageUi* MessageUi() { return CurrentUi; }
void SetCursorUi(ICursorUi* ui) { CurrentCursor = ui; }

int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) {
    if (CurrentUi) return CurrentUi->MessageDlg(text, type, buttons);
    static const char* names[] = {"Warning", "Error", "Information", "Confirm", ""};
    std::fprintf(stderr, "[%s] %s\n", names[type], text.c_str());
    return FirstButtonResult(buttons);
}

void SetScreenCursor(TCursorKind kind) {
    // Stored even when a cursor UI is installed, so ScreenCursor still has the last kind set here
    // once that UI is removed.
    RememberedCursor = kind;
    if (CurrentCursor) CurrentCursor->SetCursor(kind);
}

TCursorKind ScreenCursor() { return CurrentCursor ? CurrentCursor->Cursor() : RememberedCursor; }

void SetBeepHandler(void (*beep)()) { BeepHandler = beep; }
void SystemBeep() {
    if (BeepHandler) BeepHandler();
    else std::fputc('\a', stderr);
}
void SetTraceHandler(void (*trace)(const std::string&)) { TraceHandler = trace; }
void TraceLine(const std::string& line) {
    if (TraceHandler) TraceHandler(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

ScriptedMessages::ScriptedMessages() : Previous(CurrentUi) { CurrentUi = this; }
ScriptedMessages::~ScriptedMessages() { CurrentUi = Previous; }

int ScriptedMessages::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) {
    Calls.push_back({text, type, buttons});
    if (!Answers.empty()) {
        int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    if (AutoOk) return FirstButtonResult(buttons);
    Unexpected.push_back({text, type, buttons});
    return DismissResult(buttons);
}

RecordingCursor::RecordingCursor() : Previous(CurrentCursor) { CurrentCursor = this; }
RecordingCursor::~RecordingCursor() { CurrentCursor = Previous; }

} // namespace tk
