/*
 * Draws lines, shapes, text and bitmaps either straight into the 32-bit pixels of an image or
 * through a QPainter. Each drawing method first reports itself to an optional recorder, maps its
 * logical coordinates to device ones, then asks CanvasImpl::Img for writable pixels. With an
 * image, pen modes and raster operations are computed per pixel here; otherwise the painter does
 * the work with the closest Qt composition mode. Text is the exception: it goes through a QPainter
 * on both paths. Pen, brush, font, origins, scale and current position are shared state read at
 * the moment of each call.
 */
#include "toolkit/ui/Canvas.h"

#include "toolkit/core/Ansi.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace tk {

// ---- raster operations ------------------------------------------------------

uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    // Common codes take a direct route; the rest go through the truth table below. Only bits 16 to
    // 23 of the code count there, so two codes that differ elsewhere give the same result.
    switch (rop) {
    case cmSrcCopy: return s;
    case cmSrcAnd: return s & d;
    case cmSrcInvert: return s ^ d;
    case cmSrcPaint: return s | d;
    case cmDSna: return d & ~s;
    default: break;
    }
    // Bit i of the op byte is the result for pattern bit (i >> 2), source bit
    // (i >> 1) & 1 and destination bit i & 1; sum the minterms that are set.
    const unsigned op = (rop >> 16) & 0xFF;
    // All 32 pixels bits are combined at once, alpha included. With op 0x5A, bits 1, 3, 4 and 6
    // are set: the first two add up to ~p & d and the last two to p & ~d, which together are p ^
    // d, with the source dropping out.
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(op & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Combines pen p with destination d over all 32 bits, so callers that store the result must
// restore the alpha byte themselves. A mode outside the list acts like pmCopy.
uint32_t ApplyRop2(TPenMode mode, uint32_t p, uint32_t d) {
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return 0xFFFFFFFFu;
    case pmNop: return d;
    case pmNot: return ~d;
    case pmCopy: return p;
    case pmNotCopy: return ~p;
    case pmMergePenNot: return p | ~d;
    case pmMaskPenNot: return p & ~d;
    case pmMergeNotPen: return ~p | d;
    case pmMaskNotPen: return ~p & d;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d);
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d);
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d);
    }
    return p;
}

// ---- fonts and text ---------------------------------------------------------

std::string MapFontName(const std::string& name) {
    // Matching ignores ASCII case, but a name that is not in the lists is returned with its
    // original spelling. An empty name falls into the sans serif group, so the result is never
    // empty.
    const std::string n = AsciiLower(name);
    if (n == "times new roman" || n == "times" || n == "tms rmn") return "Liberation Serif";
    if (n == "courier new" || n == "courier") return "Liberation Mono";
    if (n.empty() || n == "ms sans serif" || n == "arial" || n == "system" || n == "helv" || n == "helvetica")
        return "Liberation Sans";
    return name;
}

// Styles not listed here, psInsideFrame among them, become a solid line.
Qt::PenStyle QtPenStyle(TPenStyle s) {
    switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QFont MakeQFont(const TFont& font, double pixelHeight) {
    QFont f(QString::fromStdString(MapFontName(font.Name)));
    // Qt refuses a pixel size of zero or less, hence the floor of 1. Fractions are rounded: 12.5
    // asks for 13 pixels.
    f.setPixelSize(std::max(1, int(std::lround(pixelHeight))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

// The sign of Height is dropped, so -11 and 11 both give an 11 pixel font.
QFont MakeQFont(const TFont& font) { return MakeQFont(font, std::abs(font.Height)); }

namespace {

// Tells UTF-8 from ANSI text by structure: every lead byte must be followed by its number of
// continuation bytes. Plain ASCII and the empty string pass.
bool ValidUtf8(const std::string& s) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte announces; 9 marks a byte that cannot start a
        // character.
        const size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        // Lead bytes 0xC0 and 0xC1 are refused because they could only encode ASCII in overlong
        // form. The last test catches a sequence cut off by the end of the string: in "caf" plus
        // byte 0xE9, n is 4, i is 3 and extra is 2, so 5 >= 4 fails it. For ASCII the limit is
        // raised by one so that the test cannot fire. This check must come before the loop below,
        // which reads s[i + extra].
        if (extra == 9 || (extra == 1 && c < 0xC2) || i + extra >= n + (extra == 0)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Text that is well-formed UTF-8 is used unchanged and anything else is converted from ANSI. An
// ANSI string whose bytes happen to form valid UTF-8 is therefore read as UTF-8.
QString ToQText(const std::string& s) {
    return QString::fromStdString(ValidUtf8(s) ? s : AnsiToUtf8(s));
}

// Raster operations work on the alpha byte too: xor of two opaque pixels gives alpha 0, which an
// ARGB image would show as transparent. Results are passed through here to set alpha back to 255.
uint32_t Opaque(uint32_t v) { return v | 0xFF000000u; }

// Finds the Qt mode for a raster operation that needs only source and destination. For other codes
// it clears *exact and returns a plain copy mode, and PaintBlit then has to work the pattern into
// the source.
QPainter::CompositionMode ModeForRop(uint32_t rop, bool* exact) {
    *exact = true;
    switch (rop) {
    case cmSrcCopy: return QPainter::CompositionMode_SourceOver;
    case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case cmSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    case cmNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
    case cmDSna: return QPainter::RasterOp_NotSourceAndDestination;
    case cmMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    case cmDstInvert: return QPainter::RasterOp_NotDestination;
    case cmBlackness: return QPainter::RasterOp_ClearDestination;
    case cmWhiteness: return QPainter::RasterOp_SetDestination;
    default: *exact = false; return QPainter::CompositionMode_SourceOver;
    }
}

// Painter counterpart of ApplyRop2, and the two must agree on every mode. The default case serves
// pmCopy, which for an opaque colour is the same as painting over.
QPainter::CompositionMode ModeForPen(TPenMode m) {
    switch (m) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

// ---- the per-pixel engine on RGB32 images -----------------------------------

struct CanvasImpl {
    static QImage* Img(Canvas& c) {
        // A bitmap takes precedence over a painter. One without pixels yields null, and since such
        // a canvas normally has no painter either, drawing on it then does nothing.
        if (c.Bmp) return c.Bmp->Image().isNull() ? nullptr : &c.Bmp->Image();
        // A painter on an image is worked on directly unless it moves or clips what it draws.
        if (c.Pn && c.Pn->device() && c.Pn->device()->devType() == QInternal::Image &&
            c.Pn->worldTransform().isIdentity() && !c.Pn->hasClipping()) {
            auto* img = static_cast<QImage*>(c.Pn->device());
            // The engine reads scan lines as uint32_t, so only formats with 32 bits per pixel may
            // be returned. Other formats are left to the painter.
            if (img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32 ||
                img->format() == QImage::Format_ARGB32_Premultiplied)
                return img;
        }
        return nullptr;
    }

    static QPointF DevF(const Canvas& c, double x, double y) {
        // The window origin is subtracted before scaling and the viewport origin added after it.
        // With WinOrg.X 10, Sx 2 and VpOrg.X 5, logical 20 becomes (20 - 10) * 2 + 5 = 25.
        // ClipRect holds the inverse and must be changed together with this.
        return {(x - c.WinOrg.X) * c.Sx + c.VpOrg.X, (y - c.WinOrg.Y) * c.Sy + c.VpOrg.Y};
    }
    static QPoint Dev(const Canvas& c, int x, int y) {
        // Rounds to the nearest pixel, halves away from zero, so that all shapes sharing a logical
        // point land on the same pixel.
        const QPointF p = DevF(c, x, y);
        return {int(std::lround(p.x())), int(std::lround(p.y())) };
    }
    // Device rectangle (right/bottom exclusive) of a logical one, normalised.
    static QRect DevRect(const Canvas& c, int l, int t, int r, int b) {
        // QRect counts its right and bottom edge as inside, hence the - 1: logical 2 to 5 at scale
        // 1 gives columns 2 to 4, width 3. Taking minimum and maximum first makes reversed corners
        // and negative scales work. Equal edges give an empty rectangle, which callers test for.
        const QPoint a = Dev(c, l, t), z = Dev(c, r, b);
        return QRect(QPoint(std::min(a.x(), z.x()), std::min(a.y(), z.y())),
                     QPoint(std::max(a.x(), z.x()) - 1, std::max(a.y(), z.y()) - 1));
    }

    static void Plot(QImage& img, int x, int y, uint32_t color, TPenMode mode) {
        // Lines are not clipped beforehand, so this test is what keeps them inside the image.
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
        uint32_t& d = reinterpret_cast<uint32_t*>(img.scanLine(y))[x];
        d = Opaque(ApplyRop2(mode, color, d));
    }

    static void Span(QImage& img, QRect r, uint32_t color, TPenMode mode) {
        // Clipping to the image first lets the loops below index rows without further checks.
        r = r.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) row[x] = Opaque(ApplyRop2(mode, color, row[x]));
        }
    }

    // Applies colour to every pixel a coverage mask marks; the mask covers `area`.
    static void ApplyMask(QImage& img, const QImage& mask, QPoint at, uint32_t color, TPenMode mode) {
        // `at` is the image position of the mask's top left pixel and may be negative, because
        // masks can reach past the image edge. That is why both axes are tested again here.
        for (int y = 0; y < mask.height(); ++y) {
            const int iy = y + at.y();
            if (iy < 0 || iy >= img.height()) continue;
            const uchar* m = mask.constScanLine(y);
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(iy));
            for (int x = 0; x < mask.width(); ++x) {
                const int ix = x + at.x();
                // Masks are drawn without antialiasing in white on black, so 128 simply separates
                // marked pixels from unmarked ones.
                if (m[x] < 128 || ix < 0 || ix >= img.width()) continue;
                row[ix] = Opaque(ApplyRop2(mode, color, row[ix]));
            }
        }
    }

    // Lets Qt work out which pixels a shape covers while the pen mode is applied here. A pixel is
    // changed once however often the shape crosses itself, so a pmXor stroke does not cancel at
    // its own crossings. `draw` works in device coordinates and must paint in white.
    template <class Fn> static void WithMask(QImage& img, QRect area, uint32_t color, TPenMode mode, Fn draw) {
        // Limiting the mask to the image plus a 2 pixel margin keeps its memory bounded, even for
        // shapes with far-off coordinates.
        area = area.intersected(img.rect().adjusted(-2, -2, 2, 2));
        if (area.isEmpty()) return;
        QImage mask(area.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing, false);
            // Moves the origin so that `draw` can use image coordinates although the mask starts
            // at the area's corner.
            p.translate(-area.topLeft());
            draw(p);
        }
        ApplyMask(img, mask, area.topLeft(), color, mode);
    }

    // Bresenham from a to b, b itself not drawn.
    static void Line(QImage& img, QPoint a, QPoint b, uint32_t color, TPenMode mode) {
        // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2. The loop plots (0,0), (1,0)
        // and (2,1), then reaches b and stops. Equal points plot nothing. Leaving out b means
        // joined segments share no pixel at the joint, which matters for pmXor, where a second
        // plot would undo the first.
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
        const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
        int err = dx + dy;
        while (x != b.x() || y != b.y()) {
            Plot(img, x, y, color, mode);
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    }

    static bool ThinSolid(const Canvas& c) {
        // Tests the logical width, so a pen of width 0 or 1 stays one pixel wide at any scale and
        // takes the direct pixel routines.
        return (c.Pen.Style == psSolid || c.Pen.Style == psInsideFrame) && c.Pen.Width <= 1;
    }

    static int DevPenWidth(const Canvas& c) {
        // Only the horizontal scale is used. Width 0 counts as 1, and the result is at least 1:
        // width 3 at Sx 1.5 is 4.5, rounded to 5.
        return std::max(1, int(std::lround(std::max(c.Pen.Width, 1) * std::abs(c.Sx))));
    }

    static QPen MaskPen(const Canvas& c) {
        // White is needed because the mask marks pixels by brightness; the real pen colour is
        // applied later by ApplyMask.
        QPen pen(Qt::white, DevPenWidth(c), QtPenStyle(c.Pen.Style), Qt::RoundCap, Qt::RoundJoin);
        return pen;
    }

    // Copies src (rectangle in src pixels) onto dst (rectangle in device pixels),
    // stretching when the sizes differ, with a ternary raster operation.
    static void Blit(QImage& dst, QRect dr, const QImage& srcImg, QRect sr, uint32_t rop, uint32_t pattern,
                     TStretchMode mode) {
        // Both images must hold 32 bits per pixel, as their rows are read as uint32_t. Source and
        // destination must not be the same image when the areas overlap, since rows are written
        // while later ones are still to be read.
        if (dr.isEmpty() || sr.isEmpty() || srcImg.isNull()) return;
        QImage scaled;
        const QImage* src = &srcImg;
        // Smooth stretching is done up front, after which the source has the destination's size
        // and the loops below copy one to one. Converting back to RGB32 restores the pixel layout
        // they expect.
        if (mode == smSmooth && dr.size() != sr.size()) {
            scaled = srcImg.copy(sr).scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
            src = &scaled;
            sr = scaled.rect();
        }
        // Positions are still computed from dr and not from clip, so a destination that is partly
        // outside the image shows the right part of the source.
        const QRect clip = dr.intersected(dst.rect());
        if (clip.isEmpty()) return;
        const int dw = dr.width(), dh = dr.height(), sw = sr.width(), sh = sr.height();
        // Source column of every destination column, -1 outside the source.
        std::vector<int> col(size_t(clip.width()));
        for (int x = clip.left(); x <= clip.right(); ++x) {
            // Picks the nearest source column by integer division: stretching 2 columns to 4 gives
            // 0, 0, 1, 1, and shrinking 4 to 2 gives 0, 2. The 64-bit product avoids overflow for
            // large offsets. Rows are chosen the same way below.
            const int sxx = sr.left() + int((int64_t(x - dr.left()) * sw) / dw);
            col[size_t(x - clip.left())] = sxx >= 0 && sxx < src->width() ? sxx : -1;
        }
        for (int y = clip.top(); y <= clip.bottom(); ++y) {
            const int syy = sr.top() + int((int64_t(y - dr.top()) * sh) / dh);
            if (syy < 0 || syy >= src->height()) continue;
            const auto* srow = reinterpret_cast<const uint32_t*>(src->constScanLine(syy));
            uint32_t* drow = reinterpret_cast<uint32_t*>(dst.scanLine(y)) + clip.left();
            const int n = clip.width();
            // The three frequent operations have their own loops so the operation is not chosen
            // anew for each pixel. They must give the same result as ApplyRop3 followed by Opaque.
            switch (rop) {
            case cmSrcCopy:
                for (int i = 0; i < n; ++i) if (col[size_t(i)] >= 0) drow[i] = Opaque(srow[col[size_t(i)]]);
                break;
            case cmSrcAnd:
                // The source is made opaque first, so the and leaves the destination's alpha byte
                // as it was.
                for (int i = 0; i < n; ++i) if (col[size_t(i)] >= 0) drow[i] &= Opaque(srow[col[size_t(i)]]);
                break;
            case cmSrcInvert:
                for (int i = 0; i < n; ++i) if (col[size_t(i)] >= 0) drow[i] = Opaque(drow[i] ^ srow[col[size_t(i)]]);
                break;
            default:
                for (int i = 0; i < n; ++i)
                    if (col[size_t(i)] >= 0) drow[i] = Opaque(ApplyRop3(rop, pattern, srow[col[size_t(i)]], drow[i]));
            }
        }
    }

    // The same on a painter without a readable device: Qt's raster ops where they exist.
    static void PaintBlit(Canvas& c, QRectF dr, const QImage& srcImg, QRect sr) {
        QPainter& p = *c.Pn;
        p.save();
        // A private copy of the source part, so that folding the pattern in below does not alter
        // the caller's image.
        QImage piece = srcImg.copy(sr);
        bool exact;
        QPainter::CompositionMode m = ModeForRop(c.CopyMode, &exact);
        const uint32_t pat = ToQRgb(c.Brush.Color);
        if (!exact) {
            // Fold the pattern into the source; what is left of the destination
            // is done by the nearest Qt raster op.
            const uint32_t rop = c.CopyMode;
            const unsigned op = (rop >> 16) & 0xFF;
            // Neighbouring bits of op differ only in the destination bit, so the result depends on
            // the destination if some pair differs. For 0xF0 both sides give 0x50, so it does not;
            // for 0x5A they give 0x05 and 0x50, so it does.
            const bool usesDest = ((op >> 1) & 0x55) != (op & 0x55);
            // Evaluates the operation with the destination taken as 0. This is the full result
            // when the operation ignores the destination, and it can then simply be painted over.
            std::function<uint32_t(uint32_t)> fold = [&](uint32_t s) { return ApplyRop3(rop, pat, s, 0); };
            // Pattern xor destination does not involve the source, so the piece becomes a plain
            // area of the pattern colour and Qt does the xor.
            if (rop == cmPatInvert) {
                fold = [&](uint32_t) { return pat; };
                m = QPainter::RasterOp_SourceXorDestination;
            } else if (rop == cmPatPaint) {
                // Pattern or inverted source or destination splits cleanly: the first two terms
                // are folded here and Qt adds the destination.
                fold = [&](uint32_t s) { return pat | ~s; };
                m = QPainter::RasterOp_SourceOrDestination;
            } else if (usesDest) {
                m = QPainter::CompositionMode_SourceOver; // no exact equivalent on this device
            }
            for (int y = 0; y < piece.height(); ++y) {
                auto* row = reinterpret_cast<uint32_t*>(piece.scanLine(y));
                for (int x = 0; x < piece.width(); ++x) row[x] = Opaque(fold(row[x]));
            }
        }
        p.setCompositionMode(m);
        p.setRenderHint(QPainter::SmoothPixmapTransform, c.StretchMode == smSmooth);
        p.drawImage(dr, piece);
        p.restore();
    }
};

// ---- canvas -----------------------------------------------------------------

Canvas::Canvas(Bitmap& target) : Bmp(&target) {}
Canvas::Canvas(QPainter& painter) : Pn(&painter) {}
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

// Binds the canvas to another painter, or to none, and returns the drawing state to its defaults.
// The recorder stays attached. Zero DevW makes ClipRect ask the painter's device for its size.
void Canvas::Reset(QPainter* painter) {
    Bmp = nullptr;
    Pn = painter;
    Pen = TPen{};
    Brush = TBrush{};
    Font = TFont{};
    CopyMode = cmSrcCopy;
    PolyFillMode = fmAlternate;
    StretchMode = smDropRows;
    Pos = WinOrg = VpOrg = Point{};
    Sx = Sy = 1.0;
    DevW = DevH = 0;
}

// Passes the canvas along so that a recorder can read the pen, brush and other state in force.
// Does nothing when no recorder is set.
void Canvas::Record(const char* kind, std::vector<int> coords, const std::string& text) const {
    if (Rec) Rec->Record(kind, coords, text, *this);
}

// The cast is needed because both accessors share one lookup; the image is handed out as const
// again.
const QImage* Canvas::SourceImage() const { return CanvasImpl::Img(const_cast<Canvas&>(*this)); }
QImage* Canvas::TargetImage() { return CanvasImpl::Img(*this); }

void Canvas::SetWindowOrg(int x, int y) { WinOrg = {x, y}; }
void Canvas::SetViewportOrg(int x, int y) { VpOrg = {x, y}; }
// Zero is replaced by 1 because ClipRect and TextExtent divide by the scale. Negative values are
// kept and mirror the axis.
void Canvas::SetScale(double sx, double sy) {
    Sx = sx == 0 ? 1 : sx;
    Sy = sy == 0 ? 1 : sy;
}

Rect Canvas::ClipRect() const {
    // The size comes from the pixels if reachable, then from the bitmap, then from the painter's
    // device. DevW and DevH count only when there is no image or bitmap, and a nonzero DevW
    // overrides the device.
    int w = DevW, h = DevH;
    if (const QImage* img = SourceImage()) w = img->width(), h = img->height();
    else if (Bmp) w = Bmp->Width(), h = Bmp->Height();
    else if (Pn && Pn->device() && !DevW) w = Pn->device()->width(), h = Pn->device()->height();
    auto logical = [&](double dx, double dy) {
        return Point{int(std::lround((dx - VpOrg.X) / Sx + WinOrg.X)), int(std::lround((dy - VpOrg.Y) / Sy + WinOrg.Y))};
    };
    // For a device 100 wide with Sx 2, WinOrg.X 10 and VpOrg.X 0, the result runs from 10 to 60. A
    // negative scale swaps the corners, which the minimum and maximum below put right.
    const Point a = logical(0, 0), b = logical(w, h);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

void Canvas::MoveTo(int x, int y) {
    Pos = {x, y};
    Record("MoveTo", {x, y});
}

void Canvas::LineTo(int x, int y) {
    // Recorded before Pos changes, so a recorder still finds the line's start in Pos.
    Record("LineTo", {x, y});
    const Point from = Pos;
    // The position moves even when the pen is clear and nothing is drawn.
    Pos = {x, y};
    if (Pen.Style == psClear) return;
    const uint32_t color = ToQRgb(Pen.Color);
    if (QImage* img = TargetImage()) {
        const QPoint a = CanvasImpl::Dev(*this, from.X, from.Y), b = CanvasImpl::Dev(*this, x, y);
        if (CanvasImpl::ThinSolid(*this)) {
            CanvasImpl::Line(*img, a, b, color, Pen.Mode);
        } else {
            const int pw = CanvasImpl::DevPenWidth(*this);
            // The area grows by the pen width on all sides to leave room for the stroke's
            // thickness and round caps.
            QRect area = QRect(a, b).normalized().adjusted(-pw, -pw, pw, pw);
            const QPen pen = CanvasImpl::MaskPen(*this);
            CanvasImpl::WithMask(*img, area, color, Pen.Mode, [&](QPainter& p) {
                p.setPen(pen);
                // Adding 0.5 aims at pixel centres. Unlike the thin line, this stroke includes its
                // end point.
                p.drawLine(QPointF(a) + QPointF(0.5, 0.5), QPointF(b) + QPointF(0.5, 0.5));
            });
        }
    } else if (Pn) {
        Pn->save();
        // Qt treats width 0 as a cosmetic pen, one device pixel wide under any transformation.
        QPen pen(QColor::fromRgb(color), Pen.Width <= 0 ? 0 : CanvasImpl::DevPenWidth(*this), QtPenStyle(Pen.Style));
        Pn->setPen(pen);
        Pn->setCompositionMode(ModeForPen(Pen.Mode));
        Pn->drawLine(CanvasImpl::DevF(*this, from.X, from.Y), CanvasImpl::DevF(*this, x, y));
        Pn->restore();
    }
}

void Canvas::Rectangle(int l, int t, int r, int b) {
    Record("Rectangle", {l, t, r, b});
    const uint32_t pc = ToQRgb(Pen.Color), bc = ToQRgb(Brush.Color);
    if (QImage* img = TargetImage()) {
        const QRect d = CanvasImpl::DevRect(*this, l, t, r, b);
        if (d.isEmpty()) return;
        if (Pen.Style == psClear) { // without a pen the fill ends one pixel short
            // DevRect already excludes the right and bottom edge, and one more pixel goes here:
            // 0,0,10,10 fills columns and rows 0 to 8.
            if (Brush.Style == bsSolid) CanvasImpl::Span(*img, d.adjusted(0, 0, -1, -1), bc, pmCopy);
            return;
        }
        const int pw = CanvasImpl::ThinSolid(*this) ? 1 : CanvasImpl::DevPenWidth(*this);
        // The fill stays inside the frame, so a pen mode such as pmXor combines with the old
        // picture and not with the brush colour.
        if (Brush.Style == bsSolid) CanvasImpl::Span(*img, d.adjusted(pw, pw, -pw, -pw), bc, pmCopy);
        if (CanvasImpl::ThinSolid(*this) || Pen.Style == psInsideFrame || Pen.Style == psSolid) {
            // A thick solid frame is built from nested rings one pixel wide, and stops where they
            // meet: a width of 5 allows at most the rings 0, 1 and 2.
            for (int i = 0; i < pw && i * 2 < d.width() && i * 2 < d.height(); ++i) {
                const QRect f = d.adjusted(i, i, -i, -i);
                CanvasImpl::Span(*img, QRect(f.left(), f.top(), f.width(), 1), pc, Pen.Mode);
                if (f.height() > 1) CanvasImpl::Span(*img, QRect(f.left(), f.bottom(), f.width(), 1), pc, Pen.Mode);
                // The side strips leave out the corner pixels already covered by the top and
                // bottom strips, so the pen mode hits every pixel of the ring once.
                if (f.height() > 2) {
                    CanvasImpl::Span(*img, QRect(f.left(), f.top() + 1, 1, f.height() - 2), pc, Pen.Mode);
                    if (f.width() > 1) CanvasImpl::Span(*img, QRect(f.right(), f.top() + 1, 1, f.height() - 2), pc, Pen.Mode);
                }
            }
        } else {
            const QPen pen = CanvasImpl::MaskPen(*this);
            CanvasImpl::WithMask(*img, d.adjusted(-1, -1, 1, 1), pc, Pen.Mode, [&](QPainter& p) {
                p.setPen(pen);
                p.drawRect(QRectF(d).adjusted(0.5, 0.5, -0.5, -0.5));
            });
        }
    } else if (Pn) {
        Pn->save();
        const QRectF d = QRectF(CanvasImpl::DevF(*this, l, t), CanvasImpl::DevF(*this, r, b)).normalized();
        if (Brush.Style == bsSolid) Pn->fillRect(d, QColor::fromRgb(bc));
        if (Pen.Style != psClear) {
            const double pw = Pen.Width <= 0 ? 1 : CanvasImpl::DevPenWidth(*this);
            Pn->setPen(QPen(QColor::fromRgb(pc), pw, QtPenStyle(Pen.Style), Qt::SquareCap, Qt::MiterJoin));
            Pn->setBrush(Qt::NoBrush);
            Pn->setCompositionMode(ModeForPen(Pen.Mode));
            // Qt centres a stroke on its path, so the path moves in by half the pen width: with
            // width 2 and a rectangle from 0 to 10, it runs from 1 to 9 and the stroke ends
            // exactly at 0 and 10.
            Pn->drawRect(d.adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2));
        }
        Pn->restore();
    }
}

void Canvas::FillRect(const Rect& r) {
    Record("FillRect", {r.Left, r.Top, r.Right, r.Bottom});
    // Any style but bsClear is filled with the solid colour. Unlike Rectangle without a pen, this
    // covers the full area: 0,0,10,10 fills 10 by 10 pixels.
    if (Brush.Style == bsClear) return;
    const uint32_t bc = ToQRgb(Brush.Color);
    if (QImage* img = TargetImage()) {
        CanvasImpl::Span(*img, CanvasImpl::DevRect(*this, r.Left, r.Top, r.Right, r.Bottom), bc, pmCopy);
    } else if (Pn) {
        Pn->fillRect(QRectF(CanvasImpl::DevF(*this, r.Left, r.Top), CanvasImpl::DevF(*this, r.Right, r.Bottom)).normalized(),
                     QColor::fromRgb(bc));
    }
}

void Canvas::FrameRect(const Rect& r) {
    Record("FrameRect", {r.Left, r.Top, r.Right, r.Bottom});
    // The frame uses the brush colour, whatever the brush style, and is one pixel thick at any
    // scale. The pen plays no part.
    const uint32_t bc = ToQRgb(Brush.Color);
    if (QImage* img = TargetImage()) {
        const QRect d = CanvasImpl::DevRect(*this, r.Left, r.Top, r.Right, r.Bottom);
        if (d.isEmpty()) return;
        // The strips overlap at the corners, which is harmless because pmCopy writes the same
        // value twice.
        CanvasImpl::Span(*img, QRect(d.left(), d.top(), d.width(), 1), bc, pmCopy);
        CanvasImpl::Span(*img, QRect(d.left(), d.bottom(), d.width(), 1), bc, pmCopy);
        CanvasImpl::Span(*img, QRect(d.left(), d.top(), 1, d.height()), bc, pmCopy);
        CanvasImpl::Span(*img, QRect(d.right(), d.top(), 1, d.height()), bc, pmCopy);
    } else if (Pn) {
        const QRectF d = QRectF(CanvasImpl::DevF(*this, r.Left, r.Top), CanvasImpl::DevF(*this, r.Right, r.Bottom)).normalized();
        Pn->save();
        Pn->setPen(QPen(QColor::fromRgb(bc), 0));
        Pn->setBrush(Qt::NoBrush);
        Pn->drawRect(d.adjusted(0.5, 0.5, -0.5, -0.5));
        Pn->restore();
    }
}

void Canvas::Ellipse(int l, int t, int r, int b) {
    Record("Ellipse", {l, t, r, b});
    const uint32_t pc = ToQRgb(Pen.Color), bc = ToQRgb(Brush.Color);
    if (QImage* img = TargetImage()) {
        const QRect d = CanvasImpl::DevRect(*this, l, t, r, b);
        if (d.isEmpty()) return;
        // Fill and outline are separate masks because the fill always copies while the outline
        // follows the pen mode. The fill must come first, or it would cover the inner part of the
        // outline.
        if (Brush.Style == bsSolid) {
            CanvasImpl::WithMask(*img, d, bc, pmCopy, [&](QPainter& p) {
                QPainterPath path;
                path.addEllipse(QRectF(d.left(), d.top(), d.width(), d.height()));
                p.fillPath(path, Qt::white);
            });
        }
        if (Pen.Style != psClear) {
            const QPen pen = CanvasImpl::ThinSolid(*this) ? QPen(Qt::white, 0) : CanvasImpl::MaskPen(*this);
            CanvasImpl::WithMask(*img, d.adjusted(-1, -1, 1, 1), pc, Pen.Mode, [&](QPainter& p) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // The path runs through the centres of the border pixels: for a width of 10
                // starting at 0 it goes from 0.5 to 9.5, which keeps a thin outline inside the
                // rectangle.
                p.drawEllipse(QRectF(d.left() + 0.5, d.top() + 0.5, d.width() - 1, d.height() - 1));
            });
        }
    } else if (Pn) {
        Pn->save();
        const QRectF d = QRectF(CanvasImpl::DevF(*this, l, t), CanvasImpl::DevF(*this, r, b)).normalized();
        Pn->setBrush(Brush.Style == bsSolid ? QBrush(QColor::fromRgb(bc)) : QBrush(Qt::NoBrush));
        Pn->setPen(Pen.Style == psClear ? QPen(Qt::NoPen)
                                        : QPen(QColor::fromRgb(pc), Pen.Width <= 0 ? 1 : CanvasImpl::DevPenWidth(*this),
                                               QtPenStyle(Pen.Style)));
        Pn->setCompositionMode(ModeForPen(Pen.Mode));
        Pn->drawEllipse(d);
        Pn->restore();
    }
}

void Canvas::Polygon(const std::vector<Point>& points) { Polygon(points.data(), int(points.size())); }
void Canvas::Polyline(const std::vector<Point>& points) { Polyline(points.data(), int(points.size())); }

void Canvas::Polygon(const Point* pts, int n) {
    std::vector<int> coords;
    for (int i = 0; i < n; ++i) coords.push_back(pts[i].X), coords.push_back(pts[i].Y);
    Record("Polygon", coords);
    // Fewer than two points are recorded but not drawn.
    if (n < 2) return;
    const uint32_t pc = ToQRgb(Pen.Color), bc = ToQRgb(Brush.Color);
    // The rule matters where the outline crosses itself: odd-even leaves doubly enclosed parts
    // open, winding can fill them.
    const Qt::FillRule rule = PolyFillMode == fmAlternate ? Qt::OddEvenFill : Qt::WindingFill;
    if (QImage* img = TargetImage()) {
        QPolygonF poly;
        QRect area;
        for (int i = 0; i < n; ++i) {
            const QPoint d = CanvasImpl::Dev(*this, pts[i].X, pts[i].Y);
            poly << QPointF(d) + QPointF(0.5, 0.5);
            // Each point counts as a 1 by 1 rectangle, because a union with an empty rectangle
            // would not extend the area.
            area = area.united(QRect(d, QSize(1, 1)));
        }
        if (Brush.Style == bsSolid) {
            CanvasImpl::WithMask(*img, area.adjusted(-1, -1, 1, 1), bc, pmCopy, [&](QPainter& p) {
                QPainterPath path;
                path.setFillRule(rule);
                path.addPolygon(poly);
                path.closeSubpath();
                p.fillPath(path, Qt::white);
            });
        }
        if (Pen.Style != psClear) {
            if (CanvasImpl::ThinSolid(*this)) {
                for (int i = 0; i < n; ++i) {
                    // The modulo joins the last point to the first. As Line omits its end point,
                    // each corner is plotted by the edge that starts there.
                    const Point a = pts[i], b = pts[(i + 1) % n];
                    CanvasImpl::Line(*img, CanvasImpl::Dev(*this, a.X, a.Y), CanvasImpl::Dev(*this, b.X, b.Y), pc, Pen.Mode);
                }
            } else {
                const int pw = CanvasImpl::DevPenWidth(*this);
                const QPen pen = CanvasImpl::MaskPen(*this);
                CanvasImpl::WithMask(*img, area.adjusted(-pw, -pw, pw, pw), pc, Pen.Mode, [&](QPainter& p) {
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPolygon(poly);
                });
            }
        }
    } else if (Pn) {
        QPolygonF poly;
        for (int i = 0; i < n; ++i) poly << CanvasImpl::DevF(*this, pts[i].X, pts[i].Y);
        Pn->save();
        Pn->setBrush(Brush.Style == bsSolid ? QBrush(QColor::fromRgb(bc)) : QBrush(Qt::NoBrush));
        Pn->setPen(Pen.Style == psClear ? QPen(Qt::NoPen)
                                        : QPen(QColor::fromRgb(pc), Pen.Width <= 0 ? 1 : CanvasImpl::DevPenWidth(*this),
                                               QtPenStyle(Pen.Style)));
        Pn->setCompositionMode(ModeForPen(Pen.Mode));
        Pn->drawPolygon(poly, rule);
        Pn->restore();
    }
}

void Canvas::Polyline(const Point* pts, int n) {
    std::vector<int> coords;
    for (int i = 0; i < n; ++i) coords.push_back(pts[i].X), coords.push_back(pts[i].Y);
    Record("Polyline", coords);
    // LineTo and MoveTo would report themselves too, so the recorder is detached for the loop and
    // put back afterwards. Any early return added in between must restore it.
    ICanvasRecorder* saved = Rec;
    Rec = nullptr; // one record for the whole line
    // Leaves Pos at the last point. With no points Pos is unchanged, and with one it only moves.
    if (n > 0) MoveTo(pts[0].X, pts[0].Y);
    for (int i = 1; i < n; ++i) LineTo(pts[i].X, pts[i].Y);
    Rec = saved;
}

TColor Canvas::Pixel(int x, int y) const {
    const QImage* img = SourceImage();
    // -1 means that no colour can be read: there are no accessible pixels, as with most painters,
    // or the point is outside the image.
    if (!img) return -1;
    const QPoint d = CanvasImpl::Dev(*this, x, y);
    if (!img->rect().contains(d)) return -1;
    return FromQRgb(reinterpret_cast<const uint32_t*>(img->constScanLine(d.y()))[d.x()]);
}

void Canvas::SetPixel(int x, int y, TColor color) {
    Record("SetPixel", {x, y, color});
    if (QImage* img = TargetImage()) {
        const QPoint d = CanvasImpl::Dev(*this, x, y);
        // Stores the colour directly; neither pen mode nor copy mode applies. On a painter the
        // point becomes a block the size of one logical unit.
        if (img->rect().contains(d)) reinterpret_cast<uint32_t*>(img->scanLine(d.y()))[d.x()] = ToQRgb(color);
    } else if (Pn) {
        Pn->fillRect(QRectF(CanvasImpl::DevF(*this, x, y), QSizeF(std::abs(Sx), std::abs(Sy))), QColor::fromRgb(ToQRgb(color)));
    }
}

// Text sizes in logical units: the device font is |Height| x |scale| pixels.
Point Canvas::TextExtent(const std::string& text) const {
    const double scale = std::abs(Sy);
    const QFont f = MakeQFont(Font, std::abs(Font.Height) * scale);
    const QString s = ToQText(text);
    // Whole-pixel metrics are used only at scale 1 and when no painter device reports a resolution
    // other than 96 dpi. Otherwise fractional metrics are taken for the device and rounded once,
    // after dividing by the scale: 101 pixels at Sx 2 give 50.5, so 51.
    if (scale == 1.0 && std::abs(Sx) == 1.0 && !(Pn && Pn->device() && Pn->device()->logicalDpiY() != 96)) {
        const QFontMetrics fm(f); // whole pixels, as controls measure
        return {fm.horizontalAdvance(s), fm.height()};
    }
    const QFontMetricsF fm = (Pn && Pn->device()) ? QFontMetricsF(f, Pn->device()) : QFontMetricsF(f);
    return {int(std::lround(fm.horizontalAdvance(s) / std::abs(Sx))), int(std::lround(fm.height() / scale))};
}
int Canvas::TextWidth(const std::string& text) const { return TextExtent(text).X; }
int Canvas::TextHeight(const std::string& text) const { return TextExtent(text).Y; }

namespace {
void DrawTextAt(QPainter& p, const Canvas& c, QPointF at, const std::string& text, const QRectF* clip) {
    const double scale = std::abs(c.ScaleY());
    const QFont f = MakeQFont(c.Font, std::abs(c.Font.Height) * scale);
    // The painter may belong to the caller, so font, pen and clip are put back at the end.
    p.save();
    p.setFont(f);
    QFontMetricsF fm(f, p.device());
    const QString s = ToQText(text);
    if (clip) p.setClipRect(*clip);
    // A solid brush paints the text's background box, limited to the clip; any other style leaves
    // the background untouched.
    if (c.Brush.Style == bsSolid) {
        QRectF back(at, QSizeF(fm.horizontalAdvance(s), fm.height()));
        if (clip) back = back.intersected(*clip);
        p.fillRect(back, QColor::fromRgb(ToQRgb(c.Brush.Color)));
    }
    p.setPen(QColor::fromRgb(ToQRgb(c.Font.Color)));
    // `at` is the top left corner of the text, but Qt places text by its baseline, so the ascent
    // is added: top 20 with ascent 11 draws at 31.
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), s);
    p.restore();
}
} // namespace

void Canvas::TextOut(int x, int y, const std::string& text) {
    Record("TextOut", {x, y}, text);
    const QPointF at = CanvasImpl::DevF(*this, x, y);
    // A bitmap gets a temporary painter that ends with this block, before the text is measured. An
    // empty bitmap returns early and leaves Pos alone.
    if (Bmp) {
        if (Bmp->Empty()) return;
        QPainter p(&Bmp->Image());
        DrawTextAt(p, *this, at, text, nullptr);
    } else if (Pn) {
        DrawTextAt(*Pn, *this, at, text, nullptr);
    }
    // The position moves to the end of the text, in logical units, so further output can continue
    // there.
    Pos = {x + TextWidth(text), y};
}

void Canvas::TextRect(const Rect& clip, int x, int y, const std::string& text) {
    Record("TextRect", {clip.Left, clip.Top, clip.Right, clip.Bottom, x, y}, text);
    // Text and background are cut off at the clip rectangle. Pos is not changed, in contrast to
    // TextOut.
    const QPointF at = CanvasImpl::DevF(*this, x, y);
    const QRectF c = QRectF(CanvasImpl::DevF(*this, clip.Left, clip.Top), CanvasImpl::DevF(*this, clip.Right, clip.Bottom)).normalized();
    if (Bmp) {
        if (Bmp->Empty()) return;
        QPainter p(&Bmp->Image());
        DrawTextAt(p, *this, at, text, &c);
    } else if (Pn) {
        DrawTextAt(*Pn, *this, at, text, &c);
    }
}

void Canvas::CopyFromImage(const Rect& dest, const QImage& src, const Rect& sr, bool stretch) {
    // The source rectangle is in image pixels with right and bottom exclusive, while QRect
    // includes them, hence the - 1. All bitmap methods end here, and the brush colour serves as
    // the pattern for CopyMode.
    const QRect s(QPoint(sr.Left, sr.Top), QPoint(sr.Right - 1, sr.Bottom - 1));
    if (QImage* img = TargetImage()) {
        const QRect d = CanvasImpl::DevRect(*this, dest.Left, dest.Top, dest.Right, dest.Bottom);
        CanvasImpl::Blit(*img, d, src, s, CopyMode, ToQRgb(Brush.Color), stretch ? StretchMode : smDropRows);
    } else if (Pn) {
        const QRectF d = QRectF(CanvasImpl::DevF(*this, dest.Left, dest.Top), CanvasImpl::DevF(*this, dest.Right, dest.Bottom)).normalized();
        CanvasImpl::PaintBlit(*this, d, src, s);
    }
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap) {
    Record("Draw", {x, y, bitmap.Width(), bitmap.Height()});
    if (bitmap.Empty()) return;
    // The size is taken in logical units, so under a scale the bitmap is enlarged or reduced.
    // Passing false keeps the pixel path at nearest-pixel sampling.
    CopyFromImage({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap.Image(), {0, 0, bitmap.Width(), bitmap.Height()}, false);
}

void Canvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
    Record("StretchDraw", {dest.Left, dest.Top, dest.Right, dest.Bottom});
    if (bitmap.Empty()) return;
    CopyFromImage(dest, bitmap.Image(), {0, 0, bitmap.Width(), bitmap.Height()}, true);
}

void Canvas::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sr) {
    Record("CopyRect", {dest.Left, dest.Top, dest.Right, dest.Bottom, sr.Left, sr.Top, sr.Right, sr.Bottom});
    // `sr` is in bitmap pixels here, unlike in the overload for a canvas. An empty source is
    // recorded but copies nothing.
    if (source.Empty()) return;
    CopyFromImage(dest, source.Image(), sr, true);
}

void Canvas::CopyRect(const Rect& dest, const Canvas& source, const Rect& sr) {
    Record("CopyRect", {dest.Left, dest.Top, dest.Right, dest.Bottom, sr.Left, sr.Top, sr.Right, sr.Bottom});
    const QImage* img = source.SourceImage();
    // A source canvas without readable pixels cannot be copied from, so only the record remains.
    if (!img) return;
    // The source rectangle is in the source canvas's logical coordinates.
    const QRect s = CanvasImpl::DevRect(source, sr.Left, sr.Top, sr.Right, sr.Bottom);
    if (&source == this) {
        // Copying within one canvas needs a snapshot. When moving a picture down by one row, Blit
        // would otherwise write row 1 and then read it again as the source for row 2.
        const QImage copy = img->copy();
        // Adding 1 turns the inclusive QRect edges back into the exclusive ones CopyFromImage
        // expects.
        CopyFromImage(dest, copy, {s.left(), s.top(), s.right() + 1, s.bottom() + 1}, true);
    } else {
        CopyFromImage(dest, *img, {s.left(), s.top(), s.right() + 1, s.bottom() + 1}, true);
    }
}

} // namespace tk
