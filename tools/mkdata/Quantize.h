#pragma once
// Reduces a photograph to 256 colours of its own: a median-cut palette refined by
// a few rounds of k-means over the colour histogram, then Floyd-Steinberg error
// diffusion (serpentine) so gradients stay smooth.
#include <cstdint>
#include <vector>

#include "Photo.h"

namespace mk {

struct IndexedImage {
    int W = 0, H = 0;
    std::vector<uint8_t> Index;      // row by row, top row first
    std::vector<uint32_t> Palette;   // 0xRRGGBB
};

IndexedImage Quantize(const RgbImage& img, int colours = 256);

} // namespace mk
