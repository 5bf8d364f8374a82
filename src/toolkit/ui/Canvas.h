#pragma once
// Drawing on a bitmap, in a widget's paint event or on the printer.
//
// How this works: coordinates given to a canvas are logical. A logical point p is
// drawn at (p - WindowOrg) * Scale + ViewportOrg on the device; the printer uses a
// scale of (dpi/100, -dpi/100) for 0.01-inch units with y growing upward. Text is
// always upright: only its anchor point is converted.
//
// On a bitmap every operation is done per pixel on the RGB32 image, so pen modes
// and copy modes (Windows ternary raster operations) give exact results. On a
// painter (widget, printer) the copy modes Qt has as raster ops are used.
// Texts are UTF-8; bytes that are not valid UTF-8 are read as Windows-1252.
#include "toolkit/ui/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QFont;

namespace tk {

struct Point {
    int X = 0, Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
// Right and bottom are exclusive.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Binary raster operations of the pen (and of a solid brush fill).
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear };
enum TPolyFillMode { fmAlternate, fmWinding };
// smDropRows: nearest pixel, rows and columns dropped or repeated (no smoothing).
enum TStretchMode { smDropRows, smSmooth };

// Copy modes are Windows ternary raster operation codes (pattern = brush colour).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042, cmDstInvert = 0x00550009, cmMergeCopy = 0x00C000CA,
                    cmMergePaint = 0x00BB0226, cmNotSrcCopy = 0x00330008, cmNotSrcErase = 0x001100A6,
                    cmPatCopy = 0x00F00021, cmPatInvert = 0x005A0049, cmPatPaint = 0x00FB0A09,
                    cmSrcAnd = 0x008800C6, cmSrcCopy = 0x00CC0020, cmSrcErase = 0x00440328,
                    cmSrcInvert = 0x00660046, cmSrcPaint = 0x00EE0086, cmWhiteness = 0x00FF0062,
                    cmDSna = 0x00220326; // destination AND NOT source (masks)

// The result of ternary raster operation `rop` (its op byte) on three 24-bit values.
uint32_t ApplyRop3(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest);
uint32_t ApplyRop2(TPenMode mode, uint32_t pen, uint32_t dest);

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // 0 and 1 both draw one pixel
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};
struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};
struct TFont {
    // "MS Sans Serif", "Arial", "System" -> Liberation Sans; "Times New Roman" -> Liberation Serif.
    std::string Name = "MS Sans Serif";
    int Height = 13; // pixels (logical units on the printer); a negative value counts as its magnitude
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clBlack;
};
// The Qt font for a toolkit font of the given pixel height.
QFont MakeQFont(const TFont& font, double pixelHeight);
QFont MakeQFont(const TFont& font);
std::string MapFontName(const std::string& name);
// The Qt line style of a toolkit pen style.
Qt::PenStyle QtPenStyle(TPenStyle s);

// Sees every drawing call with its logical coordinates (the printer's recorder).
class ICanvasRecorder {
public:
    virtual ~ICanvasRecorder() = default;
    // kind: "MoveTo", "LineTo", "Rectangle", "FillRect", "FrameRect", "Ellipse", "Polygon",
    // "Polyline", "SetPixel", "TextOut", "TextRect", "Draw", "StretchDraw", "CopyRect".
    virtual void Record(const std::string& kind, const std::vector<int>& coords, const std::string& text,
                        const class Canvas& canvas) = 0;
};

class Canvas {
public:
    // Draws on the bitmap (the bitmap must outlive the canvas; Bitmap::Canvas() does this).
    explicit Canvas(Bitmap& target);
    // Draws with an active painter, e.g. in a paint event. Pixels can be read only
    // when the painter's device is a QImage.
    explicit Canvas(QPainter& painter);
    // Drawing only recorded (no device); text metrics come from a 96-dpi screen font.
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;
    TPolyFillMode PolyFillMode = fmAlternate;
    TStretchMode StretchMode = smDropRows;

    void MoveTo(int x, int y);
    void LineTo(int x, int y); // the end point itself is not drawn
    Point PenPos() const { return Pos; }
    void Rectangle(int left, int top, int right, int bottom); // pen outline, brush inside
    void Rectangle(const Rect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const Rect& r);  // brush only
    void FrameRect(const Rect& r); // one-pixel frame in the brush colour
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const Rect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(const std::vector<Point>& points);
    void Polygon(const Point* points, int count);
    void Polyline(const std::vector<Point>& points);
    void Polyline(const Point* points, int count);

    TColor Pixel(int x, int y) const; // -1 outside or when unreadable
    void SetPixel(int x, int y, TColor color);

    void TextOut(int x, int y, const std::string& text);        // top-left at (x, y); brush behind unless bsClear
    void TextRect(const Rect& clip, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;  // logical units
    int TextHeight(const std::string& text) const;
    Point TextExtent(const std::string& text) const;

    void Draw(int x, int y, const Bitmap& bitmap);          // honours CopyMode
    void StretchDraw(const Rect& dest, const Bitmap& bitmap); // honours CopyMode and StretchMode
    void CopyRect(const Rect& dest, const Canvas& source, const Rect& sourceRect);
    void CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect);

    // Window origin: the logical point drawn at the viewport origin.
    void SetWindowOrg(int x, int y);
    Point WindowOrg() const { return WinOrg; }
    void SetViewportOrg(int x, int y); // device pixels
    Point ViewportOrg() const { return VpOrg; }
    // Device units per logical unit (negative y: y grows upward).
    void SetScale(double sx, double sy);
    double ScaleX() const { return Sx; }
    double ScaleY() const { return Sy; }
    // In logical coordinates: the whole device (or the bitmap).
    Rect ClipRect() const;

    // The readable image behind the canvas, or null (widget painter, recorder).
    const QImage* SourceImage() const;
    QImage* TargetImage();
    QPainter* Painter() { return Pn; }
    void SetRecorder(ICanvasRecorder* recorder) { Rec = recorder; }
    ICanvasRecorder* Recorder() const { return Rec; }
    // Starts again on another painter (or none: recording only) with default
    // settings, as a new device context would; the recorder stays.
    void Reset(QPainter* painter);
    // Device size used by ClipRect when there is no image (printer page in device pixels).
    void SetDeviceSize(int width, int height) { DevW = width; DevH = height; }

private:
    friend struct CanvasImpl;
    void Record(const char* kind, std::vector<int> coords, const std::string& text = {}) const;
    void CopyFromImage(const Rect& dest, const QImage& src, const Rect& srcRect, bool stretch);

    Bitmap* Bmp = nullptr;
    QPainter* Pn = nullptr;
    ICanvasRecorder* Rec = nullptr;
    Point Pos;
    Point WinOrg;
    Point VpOrg;
    double Sx = 1.0, Sy = 1.0;
    int DevW = 0, DevH = 0;
};

} // namespace tk
