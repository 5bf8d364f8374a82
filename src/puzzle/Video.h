#pragma once
// Drawing helpers on the toolkit's bitmaps and canvases: an off-screen canvas
// that draws in its target's coordinates and copies itself back when it goes,
// bitmap copies, a raised or sunken frame, single-pixel copies. The arithmetic
// half (points, rectangles, shades, splines) is in VideoMath.h.
#include <memory>
#include <optional>

#include "puzzle/VideoMath.h"
#include "toolkit/ui/Canvas.h"

// An off-screen picture of Area of Target. While it lives, its canvas's window
// origin is Area's top-left corner (plus an offset), so callers draw on it with
// the target's coordinates; destroying it copies the picture onto Target.
class GBMCanvas : public tk::Bitmap {
public:
    // Without an area the target's clip rectangle is used; with a fill colour the
    // picture starts in that colour, otherwise as a copy of the target's pixels.
    GBMCanvas(tk::Canvas& target, std::optional<TRect16> area = std::nullopt,
              std::optional<tk::TColor> fillColor = std::nullopt);
    ~GBMCanvas();
    GBMCanvas(const GBMCanvas&) = delete;
    GBMCanvas& operator=(const GBMCanvas&) = delete;

    TPoint16 GetOffset();
    // Returns the previous offset.
    TPoint16 SetOffset(int dx, int dy);

    tk::Canvas* Target;
    TRect16 Area;
};

using PBitmap = std::unique_ptr<tk::Bitmap>;

// A new bitmap holding the canvas's pixels of that area (plain source copy).
PBitmap CopyDCArea(const tk::Canvas& canvas, int x, int y, int width, int height);
void FillArea(tk::Canvas& canvas, int left, int top, int right, int bottom, const tk::TBrush& brush);
void DrawLine(tk::Canvas& canvas, int x1, int y1, int x2, int y2);
PBitmap BitmapFromCanvas(const tk::Canvas& canvas, int x, int y, int width, int height);
// Takes the source's palette; what lies outside the source comes out black.
PBitmap BitmapFromBitmap(const tk::Bitmap& source, int x, int y, int width, int height);
PBitmap StretchedBitmap(const tk::Bitmap& source, int width, int height);
void CopyPixel(const tk::Bitmap& source, tk::Bitmap& dest, int sx, int sy, int dx, int dy);

constexpr int bfFill = 0x4000;   // fill the inside with the face colour
constexpr int bfNoFill = 0x8000; // frame only
// depth < 0: sunken (dark top-left, light bottom-right).
void BevelFrame(tk::Canvas& canvas, int x, int y, int w, int h, int depth, int style, tk::TColor face);

inline tk::Rect ToRect(const TRect16& r) { return {r.left, r.top, r.right, r.bottom}; }
