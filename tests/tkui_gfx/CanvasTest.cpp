/*
 * Checks drawing through the toolkit's canvas by reading back exact pixels. A canvas can stand on
 * a bitmap or on a Qt painter, and the raster operation and pen mode tests run the same drawing
 * through both and require equal results. Brush, pen, font and copy mode are set on the canvas
 * first and take effect in the drawing calls that follow. On the painter route the painter has to
 * end before the picture is read, which the inner blocks take care of. Colours are 0xBBGGRR, while
 * Qt's own pixels are 0xRRGGBB.
 */
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

using namespace tk;

namespace {

// The colours go left to right, then top to bottom. PixelsOf reads in the same order, so position
// n in a list of expected values belongs to argument n here.
Bitmap Make2x2(TColor a, TColor b, TColor c, TColor d) {
    Bitmap bmp(2, 2);
    bmp.SetPixel(0, 0, a);
    bmp.SetPixel(1, 0, b);
    bmp.SetPixel(0, 1, c);
    bmp.SetPixel(1, 1, d);
    return bmp;
}

std::vector<TColor> PixelsOf(const Bitmap& b) { return {b.Pixel(0, 0), b.Pixel(1, 0), b.Pixel(0, 1), b.Pixel(1, 1)}; }

struct RopCase {
    const char* Name;
    TCopyMode Mode;
    std::vector<TColor> Expected;
};

// Destination and source of every case; the brush (pattern) is yellow.
const Bitmap& Dest() {
    // Made at the first call, so no bitmap is built during static initialisation. The object is
    // shared by the cases, which is why it is returned const and copied before anything is drawn
    // on it.
    static Bitmap d = Make2x2(0x000000, 0xFFFFFF, 0x0000FF, 0x808080);
    return d;
}
const Bitmap& Source() {
    static Bitmap s = Make2x2(0xFFFFFF, 0x00FF00, 0x000000, 0x0F0F0F);
    return s;
}

// Each list is the result of destination, source and yellow pattern 0x00FFFF, pixel by pixel. For
// the fourth pixel, destination 0x808080 and source 0x0F0F0F: SrcInvert gives their XOR 0x8F8F8F,
// NotSrcErase inverts their OR to 0x707070, MergeCopy gives source AND pattern 0x000F0F, and
// PatInvert gives destination XOR pattern 0x807F7F.
const std::vector<RopCase> RopCases = {
    {"SrcCopy", cmSrcCopy, {0xFFFFFF, 0x00FF00, 0x000000, 0x0F0F0F}},
    {"SrcAnd", cmSrcAnd, {0x000000, 0x00FF00, 0x000000, 0x000000}},
    {"SrcInvert", cmSrcInvert, {0xFFFFFF, 0xFF00FF, 0x0000FF, 0x8F8F8F}},
    {"AndNotSource", cmDSna, {0x000000, 0xFF00FF, 0x0000FF, 0x808080}},
    {"SrcPaint", cmSrcPaint, {0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x8F8F8F}},
    {"NotSrcCopy", cmNotSrcCopy, {0x000000, 0xFF00FF, 0xFFFFFF, 0xF0F0F0}},
    {"SrcErase", cmSrcErase, {0xFFFFFF, 0x000000, 0x000000, 0x0F0F0F}},
    {"NotSrcErase", cmNotSrcErase, {0x000000, 0x000000, 0xFFFF00, 0x707070}},
    {"MergePaint", cmMergePaint, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xF0F0F0}},
    {"MergeCopy", cmMergeCopy, {0x00FFFF, 0x00FF00, 0x000000, 0x000F0F}},
    {"PatInvert", cmPatInvert, {0x00FFFF, 0xFF0000, 0x00FF00, 0x807F7F}},
    {"Blackness", cmBlackness, {0, 0, 0, 0}},
};

void PrintTo(const RopCase& c, std::ostream* os) { *os << c.Name; }

class RasterOps : public testing::TestWithParam<RopCase> {};

} // namespace

TEST_P(RasterOps, OnABitmapGiveExactPixels) {
    Bitmap d = Dest();
    d.Canvas().CopyMode = GetParam().Mode;
    d.Canvas().Brush.Color = clYellow;
    d.Canvas().Draw(0, 0, Source());
    EXPECT_EQ(PixelsOf(d), GetParam().Expected);
}

// Widget painting goes through Qt's own raster ops (a pixmap is not a readable image).
TEST_P(RasterOps, OnAPainterGiveTheSamePixels) {
    QPixmap pm(2, 2);
    {
        QPainter p(&pm);
        p.drawImage(0, 0, Dest().Image());
        Canvas c(p);
        // Without an image to read back, the canvas cannot compute the pixels itself, so this
        // makes sure that the painter route is the one under test.
        ASSERT_EQ(c.SourceImage(), nullptr);
        c.CopyMode = GetParam().Mode;
        c.Brush.Color = clYellow;
        c.Draw(0, 0, Source());
    }
    // The painter's block has ended, so the drawing is complete before the pixmap is turned into
    // an image.
    Bitmap got;
    got.SetImage(pm.toImage());
    EXPECT_EQ(PixelsOf(got), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, RasterOps, testing::ValuesIn(RopCases),
                         [](const testing::TestParamInfo<RopCase>& i) { return std::string(i.param.Name); });

// How puzzle pieces are put on the screen: AND the mask, XOR the image.
TEST(Canvas, MaskAndImageComposeAShapedPiece) {
    Bitmap board = Make2x2(0x111111, 0x222222, 0x333333, 0x444444);
    Bitmap mask = Make2x2(clBlack, clWhite, clWhite, clBlack);    // black inside
    Bitmap image = Make2x2(0xABCDEF, clBlack, clBlack, 0x123456); // black outside
    Canvas& c = board.Canvas();
    // The mask must come first. Inside, 0x111111 AND black is 0, and 0 XOR 0xABCDEF is the piece's
    // pixel. Outside, 0x222222 AND white stays, and XOR with black changes nothing. In the other
    // order the mask would wipe out the piece.
    c.CopyMode = cmSrcAnd;
    c.Draw(0, 0, mask);
    c.CopyMode = cmSrcInvert;
    c.Draw(0, 0, image);
    EXPECT_EQ(PixelsOf(board), (std::vector<TColor>{0xABCDEF, 0x222222, 0x333333, 0x123456}));
    // and the image is made black outside with "AND NOT source" of the mask
    Bitmap photo = Make2x2(0xABCDEF, 0x999999, 0x888888, 0x123456);
    // Destination AND NOT source: 0x999999 under white becomes 0, while 0xABCDEF under black is
    // kept.
    photo.Canvas().CopyMode = cmDSna;
    photo.Canvas().StretchDraw({0, 0, 2, 2}, mask);
    EXPECT_EQ(PixelsOf(photo), PixelsOf(image));
}

TEST(Canvas, AlternateFillLeavesTheMiddleOfAStarEmpty) {
    // The corners are joined by skipping one each time, so the edges cross and run twice round the
    // middle. An even count leaves it empty in alternate mode; winding mode fills it because the
    // count is not zero. The arms are enclosed once and filled either way.
    const std::vector<Point> star = {{50, 2}, {79, 92}, {3, 36}, {97, 36}, {21, 92}};
    for (TPolyFillMode mode : {fmAlternate, fmWinding}) {
        Bitmap b(100, 100);
        Canvas& c = b.Canvas();
        c.Brush.Color = clBlack;
        c.PolyFillMode = mode;
        c.Polygon(star);
        EXPECT_EQ(b.Pixel(50, 55), mode == fmAlternate ? clWhite : clBlack) << "centre";
        EXPECT_EQ(b.Pixel(50, 20), clBlack) << "top arm";
        EXPECT_EQ(b.Pixel(15, 38), clBlack) << "left arm";
        EXPECT_EQ(b.Pixel(5, 90), clWhite) << "outside";
        EXPECT_EQ(b.Pixel(50, 2), clBlack) << "outline at a vertex";
    }
}

TEST(Canvas, StretchDropModeRepeatsAndDropsWholePixels) {
    const Bitmap src = Make2x2(0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF);
    Bitmap big(4, 4);
    big.Canvas().StretchDraw({0, 0, 4, 4}, src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(big.Pixel(x, y), src.Pixel(x / 2, y / 2)) << x << "," << y;

    Bitmap row(4, 1);
    // The values 0x10, 0x20, 0x30 and 0x40 would average to 0x18 and 0x38, so any smoothing would
    // be noticed.
    for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, 0x10 * (x + 1));
    Bitmap half(2, 1);
    half.Canvas().StretchDraw({0, 0, 2, 1}, row);
    EXPECT_EQ(half.Pixel(0, 0), 0x10); // columns 1 and 3 dropped, nothing mixed
    EXPECT_EQ(half.Pixel(1, 0), 0x30);
}

TEST(Canvas, LinesLeaveTheEndPointAndXorUndoesItself) {
    Bitmap b(6, 3);
    Canvas& c = b.Canvas();
    c.MoveTo(0, 1);
    // Pixels 0 to 4 are painted. The pen position still moves to 5, so a following line starts on
    // the pixel left out here.
    c.LineTo(5, 1);
    EXPECT_EQ(b.Pixel(0, 1), clBlack);
    EXPECT_EQ(b.Pixel(4, 1), clBlack);
    EXPECT_EQ(b.Pixel(5, 1), clWhite);
    EXPECT_EQ(c.PenPos(), (Point{5, 1}));
    c.Pen.Mode = pmXor;
    c.Pen.Color = 0x00FFFF;
    c.MoveTo(0, 0);
    // The end point 6 lies just outside the bitmap, so the whole row is covered. White 0xFFFFFF
    // XOR 0x00FFFF gives 0xFF0000, and the same line again restores white.
    c.LineTo(6, 0);
    EXPECT_EQ(b.Pixel(2, 0), 0xFF0000);
    c.MoveTo(0, 0);
    c.LineTo(6, 0);
    EXPECT_EQ(b.Pixel(2, 0), clWhite);
}

// Every pen mode gives the same pixels on a widget's painter as on a bitmap.
TEST(Canvas, PenModesOnAPainterMatchTheBitmap) {
    const TColor dest = 0x963C0F, pen = 0x55FF00;
    // Steps through the enum by number, which relies on its values running without gaps from
    // pmBlack to pmNotXor.
    for (int m = pmBlack; m <= pmNotXor; ++m) {
        const auto mode = TPenMode(m);
        Bitmap b(6, 1);
        b.SetPixel(2, 0, dest);
        b.Canvas().Pen.Color = pen;
        b.Canvas().Pen.Mode = mode;
        b.Canvas().MoveTo(0, 0);
        b.Canvas().LineTo(5, 0);
        // The inverting modes also set bits above the 24 colour bits, so the result is masked
        // before the comparison.
        const TColor want = TColor(ApplyRop2(mode, uint32_t(pen), uint32_t(dest)) & 0xFFFFFF);
        EXPECT_EQ(b.Pixel(2, 0), want) << "bitmap, mode " << m;

        QPixmap pm(6, 1);
        // The whole pixmap gets the destination colour, whereas the bitmap has it in pixel 2
        // alone; pixel 2 is the one compared on both.
        pm.fill(QColor::fromRgb(ToQRgb(dest)));
        {
            QPainter p(&pm);
            Canvas c(p);
            c.Pen.Color = pen;
            c.Pen.Mode = mode;
            c.MoveTo(0, 0);
            c.LineTo(5, 0);
        }
        Bitmap got;
        got.SetImage(pm.toImage());
        EXPECT_EQ(got.Pixel(2, 0), want) << "painter, mode " << m;
    }
}

TEST(Canvas, RectangleOutlineInsideTheBoundsBrushInside) {
    Bitmap b(7, 6);
    Canvas& c = b.Canvas();
    c.Brush.Color = clRed;
    c.Rectangle(1, 1, 6, 5); // pixels 1..5 x 1..4
    EXPECT_EQ(b.Pixel(1, 1), clBlack);
    EXPECT_EQ(b.Pixel(5, 4), clBlack);
    EXPECT_EQ(b.Pixel(6, 4), clWhite);
    EXPECT_EQ(b.Pixel(5, 5), clWhite);
    EXPECT_EQ(b.Pixel(3, 2), clRed);
    c.Brush.Color = clBlue;
    // Right and bottom are exclusive, so pixels 0 and 1 are covered: the outline corner at (1, 1)
    // turns blue, and (2, 2) keeps its red.
    c.FillRect({0, 0, 2, 2});
    EXPECT_EQ(b.Pixel(1, 1), clBlue);
    EXPECT_EQ(b.Pixel(2, 2), clRed);
    c.Brush.Color = clLime;
    // The frame is drawn with the brush, not the pen, and leaves the inside untouched.
    c.FrameRect({0, 0, 7, 6});
    EXPECT_EQ(b.Pixel(6, 5), clLime);
    EXPECT_EQ(b.Pixel(3, 2), clRed);
}

TEST(Canvas, EllipseFillsItsMiddleNotItsCorners) {
    Bitmap b(20, 10);
    Canvas& c = b.Canvas();
    c.Brush.Color = clRed;
    c.Ellipse(0, 0, 20, 10);
    EXPECT_EQ(b.Pixel(10, 5), clRed);
    EXPECT_EQ(b.Pixel(0, 0), clWhite);
    EXPECT_EQ(b.Pixel(19, 9), clWhite);
    EXPECT_EQ(b.Pixel(10, 0), clBlack); // outline
}

TEST(Canvas, WindowOriginShiftsEveryOperation) {
    Bitmap b(4, 4);
    Canvas& c = b.Canvas();
    c.SetWindowOrg(100, 200);
    // The origin is subtracted: (101, 202) - (100, 200) is pixel (1, 2).
    c.SetPixel(101, 202, clRed);
    EXPECT_EQ(b.Pixel(1, 2), clRed);
    EXPECT_EQ(c.Pixel(101, 202), clRed);
    // The bounds are reported in logical coordinates too, so callers can compare them with what
    // they draw.
    EXPECT_EQ(c.ClipRect(), (Rect{100, 200, 104, 204}));
    const Bitmap dot = Make2x2(clBlue, clBlue, clBlue, clBlue);
    c.Draw(102, 200, dot);
    EXPECT_EQ(b.Pixel(2, 0), clBlue);
    EXPECT_EQ(b.Pixel(1, 0), clWhite);
    // copying from a canvas reads its own logical coordinates
    Bitmap dst(2, 2);
    // The source rectangle maps to pixels (1, 2) to (3, 4) of b, while the destination has its own
    // origin at zero. The red pixel therefore lands at (0, 0).
    dst.Canvas().CopyRect({0, 0, 2, 2}, c, {101, 202, 103, 204});
    EXPECT_EQ(dst.Pixel(0, 0), clRed);
    EXPECT_EQ(dst.Pixel(1, 0), clWhite);
}

TEST(Canvas, TextExtentIsTheMappedFontsMetrics) {
    Bitmap b(200, 40);
    Canvas& c = b.Canvas();
    c.Font.Name = "MS Sans Serif";
    c.Font.Height = 16;
    // The expected sizes come straight from Qt with the face that "MS Sans Serif" is mapped to.
    // They follow the installed font, so no fixed widths are written down.
    QFont f("Liberation Sans");
    f.setPixelSize(16);
    QFontMetrics fm(f);
    EXPECT_EQ(c.TextWidth("Hello world"), fm.horizontalAdvance("Hello world"));
    EXPECT_EQ(c.TextHeight("H"), fm.height());
    c.Font.Color = clBlue;
    // With a clear brush the text background is not filled, so what differs from white is glyph
    // ink.
    c.Brush.Style = bsClear;
    c.TextOut(5, 5, "Hello");
    int blue = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const TColor p = b.Pixel(x, y);
            if (p == clWhite) continue;
            // Smoothed edge pixels are neither white nor pure blue, so any colour but white counts
            // as ink here, and blue is counted separately.
            if (x < 5 || y < 5 || x > 5 + c.TextWidth("Hello") || y > 5 + c.TextHeight("Hello")) ++outside;
            if (p == clBlue) ++blue;
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(outside, 0);
}

TEST(Canvas, FontNamesMapToInstalledFaces) {
    // The lower-case "arial" makes sure that the lookup ignores case.
    const std::pair<const char*, const char*> cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"}, {"System", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"arial", "Liberation Sans"}};
    for (auto [from, to] : cases) EXPECT_EQ(MapFontName(from), to) << from;
}

TEST(Canvas, AnsiTextIsShownAsItsCharacters) {
    // byte 133 is the ellipsis in the records' code page; the same text in UTF-8 measures the same
    Canvas c;
    // A lone byte 85 is not valid UTF-8, so it must be read as a Windows-1252 character. The
    // canvas has no target, so measuring must work without one.
    EXPECT_EQ(c.TextWidth(std::string("Wait\x85")), c.TextWidth("Wait\xE2\x80\xA6"));
}

TEST(Canvas, DrawingSampleLooksRight) {
    Bitmap b(160, 110);
    Canvas& c = b.Canvas();
    c.Brush.Color = 0xC0C0C0;
    c.FillRect({0, 0, 160, 110});
    c.Brush.Color = 0x00FFFF;
    c.Polygon({{40, 2}, {63, 72}, {3, 28}, {77, 28}, {17, 72}});
    c.Brush.Color = 0xFF8000;
    c.Pen.Width = 3;
    c.Ellipse(90, 5, 150, 55);
    c.Pen.Width = 1;
    c.Brush.Color = clWhite;
    c.Rectangle(90, 62, 150, 80);
    c.Font.Height = 13;
    c.TextOut(94, 64, "Zelta 1.0");
    c.Font.Name = "Times New Roman";
    c.Font.Bold = true;
    c.Font.Height = 16;
    c.Brush.Style = bsClear;
    c.TextOut(6, 84, "Upright \xE2\x80\xA6 text");
    // The sample is for looking at; the test itself checks just that it can be saved. The folder
    // can be chosen through the environment and is created if needed.
    const QString dir = qEnvironmentVariable("ZELTA_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    ASSERT_TRUE(b.Image().scaled(480, 330).save(dir + "/tkgfx_canvas.png"));
}

// A paint event's painter may be moved (a child's origin); the canvas follows it.
TEST(Canvas, PainterTransformIsHonoured) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.translate(5, 5);
        Canvas c(p);
        c.SetPixel(0, 0, clRed);
        c.Draw(2, 2, Make2x2(clBlue, clBlue, clBlue, clBlue));
    }
    // Qt's pixels are 0xRRGGBB, so clRed, 0x0000FF in the toolkit, reads as 0xFF0000. The mask
    // drops the alpha byte.
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(7, 7) & 0xFFFFFF, 0x0000FFu);
}
