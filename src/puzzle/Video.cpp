/*
 * Off-screen drawing and bitmap copying on the toolkit's canvases. A GBMCanvas takes its starting
 * pixels from the target or from a fill colour, lets callers draw in the target's coordinates
 * through a shifted window origin, and writes the result back in its destructor, so its lifetime
 * decides when the target changes. The bitmap routines return new bitmaps owned by the caller. The
 * frame and fill routines put back the pen or brush they borrow.
 */
#include "puzzle/Video.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the part of src's rectangle (sx, sy, w, h) that lies inside src to
// (0, 0) of dst, which is w x h. Whole rows at a time.
void CopyRows(const QImage& src, int sx, int sy, QImage& dst) {
    // Clips against src only, then shifts back by (sx, sy) to find the place in dst. With sx = -2,
    // w = 10 and a src 5 wide, columns 0 to 4 are read and land at dst columns 2 to 6, 20 bytes a
    // row. The factor 4 means both images must hold 32 bits per pixel.
    int w = dst.width(), h = dst.height();
    int x0 = std::max(0, sx), x1 = std::min(src.width(), sx + w);
    int y0 = std::max(0, sy), y1 = std::min(src.height(), sy + h);
    if (x0 >= x1 || y0 >= y1) return;
    size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y)
        std::memcpy(dst.scanLine(y - sy) + static_cast<size_t>(x0 - sx) * 4, src.constScanLine(y) + x0 * 4, bytes);
}

PBitmap NewLike(const tk::Bitmap& source, int width, int height) {
    auto b = std::make_unique<tk::Bitmap>(std::max(0, width), std::max(0, height));
    b->SetPixelFormat(source.PixelFormat());
    b->SetPalette(source.Palette());
    return b;
}

} // namespace

// ---- GBMCanvas ----

GBMCanvas::GBMCanvas(tk::Canvas& target, std::optional<TRect16> area, std::optional<tk::TColor> fillColor)
    : Target(&target) {
    if (area) {
        Area = *area;
    } else {
        tk::Rect c = target.ClipRect();
        Area = BoundsRect(c.Left, c.Top, c.Width(), c.Height());
    }
    // An inverted Area gives an empty picture, not a negative size.
    int w = std::max(0, RectWidth(Area)), h = std::max(0, RectHeight(Area));
    SetSize(w, h);
    tk::Canvas& own = Canvas();
    if (fillColor) {
        own.Brush = {*fillColor, tk::bsSolid};
        own.FillRect({0, 0, w, h});
    } else {
        own.CopyRect({0, 0, w, h}, target, ToRect(Area));
    }
    // Must come after the fill or copy above, which address the picture from (0, 0). From here on
    // a point at Area's top-left corner lands on pixel (0, 0).
    own.SetWindowOrg(Area.left, Area.top);
}

// Target must outlive this object. Both canvases go back to origin 0 first, so Area.left and
// Area.top count as plain target pixels in the Draw. The target's origins stay at 0 afterwards;
// only its CopyMode is restored.
GBMCanvas::~GBMCanvas() {
    tk::Canvas& own = Canvas();
    own.SetViewportOrg(0, 0);
    own.SetWindowOrg(0, 0);
    Target->SetViewportOrg(0, 0);
    Target->SetWindowOrg(0, 0);
    tk::TCopyMode mode = Target->CopyMode;
    Target->CopyMode = tk::cmSrcCopy;
    Target->Draw(Area.left, Area.top, *this);
    Target->CopyMode = mode;
}

TPoint16 GBMCanvas::GetOffset() {
    tk::Point o = Canvas().WindowOrg();
    return {static_cast<int16_t>(o.X - Area.left), static_cast<int16_t>(o.Y - Area.top)};
}

// The offset counts from Area's corner and does not add up over calls. With Area.left = 100,
// SetOffset(5, 0) puts the origin at 105, so drawing moves 5 pixels to the left. Passing the
// returned value back in undoes the call.
TPoint16 GBMCanvas::SetOffset(int dx, int dy) {
    TPoint16 old = GetOffset();
    Canvas().SetWindowOrg(Area.left + dx, Area.top + dy);
    return old;
}

// ---- helpers ----

PBitmap CopyDCArea(const tk::Canvas& canvas, int x, int y, int width, int height) {
    auto b = std::make_unique<tk::Bitmap>(std::max(0, width), std::max(0, height));
    b->Canvas().CopyRect({0, 0, width, height}, canvas, {x, y, x + width, y + height});
    return b;
}

void FillArea(tk::Canvas& canvas, int left, int top, int right, int bottom, const tk::TBrush& brush) {
    tk::TBrush old = canvas.Brush;
    canvas.Brush = brush;
    canvas.FillRect({left, top, right, bottom});
    canvas.Brush = old;
}

void DrawLine(tk::Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

PBitmap BitmapFromCanvas(const tk::Canvas& canvas, int x, int y, int width, int height) {
    return CopyDCArea(canvas, x, y, width, height);
}

PBitmap BitmapFromBitmap(const tk::Bitmap& source, int x, int y, int width, int height) {
    PBitmap b = NewLike(source, width, height);
    QImage& img = b->Image();
    // CopyRows writes just the overlap with the source, so the black has to be laid down first.
    img.fill(0xFF000000u);
    CopyRows(source.Image(), x, y, img);
    return b;
}

PBitmap StretchedBitmap(const tk::Bitmap& source, int width, int height) {
    PBitmap b = NewLike(source, width, height);
    tk::Canvas& c = b->Canvas();
    c.CopyMode = tk::cmSrcCopy;
    c.StretchDraw({0, 0, width, height}, source);
    return b;
}

void CopyPixel(const tk::Bitmap& source, tk::Bitmap& dest, int sx, int sy, int dx, int dy) {
    tk::TColor c = source.Pixel(sx, sy);
    // A negative colour is not written and leaves the dest pixel as it was.
    if (c >= 0) dest.SetPixel(dx, dy, c);
}

void BevelFrame(tk::Canvas& canvas, int x, int y, int w, int h, int depth, int style, tk::TColor face) {
    tk::TColor light = LightShade(face), dark = DarkShade(face);
    if (depth < 0) {
        std::swap(light, dark);
        depth = -depth;
    }
    tk::TPen oldPen = canvas.Pen;
    canvas.Pen = {dark, 0, tk::psSolid, tk::pmCopy};
    for (int i = 0; i < depth; ++i) { // bottom and right edges
        canvas.MoveTo(x + i, y + h - i - 1);
        canvas.LineTo(x + w - i - 1, y + h - i - 1);
        canvas.LineTo(x + w - i - 1, y + i);
        // Paints the end of the path itself, so the corner does not depend on LineTo covering its
        // last point.
        canvas.SetPixel(x + w - i - 1, y + i, dark);
    }
    canvas.Pen.Color = light;
    // Drawn second on purpose: the top-right and bottom-left corners belong to both passes and end
    // up in this colour. Each step i moves the ring one pixel inwards, so depth 2 leaves the
    // inside from x + 2 up to, but not including, x + w - 2.
    for (int i = 0; i < depth; ++i) { // top and left edges
        canvas.MoveTo(x + w - i - 1, y + i);
        canvas.LineTo(x + i, y + i);
        canvas.LineTo(x + i, y + h - i - 1);
        canvas.SetPixel(x + i, y + h - i - 1, light);
    }
    if (style == bfFill) FillArea(canvas, x + depth, y + depth, x + w - depth, y + h - depth, {face, tk::bsSolid});
    canvas.Pen = oldPen;
}
