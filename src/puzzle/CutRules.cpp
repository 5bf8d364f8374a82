#include "puzzle/CutRules.h"

#include <algorithm>

#include "dates/Dates.h"

namespace {

int R(double v) { return static_cast<int>(RoundEven(v)); }
// Divisor that is never 0: tiny pictures would otherwise divide by zero.
int AtLeast1(int v) { return std::max(1, v); }

constexpr int MaxPieces = 90;
constexpr int MaxCount = 32; // the puzzle's offset table

} // namespace

int CutNumRowsFor(int W, int H, int nx) { return R(static_cast<double>(H) / AtLeast1(R(double(W) / AtLeast1(nx)))); }

int CutNumColsFor(int W, int H, int ny) { return R(static_cast<double>(W) / AtLeast1(R(double(H) / AtLeast1(ny)))); }

TCutNumRanges CutNumFormShow(int W, int H, uint8_t nx, uint8_t ny) {
    TCutNumRanges r;
    r.NxMin = std::max(3, R(W / 200.0));
    r.NxMax = std::max(3, R(W / 50.0));
    r.NyMin = std::max(3, R(H / 200.0));
    r.NyMax = std::max(3, R(H / 50.0));
    if (r.NxMin == r.NxMax) ++r.NxMax;
    if (r.NyMin == r.NyMax) ++r.NyMax;
    // Boards over 1625 pixels would pass the table's 32 x 32.
    r.NxMin = std::min(r.NxMin, MaxCount);
    r.NyMin = std::min(r.NyMin, MaxCount);
    r.NxMax = std::min(r.NxMax, MaxCount);
    r.NyMax = std::min(r.NyMax, MaxCount);
    // Never more than 90 pieces. On very large boards the minimums alone would
    // pass that, so they give way to the maximums.
    while (r.NxMax * r.NyMax > MaxPieces && r.NxMax > 3) {
        --r.NxMax;
        r.NyMax = CutNumRowsFor(W, H, r.NxMax);
    }
    r.NyMax = std::clamp(r.NyMax, 3, MaxCount);
    // On a thin strip the rows' bounds can push the grid past 90 again; the
    // longer side gives way (both stay at least 3, and 3 x 3 is well inside).
    while (r.NxMax * r.NyMax > MaxPieces) {
        if (r.NxMax >= r.NyMax) --r.NxMax;
        else --r.NyMax;
    }
    r.NxMin = std::min(r.NxMin, r.NxMax);
    r.NyMin = std::min(r.NyMin, r.NyMax);

    int x = nx, y = ny;
    if (x == 0) x = std::min(R(W / 80.0), 9);
    if (y == 0) y = std::min(CutNumRowsFor(W, H, x), 6);
    r.Nx = std::clamp(x, r.NxMin, r.NxMax);
    r.Ny = std::clamp(y, r.NyMin, r.NyMax);
    return r;
}

int PreviewLineX(int i, int cols, int width) { return R(static_cast<double>(i) * width / cols); }
int PreviewLineY(int j, int rows, int height) { return R(static_cast<double>(j) * height / rows); }
