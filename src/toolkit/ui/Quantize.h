#pragma once
// Reduces a true-colour picture to 256 colours of its own: a median-cut palette
// refined by a few rounds of k-means over the colour histogram, then
// Floyd-Steinberg error diffusion (serpentine) so gradients stay smooth. The
// 8-bit photographs are made with it, by the installation tool and by the
// program when it takes in the user's own pictures.
#include <array>
#include <cstdint>
#include <vector>

namespace tk {

class Bitmap;

struct IndexedImage {
    int W = 0, H = 0;
    std::vector<uint8_t> Index;      // row by row, top row first
    std::vector<uint32_t> Palette;   // 0xRRGGBB
};

// px holds w * h colours row by row, each channel 0..255 (fractions are kept for
// the error diffusion).
IndexedImage Quantize(const std::vector<std::array<float, 3>>& px, int w, int h, int colours = 256);
// The 8-bit palettised bitmap of a reduced picture.
Bitmap IndexedBitmap(const IndexedImage& img);

} // namespace tk
