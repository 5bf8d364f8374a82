/*
 * Exercises the toolkit's bitmap: its BMP reader and writer, its palettes, its memory accounting
 * and its copy and move behaviour. Most BMP tests go in a circle: set pixels or build file bytes
 * by hand, load them into a fresh bitmap and compare pixels, format and palette. Colours are
 * written as 0xBBGGRR, so 0x0000FF is red, while palette entries in a file are stored as B, G, R,
 * 0. The live byte count and the resource budget are shared by the whole process, so tests that
 * use them measure against a starting value, and the budget is set to 0 afterwards.
 */
#include "toolkit/core/Errors.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

using namespace tk;

namespace {

// Only builds the path and creates nothing, which the test with a missing file relies on.
std::string TempFile(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }

// Binary mode keeps the bytes as given; text mode may translate line ends on some platforms.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

struct DepthCase {
    const char* Name;
    TPixelFormat Format;
    std::vector<uint32_t> Palette; // empty: direct colours
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DepthCase. Failures then show the name and not a dump of the struct's bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.Name; }

class BmpRoundTrip : public testing::TestWithParam<DepthCase> {};

} // namespace

TEST_P(BmpRoundTrip, KeepsPixelsFormatAndPalette) {
    const DepthCase& c = GetParam();
    QTemporaryDir dir;
    // 7 x 3 so that every row needs padding to four bytes.
    Bitmap b(7, 3, c.Format);
    if (!c.Palette.empty()) b.SetPalette(c.Palette);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const int k = x + 7 * y;
            // Direct colours differ in all three channels, so swapped channels would show. For k =
            // 0 the colour is 0x010203; for k = 20 the sum is 0x152A3F + 0x1400000 = 0x1552A3F,
            // which the mask cuts to 0x552A3F. With a palette the entries are used in turn, so
            // each pixel has an exact match and must survive unchanged.
            const TColor col = c.Palette.empty() ? TColor(0x010203 * (k + 1) + (k << 20)) & 0xFFFFFF
                                                 : TColor(c.Palette[size_t(k) % c.Palette.size()]);
            b.SetPixel(x, y, col);
        }
    const std::string path = TempFile(dir, "round.bmp");
    b.SaveToFile(path);

    // Loading into a fresh bitmap makes sure that size, format and palette come from the file and
    // not from the object that wrote it.
    Bitmap l;
    l.LoadFromFile(path);
    ASSERT_EQ(l.Width(), 7);
    ASSERT_EQ(l.Height(), 3);
    EXPECT_EQ(l.PixelFormat(), c.Format);
    EXPECT_EQ(l.Palette(), c.Palette);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(l.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

// The generator's names become part of the test names, so they have to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpRoundTrip,
    testing::Values(DepthCase{"one", pf1bit, {0x000000, 0x3366FF}},
                    DepthCase{"four", pf4bit, {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                               0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                               0xFFFF00, 0xFFFFFF}},
                    DepthCase{"eight", pf8bit, CommonPalette()},
                    DepthCase{"twentyfour", pf24bit, {}}),
    [](const testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.Name); });

// Without a palette of their own the small depths get the standard colours:
// black and white for 1 bit, the sixteen basic colours for 4 bits.
TEST(Bmp, SmallDepthsWithoutAPaletteKeepBlackAndWhite) {
    for (TPixelFormat f : {pf1bit, pf4bit}) {
        Bitmap b(2, 1, f);
        b.SetPixel(0, 0, clBlack);
        b.SetPixel(1, 0, clWhite);
        Bitmap l;
        // The round trip stays in memory; the name passed here is what an error would report as
        // its file.
        l.LoadFromBytes(b.SaveToBytes(), "mem.bmp");
        EXPECT_EQ(l.Pixel(0, 0), clBlack) << f;
        EXPECT_EQ(l.Pixel(1, 0), clWhite) << f;
    }
    EXPECT_EQ(Bitmap(1, 1, pf1bit).Palette(), (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
    const auto four = Bitmap(1, 1, pf4bit).Palette();
    ASSERT_EQ(four.size(), 16u);
    // Light grey stands at 7, before the darker grey at 8, and the bright colours follow from 9. A
    // file's pixels are indexes, so another order would change the colours.
    EXPECT_EQ(four[7], 0xC0C0C0u);
    EXPECT_EQ(four[9], uint32_t(clRed));
    EXPECT_EQ(four[15], 0xFFFFFFu);
}

// A file written by hand (not by us): 4-bit, 3 x 2, bottom-up rows, 3 palette entries.
TEST(Bmp, ReadsAHandWrittenFourBitFile) {
    // The pixel offset is 14 + 40 + 12 = 66: file header, info header and three palette entries.
    // The file size and image size fields are left at zero, so the reader must manage without
    // them. The 3 near the end is the number of palette entries.
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 12, 0, 0, 0,
                              40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    // palette: B, G, R, 0
    for (uint8_t v : {0x00, 0x00, 0xFF, 0x00, /*red*/ 0x00, 0xFF, 0x00, 0x00, /*green*/ 0xFF, 0x00, 0x00, 0x00 /*blue*/})
        b.push_back(v);
    // bottom row first: indexes 2 1 0, then the top row 0 1 2; each row padded to 4 bytes.
    for (uint8_t v : {0x21, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00, 0x00}) b.push_back(v);
    QTemporaryDir dir;
    const std::string path = TempFile(dir, "hand.bmp");
    WriteBytes(path, b);
    Bitmap l;
    l.LoadFromFile(path);
    ASSERT_EQ(l.Width(), 3);
    ASSERT_EQ(l.Height(), 2);
    EXPECT_EQ(l.PixelFormat(), pf4bit);
    // The three entries, then black up to the sixteen a 4-bit picture indexes.
    std::vector<uint32_t> pal(16, 0x000000);
    // The entries turn from the file's B, G, R order into 0xBBGGRR: the bytes 00 00 FF become
    // 0x0000FF, red.
    pal[0] = 0x0000FF, pal[1] = 0x00FF00, pal[2] = 0xFF0000;
    EXPECT_EQ(l.Palette(), pal);
    EXPECT_EQ(l.Pixel(0, 0), 0x0000FF);
    EXPECT_EQ(l.Pixel(1, 0), 0x00FF00);
    EXPECT_EQ(l.Pixel(2, 0), 0xFF0000);
    // The first stored row is the bottom one. Its byte 0x21 holds the left pixel in the high half,
    // so x = 0 has index 2, blue, and x = 2 takes index 0, red, from the next byte.
    EXPECT_EQ(l.Pixel(0, 1), 0xFF0000);
    EXPECT_EQ(l.Pixel(2, 1), 0x0000FF);
}

namespace {

// A bitmap file with a 40-byte header and nothing after the palette but the rows.
struct BmpHead {
    // A negative H marks rows stored from the top down, as the BMP format defines it.
    int32_t W, H;
    uint16_t Bits;
    // Written as it stands and not derived from the palette passed to MakeBmp, so a case can claim
    // more entries than the file holds.
    uint32_t ClrUsed = 0;
    // Changes just the size field; the header written is 40 bytes long whatever this says.
    uint32_t HeaderSize = 40;
};
// Lays out file header, info header, palette and pixels in that order and checks nothing, so a
// case can pass contradictory values. The pixel rows must already be padded by the caller, for
// which Stride gives the length.
std::vector<uint8_t> MakeBmp(const BmpHead& h, const std::vector<uint32_t>& pal, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> b = {'B', 'M'};
    // Shifting the low byte out first gives the little-endian order of the format whatever the
    // host's byte order is.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    // With two palette entries the pixels start at 14 + 40 + 8 = 62.
    const uint32_t off = uint32_t(14 + 40 + 4 * pal.size());
    put32(uint32_t(off + pixels.size()));
    put32(0);
    put32(off);
    put32(h.HeaderSize);
    put32(uint32_t(h.W));
    // The cast keeps the two's complement pattern, so a height of -16385 is stored as 0xFFFFBFFF.
    put32(uint32_t(h.H));
    put16(1);
    put16(h.Bits);
    put32(0);
    put32(uint32_t(pixels.size()));
    put32(3780);
    put32(3780);
    put32(h.ClrUsed);
    put32(0);
    for (uint32_t e : pal) put32(((e & 0xFF) << 16) | (e & 0xFF00) | ((e >> 16) & 0xFF)); // B, G, R, 0
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Rounds a row up to whole groups of 32 bits: 3 pixels at 8 bits give (24 + 31) / 32 = 1 group, 4
// bytes. The arithmetic is in size_t, so wide pictures do not overflow an int.
size_t Stride(int w, int bits) { return ((size_t(w) * size_t(bits) + 31) / 32) * 4; }

} // namespace

// Headers no picture of ours has: each is refused with a reason, the bitmap left
// as it was; the sizes at the limit still load.
TEST(Bmp, AbsurdHeadersAreRefused) {
    const std::vector<uint32_t> two = {0x0000FF, 0x00FF00};
    // Some cases sit right at an edge. The header size 0xFFFFFFF2 plus the 14 bytes before it is
    // exactly 2^32, which a 32-bit sum would wrap to 0 and accept. A header size of 41 needs 55
    // bytes where the file has 54. The cut palette claims 200 entries, 800 bytes, and holds 8.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason; // null: loads
    } cases[] = {
        {"16384 wide", MakeBmp({16384, 1, 24}, {}, std::vector<uint8_t>(Stride(16384, 24))), nullptr},
        {"16385 wide", MakeBmp({16385, 1, 24}, {}, std::vector<uint8_t>(Stride(16385, 24))), "picture too large"},
        {"16385 high, top-down", MakeBmp({1, -16385, 1}, {}, std::vector<uint8_t>(Stride(1, 1) * 16385)),
         "picture too large"},
        {"32767 x 32767", MakeBmp({32767, 32767, 1}, {}, std::vector<uint8_t>(4096)), "picture too large"},
        {"header past the end", MakeBmp({1, 1, 8, 2, 0xFFFFFFF2u}, two, std::vector<uint8_t>(4)),
         "file is truncated"},
        {"header one byte too long", MakeBmp({1, 1, 24, 0, 41}, {}, {}), "file is truncated"},
        {"1 bit, 3 colours", MakeBmp({1, 1, 1, 3}, {0, 0xFFFFFF, 0xFF}, std::vector<uint8_t>(4)), "bad palette size"},
        {"4 bits, 17 colours", MakeBmp({1, 1, 4, 17}, std::vector<uint32_t>(17), std::vector<uint8_t>(4)),
         "bad palette size"},
        {"8 bits, 257 colours", MakeBmp({1, 1, 8, 257}, std::vector<uint32_t>(257), std::vector<uint8_t>(4)),
         "bad palette size"},
        {"8 bits, 256 colours", MakeBmp({1, 1, 8, 256}, std::vector<uint32_t>(256), std::vector<uint8_t>(4)),
         nullptr},
        {"palette cut short", MakeBmp({1, 1, 8, 200}, two, {}), "file is truncated"},
    };
    for (auto& c : cases) {
        // A new 2 x 2 bitmap for each case; none of the refused files is 2 wide, so a width of 2
        // after the error shows that the old picture is still there.
        Bitmap b(2, 2, pf24bit);
        try {
            b.LoadFromBytes(c.bytes, "odd.bmp");
            EXPECT_EQ(c.reason, nullptr) << c.name << ": loaded";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.File, "odd.bmp") << c.name;
            // The placeholder equals no real reason, so a case that should load but throws is
            // reported, and no string is built from a null pointer.
            EXPECT_EQ(e.Reason, c.reason ? c.reason : "(loads)") << c.name;
            EXPECT_EQ(b.Width(), 2) << c.name;
        }
    }
}

// A picture the memory cannot hold is an error, not a write through nothing.
TEST(Bitmap, APictureTooBigForMemoryIsRefused) {
    Bitmap b(3, 2, pf24bit);
    b.SetPixel(1, 1, clRed);
    // A million squared is 10^12 pixels, past any 32-bit product as well as past memory. The
    // checks below require that the old size and pixels survive the exception.
    EXPECT_THROW(b.SetSize(1000000, 1000000), std::bad_alloc);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Pixel(1, 1), clRed);
}

// Pixels whose index is past a short palette show black, and stay black when the
// picture is saved and read again.
TEST(Bmp, AShortPaletteIsPaddedSoASavedPictureKeepsItsPixels) {
    // 3 x 1 at 8 bits: red, green, and index 7, which the two entries do not reach.
    const std::vector<uint8_t> bytes = MakeBmp({3, 1, 8, 2}, {0x0000FF, 0x00FF00}, {0, 1, 7, 0});
    Bitmap l;
    l.LoadFromBytes(bytes, "short.bmp");
    ASSERT_EQ(l.Palette().size(), 256u);
    const TColor expected[3] = {0x0000FF, 0x00FF00, 0x000000};
    Bitmap again;
    // Saving looks colours up in the palette. The padded black entries give the third pixel an
    // exact match; with red and green alone it would have come back as one of those.
    again.LoadFromBytes(l.SaveToBytes(), "again.bmp");
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(l.Pixel(x, 0), expected[x]) << x;
        EXPECT_EQ(again.Pixel(x, 0), expected[x]) << x;
    }
    EXPECT_EQ(again.Palette(), l.Palette());
}

TEST(Bmp, EightBitSaveMapsForeignColoursToTheNearestEntry) {
    QTemporaryDir dir;
    Bitmap b(2, 1, pf8bit); // common palette
    b.SetPixel(0, 0, 0x3234FE); // near red FF, green 33, blue 33
    b.SetPixel(1, 0, 0x000000);
    const std::string path = TempFile(dir, "near.bmp");
    b.SaveToFile(path);
    Bitmap l;
    l.LoadFromFile(path);
    // Each channel was off by one: blue 32 to 33, green 34 to 33, red FE to FF. The change is seen
    // after saving and loading.
    EXPECT_EQ(l.Pixel(0, 0), 0x3333FF);
    EXPECT_EQ(l.Pixel(1, 0), 0x000000);
}

TEST(Bmp, FailuresNameTheFile) {
    QTemporaryDir dir;
    const std::string missing = TempFile(dir, "missing.bmp");
    const std::string junk = TempFile(dir, "junk.bmp");
    const std::string cut = TempFile(dir, "cut.bmp");
    WriteBytes(junk, {'X', 'Y', 1, 2, 3});
    Bitmap big(40, 40, pf24bit);
    std::vector<uint8_t> bytes = big.SaveToBytes();
    // Forty rows of 40 x 3 = 120 bytes make 4800 pixel bytes, so half the file still has its whole
    // header but lacks rows.
    bytes.resize(bytes.size() / 2);
    WriteBytes(cut, bytes);
    // Three different failures, a file that cannot be opened, a wrong signature and missing data,
    // must arrive as the same exception type with the full path in it.
    for (const std::string& p : {missing, junk, cut}) {
        Bitmap l;
        try {
            l.LoadFromFile(p);
            ADD_FAILURE() << "no error for " << p;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.File, p);
        }
    }
    Bitmap b(2, 2);
    EXPECT_THROW(b.SaveToFile(TempFile(dir, "no/such/folder/x.bmp")), EInOutError);
}

TEST(CommonPalette, IsTheCubeThenWhite) {
    // An entry's index is 36 * red + 6 * green + blue, with levels from 0 to 5 in steps of 0x33.
    // The last cube entry is 5 * 36 + 5 * 6 + 5 = 215; the remaining 40 are filled with white.
    const auto& p = CommonPalette();
    ASSERT_EQ(p.size(), 256u);
    EXPECT_EQ(p[0], 0x000000u);
    EXPECT_EQ(p[1], 0x330000u);   // blue level 1
    EXPECT_EQ(p[5], 0xFF0000u);   // blue level 5
    EXPECT_EQ(p[6], 0x003300u);   // green level 1
    EXPECT_EQ(p[36], 0x000033u);  // red level 1
    EXPECT_EQ(p[43], 0x333333u);  // 36 + 6 + 1
    EXPECT_EQ(p[215], 0xFFFFFFu);
    for (size_t i = 216; i < 256; ++i) EXPECT_EQ(p[i], 0xFFFFFFu);
}

TEST(Resources, LiveBitmapsLowerTheFreePercentage) {
    // Bitmaps made elsewhere may still be alive, so the counts are compared with this start and
    // not with zero.
    const size_t before = LiveBitmapBytes();
    // Room for exactly two 100 x 100 pictures at four bytes a pixel, 80000 bytes, so the second
    // one brings the percentage to 0.
    SetResourceBudget(before + 100 * 100 * 4 * 2);
    const int start = FreeResourcesPercent();
    {
        Bitmap a(100, 100);
        const int one = FreeResourcesPercent();
        EXPECT_LT(one, start);
        Bitmap c(a); // copies count too
        EXPECT_EQ(FreeResourcesPercent(), 0);
        // Clear has to give the bytes back at once, not when the object is destroyed.
        c.Clear();
        EXPECT_EQ(FreeResourcesPercent(), one);
    }
    EXPECT_EQ(FreeResourcesPercent(), start);
    EXPECT_EQ(LiveBitmapBytes(), before);
    // The budget is shared, so the tiny one of this test must not stay in force for later tests.
    SetResourceBudget(0);
}

TEST(Bitmap, SetSizeKeepsWhatFitsAndAssignCopies) {
    Bitmap b(2, 2);
    b.SetPixel(1, 1, 0x123456);
    b.SetSize(3, 3);
    EXPECT_EQ(b.Pixel(1, 1), 0x123456);
    // Pixels added by growing are white.
    EXPECT_EQ(b.Pixel(2, 2), 0xFFFFFF);
    // Outside the picture the answer is -1, which no 24-bit colour can equal.
    EXPECT_EQ(b.Pixel(3, 0), -1);
    Bitmap c;
    EXPECT_TRUE(c.Empty());
    c.Assign(b);
    b.SetPixel(1, 1, 0);
    EXPECT_EQ(c.Pixel(1, 1), 0x123456); // a copy, not shared
}

TEST(Bitmap, MovingKeepsTheCountRightAndTheCanvasWithItsBitmap) {
    const size_t before = LiveBitmapBytes();
    Bitmap a(10, 10);
    // Set before the move to show that the brush stays behind: the fill further down would be red
    // if it had moved along.
    a.Canvas().Brush.Color = clRed;
    Bitmap b(std::move(a));
    EXPECT_TRUE(a.Empty());
    // Ten by ten pixels at four bytes are 400, counted once although two objects exist.
    EXPECT_EQ(LiveBitmapBytes(), before + 400);
    b.Canvas().FillRect({0, 0, 10, 10}); // b's own canvas draws on b
    EXPECT_EQ(b.Pixel(5, 5), clWhite) << "a fresh canvas has a white brush";
    // Move assignment into the object emptied above, so a moved-from bitmap must be usable again.
    a = std::move(b);
    EXPECT_EQ(a.Width(), 10);
    a.Clear();
    // The count is back at its start while both objects still live, so the emptied b holds no
    // bytes either.
    EXPECT_EQ(LiveBitmapBytes(), before);
}
