#pragma once
// The one-line message window shown during a long operation: the caller sets the
// panel's caption, shows and paints the window, works, and destroys it.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"

class TMsgWin : public tk::Form {
public:
    explicit TMsgWin(QWidget* parent = nullptr);
    tk::Panel* Msg;
};
