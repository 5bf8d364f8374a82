#pragma once
// The screen: its size, the mouse cursor's position, shape and visibility, and
// its pixels. The cursor shapes go through the core cursor interface, so the
// lower layers and the windows set them the same way.
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

namespace tk::Screen {

// Pixels of the primary screen, or the size a test set.
int Width();
int Height();
// Fixes the size for tests; (0, 0) returns to the real screen.
void SetSize(int width, int height);

// Mouse position in screen coordinates. Where the platform cannot move the real
// pointer, the position set last is reported until the pointer moves.
Point CursorPos();
void SetCursorPos(Point p);

void SetCursor(TCursorKind kind);
TCursorKind Cursor();

// A counter as the platform keeps it: ShowMouse(false) lowers it, ShowMouse(true)
// raises it; the pointer is visible while it is >= 0. Returns the new count.
int ShowMouse(bool show);
bool MouseVisible();

// The pointer the Qt cursor interface asks for. Shape and hiding share one
// override cursor: a hidden mouse stays hidden through shape changes, and shows
// the shape set last when it comes back.
void SetPointerShape(TCursorKind kind);

// What the screen shows in that rectangle (button face where it cannot be read).
Bitmap Grab(const Rect& r);

} // namespace tk::Screen
