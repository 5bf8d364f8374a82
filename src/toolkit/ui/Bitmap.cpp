/*
 * Holds pictures as 32-bit pixels in a QImage, with the file's pixel format and palette kept
 * alongside for saving. LoadFromBytes expands the depths it accepts into those pixels, and
 * SaveToBytes maps them back onto the palette. Two colour orders meet here: TColor and palette
 * entries have red in the low byte, QImage pixels have blue there, and ToQRgb and FromQRgb convert
 * between them. A method that replaces the image calls Account afterwards, which keeps the shared
 * byte total that FreeResourcesPercent reports on.
 */
#include "toolkit/ui/Bitmap.h"

#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/Canvas.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace tk {

// ---- colours ----------------------------------------------------------------

uint32_t ColorToRGB(TColor c) {
    if (c >= 0) return uint32_t(c) & 0xFFFFFF;
    switch (c) {
    case clBtnFace: case clMenu: case clScrollBar: case clActiveBorder: case clInactiveBorder:
        return 0xC0C0C0;
    case clBtnShadow: case clGrayText: case clAppWorkSpace: return 0x808080;
    case clBtnHighlight: case clWindow: case clHighlightText: case clCaptionText: return 0xFFFFFF;
    case clHighlight: case clActiveCaption: return 0x800000;
    case clInactiveCaption: return 0x808080;
    case clBackground: return 0x808000;
    case clInactiveCaptionText: return 0xC0C0C0;
    default: return 0x000000; // texts and frames
    }
}

// Resolves system colours, then swaps the red and blue bytes and sets full alpha: clRed 0x0000FF
// becomes 0xFFFF0000.
uint32_t ToQRgb(TColor c) {
    const uint32_t v = ColorToRGB(c);
    return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// Alpha is dropped, so the result lies in 0..0xFFFFFF and cannot be mistaken for a system colour
// or for the -1 of Pixel.
TColor FromQRgb(uint32_t q) {
    return TColor(((q >> 16) & 0xFF) | (q & 0xFF00) | ((q & 0xFF) << 16));
}

const std::vector<uint32_t>& CommonPalette() {
    static const std::vector<uint32_t> pal = [] {
        static const uint32_t level[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
        std::vector<uint32_t> p(256, 0xFFFFFF);
        // Entry 40, for example: 40 mod 6 = 4 gives blue CC, 40 div 6 = 6 wraps to green 00, 40
        // div 36 = 1 gives red 33, so the entry is 0xCC0033.
        for (int i = 0; i < 216; ++i) {
            const uint32_t b = level[i % 6], g = level[(i / 6) % 6], r = level[i / 36];
            p[i] = r | (g << 8) | (b << 16);
        }
        return p;
    }();
    return pal;
}

// ---- resources --------------------------------------------------------------

namespace {
constexpr size_t DefaultBudget = size_t(1) << 30; // 1 GiB of bitmap memory counts as "all"
size_t gLive = 0;
size_t gBudget = DefaultBudget;
} // namespace

int FreeResourcesPercent() {
    if (gLive >= gBudget) return 0;
    // The used share is rounded up, so with the default budget one live byte already gives 99, and
    // a total just short of the budget gives 0.
    return int(100 - (gLive * 100 + gBudget - 1) / gBudget);
}
void SetResourceBudget(size_t bytes) { gBudget = bytes ? bytes : DefaultBudget; }
size_t ResourceBudget() { return gBudget; }
size_t LiveBitmapBytes() { return gLive; }

// ---- bitmap -----------------------------------------------------------------

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int width, int height, TPixelFormat format) : Format(format) {
    SetSize(width, height);
    SetPixelFormat(format);
}

Bitmap::Bitmap(const Bitmap& other) { Assign(other); }

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    // The bytes held here leave the total, while those taken over are already in it, so only
    // Counted moves across. Zeroing it in the source keeps that destructor from subtracting them
    // again.
    gLive -= Counted;
    Img = std::move(other.Img);
    Format = other.Format;
    Pal = std::move(other.Pal);
    Counted = other.Counted;
    other.Img = QImage();
    other.Pal.clear();
    other.Counted = 0;
    // Each canvas stays with its own bitmap object.
    return *this;
}

Bitmap::~Bitmap() { gLive -= Counted; }

// Swaps this bitmap's old contribution for its present one, so gLive stays the sum of all Counted
// values. Calling it twice changes nothing.
void Bitmap::Account() {
    gLive -= Counted;
    Counted = Img.isNull() ? 0 : size_t(Img.sizeInBytes());
    gLive += Counted;
}

int Bitmap::Width() const { return Img.isNull() ? 0 : Img.width(); }
int Bitmap::Height() const { return Img.isNull() ? 0 : Img.height(); }
bool Bitmap::Empty() const { return Width() == 0 || Height() == 0; }

void Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height()) return;
    if (width == 0 || height == 0) {
        Img = QImage();
    } else {
        QImage n(width, height, QImage::Format_RGB32);
        if (n.isNull()) throw std::bad_alloc(); // nothing changed
        n.fill(0xFFFFFFFFu);
        const int cw = std::min(width, Width()), ch = std::min(height, Height());
        for (int y = 0; y < ch; ++y)
            std::memcpy(n.scanLine(y), Img.constScanLine(y), size_t(cw) * 4);
        Img = std::move(n);
    }
    Account();
}

namespace {
// What a palettised picture without a fitting palette of its own gets: black and
// white, the sixteen standard colours, or the common palette.
std::vector<uint32_t> DefaultPalette(TPixelFormat format) {
    if (format == pf1bit) return {0x000000, 0xFFFFFF};
    if (format == pf4bit)
        return {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return CommonPalette();
}
size_t MostColours(TPixelFormat format) { return format == pf1bit ? 2 : format == pf4bit ? 16 : 256; }
} // namespace

void Bitmap::SetPixelFormat(TPixelFormat format) {
    Format = format;
    // The comparison relies on the enum listing the indexed formats first. A palette shorter than
    // the format allows is kept: two colours survive a change to pf8bit, whereas 16 entries are
    // replaced for pf1bit.
    if (format <= pf8bit && (Pal.empty() || Pal.size() > MostColours(format))) Pal = DefaultPalette(format);
}

void Bitmap::SetPalette(std::vector<uint32_t> palette) {
    // SaveToBytes looks entries up by their full 32-bit value, and its pixel colours have a zero
    // top byte, so a stray top byte here would prevent exact matches.
    for (auto& e : palette) e &= 0xFFFFFF;
    Pal = std::move(palette);
}

void Bitmap::Assign(const Bitmap& other) {
    if (this == &other) return;
    Img = other.Img;
    // QImage copies share their pixels until one is written; detaching copies them now, so the
    // bytes Account adds are really held.
    if (!Img.isNull()) Img.detach();
    Format = other.Format;
    Pal = other.Pal;
    Account();
}

// Format and palette stay, so a picture made later with SetSize is saved in the same format.
void Bitmap::Clear() {
    Img = QImage();
    Account();
}

void Bitmap::SetImage(const QImage& image) {
    Img = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    Format = pf24bit;
    Pal.clear();
    Account();
}

TColor Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return -1;
    return FromQRgb(reinterpret_cast<const uint32_t*>(Img.constScanLine(y))[x]);
}

void Bitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    reinterpret_cast<uint32_t*>(Img.scanLine(y))[x] = ToQRgb(color);
}

tk::Canvas& Bitmap::Canvas() {
    if (!Cv) Cv = std::make_unique<tk::Canvas>(*this);
    return *Cv;
}

// ---- BMP files --------------------------------------------------------------

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// Every real photograph passes this; a header asking for more is damaged. It
// caps a picture at 256 M pixels, 1 GiB in memory, whatever its depth on disk.
constexpr int64_t MaxSide = 16384;

} // namespace

// Decodes into local variables and sets the members only at the end, so a file refused with an
// exception leaves the present picture intact. The order of the checks matters: each read from b
// is covered by a size test before it.
void Bitmap::LoadFromBytes(const std::vector<uint8_t>& b, const std::string& name) {
    auto fail = [&](const char* why) { throw EInOutError(name, why); };
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') fail("not a bitmap file");
    const uint32_t offBits = Le32(&b[10]);
    const uint32_t hdr = Le32(&b[14]);
    if (hdr > b.size() - 14) fail("file is truncated"); // the whole header is in the file
    int64_t w = 0, h = 0;
    int bits = 0;
    uint32_t compression = 0, clrUsed = 0;
    size_t palEntrySize = 0;
    if (hdr == 12) { // old core header
        w = Le16(&b[18]);
        h = int16_t(Le16(&b[20]));
        bits = Le16(&b[24]);
        palEntrySize = 3;
    } else if (hdr >= 40) {
        w = int32_t(Le32(&b[18]));
        h = int32_t(Le32(&b[22]));
        bits = Le16(&b[28]);
        compression = Le32(&b[30]);
        clrUsed = Le32(&b[46]);
        palEntrySize = 4;
    } else {
        fail("unknown bitmap header");
    }
    if (compression != 0 && !(compression == 3 && (bits == 32 || bits == 16))) fail("compressed bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) fail("unsupported colour depth");
    // A negative height marks rows stored top first. h is 64 bits wide, so even -2147483648 can be
    // negated, and the size limit then rejects it.
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (w <= 0 || h <= 0) fail("bad bitmap size");
    if (w > MaxSide || h > MaxSide) fail("picture too large");

    std::vector<uint32_t> pal;
    if (bits <= 8) {
        // A palette the depth cannot index would be replaced at the next save,
        // and the pixels with it.
        const size_t most = size_t(1) << bits;
        const size_t count = clrUsed ? clrUsed : most;
        if (count > most) fail("bad palette size");
        const size_t at = size_t(14) + hdr;
        // hdr was checked against the length, so at is no more than b.size() and the subtraction
        // cannot wrap.
        if (count * palEntrySize > b.size() - at) fail("file is truncated");
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = &b[at + i * palEntrySize];
            pal.push_back(uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16);
        }
        // Indexes past a short palette show black; the padding keeps them black when saved.
        pal.resize(most, 0x000000);
    }
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, rounded up to 4
    // words or 16 bytes.
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    if (offBits > b.size() || stride * size_t(h) > b.size() - offBits) fail("file is truncated");

    QImage img(int(w), int(h), QImage::Format_RGB32);
    if (img.isNull()) fail("not enough memory for the picture");
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &b[offBits + stride * size_t(topDown ? y : h - 1 - y)];
        auto* out = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            uint32_t c; // 0xBBGGRR
            if (bits == 24 || bits == 32) {
                const uint8_t* p = row + size_t(x) * (bits / 8);
                c = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
            } else {
                unsigned idx;
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 takes the upper
                // half of the byte and x = 1 the lower, and at 1 bit x = 0 takes bit 7.
                if (bits == 8) idx = row[x];
                else if (bits == 4) idx = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF;
                else idx = (row[x / 8] >> (7 - (x & 7))) & 1;
                // Needs no range test: idx has only as many bits as the depth, and the palette was
                // padded to cover them all.
                c = pal[idx];
            }
            out[x] = ToQRgb(TColor(c));
        }
    }
    Img = std::move(img);
    Format = bits == 1 ? pf1bit : bits == 4 ? pf4bit : bits == 8 ? pf8bit : bits == 24 ? pf24bit : pf32bit;
    Pal = std::move(pal);
    Account();
}

void Bitmap::LoadFromFile(const std::string& path) {
    LoadFromBytes(ReadWholeFile(path), path);
}

// Writes the headers, the palette if there is one, then the rows from the bottom up. pf32bit goes
// out as 24 bits. A palette that does not fit the format is replaced only in the local copy,
// leaving Pal as it is.
std::vector<uint8_t> Bitmap::SaveToBytes() const {
    const int w = Width(), h = Height();
    const bool indexed = Format <= pf8bit;
    const int bits = Format == pf1bit ? 1 : Format == pf4bit ? 4 : Format == pf8bit ? 8 : 24;
    std::vector<uint32_t> pal = indexed ? Pal : std::vector<uint32_t>{}; // a true-colour file has no palette
    if (indexed && (pal.empty() || pal.size() > MostColours(Format))) pal = DefaultPalette(Format);
    const size_t palBytes = indexed ? pal.size() * 4 : 0;
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    const uint32_t offBits = uint32_t(14 + 40 + palBytes);
    std::vector<uint8_t> v;
    v.reserve(offBits + stride * size_t(h));
    v.push_back('B');
    v.push_back('M');
    Put32(v, uint32_t(offBits + stride * size_t(h)));
    Put32(v, 0);
    Put32(v, offBits);
    Put32(v, 40);
    Put32(v, uint32_t(w));
    Put32(v, uint32_t(h));
    Put16(v, 1);
    Put16(v, uint16_t(bits));
    Put32(v, 0);
    Put32(v, uint32_t(stride * size_t(h)));
    Put32(v, 3780); // 96 dpi
    Put32(v, 3780);
    Put32(v, indexed ? uint32_t(pal.size()) : 0);
    Put32(v, 0);
    for (uint32_t e : pal) { // stored blue, green, red, 0
        v.push_back(uint8_t(e >> 16));
        v.push_back(uint8_t(e >> 8));
        v.push_back(uint8_t(e));
        v.push_back(0);
    }
    std::unordered_map<uint32_t, uint8_t> exact;
    // White in the common palette thus maps to entry 215, the corner of the cube, and not to one
    // of the white entries after it.
    for (size_t i = pal.size(); i-- > 0;) exact[pal[i]] = uint8_t(i); // first entry wins
    // Picks the smallest squared distance over red, green and blue. With the common palette,
    // 0x000020 lies 32 from level 00 (1024) and 19 from level 33 (361), so it becomes entry 36. On
    // a tie the lower index stays.
    auto nearest = [&](uint32_t c) -> uint8_t {
        auto it = exact.find(c);
        if (it != exact.end()) return it->second;
        long best = -1;
        uint8_t bi = 0;
        for (size_t i = 0; i < pal.size(); ++i) {
            const long dr = long(c & 0xFF) - long(pal[i] & 0xFF), dg = long((c >> 8) & 0xFF) - long((pal[i] >> 8) & 0xFF),
                       db = long(c >> 16) - long(pal[i] >> 16);
            const long d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best) best = d, bi = uint8_t(i);
        }
        // Remembering the answer limits the palette scan to once per distinct colour.
        exact[c] = bi;
        return bi;
    };
    std::vector<uint8_t> row(stride);
    for (int y = h - 1; y >= 0; --y) {
        // The 1 and 4 bit cases OR their bits into row, so leftovers from the previous row would
        // mix in. This also keeps the padding bytes zero.
        std::fill(row.begin(), row.end(), 0);
        const auto* in = reinterpret_cast<const uint32_t*>(Img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = uint32_t(FromQRgb(in[x]));
            if (!indexed) {
                row[size_t(x) * 3] = uint8_t(c >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(c);
            } else {
                const uint8_t i = nearest(c);
                if (bits == 8) row[x] = i;
                else if (bits == 4) row[x / 2] |= uint8_t(i << ((x & 1) ? 0 : 4));
                else row[x / 8] |= uint8_t((i & 1) << (7 - (x & 7)));
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

// The whole file is built in memory first, so a failure while encoding comes before the path is
// touched.
void Bitmap::SaveToFile(const std::string& path) const {
    const std::vector<uint8_t> bytes = SaveToBytes();
    SafeWriteFile(path, bytes.data(), bytes.size());
}

} // namespace tk
