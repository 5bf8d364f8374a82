#pragma once
// The arithmetic half of the drawing helpers: points, rectangles, shades of a
// face colour and the cubic spline of a piece's side. No bitmaps here, so the
// puzzle geometry can be tested without a display.
#include <cstdint>

struct TPoint16 {
    int16_t x = 0, y = 0;
    bool operator==(const TPoint16&) const = default;
};
static_assert(sizeof(TPoint16) == 4);

// A place on the board, in the tray or on the screen. Pieces' shapes and homes
// fit 16 bits; their places do not always: the tray of a large board holds its
// pieces side by side (30 pieces of a 3840x2160 board make it about 35000
// pixels wide), so places and the rectangles around them are 32-bit.
struct TPoint32 {
    int32_t x = 0, y = 0;
    bool operator==(const TPoint32&) const = default;
};

// left, top, right, bottom; right and bottom exclusive. 32-bit (see TPoint32).
struct TRect16 {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TRect16&) const = default;
};


void SetRectSize(TRect16& r, int left, int top, int width, int height);
TRect16 BoundsRect(int x, int y, int width, int height);
TRect16 BoundsRectPt(TPoint16 pos, TPoint16 size);
inline int RectWidth(const TRect16& r) { return r.right - r.left; }
inline int RectHeight(const TRect16& r) { return r.bottom - r.top; }
inline TPoint16 RectExtent(const TRect16& r) {
    return {static_cast<int16_t>(RectWidth(r)), static_cast<int16_t>(RectHeight(r))};
}
// (min x, min y, max x + 1, max y + 1); all zero for count 0.
TRect16 PointsBounds(const TPoint16* pts, int count);
void OffsetPoints(TPoint16* pts, int count, int dx, int dy);
// True when the two rectangles share at least one pixel.
bool RectsMeet(const TRect16& a, const TRect16& b);

// Colours are 0xBBGGRR; negative values (system colours) map to white and black.
int32_t LightShade(int32_t color);
int32_t DarkShade(int32_t color);

// A cubic spline through n values at parameters 0 .. n-1, sampled at m evenly
// spaced parameters, each rounded halves to even. Needs n >= 1, m >= 2.
void SplineSample(const double* y, int n, int m, int16_t* out);
// Runs SplineSample on the x and then the y values. As the callers write it, the
// counts are given as last indices: nLast = n - 1, mLast = m - 1 (n, m <= 255).
void SplinePoints(const TPoint16* ctrl, int nLast, TPoint16* out, int mLast);
