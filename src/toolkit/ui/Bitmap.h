#pragma once
// Off-screen pictures. The pixels live in a QImage of format RGB32 so that every
// raster operation is exact; the pixel format and palette of a loaded file are
// kept beside it, so an 8-bit picture is saved again with the same palette.
// Windows BMP files of 1, 4, 8 and 24 bits are read; 8 and 24 bits are written.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class Canvas;

// Colours are 0xBBGGRR (red in the low byte). Negative values are system colours.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
// System colours (negative): the index is the Windows system colour number + 1.
constexpr TColor clScrollBar = -1, clBackground = -2, clActiveCaption = -3, clInactiveCaption = -4,
                 clMenu = -5, clWindow = -6, clWindowFrame = -7, clMenuText = -8, clWindowText = -9,
                 clCaptionText = -10, clActiveBorder = -11, clInactiveBorder = -12, clAppWorkSpace = -13,
                 clHighlight = -14, clHighlightText = -15, clBtnFace = -16, clBtnShadow = -17,
                 clGrayText = -18, clBtnText = -19, clInactiveCaptionText = -20, clBtnHighlight = -21;

// The 0xBBGGRR value a colour stands for (system colours resolved; button face is silver).
uint32_t ColorToRGB(TColor c);
// QRgb (0xAARRGGBB) <-> 0xBBGGRR.
uint32_t ToQRgb(TColor c);
TColor FromQRgb(uint32_t qrgb);

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// The common palette: the 6x6x6 colour cube (entry i: blue level i mod 6, green
// (i div 6) mod 6, red i div 36; levels 00 33 66 99 CC FF) and 40 white entries.
// Entries are 0xBBGGRR.
const std::vector<uint32_t>& CommonPalette();

// Free resources: live bitmap bytes against a budget, as a percentage 0..100.
int FreeResourcesPercent();
void SetResourceBudget(size_t bytes); // 0 puts back the default
size_t ResourceBudget();
size_t LiveBitmapBytes();

class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height, TPixelFormat format = pf24bit);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    // Moving hands over the pixels; the moved-from bitmap is empty.
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap();

    int Width() const;
    int Height() const;
    // Keeps what fits of the old picture; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    bool Empty() const;

    TPixelFormat PixelFormat() const { return Format; }
    // Only changes how the picture is saved. A 1/4/8-bit format without a palette
    // that fits gets black and white, the sixteen standard colours, or the
    // common palette.
    void SetPixelFormat(TPixelFormat format);
    const std::vector<uint32_t>& Palette() const { return Pal; }
    void SetPalette(std::vector<uint32_t> palette);

    // Copy of pixels, format and palette (not the canvas settings).
    void Assign(const Bitmap& other);
    // Releases the picture: 0 x 0.
    void Clear();

    // Raise EInOutError naming the file.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    // From/to a BMP held in memory (file header included).
    void LoadFromBytes(const std::vector<uint8_t>& bytes, const std::string& nameForErrors);
    std::vector<uint8_t> SaveToBytes() const;

    // Out of range: Pixel returns -1, SetPixel does nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    tk::Canvas& Canvas();
    QImage& Image() { return Img; }
    const QImage& Image() const { return Img; }
    // Takes a Qt picture (converted to RGB32); format pf24bit, palette dropped.
    void SetImage(const QImage& image);

private:
    void Account();
    QImage Img;
    TPixelFormat Format = pf24bit;
    std::vector<uint32_t> Pal;
    std::unique_ptr<tk::Canvas> Cv;
    size_t Counted = 0;
};

} // namespace tk
