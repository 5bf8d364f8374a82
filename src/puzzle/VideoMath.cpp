/*
 * Works out integer points and rectangles, looks up lighter and darker shades, and traces a smooth
 * curve through control points. SplinePoints splits the control points into x and y values, and
 * SplineSample fits and samples each set on its own. Nothing is kept between calls: results go to
 * the return value or the caller's storage.
 */
#include "puzzle/VideoMath.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "dates/Dates.h"

void SetRectSize(TRect16& r, int left, int top, int width, int height) {
    r = {left, top, left + width, top + height};
}

TRect16 BoundsRect(int x, int y, int width, int height) {
    TRect16 r;
    SetRectSize(r, x, y, width, height);
    return r;
}

TRect16 BoundsRectPt(TPoint16 pos, TPoint16 size) { return BoundsRect(pos.x, pos.y, size.x, size.y); }

TRect16 PointsBounds(const TPoint16* pts, int count) {
    if (count <= 0) return {};
    int16_t minX = pts[0].x, minY = pts[0].y, maxX = pts[0].x, maxY = pts[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxX = std::max(maxX, pts[i].x);
        maxY = std::max(maxY, pts[i].y);
    }
    // The + 1 is done in int, so a point at 32767 gives an edge of 32768 without wrapping.
    return {minX, minY, maxX + 1, maxY + 1};
}

void OffsetPoints(TPoint16* pts, int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
        pts[i].x = static_cast<int16_t>(pts[i].x + dx);
        pts[i].y = static_cast<int16_t>(pts[i].y + dy);
    }
}

bool RectsMeet(const TRect16& a, const TRect16& b) {
    // Strict comparisons, because right and bottom are exclusive: spans 0 to 10 and 10 to 20 only
    // touch, since 10 < 10 fails.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t LightShade(int32_t c) {
    switch (c) {
    case 0x000000: return 0x808080;
    case 0x000080: return 0x0000FF;
    case 0x008000: return 0x00FF00;
    case 0x008080: return 0x00FFFF;
    case 0x800000: return 0xFF0000;
    case 0x800080: return 0xFF00FF;
    case 0x808000: return 0xFFFF00;
    case 0x808080: return 0xC0C0C0;
    default: return 0xFFFFFF; // silver, the bright colours and system colours
    }
}

int32_t DarkShade(int32_t c) {
    switch (c) {
    case 0x0000FF: return 0x000080;
    case 0x00FF00: return 0x008000;
    case 0xFF0000: return 0x800000;
    case 0xFF00FF: return 0x800080;
    case 0xFFFF00: return 0x808000;
    case 0xFFFFFF: return 0xC0C0C0;
    default: return 0x000000;
    }
}

// Forsythe-Malcolm-Moler spline with unit spacing; the end third derivatives come
// from the cubic through the four end points (zero second derivatives for n = 3).
void SplineSample(const double* y, int n, int m, int16_t* out) {
    assert(n >= 1 && m >= 2);
    std::vector<double> b(n, 0.0), c(n, 0.0), d(n, 0.0);
    if (n == 2) {
        b[0] = b[1] = y[1] - y[0];
    } else if (n >= 3) {
        // A tridiagonal system: B is the diagonal, with ones beside it. C starts as the right-hand
        // side and ends as a sixth of the second derivative at each knot.
        std::vector<double> B(n), C(n);
        for (int i = 1; i <= n - 2; ++i) {
            B[i] = 4;
            C[i] = y[i + 1] - 2 * y[i] + y[i - 1];
        }
        B[0] = B[n - 1] = -1;
        if (n == 3) {
            // Zeros here make the end rows read C[0] = C[1] and C[1] = C[2], so the curve is a
            // single parabola: 0, 1, 4 gives 1/3 three times, hence u * u.
            C[0] = C[2] = 0;
        } else {
            C[0] = (C[2] - C[1]) / 6;
            C[n - 1] = (C[n - 3] - C[n - 2]) / 6;
        }
        for (int i = 1; i <= n - 1; ++i) {
            double t = 1 / B[i - 1];
            B[i] = B[i] - t;
            C[i] = C[i] - t * C[i - 1];
        }
        C[n - 1] = C[n - 1] / B[n - 1];
        for (int i = n - 2; i >= 0; --i) C[i] = (C[i] - C[i + 1]) / B[i];
        b[n - 1] = (y[n - 1] - y[n - 2]) + C[n - 2] + 2 * C[n - 1];
        for (int i = 0; i <= n - 2; ++i) {
            b[i] = (y[i + 1] - y[i]) - (C[i + 1] + 2 * C[i]);
            d[i] = C[i + 1] - C[i];
            c[i] = 3 * C[i];
        }
        c[n - 1] = 3 * C[n - 1];
        // No segment starts at the last knot, but rounding in u can carry s there, so it needs
        // coefficients too.
        d[n - 1] = d[n - 2];
    }
    double step = static_cast<double>(n - 1) / (m - 1); // < 1 for every caller
    double u = 0;
    int s = 0; // [0, n - 1]
    for (int k = 0; k < m; ++k) {
        // Moving one segment per sample suffices only while step is at most 1. With n = 4 and m =
        // 7, step is 0.5, and at k = 3 u = 1.5 becomes s = 1, u = 0.5.
        if (u > 1 && s < n - 1) {
            u -= 1;
            ++s;
        }
        out[k] = static_cast<int16_t>(RoundEven(((d[s] * u + c[s]) * u + b[s]) * u + y[s]));
        u += step;
    }
}

void SplinePoints(const TPoint16* ctrl, int nLast, TPoint16* out, int mLast) {
    int n = nLast + 1, m = mLast + 1;
    // The upper limits match the fixed arrays below; a larger count would run past their end.
    assert(n >= 1 && n <= 255 && m >= 2 && m <= 255);
    double v[255] = {};
    int16_t r[255] = {};
    for (int i = 0; i < n; ++i) v[i] = ctrl[i].x;
    SplineSample(v, n, m, r);
    for (int k = 0; k < m; ++k) out[k].x = r[k];
    for (int i = 0; i < n; ++i) v[i] = ctrl[i].y;
    SplineSample(v, n, m, r);
    for (int k = 0; k < m; ++k) out[k].y = r[k];
}
