/*
 * Moves a rectangle inside the screen without changing its size.
 */
#include "toolkit/core/Geometry.h"

TRect KeepRectOnScreen(TRect r, int screenW, int screenH) {
    auto shift = [&r](int dx, int dy) {
        r.Left += dx;
        r.Right += dx;
        r.Top += dy;
        r.Bottom += dy;
    };
    if (r.Left < 0) shift(-r.Left, 0);
    if (r.Top < 0) shift(0, -r.Top);
    // Runs after the left and top shifts, so it wins: 0..120 on a width of 100 becomes -20..100.
    if (r.Right > screenW) shift(screenW - r.Right, 0);
    if (r.Bottom > screenH) shift(0, screenH - r.Bottom);
    return r;
}
