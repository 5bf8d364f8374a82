#pragma once
// The Qt side of the core's user interfaces: message boxes, the screen cursor,
// the beep and the diagnostic trace line on the screen.
#include "toolkit/core/Dialogs.h"

#include <string>
#include <vector>

class QWidget;

namespace tk {

// Message boxes on QMessageBox: captions "Warning", "Error", "Information",
// "Confirm"; "\r" (and "\r\n") in the text is a line break. Buttons in the order
// Yes, No, OK, Cancel, Abort, Retry, Ignore, All; the first is the default, Esc
// answers Cancel (else No, else the only button). Results 1..8. A box belongs to
// the active window: it is centred on that window once it has its size (on the
// screen when no window is active), and the window gets the keyboard back when
// the box closes.
class QtMessageUi : public IMessageUi {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) override;
};

// The screen cursor as an application override cursor.
class QtCursorUi : public ICursorUi {
public:
    void SetCursor(TCursorKind kind) override;
    TCursorKind Cursor() const override { return Current; }

private:
    TCursorKind Current = crDefault;
};

// Installs the above, the beep (QApplication::beep), the trace line, the
// toolkit's look (grey faces, Liberation Sans 11 pixels) and the widget style.
// Call once after the QApplication exists.
void InstallQtUi();

// The text of a box as shown: "\r\n" and "\r" become line breaks.
std::string MessageText(const std::string& text);
const char* MessageCaption(TMsgDlgType type);

// The trace lines drawn on the screen: each with an opaque background at the left
// edge, line n at (n x character height) mod screen height.
void ShowTraceLine(const std::string& line);
QWidget* TraceWindow(); // null before the first line
struct TraceEntry {
    int Y;
    std::string Text;
};
std::vector<TraceEntry> TraceEntries();

} // namespace tk
