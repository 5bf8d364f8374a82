// The drawing helpers on real bitmaps.
#include <gtest/gtest.h>

#include "puzzle/Video.h"

namespace {

tk::Bitmap Filled(int w, int h, tk::TColor c) {
    tk::Bitmap b(w, h);
    b.Canvas().Brush = {c, tk::bsSolid};
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

} // namespace

TEST(GBMCanvas, DrawsInTargetCoordinatesAndCopiesBack) {
    tk::Bitmap target = Filled(100, 80, 0x112233);
    {
        GBMCanvas off(target.Canvas(), BoundsRect(20, 10, 30, 40), 0x445566);
        EXPECT_EQ(off.Width(), 30);
        EXPECT_EQ(off.Height(), 40);
        off.Canvas().SetPixel(25, 15, tk::clWhite); // target coordinates
        EXPECT_EQ(off.Pixel(5, 5), tk::clWhite);
        EXPECT_EQ(target.Pixel(25, 15), 0x112233); // nothing on the target yet
        EXPECT_EQ(off.SetOffset(7, 0), (TPoint16{0, 0}));
        EXPECT_EQ(off.GetOffset(), (TPoint16{7, 0}));
        off.Canvas().SetPixel(30, 20, 0x0000FF); // at 30 - 7 = 23 of the target
    }
    EXPECT_EQ(target.Pixel(25, 15), tk::clWhite);
    EXPECT_EQ(target.Pixel(23, 20), 0x0000FF);
    EXPECT_EQ(target.Pixel(20, 10), 0x445566);
    EXPECT_EQ(target.Pixel(49, 49), 0x445566);
    EXPECT_EQ(target.Pixel(50, 49), 0x112233); // right edge exclusive
    EXPECT_EQ(target.Pixel(19, 10), 0x112233);
}

TEST(GBMCanvas, WithoutFillStartsFromTheTargetsPixels) {
    tk::Bitmap target = Filled(60, 60, 0x00FF00);
    target.SetPixel(12, 13, 0xABCDEF);
    {
        GBMCanvas off(target.Canvas(), BoundsRect(10, 10, 20, 20));
        EXPECT_EQ(off.Pixel(2, 3), 0xABCDEF);
        EXPECT_EQ(off.Canvas().Pixel(12, 13), 0xABCDEF);
        off.Canvas().SetPixel(11, 11, 0);
    }
    EXPECT_EQ(target.Pixel(12, 13), 0xABCDEF);
    EXPECT_EQ(target.Pixel(11, 11), 0);
    {
        GBMCanvas whole(target.Canvas()); // no area: the whole clip rectangle
        EXPECT_EQ(whole.Width(), 60);
        EXPECT_EQ(whole.Pixel(11, 11), 0);
    }
}

TEST(Video, BitmapCopies) {
    tk::Bitmap src = Filled(40, 30, 0x101010);
    src.SetPixel(5, 6, 0x0000FF);
    src.SetPixelFormat(tk::pf8bit);
    src.SetPalette(tk::CommonPalette());
    PBitmap part = BitmapFromBitmap(src, 4, 5, 10, 10);
    EXPECT_EQ(part->Width(), 10);
    EXPECT_EQ(part->Pixel(1, 1), 0x0000FF);
    EXPECT_EQ(part->Palette(), src.Palette());
    PBitmap over = BitmapFromBitmap(src, 35, -5, 10, 10); // partly outside: black there
    EXPECT_EQ(over->Pixel(0, 5), 0x101010);
    EXPECT_EQ(over->Pixel(9, 5), 0);
    EXPECT_EQ(over->Pixel(0, 0), 0);

    PBitmap big = StretchedBitmap(src, 80, 60);
    EXPECT_EQ(big->Width(), 80);
    EXPECT_EQ(big->Height(), 60);
    EXPECT_EQ(big->Pixel(10, 12), 0x0000FF);
    EXPECT_EQ(big->Pixel(11, 13), 0x0000FF);
    EXPECT_EQ(big->Palette(), src.Palette());

    PBitmap fromCanvas = BitmapFromCanvas(src.Canvas(), 5, 6, 3, 3);
    EXPECT_EQ(fromCanvas->Pixel(0, 0), 0x0000FF);

    tk::Bitmap dst = Filled(5, 5, 0xFFFFFF);
    CopyPixel(src, dst, 5, 6, 4, 4);
    EXPECT_EQ(dst.Pixel(4, 4), 0x0000FF);
    EXPECT_EQ(dst.Pixel(3, 4), 0xFFFFFF);
}

TEST(Video, BevelFrames) {
    // Raised, two deep, grey face: light silver top-left, black bottom-right.
    tk::Bitmap b = Filled(20, 10, 0x123456);
    BevelFrame(b.Canvas(), 0, 0, 20, 10, 2, bfFill, 0x808080);
    EXPECT_EQ(b.Pixel(0, 0), 0xC0C0C0);
    EXPECT_EQ(b.Pixel(1, 5), 0xC0C0C0);
    EXPECT_EQ(b.Pixel(19, 0), 0xC0C0C0); // the light pass starts there
    EXPECT_EQ(b.Pixel(19, 9), 0x000000);
    EXPECT_EQ(b.Pixel(0, 9), 0xC0C0C0);  // the left edge's bottom end
    EXPECT_EQ(b.Pixel(10, 8), 0x000000);
    EXPECT_EQ(b.Pixel(5, 5), 0x808080); // filled inside
    EXPECT_EQ(b.Canvas().Pen.Color, tk::clBlack); // pen restored

    // Sunken by one with the button face: black top and left, white bottom and right.
    tk::Bitmap s = Filled(10, 10, 0x123456);
    BevelFrame(s.Canvas(), 0, 0, 10, 10, -1, bfNoFill, tk::clBtnFace);
    EXPECT_EQ(s.Pixel(5, 0), 0x000000);
    EXPECT_EQ(s.Pixel(0, 5), 0x000000);
    EXPECT_EQ(s.Pixel(5, 9), 0xFFFFFF);
    EXPECT_EQ(s.Pixel(9, 5), 0xFFFFFF);
    EXPECT_EQ(s.Pixel(5, 5), 0x123456); // not filled

    // Depth 0 draws no frame but still fills.
    tk::Bitmap z = Filled(6, 6, 0x123456);
    BevelFrame(z.Canvas(), 1, 1, 4, 4, 0, bfFill, 0x00FF00);
    EXPECT_EQ(z.Pixel(1, 1), 0x00FF00);
    EXPECT_EQ(z.Pixel(4, 4), 0x00FF00);
    EXPECT_EQ(z.Pixel(0, 0), 0x123456);
    EXPECT_EQ(z.Pixel(5, 5), 0x123456);
}

TEST(Video, LinesAndFills) {
    tk::Bitmap b = Filled(10, 10, 0xFFFFFF);
    DrawLine(b.Canvas(), 1, 1, 5, 1);
    EXPECT_EQ(b.Pixel(1, 1), 0);
    EXPECT_EQ(b.Pixel(4, 1), 0);
    EXPECT_EQ(b.Pixel(5, 1), 0xFFFFFF); // the end point is left out
    FillArea(b.Canvas(), 2, 3, 4, 5, {0x0000FF, tk::bsSolid});
    EXPECT_EQ(b.Pixel(3, 4), 0x0000FF);
    EXPECT_EQ(b.Pixel(4, 4), 0xFFFFFF);
    EXPECT_EQ(b.Canvas().Brush.Color, tk::clWhite); // brush restored
}
