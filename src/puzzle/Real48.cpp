#include "puzzle/Real48.h"

#include <cmath>
#include <cstring>

void RealToBytes(double v, uint8_t out[6]) {
    std::memset(out, 0, 6);
    if (v == 0 || std::isnan(v)) return;
    bool neg = std::signbit(v);
    int e2;
    double m = std::frexp(std::fabs(v), &e2); // |v| = m * 2^e2, m in [0.5, 1)
    // |v| = (1 + f / 2^39) * 2^(exp - 129) with f = (2m - 1) * 2^39
    int exp = e2 - 1 + 129;
    double f = std::nearbyint((2 * m - 1) * 549755813888.0); // 2^39, halves to even
    uint64_t frac = static_cast<uint64_t>(f);
    if (frac >= (uint64_t{1} << 39)) { // rounded up to the next power of two
        frac = 0;
        ++exp;
    }
    if (exp <= 0) return;      // below the smallest 6-byte real
    if (exp > 255) {           // above the largest
        exp = 255;
        frac = (uint64_t{1} << 39) - 1;
    }
    out[0] = static_cast<uint8_t>(exp);
    for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<uint8_t>(frac >> (8 * i));
    if (neg) out[5] |= 0x80;
}

double BytesToReal(const uint8_t in[6]) {
    if (in[0] == 0) return 0;
    uint64_t frac = 0;
    for (int i = 0; i < 5; ++i) frac |= static_cast<uint64_t>(in[1 + i]) << (8 * i);
    bool neg = (frac >> 39) & 1;
    frac &= (uint64_t{1} << 39) - 1;
    double v = std::ldexp(1.0 + static_cast<double>(frac) / 549755813888.0, in[0] - 129);
    return neg ? -v : v;
}

double ToReal48(double v) {
    uint8_t b[6];
    RealToBytes(v, b);
    return BytesToReal(b);
}
