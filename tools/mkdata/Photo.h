#pragma once
// The 53 weekly photographs: a scene description per week and a renderer that
// paints it into a floating-point RGB buffer (values 0..1, sRGB).
#include <string>
#include <vector>

#include "Noise.h"

namespace mk {

constexpr int PhotoCount = 53;
constexpr int PhotoWidth = 1536;
constexpr int PhotoHeight = 1024;

struct RgbImage {
    int W = 0, H = 0;
    std::vector<Rgb> Px;
    RgbImage() = default;
    RgbImage(int w, int h) : W(w), H(h), Px(static_cast<size_t>(w) * h) {}
    Rgb& At(int x, int y) { return Px[static_cast<size_t>(y) * W + x]; }
    const Rgb& At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
};

// What the descriptions file says about a photograph.
struct PhotoInfo {
    std::string Title;                  // one line
    std::vector<std::string> Lines;     // a few lines of description
};

// Week 1..53.
PhotoInfo PhotoInfoOf(int week);
// Renders week 1..53 at w x h (3:2 expected; everything scales with w).
RgbImage RenderPhoto(int week, int w, int h);

} // namespace mk
