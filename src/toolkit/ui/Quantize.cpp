/*
 * Reduces a picture of float RGB pixels to a small palette and one palette index per pixel. The
 * colours are counted in a coarse histogram, median cut splits it into boxes whose mean colours
 * start the palette, and a few k-means rounds improve them. The palette is then rounded, sorted
 * and freed of duplicates before the pixels are matched to it with error diffusion. IndexedBitmap
 * turns the result into a Bitmap.
 */
#include "toolkit/ui/Quantize.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "toolkit/ui/Bitmap.h"

namespace tk {
namespace {

// Five bits give 32 levels per channel and 32768 bins, few enough to scan repeatedly.
constexpr int HBits = 5, HSide = 1 << HBits, HSize = HSide * HSide * HSide;

// Holds sums of the exact pixel colours, so a mean taken from bins loses nothing to the coarse
// grid.
struct Bin {
    double Count = 0, R = 0, G = 0, B = 0;
};

struct Box {
    int Lo[3], Hi[3];    // inclusive bin ranges per channel
    double Count = 0;
    // Priority for the next split; 0 means the box cannot be split.
    double Score = 0;
};

// Bin (1, 2, 3) is at (1 * 32 + 2) * 32 + 3 = 1091.
inline int BinOf(int r, int g, int b) { return (r * HSide + g) * HSide + b; }

// Weighted distance: the eye is most sensitive to green, least to blue.
inline float Dist(float r0, float g0, float b0, float r1, float g1, float b1) {
    float dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Counts the pixels in a box and shrinks it to the bins in use, so that both end slices on each
// axis hold pixels. The split in Quantize relies on this.
void Measure(Box& bx, const std::vector<Bin>& h) {
    int lo[3] = {HSide, HSide, HSide}, hi[3] = {-1, -1, -1};
    double n = 0;
    for (int r = bx.Lo[0]; r <= bx.Hi[0]; ++r)
        for (int g = bx.Lo[1]; g <= bx.Hi[1]; ++g)
            for (int b = bx.Lo[2]; b <= bx.Hi[2]; ++b) {
                const Bin& e = h[BinOf(r, g, b)];
                if (e.Count == 0) continue;
                n += e.Count;
                int v[3] = {r, g, b};
                for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
            }
    bx.Count = n;
    // An empty box keeps its bounds, since lo and hi still hold their impossible starting values.
    if (n == 0) {
        bx.Score = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) bx.Lo[c] = lo[c], bx.Hi[c] = hi[c];
    // Channels are weighted 3, 4, 2 as in Dist. Spans of 10, 6 and 20 bins give 30, 24 and 40, so
    // blue decides; with 100 pixels the score is 10 * 40 = 400. A single bin scores 0.
    int span = std::max({(hi[0] - lo[0]) * 3, (hi[1] - lo[1]) * 4, (hi[2] - lo[2]) * 2});
    bx.Score = span == 0 ? 0 : std::sqrt(n) * span;
}

} // namespace

// Expects w * h pixels in row order, channels from 0 to 255, and at most 256 colours, because an
// index is stored in one byte.
IndexedImage Quantize(const std::vector<std::array<float, 3>>& px, int w, int h, int colours) {
    const size_t n = px.size();
    std::vector<Bin> hist(HSize);
    for (size_t i = 0; i < n; ++i) {
        int r = static_cast<int>(px[i][0]) >> (8 - HBits), g = static_cast<int>(px[i][1]) >> (8 - HBits),
            b = static_cast<int>(px[i][2]) >> (8 - HBits);
        Bin& e = hist[BinOf(r, g, b)];
        e.Count += 1, e.R += px[i][0], e.G += px[i][1], e.B += px[i][2];
    }
    // median cut
    std::vector<Box> boxes(1);
    boxes[0] = {{0, 0, 0}, {HSide - 1, HSide - 1, HSide - 1}, 0, 0};
    Measure(boxes[0], hist);
    while (static_cast<int>(boxes.size()) < colours) {
        auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.Score < b.Score; });
        // Every box is down to one bin or empty, so the palette stays smaller than requested.
        if (it->Score <= 0) break;
        Box bx = *it;
        int spans[3] = {(bx.Hi[0] - bx.Lo[0]) * 3, (bx.Hi[1] - bx.Lo[1]) * 4, (bx.Hi[2] - bx.Lo[2]) * 2};
        int axis = static_cast<int>(std::max_element(spans, spans + 3) - spans);
        std::vector<double> slice(HSide, 0);
        for (int r = bx.Lo[0]; r <= bx.Hi[0]; ++r)
            for (int g = bx.Lo[1]; g <= bx.Hi[1]; ++g)
                for (int b = bx.Lo[2]; b <= bx.Hi[2]; ++b) {
                    int v[3] = {r, g, b};
                    slice[v[axis]] += hist[BinOf(r, g, b)].Count;
                }
        double half = bx.Count / 2, acc = 0;
        int cut = bx.Lo[axis];
        // Stopping before the last slice leaves something for the upper half. Slices of 10, 20 and
        // 70 pixels at 4, 5 and 6 never reach the half of 50 before the end, so the cut is 5 and
        // the boxes are 4 to 5 and 6.
        for (int v = bx.Lo[axis]; v < bx.Hi[axis]; ++v) {
            acc += slice[v];
            cut = v;
            if (acc >= half) break;
        }
        Box a = bx, b = bx;
        a.Hi[axis] = cut;
        b.Lo[axis] = cut + 1;
        Measure(a, hist);
        Measure(b, hist);
        *it = a;
        // Comes after the write through the iterator, because push_back may move the vector and
        // invalidate it.
        boxes.push_back(b);
    }
    std::vector<std::array<float, 3>> pal;
    for (const Box& bx : boxes) {
        double c = 0, r = 0, g = 0, b = 0;
        for (int ri = bx.Lo[0]; ri <= bx.Hi[0]; ++ri)
            for (int gi = bx.Lo[1]; gi <= bx.Hi[1]; ++gi)
                for (int bi = bx.Lo[2]; bi <= bx.Hi[2]; ++bi) {
                    const Bin& e = hist[BinOf(ri, gi, bi)];
                    c += e.Count, r += e.R, g += e.G, b += e.B;
                }
        if (c > 0) pal.push_back({static_cast<float>(r / c), static_cast<float>(g / c), static_cast<float>(b / c)});
    }
    // k-means over the non-empty bins
    std::vector<int> used;
    for (int i = 0; i < HSize; ++i)
        if (hist[i].Count > 0) used.push_back(i);
    // Each used bin acts as one point at its mean colour, weighted by its pixel count. The number
    // of rounds is fixed, with no test for convergence.
    for (int round = 0; round < 4; ++round) {
        std::vector<Bin> acc(pal.size());
        for (int i : used) {
            const Bin& e = hist[i];
            float r = static_cast<float>(e.R / e.Count), g = static_cast<float>(e.G / e.Count),
                  b = static_cast<float>(e.B / e.Count);
            size_t best = 0;
            float bd = 1e30f;
            for (size_t k = 0; k < pal.size(); ++k) {
                float d = Dist(r, g, b, pal[k][0], pal[k][1], pal[k][2]);
                if (d < bd) bd = d, best = k;
            }
            Bin& a = acc[best];
            a.Count += e.Count, a.R += e.R, a.G += e.G, a.B += e.B;
        }
        // An entry that attracted no bin keeps its colour, which also avoids a division by zero.
        for (size_t k = 0; k < pal.size(); ++k)
            if (acc[k].Count > 0)
                pal[k] = {static_cast<float>(acc[k].R / acc[k].Count), static_cast<float>(acc[k].G / acc[k].Count),
                          static_cast<float>(acc[k].B / acc[k].Count)};
    }
    // round to bytes, order dark to light so the file is tidy
    std::vector<uint32_t> p32;
    for (auto& c : pal) {
        int r = std::clamp(static_cast<int>(std::lround(c[0])), 0, 255);
        int g = std::clamp(static_cast<int>(std::lround(c[1])), 0, 255);
        int b = std::clamp(static_cast<int>(std::lround(c[2])), 0, 255);
        p32.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
    }
    std::stable_sort(p32.begin(), p32.end(), [](uint32_t a, uint32_t b) {
        auto lum = [](uint32_t c) { return 3 * ((c >> 16) & 255) + 6 * ((c >> 8) & 255) + (c & 255); };
        // Equal brightness is settled by the colour value, so identical colours end up side by
        // side; unique removes only neighbours. Pure blue (255) comes before red (765) and green
        // (1530).
        return lum(a) != lum(b) ? lum(a) < lum(b) : a < b;
    });
    p32.erase(std::unique(p32.begin(), p32.end()), p32.end());
    // Made from the rounded palette, so the dithering error is measured against the colours really
    // stored.
    std::vector<std::array<float, 3>> pf;
    for (uint32_t c : p32)
        pf.push_back({static_cast<float>((c >> 16) & 255), static_cast<float>((c >> 8) & 255), static_cast<float>(c & 255)});

    // Floyd-Steinberg, serpentine, with a lazily filled nearest-colour table
    constexpr int LBits = 6, LSide = 1 << LBits;
    // One entry for each cell of 4 levels per channel, 262144 in all; -1 marks a cell not yet
    // looked up.
    std::vector<int16_t> lookup(LSide * LSide * LSide, -1);
    auto nearest = [&](float r, float g, float b) -> int {
        int key = ((static_cast<int>(r) >> (8 - LBits)) * LSide + (static_cast<int>(g) >> (8 - LBits))) * LSide +
                  (static_cast<int>(b) >> (8 - LBits));
        int16_t& e = lookup[key];
        if (e < 0) {
            // The search uses the centre of the cell, so the answer does not depend on which pixel
            // asked first: 200 falls in cell 50, whose centre is 202.
            float cr = (static_cast<int>(r) >> (8 - LBits)) * 4.0f + 2, cg = (static_cast<int>(g) >> (8 - LBits)) * 4.0f + 2,
                  cb = (static_cast<int>(b) >> (8 - LBits)) * 4.0f + 2;
            float bd = 1e30f;
            for (size_t k = 0; k < pf.size(); ++k) {
                float d = Dist(cr, cg, cb, pf[k][0], pf[k][1], pf[k][2]);
                if (d < bd) bd = d, e = static_cast<int16_t>(k);
            }
        }
        return e;
    };
    IndexedImage out;
    out.W = w, out.H = h;
    out.Index.resize(n);
    out.Palette = p32;
    const int W = w;
    // Pixel x keeps its error in slot x + 1. The spare slot at each end takes what spills over the
    // edges, so no bounds test is needed.
    std::vector<std::array<float, 3>> cur(W + 2), next(W + 2);
    for (int y = 0; y < h; ++y) {
        // After the swap this row still holds errors already used, which must not be added again.
        std::fill(next.begin(), next.end(), std::array<float, 3>{0, 0, 0});
        const bool ltr = (y % 2) == 0;
        for (int i = 0; i < W; ++i) {
            const int x = ltr ? i : W - 1 - i;
            const int dir = ltr ? 1 : -1;
            float v[3];
            // Clamping keeps the table key in range when the carried error pushes a channel past
            // black or white.
            for (int c = 0; c < 3; ++c) v[c] = std::clamp(px[static_cast<size_t>(y) * W + x][c] + cur[x + 1][c], 0.0f, 255.0f);
            int k = nearest(v[0], v[1], v[2]);
            out.Index[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(k);
            for (int c = 0; c < 3; ++c) {
                float err = v[c] - pf[k][c];
                // An error of 16 passes 7 to the next pixel in the direction of travel and 3, 5
                // and 1 to the row below. The shares add up to the whole error, and dir mirrors
                // them on rows that run right to left.
                cur[x + 1 + dir][c] += err * (7.0f / 16);
                next[x + 1 - dir][c] += err * (3.0f / 16);
                next[x + 1][c] += err * (5.0f / 16);
                next[x + 1 + dir][c] += err * (1.0f / 16);
            }
        }
        std::swap(cur, next);
    }
    return out;
}

Bitmap IndexedBitmap(const IndexedImage& img) {
    Bitmap bmp(img.W, img.H, pf8bit);
    std::vector<uint32_t> pal; // 0xBBGGRR
    // Swaps red and blue: 0x112233 becomes 0x332211.
    for (uint32_t c : img.Palette) pal.push_back(((c & 255) << 16) | (c & 0xFF00) | ((c >> 16) & 255));
    bmp.SetPalette(pal);
    QImage& q = bmp.Image();
    for (int y = 0; y < img.H; ++y) {
        auto* row = reinterpret_cast<QRgb*>(q.scanLine(y));
        // The image takes opaque 32-bit colours rather than indices, so each index is resolved
        // here; the palette is handed over separately.
        for (int x = 0; x < img.W; ++x) row[x] = 0xFF000000u | img.Palette[img.Index[static_cast<size_t>(y) * img.W + x]];
    }
    return bmp;
}

} // namespace tk
