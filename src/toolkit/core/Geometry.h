#pragma once
// Rectangles in screen or window coordinates, shared by the toolkit and the models.

struct TRect {
    int Left, Top, Right, Bottom;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The rectangle moved so that it lies inside a screen of the given size; one
// larger than the screen ends with its right or bottom edge on the border.
TRect KeepRectOnScreen(TRect r, int screenW, int screenH);
