#pragma once
// The progress window with a bar gauge: the caller sets the text and the gauge's
// maximum, shows and paints it, and after each step sets the progress and repaints.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TProgressWin : public tk::Form {
public:
    explicit TProgressWin(QWidget* parent = nullptr);
    tk::Panel* Panel1;
    tk::Label* TextLabel;
    tk::Panel* Panel2;
    tk::Gauge* ProgressBar;
};
