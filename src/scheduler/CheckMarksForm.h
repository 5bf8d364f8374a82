#pragma once
// The hidden form with the four 9 x 9 marks shown before the to-do lines of the
// views: a done subitem (Check), a done main item (TaskCheck), an open subitem
// (Box) and an open main item (TaskBox). Made on first use; never shown.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"

class TViewEvent : public tk::Form {
public:
    TViewEvent();
    tk::Image *Check, *TaskCheck, *Box, *TaskBox;
};

// The run's form (made on first use, freed with the application).
TViewEvent& ViewEvent();
