#pragma once
// The one-line message window shown during a long operation: the caller sets the
// panel's caption, shows and paints the window (ShowPainted), works, and destroys it.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"

// Shows the window and returns only once it is on the screen with its contents
// painted: the work that follows runs no event loop, so a window merely mapped
// would stay a black rectangle until the work ends.
void ShowPainted(tk::Form& w);

class TMsgWin : public tk::Form {
public:
    explicit TMsgWin(QWidget* parent = nullptr);
    tk::Panel* Msg;

    void ShowPainted() { ::ShowPainted(*this); }
};
