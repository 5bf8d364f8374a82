#pragma once
// The scripted user for window tests: answers message boxes from a queue and gets
// every form given to ShowModal (after its OnShow ran) to set its controls and
// return a result. Nothing waits in an event loop. A box or a modal form with no
// answer queued is recorded as unexpected (and answered Cancel); a test checks
// Clean() at its end.
//
//   tk::ScriptedUi ui;
//   ui.Messages.Answer(tk::mrYes);
//   ui.ExpectModal([](tk::Form& f) { tk::FindChild<tk::Edit>(&f, "EdDescript")->SetText("Dentist"); return 1; });
//
// A script that returns 0 (or whose result the form refuses: a validation that sets
// ModalResult back to 0) leaves the form open, and the next script gets it again.
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Form.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tk {

class ScriptedUi : public IModalRunner {
public:
    using Script = std::function<int(Form&)>;
    ScriptedUi();  // installs itself (and Messages, and a recording cursor)
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    void ExpectModal(Script s) { Scripts.push_back(std::move(s)); }
    void RunModal(Form& form) override;

    ScriptedMessages Messages;
    RecordingCursor Cursor;
    std::deque<Script> Scripts;
    // Captions of the forms shown modally, in order; and those nobody expected.
    std::vector<std::string> ModalForms;
    std::vector<std::string> UnexpectedForms;

    // No unexpected box or form, and every queued answer and script used.
    bool Clean() const;
    // A readable account of what went wrong, for test messages.
    std::string Problems() const;

private:
    IModalRunner* Previous;
};

// Input as a user gives it, through the application's event delivery (focus
// changes included). Points are in the widget's coordinates; -1 means its centre.
void MouseClick(QWidget* w, int x = -1, int y = -1, Qt::MouseButton button = Qt::LeftButton);
void MouseDoubleClick(QWidget* w, int x = -1, int y = -1);
void MouseDown(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void MouseMove(QWidget* w, int x, int y, Qt::MouseButtons held = Qt::NoButton);
void MouseUp(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton);
// A key given by virtual key code (vkUp, 'A', ...) to the widget.
void KeyPress(QWidget* w, int vk, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types the text into the widget character by character.
void TypeText(QWidget* w, const std::string& utf8);
// Moves the focus as a user's click or Tab would (runs OnExit / OnEnter).
void FocusTo(QWidget* w);

// Saves a picture of the widget to $ZELTA_ARTIFACTS/<name>.png (or the working
// folder); returns the path written, empty on failure.
std::string GrabToPng(QWidget* w, const std::string& name);

} // namespace tk
