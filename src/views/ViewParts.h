#pragma once
// Small pieces the three calendar views share.
#include <string>

#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"
#include "toolkit/ui/Form.h"

// The font of the slot lines.
tk::TFont ViewLineFont();
// A small picture of a page in black and white for printing: light pixels white,
// the rest black, so that it prints as a drawing and not as a light patch.
tk::Bitmap PrintInk(const tk::Bitmap& picture);
// Runs an operation with the hourglass cursor.
template <class F>
void WithHourGlass(F&& f);

#include "toolkit/core/Dialogs.h"
template <class F>
void WithHourGlass(F&& f) {
    tk::SetScreenCursor(tk::crHourGlass);
    f();
    tk::SetScreenCursor(tk::crDefault);
}
