#pragma once
// Drawing that follows the mouse over every window: the outline of a window being
// dragged to a new place, and a shaped picture (a puzzle piece being dragged).
// Each is a small frameless top-level window shaped by a mask, which stays on top,
// takes no input and no focus, and moves with the mouse; what lies under it
// shows again by itself when it moves on or hides.
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

#include <memory>

class QWidget;

namespace tk {

class Overlay {
public:
    static Overlay& Instance();
    Overlay();
    ~Overlay();

    // The outline of a rectangle in screen coordinates, one pixel wide, drawn in
    // alternating black and white so that it shows on every background.
    void ShowOutline(const Rect& screenRect);
    void MoveOutline(const Rect& screenRect) { ShowOutline(screenRect); }
    void HideOutline();
    bool OutlineVisible() const;
    Rect OutlineRect() const;

    // The picture where the mask is black, its top-left corner at a screen point.
    void ShowPicture(const Bitmap& image, const Bitmap& mask, Point screenTopLeft);
    void MovePicture(Point screenTopLeft);
    void HidePicture();
    bool PictureVisible() const;
    Rect PictureRect() const;

    // The windows themselves (tests look at them).
    QWidget* OutlineWindow();
    QWidget* PictureWindow();

private:
    struct Impl;
    std::unique_ptr<Impl> P;
};

} // namespace tk
