/*
 * Turns integer seeds and coordinates into repeatable pseudo-random values, smooth 2D noise and
 * simple float colours. Hash32 is the root for position-based randomness: Hash2 folds a grid cell
 * and a seed through it, and HashUnit scales the result to a float. Rng is the sequential
 * counterpart, so its results depend on the order of calls. Noise2 uses an Rng only while it is
 * constructed, to shuffle its table, and sampling afterwards changes no state.
 */
#pragma once
// Small deterministic noise and random helpers for the generated photographs.
// Everything here depends only on the seed, never on the standard library's
// distributions, so the pictures come out byte for byte the same everywhere.
#include <array>
#include <cmath>
#include <cstdint>

namespace mk {

inline uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Hashing y with the seed before mixing in x keeps (x, y) and (y, x) from sharing a pattern.
// Negative coordinates wrap to unsigned, which is well defined.
inline uint32_t Hash2(int32_t x, int32_t y, uint32_t seed) {
    return Hash32(static_cast<uint32_t>(x) * 0x9E3779B1U ^ Hash32(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
}
// [0, 1)
inline float HashUnit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

class Rng {
public:
    explicit Rng(uint32_t seed) : S(seed * 2654435761U + 0x6d2b79f5U) {}
    uint32_t Next() {
        S += 0x6D2B79F5U;
        uint32_t z = S;
        z = (z ^ (z >> 15)) * (z | 1U);
        z ^= z + (z ^ (z >> 7)) * (z | 61U);
        return z ^ (z >> 14);
    }
    float Unit() { return HashUnit(Next()); }                          // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Both ends are included, so hi must not be below lo: Int(9, 18) takes Next() % 10 and yields
    // 9 to 18.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint32_t S;
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Gradient noise in 2D, roughly in [-1, 1].
class Noise2 {
public:
    explicit Noise2(uint32_t seed) {
        for (int i = 0; i < 256; ++i) P[i] = static_cast<uint8_t>(i);
        Rng r(seed);
        for (int i = 255; i > 0; --i) {
            int j = static_cast<int>(r.Next() % static_cast<uint32_t>(i + 1));
            std::swap(P[i], P[j]);
        }
        // The second copy spares the lookups a wrap: the largest index is 255 + 255 + 1 = 511.
        for (int i = 0; i < 256; ++i) P[256 + i] = P[i];
    }
    float operator()(float x, float y) const {
        float fx = std::floor(x), fy = std::floor(y);
        // The mask repeats the pattern every 256 units and also handles negatives: x = -0.25
        // floors to -1, giving cell 255 and dx = 0.75.
        int ix = static_cast<int>(fx) & 255, iy = static_cast<int>(fy) & 255;
        float dx = x - fx, dy = y - fy;
        float u = Fade(dx), v = Fade(dy);
        int a = P[ix] + iy, b = P[ix + 1] + iy;
        float n00 = Grad(P[a], dx, dy), n10 = Grad(P[b], dx - 1, dy);
        float n01 = Grad(P[a + 1], dx, dy - 1), n11 = Grad(P[b + 1], dx - 1, dy - 1);
        float nx0 = n00 + u * (n10 - n00), nx1 = n01 + u * (n11 - n01);
        return 1.4f * (nx0 + v * (nx1 - nx0));
    }
    // Fractal sum of octaves, roughly in [-1, 1].
    float Fbm(float x, float y, int octaves, float gain = 0.5f, float lac = 2.03f) const {
        float sum = 0, amp = 1, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += amp * (*this)(x, y);
            norm += amp;
            amp *= gain;
            // Noise is zero at whole coordinates, so without the shift every octave would vanish
            // together at the origin.
            x = x * lac + 17.3f;
            y = y * lac + 5.1f;
        }
        return sum / norm;
    }
    // Fbm whose octaves fade out once they get finer than a pixel; footprint is how far
    // one pixel moves in the first octave's coordinates.
    float FbmAa(float x, float y, int octaves, float footprint, float gain = 0.5f, float lac = 2.03f) const {
        float sum = 0, amp = 1, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            // Full weight up to a footprint of 0.12, none from 0.45. Starting at 0.1, the octaves
            // see 0.1, 0.203 and 0.412 and get weights 1, about 0.84 and about 0.04.
            float t = Clamp01((footprint - 0.45f) / (0.12f - 0.45f));
            float w = t * t * (3 - 2 * t);
            if (w > 0) sum += amp * w * (*this)(x, y);
            // Faded octaves still count here, so lost detail flattens the result toward 0 instead
            // of amplifying what remains.
            norm += amp;
            amp *= gain;
            footprint *= lac;
            x = x * lac + 17.3f;
            y = y * lac + 5.1f;
        }
        return sum / norm;
    }
    // Sharp crests, [0, 1]: for rock and mountain ridges.
    float Ridged(float x, float y, int octaves) const {
        float sum = 0, amp = 0.5f, prev = 1, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            float n = 1.0f - std::fabs((*this)(x, y));
            n *= n;
            // Weighting by the previous octave gathers fine detail on the crests and leaves the
            // valleys smooth.
            sum += n * amp * prev;
            norm += amp;
            prev = n;
            amp *= 0.5f;
            x = x * 2.01f + 3.7f;
            y = y * 2.01f + 11.9f;
        }
        return sum / norm;
    }

private:
    static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static float Grad(int h, float x, float y) {
        switch (h & 7) {
            case 0: return x + y;
            case 1: return -x + y;
            case 2: return x - y;
            case 3: return -x - y;
            case 4: return x;
            case 5: return -x;
            case 6: return y;
            default: return -y;
        }
    }
    std::array<uint8_t, 512> P{};
};

// With a > b the step falls instead of rising: Smooth(0.5, 0.2, x) is 1 at 0.2 and 0 at 0.5. The
// two edges must differ.
inline float Smooth(float a, float b, float x) {
    float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
// From 0xRRGGBB.
constexpr Rgb Hex(uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}

} // namespace mk
