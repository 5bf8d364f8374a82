// The thumbnail sheet drawn from the photographs present.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "main/ImageCatalog.h"
#include "main/ImageSheet.h"
#include "toolkit/core/Errors.h"
#include "toolkit/ui/Bitmap.h"

namespace {
// The whole picture gets one flat colour, so a single sampled pixel tells which photograph landed
// in a cell, however far it was scaled down.
void WritePhoto(const TempProgramDir& dir, const std::string& name, tk::TColor color, int w = 780, int h = 520) {
    tk::Bitmap b(w, h, tk::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, color);
    b.SaveToFile(dir.Path(name));
}
} // namespace

TEST(ImageSheet, DrawsPresentPhotographsAndFramesEveryCell) {
    TempProgramDir dir;
    // One file name is in capitals and two are not, so photographs have to be found without regard
    // to case.
    WritePhoto(dir, "IMG01.BMP", 0x0000C0);
    WritePhoto(dir, "img02.bmp", 0xC00000);
    WritePhoto(dir, "img53.bmp", 0x00C000);
    WriteImageSheet(dir.Dir);
    ASSERT_TRUE(tk::FileExists(tk::FindCaseBlind(dir.Dir, "images.BMP")));
    tk::Bitmap sheet;
    sheet.LoadFromFile(tk::FindCaseBlind(dir.Dir, "images.BMP"));
    EXPECT_EQ(sheet.Width(), 780) << "the size of photograph 1";
    EXPECT_EQ(sheet.Height(), 520);
    // The middle of the thumbnail is clear of the frame and of edge pixels that scaling may blend.
    auto centre = [&](int n) {
        TRect t = SheetCellThumb(n);
        return sheet.Pixel((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    };
    EXPECT_EQ(centre(1), 0x0000C0);
    EXPECT_EQ(centre(2), 0xC00000);
    EXPECT_EQ(centre(53), 0x00C000);
    EXPECT_EQ(centre(3), tk::clSilver) << "a missing photograph leaves its cell silver";
    TRect f = SheetCellFrame(3);
    EXPECT_NE(sheet.Pixel(f.Left, f.Top), tk::clSilver) << "raised frame, also around a missing photograph";
    // Right and Bottom lie one past the last pixel of the frame, hence the - 1 for its lower right
    // corner.
    EXPECT_NE(sheet.Pixel(f.Right - 1, f.Bottom - 1), tk::clSilver);
    EXPECT_NE(sheet.Pixel(f.Left, f.Top), sheet.Pixel(f.Right - 1, f.Bottom - 1)) << "light and dark edges";
    EXPECT_EQ(sheet.Pixel(1, 1), tk::clSilver) << "between the cells";
    EXPECT_EQ(sheet.Pixel(700, 500), tk::clSilver) << "beyond the grid";
}

// The parameters are width, height and pixel format, the last as an int that the test casts back.
class SheetSizes : public ::testing::TestWithParam<std::tuple<int, int, int>> {};
TEST_P(SheetSizes, FromPhotographs) {
    auto [W, H, fmt] = GetParam();
    TempProgramDir dir;
    for (const char* name : {"img01.bmp", "img12.bmp"}) {
        tk::Bitmap b(W, H, static_cast<tk::TPixelFormat>(fmt));
        std::vector<uint32_t> pal(256, 0);
        pal[1] = 0x0000C0; // red
        pal[2] = 0xC00000; // blue
        b.SetPalette(pal);
        // Entries 1 and 2 of the palette are the two colours drawn below. Only the 8-bit bitmap
        // keeps it; for 24 bits it is emptied again.
        if (fmt != tk::pf8bit) b.SetPalette({});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.SetPixel(x, y, x < W / 2 ? 0x0000C0 : 0xC00000);
        b.SaveToFile(dir.Path(name));
    }
    WriteImageSheet(dir.Dir);
    tk::Bitmap sheet;
    sheet.LoadFromFile(tk::FindCaseBlind(dir.Dir, "images.BMP"));
    TRect t = SheetCellThumb(1);
    EXPECT_EQ(sheet.Pixel(t.Left + 2, t.Top + 2), 0x0000C0) << "left half of photograph 1";
    // Right - 3 mirrors Left + 2: both lie two pixels inside the thumbnail, away from its border.
    EXPECT_EQ(sheet.Pixel(t.Right - 3, t.Top + 2), 0xC00000) << "right half";
    t = SheetCellThumb(12);
    EXPECT_EQ(sheet.Pixel(t.Left + 2, t.Bottom - 3), 0x0000C0);
    TRect f = SheetCellFrame(2);
    EXPECT_NE(sheet.Pixel(f.Left, f.Top), tk::clSilver) << "frame of an empty cell in place";
    EXPECT_EQ(sheet.Pixel(f.Left + 10, f.Top + 10), tk::clSilver);
}
INSTANTIATE_TEST_SUITE_P(Sizes, SheetSizes,
                         ::testing::Values(std::make_tuple(1536, 1024, int(tk::pf8bit)),
                                           std::make_tuple(1536, 1024, int(tk::pf24bit)),
                                           std::make_tuple(780, 520, int(tk::pf8bit))));

TEST(ImageSheet, AtLeastTheGrid) {
    TempProgramDir dir;
    // At 300 by 200 photograph 1 is smaller than the cell grid, so the sheet takes 626 by 380
    // instead. At the photograph's own size the lower rows, cell 53 among them, would be cut off.
    WritePhoto(dir, "img01.bmp", 0x0000C0, 300, 200);
    tk::Bitmap sheet;
    DrawImageSheet(dir.Dir, sheet);
    EXPECT_EQ(sheet.Width(), 626);
    EXPECT_EQ(sheet.Height(), 380);
    TRect t = SheetCellThumb(53);
    EXPECT_EQ(sheet.Pixel(t.Left + 5, t.Top + 5), tk::clSilver) << "the last row is there";
}

// Photograph 1 gives the sheet its size, so its absence is an error, while another missing
// photograph just leaves a silver cell.
TEST(ImageSheet, MissingFirstPhotographIsAnInputError) {
    TempProgramDir dir;
    WritePhoto(dir, "img02.bmp", 0xC00000);
    EXPECT_THROW(WriteImageSheet(dir.Dir), tk::EInOutError);
}
