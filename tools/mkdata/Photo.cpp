// The photographs are painted back to front: sky (gradient, sun or moon, stars,
// clouds on a perspective plane), terrain slabs whose top edges are fractal
// ridgelines (far mountains, then hills), trees standing on those slabs, water
// that mirrors what is already painted above it, then the near bank with its
// trees, weather (mist, snowfall) and a little lens falloff and grain.
// Each terrain slab knows how far away it is; far slabs fade into the haze
// colour of the sky, which is most of what makes the pictures look deep.
// Sizes are given for a 1536-pixel-wide picture and scaled by the real width.
#include "Photo.h"

#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace mk {
namespace {

constexpr float Pi = 3.14159265358979f;

struct Light {
    Rgb Zenith, Mid, Horizon;   // sky gradient
    Rgb Sun;                    // direct light colour (and the sun disc)
    Rgb Ambient;                // sky light on the ground
    Rgb Haze;                   // far distance colour
    Rgb CloudLit, CloudShade;
    float Direct = 1;           // strength of the direct light, 0 when overcast
};

Light LightFor(const Scene& s) {
    Light l;
    switch (s.TimeOfDay) {
        case Tod::Dawn:
            l = {Hex(0x3c5a8e), Hex(0x9c8fb0), Hex(0xf2c29a), Hex(0xffc890), Hex(0x8a8fa8), Hex(0xd8b8a8),
                 Hex(0xffd8b8), Hex(0x7a6e8c), 0.8f};
            break;
        case Tod::Morning:
            l = {Hex(0x4178c4), Hex(0x86ade0), Hex(0xd6e4f0), Hex(0xfff0d8), Hex(0x9aaac4), Hex(0xc4d4e6),
                 Hex(0xffffff), Hex(0x9aa6bc), 1.0f};
            break;
        case Tod::Noon:
            l = {Hex(0x2c66bc), Hex(0x6fa0dc), Hex(0xc8dcf0), Hex(0xfffaf0), Hex(0x94a8c8), Hex(0xbccfe6),
                 Hex(0xffffff), Hex(0x98a4b8), 1.05f};
            break;
        case Tod::Afternoon:
            l = {Hex(0x356fc0), Hex(0x7aa6dc), Hex(0xd2e0ec), Hex(0xfff2dc), Hex(0x98a8c2), Hex(0xc6d4e2),
                 Hex(0xfffcf4), Hex(0x9aa2b4), 1.0f};
            break;
        case Tod::Golden:
            l = {Hex(0x4a72b2), Hex(0x9ab0cc), Hex(0xf2d4a0), Hex(0xffc878), Hex(0x8c90a4), Hex(0xe0c8a0),
                 Hex(0xfff0cc), Hex(0x8c8494), 1.0f};
            break;
        case Tod::Sunset:
            l = {Hex(0x263c78), Hex(0xb06a86), Hex(0xffa050), Hex(0xff8a3c), Hex(0x6a5c78), Hex(0xd0906c),
                 Hex(0xffb070), Hex(0x5c4468), 0.85f};
            break;
        case Tod::Dusk:
            l = {Hex(0x141e48), Hex(0x44507e), Hex(0xd08c7c), Hex(0xe0a090), Hex(0x44507a), Hex(0x7a6a88),
                 Hex(0xb08898), Hex(0x2c2c4c), 0.15f};
            break;
        case Tod::Night:
            l = {Hex(0x03081a), Hex(0x0c1834), Hex(0x1e3050), Hex(0xb8c8e8), Hex(0x2a3a62), Hex(0x1c2a48),
                 Hex(0x8090b0), Hex(0x0c1020), 0.35f};
            break;
    }
    auto grey = [](Rgb c, float k) {
        float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        return Mix(c, Rgb{y, y, y}, k);
    };
    if (s.Weather == Wx::Overcast || s.Weather == Wx::Storm) {
        float k = s.Weather == Wx::Storm ? 0.8f : 0.65f;
        l.Zenith = grey(l.Zenith, k) * (s.Weather == Wx::Storm ? 0.7f : 1.0f);
        l.Mid = grey(l.Mid, k);
        l.Horizon = grey(l.Horizon, k * 0.8f);
        l.Haze = grey(l.Haze, k * 0.8f);
        l.Ambient = grey(l.Ambient, 0.4f) * 1.15f;
        l.Direct *= s.Weather == Wx::Storm ? 0.25f : 0.12f;
        l.CloudLit = grey(l.CloudLit, 0.6f) * 0.92f;
        l.CloudShade = grey(l.CloudShade, 0.5f) * (s.Weather == Wx::Storm ? 0.62f : 0.95f);
    }
    return l;
}

struct Layer {
    std::vector<float> Ridge;   // top edge per column (pixel rows)
    std::vector<float> Slope;   // smoothed d ridge / dx
    std::vector<float> Spur;    // the same over a wide stretch: which way a whole flank faces
    float Base = 0, Amp = 0;    // the slab's foot row and crest height
    float Depth = 0;            // 1 far .. 0 near
    Ground Kind = Ground::Meadow;
    bool Mountain = false;
    bool BehindWater = false;
    bool Headland = false;      // stands in the water: ends at its foot
    uint32_t Seed = 0;
};

class Painter {
public:
    Painter(const Scene& sc, int w, int h)
        : S(sc), Img(w, h), W(w), H(h), K(static_cast<float>(w) / 1536.0f), L(LightFor(sc)), N1(sc.Seed),
          N2(sc.Seed * 7 + 3), N3(sc.Seed * 13 + 5), R(sc.Seed * 31 + 7) {
        HorizonY = S.Horizon * H;
        WaterY = S.Water == WaterKind::None ? static_cast<float>(H) + 1 : S.WaterLevel * H;
        SunPx = S.SunX * W;
        SunPy = HorizonY - S.SunAlt * HorizonY;
        SunSide = S.SunX >= 0.5f ? 1.0f : -1.0f;
        Snow = S.Snow;
        Dep.assign(static_cast<size_t>(w) * h, 0.0f);
    }

    RgbImage Run() {
        PaintSky();
        if (Puffy()) PaintCumulus();
        BuildLayers();
        std::vector<float> occl;
        // Everything that stands behind the water, then the water that mirrors it.
        for (size_t i = 0; i < Layers.size(); ++i)
            if (Layers[i].BehindWater) PaintLayer(i);
        for (const auto& g : S.Trees)
            if (TreeLayer(g) >= 0 && Layers[TreeLayer(g)].BehindWater) PaintTrees(g);
        if (S.Water != WaterKind::None) PaintWater();
        for (size_t i = 0; i < Layers.size(); ++i)
            if (!Layers[i].BehindWater) PaintLayer(i);
        for (const auto& g : S.Trees)
            if (TreeLayer(g) >= 0 && !Layers[TreeLayer(g)].BehindWater) PaintTrees(g);
        if (S.Bales) PaintBales();
        if (S.Snowfall) PaintSnowfall();
        Finish();
        return std::move(Img);
    }

private:
    int TreeLayer(const TreeGroup& g) const {
        int li = S.Mountains + g.Hill;
        return li >= 0 && li < static_cast<int>(Layers.size()) ? li : -1;
    }

    // ---- small drawing helpers ----
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= W || y >= H || a <= 0) return;
        Rgb& p = Img.At(x, y);
        p = a >= 1 ? c : Mix(p, c, a);
        float& d = Dep[static_cast<size_t>(y) * W + x];
        d = a >= 1 ? CurDepth : Lerp(d, CurDepth, a);
    }
    Rgb Sample(float x, float y) const {
        x = std::clamp(x, 0.0f, W - 1.001f);
        y = std::clamp(y, 0.0f, H - 1.001f);
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float fx = x - ix, fy = y - iy;
        Rgb a = Mix(Img.At(ix, iy), Img.At(ix + 1, iy), fx);
        Rgb b = Mix(Img.At(ix, iy + 1), Img.At(ix + 1, iy + 1), fx);
        return Mix(a, b, fy);
    }
    // Lit colour of a surface: albedo under sky light plus direct light.
    Rgb Lit(Rgb albedo, float lit) const {
        Rgb light = L.Ambient * 0.85f + L.Sun * (L.Direct * std::max(0.0f, lit));
        return albedo * light;
    }
    float HazeFor(float depth) const {
        float h = 0.08f + 0.62f * depth * depth + S.Haze * depth;
        if (S.TimeOfDay == Tod::Night) h *= 0.6f;
        return Clamp01(h);
    }
    // Distance takes the colour out of things and turns them a little blue before the haze hides them.
    Rgb Recede(Rgb c, float depth) const {
        float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        float k = Clamp01(0.15f * depth + 0.45f * depth * depth);
        return Mix(c, Rgb{y * 0.94f, y * 0.99f, y * 1.08f}, k);
    }
    Rgb Air(Rgb c, float haze, float y) const { return Mix(Recede(c, CurDepth), HazeColour(y), haze); }
    // Vertical position of a layer's row as a fraction below the ridge.
    Rgb HazeColour(float y) const {
        float t = Clamp01((HorizonY - y) / (HorizonY + 1) + 0.15f);
        return Mix(L.Haze, L.Horizon, 0.35f * (1 - t));
    }

    // ---- sky ----
    Rgb SkyGradient(float y) const {
        float t = Clamp01((HorizonY - y) / HorizonY);  // 0 horizon .. 1 top
        Rgb c = t < 0.35f ? Mix(L.Horizon, L.Mid, Smooth(0, 0.35f, t)) : Mix(L.Mid, L.Zenith, Smooth(0.35f, 1.0f, t));
        return c;
    }

    void PaintSky() {
        const bool night = S.TimeOfDay == Tod::Night;
        const float sunR = 0.016f * W;
        const float cover = Puffy() ? S.Cloud * 0.5f : S.Cloud;
        const int skyRows = H;
        const bool sunUp = !night && S.TimeOfDay != Tod::Dusk && S.Weather != Wx::Overcast && S.Weather != Wx::Storm;
        const float moonPx = S.MoonX * W, moonPy = S.MoonY * H, moonR = 0.022f * W;
        for (int y = 0; y < skyRows; ++y) {
            Rgb grad = SkyGradient(static_cast<float>(y));
            float elev = std::max(0.0f, (HorizonY - y) / H);
            for (int x = 0; x < W; ++x) {
                Rgb c = grad;
                float fx = static_cast<float>(x), fy = static_cast<float>(y);
                // glow around the sun, wider and warmer near the horizon
                if (S.TimeOfDay != Tod::Night) {
                    float dx = (fx - SunPx) / W, dy = (fy - SunPy) / W;
                    float d = std::sqrt(dx * dx + dy * dy);
                    float glow = (sunUp ? 0.55f : 0.3f) * std::exp(-d * 9.0f) + 0.25f * std::exp(-d * 2.5f);
                    float low = std::exp(-std::fabs(fy - SunPy) / (0.12f * H));
                    glow *= 0.7f + 0.6f * low;
                    if (S.Weather == Wx::Overcast || S.Weather == Wx::Storm) glow *= 0.3f;
                    c = c + L.Sun * (glow * 0.55f);
                    if (sunUp) {
                        float dd = std::sqrt((fx - SunPx) * (fx - SunPx) + (fy - SunPy) * (fy - SunPy));
                        float a = Clamp01(sunR + 0.8f - dd);
                        if (a > 0) c = Mix(c, Mix(L.Sun, Rgb{1, 1, 0.96f}, 0.7f) * 1.25f, a);
                    }
                }
                if (night || S.TimeOfDay == Tod::Dusk) c = c + Stars(x, y, elev, night ? 1.0f : 0.35f);
                if (S.Moon != 0) c = MoonAt(c, fx - moonPx, fy - moonPy, moonR);
                if (cover > 0 && elev > 0) c = Clouds(c, fx, fy, elev, sunUp);
                Img.At(x, y) = c;
            }
        }
    }

    Rgb Stars(int x, int y, float elev, float strength) const {
        uint32_t h = Hash2(x, y, S.Seed + 99);
        float p = HashUnit(h);
        float fade = Smooth(0.0f, 0.12f, elev) * strength;
        float milky = 0;
        if (S.MilkyWay) {
            // a band from the upper left to the horizon on the right
            float ax = 0.15f * W, ay = 0, bx = 0.8f * W, by = HorizonY;
            float vx = bx - ax, vy = by - ay, len = std::sqrt(vx * vx + vy * vy);
            float dist = std::fabs((x - ax) * vy - (y - ay) * vx) / len / W;
            float band = std::exp(-dist * dist / 0.006f);
            float n = 0.5f + 0.5f * N3.Fbm(x * 0.006f / K, y * 0.006f / K, 5);
            float dust = Smooth(0.45f, 0.75f, 0.5f + 0.5f * N2.Fbm(x * 0.01f / K, y * 0.01f / K, 4));
            milky = band * n * (1 - 0.7f * dust);
        }
        Rgb out{0, 0, 0};
        float density = 0.0022f + 0.02f * milky;
        if (p < density) {
            float b = 0.25f + 0.75f * std::pow(HashUnit(Hash32(h)), 3.0f);
            Rgb tint = HashUnit(h * 3 + 1) < 0.3f ? Rgb{1.0f, 0.9f, 0.75f} : Rgb{0.85f, 0.92f, 1.0f};
            out = tint * (b * fade);
        }
        if (milky > 0) out = out + Rgb{0.22f, 0.23f, 0.29f} * (milky * fade);
        // a few brighter stars with a soft edge, on a coarse grid
        int gx = x / 23, gy = y / 23;
        uint32_t g = Hash2(gx, gy, S.Seed + 7);
        if (HashUnit(g) < 0.12f) {
            float cx = gx * 23 + 23 * HashUnit(Hash32(g + 1)), cy = gy * 23 + 23 * HashUnit(Hash32(g + 2));
            float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            float r = 0.6f + 1.2f * HashUnit(Hash32(g + 3)) * K;
            float a = std::exp(-d2 / (r * r));
            out = out + Rgb{0.95f, 0.97f, 1.0f} * (a * fade);
        }
        return out;
    }

    Rgb MoonAt(Rgb c, float dx, float dy, float r) const {
        float d = std::sqrt(dx * dx + dy * dy);
        // halo
        float halo = std::exp(-d / (r * 5.0f)) * 0.22f + std::exp(-d / (r * 1.6f)) * 0.12f;
        if (S.Moon == 2) halo *= 0.4f;
        c = c + Rgb{0.7f, 0.76f, 0.9f} * halo;
        if (d > r + 1) return c;
        float u = dx / r, v = dy / r;
        float z = std::sqrt(std::max(0.0f, 1 - u * u - v * v));
        // terminator: the light comes from the sun's side, at angle phi from the viewer
        float phi = S.Moon == 1 ? 0.0f : (S.Moon == 2 ? 2.2f : 1.5708f);
        float lx = std::sin(phi), lz = std::cos(phi);
        float lit = Smooth(-0.06f, 0.06f, u * lx + z * lz);
        float maria = 0.5f + 0.5f * N3.Fbm(u * 2.2f + 4, v * 2.2f + 9, 4);
        float albedo = 0.78f + 0.22f * Smooth(0.35f, 0.65f, maria);
        albedo *= 0.85f + 0.15f * z;
        Rgb face = Rgb{0.97f, 0.95f, 0.88f} * (albedo * (0.05f + 0.95f * lit));
        float a = Clamp01(r + 0.5f - d);
        return Mix(c, c * (1 - lit) + face, a);
    }

    Rgb Clouds(Rgb c, float x, float, float elev, bool sunUp) const {
        if (elev <= 0.002f) return c;
        float z = 1.0f / (elev * 1.6f + 0.05f);           // distance along the cloud plane
        float u = (x - W * 0.5f) / W * z * 0.9f + 13.0f, v = z * 0.55f + 7.0f;
        float su = S.Weather == Wx::Fair ? 1.6f : 1.0f;    // fair weather: smaller cumulus
        // how far one pixel reaches on the cloud plane: near the horizon the rows squeeze
        // together, and detail finer than a row would only turn into streaks
        const float zz = elev * 1.6f + 0.05f;
        const float fp = std::max(z * 0.9f / W, 0.55f * 1.6f / (zz * zz * H));
        const bool deck = S.Weather == Wx::Overcast || S.Weather == Wx::Storm;
        float wx = N2.FbmAa(u * 0.7f, v * 0.7f, 3, fp * 0.7f) * (deck ? 0.35f : 0.6f);   // warp for billowing shapes
        float base = N1.FbmAa(u * su + wx, v * su * 1.6f + wx, 6, fp * su * 1.6f);
        float n = 0.5f + 0.5f * base;
        const float cover = Puffy() ? S.Cloud * 0.5f : S.Cloud;
        float thr = 0.72f - 0.5f * cover;
        float dens = Smooth(thr, thr + 0.18f + 0.2f * cover, n);
        float fade = Smooth(0.003f, 0.06f, elev);
        dens *= Lerp(0.55f, 1.0f, fade);
        if (dens <= 0.001f) return c;
        // light: look a little toward the sun; thinner there means a lit edge
        float off = 0.12f;
        float toward = (SunPx - x) / W;
        float n2 = 0.5f + 0.5f * N1.FbmAa(u * su + wx + toward * off * 3, v * su * 1.6f + wx + off, 6, fp * su * 1.6f);
        float lit = Clamp01(0.55f + (n - n2) * 3.0f);
        // a grey deck: thick parts hang lower and darker, thin parts let the light through
        if (S.Weather == Wx::Overcast || S.Weather == Wx::Storm) lit = Clamp01(0.8f - (n - thr) * 1.3f + (n - n2) * 1.2f);
        Rgb lc = L.CloudLit, sc = L.CloudShade;
        // warm undersides near the sun at low sun
        float dsun = std::fabs(x - SunPx) / W;
        if (S.TimeOfDay == Tod::Sunset || S.TimeOfDay == Tod::Dawn || S.TimeOfDay == Tod::Golden) {
            float warm = std::exp(-dsun * 2.2f) * (1 - Smooth(0.0f, 0.5f, elev) * 0.5f);
            sc = Mix(sc, L.Sun * 0.85f, 0.5f * warm);
            lc = Mix(lc, L.Sun * 1.05f, 0.6f * warm);
        }
        if (S.TimeOfDay == Tod::Night) {
            lc = Rgb{0.16f, 0.19f, 0.27f};
            sc = Rgb{0.05f, 0.07f, 0.12f};
        }
        Rgb cloud = Mix(sc, lc, lit * (sunUp ? 1.0f : 0.6f));
        // far clouds take on the haze
        cloud = Mix(cloud, L.Horizon, (1 - fade) * 0.5f);
        return Mix(c, cloud, Clamp01(dens * (S.Weather == Wx::Overcast || S.Weather == Wx::Storm ? 1.0f : 0.95f)));
    }

    // Fair-weather days get heaped clouds with flat bases as well as the high veil.
    bool Puffy() const {
        return S.Weather == Wx::Fair && S.Cloud >= 0.25f &&
               (S.TimeOfDay == Tod::Morning || S.TimeOfDay == Tod::Noon || S.TimeOfDay == Tod::Afternoon ||
                S.TimeOfDay == Tod::Golden);
    }

    void PaintCumulus() {
        Rng r(S.Seed * 61 + 17);
        Noise2 puff(S.Seed * 5 + 1);
        const int count = 4 + static_cast<int>(S.Cloud * 12);
        struct Cloud {
            float x, base, size;
        };
        std::vector<Cloud> clouds;
        for (int i = 0; i < count; ++i) {
            float e = 0.04f + 0.5f * std::pow(r.Unit(), 1.4f);          // elevation above the horizon, share of H
            float base = HorizonY - e * H;
            if (base < 0.05f * H) continue;
            clouds.push_back({r.Unit() * W, base, (0.04f + 0.3f * e) * H * r.Range(0.7f, 1.3f)});
        }
        // far (low) clouds first
        std::sort(clouds.begin(), clouds.end(), [](const Cloud& a, const Cloud& b) { return a.base > b.base; });
        for (const Cloud& c : clouds) {
            struct Blob {
                float x, y, r;
            };
            std::vector<Blob> blobs;
            int n = r.Int(9, 18);
            float width = c.size * r.Range(1.8f, 3.2f);
            for (int i = 0; i < n; ++i) {
                float t = r.Range(-1, 1);
                float rr = c.size * r.Range(0.25f, 0.5f) * (1 - 0.45f * std::fabs(t));
                float y = c.base - rr * r.Range(0.3f, 1.2f) * (1 - 0.3f * std::fabs(t));
                blobs.push_back({c.x + t * width * 0.5f, y, rr});
            }
            float x0 = c.x - width * 0.5f - c.size, x1 = c.x + width * 0.5f + c.size;
            float y0 = c.base - c.size * 1.8f, y1 = c.base + 2;
            const float pf = 2.2f / c.size;
            const float elev = (HorizonY - c.base) / H;
            for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(H - 1, static_cast<int>(y1)); ++y)
                for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(W - 1, static_cast<int>(x1)); ++x) {
                    // a soft union of the puffs: no seams where one puff meets the next
                    float field = 0, nx = 0, ny = 0, wsum = 0;
                    for (const Blob& b : blobs) {
                        float dx = x - b.x, dy = y - b.y;
                        float q = 1 - (dx * dx + dy * dy) / (b.r * b.r * 1.6f);
                        if (q <= 0) continue;
                        float w = q * q;
                        field += w;
                        nx += w * dx / b.r, ny += w * dy / b.r, wsum += w;
                    }
                    if (wsum > 0) nx /= wsum, ny /= wsum;
                    float best = std::sqrt(field) - 0.45f;
                    // toward the sun, changing side smoothly where a cloud stands across it
                    const float toward = std::clamp((SunPx - x) / (0.08f * W), -1.0f, 1.0f);
                    float n1 = puff.Fbm(x * pf, y * pf, 4);
                    float n2 = puff.Fbm((x + 0.04f * c.size * toward) * pf, (y - 0.04f * c.size) * pf, 4);
                    float dens = best * 0.9f + 0.42f * n1;
                    // the flat base
                    dens -= Smooth(-0.15f * c.size, 0.02f * c.size, y - c.base) * 1.2f;
                    float cov = Smooth(0.0f, 0.35f, dens);
                    if (cov <= 0) continue;
                    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                    float lit = Clamp01(0.45f - ny * 0.45f + nx * toward * 0.25f + nz * 0.1f + (n1 - n2) * 2.2f + 0.15f * n1);
                    lit *= 0.8f + 0.2f * Smooth(0.0f, 0.5f, (c.base - y) / c.size);
                    Rgb col = Mix(L.CloudShade * 1.1f, L.CloudLit * 0.98f, lit);
                    col = Mix(col, L.Horizon, Clamp01(0.5f - elev * 2.5f) * 0.6f);   // far ones fade into the haze
                    Blend(x, y, col, cov * 0.92f);
                }
        }
    }

    // ---- terrain ----
    void BuildLayers() {
        auto ridge = [&](Layer& ly, float freq, int oct, bool mountain) {
            ly.Ridge.resize(W);
            Noise2 n(ly.Seed);
            for (int x = 0; x < W; ++x) {
                float t = static_cast<float>(x) / W;
                float s;
                if (mountain) {
                    float env = 0.5f + 0.5f * n.Fbm(t * freq, 0.5f, 3, 0.45f);
                    float det = n.Ridged(t * freq * 2.2f + 3.1f, 7.7f, oct);
                    s = std::pow(Clamp01(0.85f * env + 0.3f * det - 0.1f), 1.6f);
                } else {
                    s = 0.5f + 0.55f * n.Fbm(t * freq, 1.5f, oct, 0.45f);
                }
                float y = ly.Base - ly.Amp * s;
                if (ly.Kind == Ground::Forest || ly.Kind == Ground::Conifers) {
                    // a skyline of tree tops: spikes for pines, round bumps for broadleaf woods
                    float nr = 1 - ly.Depth;
                    float period = (3.0f + 9.0f * nr + 24.0f * nr * nr * nr) * K;
                    // tops of uneven width and height, taller in groups
                    float u = x / period + 0.9f * n(x / period * 0.37f, 4.2f);
                    int cell = static_cast<int>(std::floor(u));
                    float fr = u - cell;
                    float th = (0.35f + 0.65f * HashUnit(Hash32(static_cast<uint32_t>(cell) * 977U + ly.Seed))) *
                               (0.75f + 0.45f * n(x / period * 0.09f, 9.1f));
                    float top = ly.Kind == Ground::Conifers ? std::pow(1 - std::fabs(2 * fr - 1), 1.3f)
                                                            : std::sqrt(std::max(0.0f, 1 - (2 * fr - 1) * (2 * fr - 1)));
                    y -= top * th * period * (ly.Kind == Ground::Conifers ? 2.2f : 0.8f);
                }
                ly.Ridge[x] = y;
            }
            // Envelope for cliffs: the slab only exists on one side.
            ly.Slope.assign(W, 0);
            int r = std::max(2, static_cast<int>(14 * K));
            for (int x = 0; x < W; ++x) {
                int a = std::max(0, x - r), b = std::min(W - 1, x + r);
                ly.Slope[x] = (ly.Ridge[b] - ly.Ridge[a]) / static_cast<float>(b - a);
            }
            ly.Spur.assign(W, 0);
            int rw = std::max(4, static_cast<int>(45 * K));
            for (int x = 0; x < W; ++x) {
                int a = std::max(0, x - rw), b = std::min(W - 1, x + rw);
                ly.Spur[x] = (ly.Ridge[b] - ly.Ridge[a]) / static_cast<float>(b - a);
            }
        };
        const int total = S.Mountains + static_cast<int>(S.Hills.size()) + 1;
        int idx = 0;
        for (int i = 0; i < S.Mountains; ++i, ++idx) {
            Layer ly;
            ly.Mountain = true;
            ly.Kind = Ground::Rock;
            ly.Depth = 1.0f - 0.3f * i / std::max(1, S.Mountains) - 0.05f;
            ly.Base = HorizonY + 0.01f * H * i;
            ly.Amp = S.MountainHeight * H * (1.0f - 0.28f * i);
            ly.Seed = S.Seed * 101 + i;
            ly.BehindWater = ly.Base <= WaterY + 1;
            ridge(ly, 2.2f + 1.3f * i, 4, true);
            Layers.push_back(std::move(ly));
        }
        for (size_t j = 0; j < S.Hills.size(); ++j, ++idx) {
            const HillSpec& hs = S.Hills[j];
            Layer ly;
            ly.Kind = hs.Kind;
            ly.Depth = std::max(0.12f, 1.0f - static_cast<float>(idx + 1) / total * 1.05f) * hs.DepthScale;
            ly.Base = hs.Base * H;
            ly.Amp = hs.Height * H;
            ly.Seed = S.Seed * 211 + static_cast<uint32_t>(j);
            ly.BehindWater = S.Water != WaterKind::None && hs.Base * H <= WaterY + 2;
            ridge(ly, hs.Freq, 5, false);
            if (hs.Side != 0) {
                // a headland: the slab falls steeply to nothing on one side
                for (int x = 0; x < W; ++x) {
                    float t = static_cast<float>(x) / W;
                    float edge = hs.Side < 0 ? (hs.Extent - t) : (t - (1 - hs.Extent));
                    float e = edge / 0.16f + 0.25f * N3(t * 18, 2.0f);
                    float k = Clamp01(e);
                    if (e < 1) ly.Ridge[x] = Lerp(ly.Base, ly.Ridge[x], std::pow(k * k * (3 - 2 * k), 0.7f));
                    if (e <= 0) ly.Ridge[x] = static_cast<float>(H) + 10;
                }
            }
            ly.Headland = hs.Side != 0;
            Layers.push_back(std::move(ly));
        }
        // Occlusion: a layer is visible from its ridge down to the top of nearer layers.
        Occl.assign(Layers.size(), std::vector<float>(W, static_cast<float>(H)));
        for (int i = static_cast<int>(Layers.size()) - 2; i >= 0; --i)
            for (int x = 0; x < W; ++x) Occl[i][x] = std::min(Occl[i + 1][x], Layers[i + 1].Ridge[x]);
    }

    void PaintLayer(size_t li) {
        const Layer& ly = Layers[li];
        CurDepth = ly.Depth;
        float limitY = ly.BehindWater ? WaterY : static_cast<float>(H);
        const float footNoise = ly.Headland ? (2.0f + 5.0f * (1 - ly.Depth)) * K : 0.0f;
        if (ly.Headland) limitY = std::min(limitY, ly.Base + 1);
        for (int x = 0; x < W; ++x) {
            float top = ly.Ridge[x];
            const float limitX = ly.Headland ? limitY - footNoise * (0.5f + 0.5f * N2(x * 0.02f / K, 4.5f)) : limitY;
            float bottom = std::min(limitX, Occl[li][x] + 1.0f);
            int y0 = std::max(0, static_cast<int>(std::floor(top)));
            int y1 = std::min(H - 1, static_cast<int>(std::ceil(bottom)));
            for (int y = y0; y <= y1; ++y) {
                float cov = Clamp01(y + 1.0f - top);
                if (cov <= 0) continue;
                if (y >= limitX) break;
                Rgb c = ShadeGround(ly, li, x, y);
                if (ly.Headland) {
                    // darker toward the foot, where the sea breaks white
                    float fromFoot = limitX - y;
                    float footH = (3.0f + 14.0f * (1 - ly.Depth)) * K;
                    c = c * (0.75f + 0.25f * Smooth(0.0f, footH * 4, fromFoot));
                    // surf: a white band of uneven height at the foot, spray thinning out above it
                    float surfH = footH * (0.5f + 0.7f * (0.5f + 0.5f * N3.Fbm(x * 0.012f / K, 5.5f, 3)));
                    float surf = Smooth(surfH, surfH * 0.35f, fromFoot + footH * 0.4f * N3(x * 0.09f / K, y * 0.09f / K));
                    float spray = Smooth(surfH * 3.0f, surfH, fromFoot) * (0.5f + 0.5f * N2.Fbm(x * 0.03f / K, y * 0.05f / K, 3));
                    c = Mix(c, Hex(0xf2f6f8) * (L.Ambient * 0.8f + L.Sun * L.Direct * 0.4f), Clamp01(surf * 0.9f + spray * 0.35f));
                }
                Blend(x, y, c, cov);
            }
        }
    }

    Rgb ShadeGround(const Layer& ly, size_t li, int x, int y) const {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float top = ly.Ridge[x];
        const float below = (fy - top);                           // rows below the crest
        const float depthScale = 1.0f + 2.5f * ly.Depth;          // far things are finer
        const float f = 0.012f * depthScale / K;
        Rgb col;
        float lit = 0.6f;
        if (ly.Mountain) {
            float alt = Clamp01((ly.Base - fy) / std::max(1.0f, ly.Amp));
            float g = N1.Ridged(fx * f * 0.9f, fy * f * 0.35f, 5);      // gullies run downhill
            float g2 = N1.Ridged((fx + 2 * SunSide * K) * f * 0.9f, (fy - 1.5f * K) * f * 0.35f, 5);
            // flanks: below a peak the face turns the way the crest falls; spurs lean outward as
            // they come down, so the flank seen further down belongs to a column further out
            float face = ly.Slope[x] * SunSide * 3.0f * std::exp(-below / (0.06f * H));
            {
                float lean = below * 0.35f * N3(fx * 0.004f / K, 2.2f);
                int xs = std::clamp(static_cast<int>(fx + lean), 0, W - 1);
                float drop = std::exp(-below / (0.35f * ly.Amp + 4.0f * K));
                face += ly.Spur[xs] * SunSide * 5.0f * drop * (0.6f + 0.4f * N2(fx * 0.01f / K, fy * 0.004f / K));
            }
            // big faces and spurs from a coarse height field, gullies on top
            float fb = f * 0.22f;
            float b1 = N2.Fbm(fx * fb, fy * fb * 0.6f, 3), b2 = N2.Fbm((fx + 6 * SunSide * K) * fb, (fy - 3 * K) * fb * 0.6f, 3);
            lit = Clamp01(0.5f + face + (b1 - b2) * 7.0f + (g - g2) * 4.5f + (g - 0.5f) * 0.25f);
            float strata = 0.5f + 0.5f * N3.Fbm(fx * f * 0.25f, fy * f * 0.8f, 3);
            Rgb rock = Mix(Mix(Hex(0x38322e), Hex(0x6e665c), g), Mix(Hex(0x4a4036), Hex(0x7e7262), g), strata);
            // alpine pasture and scree on the lower flanks when there is no snow down there
            if (Snow < 0.3f) {
                float pasture = (1 - Smooth(0.25f, 0.55f, alt + 0.25f * N2.Fbm(fx * f * 0.6f, fy * f * 1.2f, 3))) * Smooth(0.3f, 0.7f, g + 0.3f);
                rock = Mix(rock, Mix(S.Palette.Grass, Hex(0x6a6a50), 0.55f) * 0.75f, pasture * 0.7f * (1 - Snow * 3));
            }
            float sn = S.SnowLine < 1 ? Smooth(S.SnowLine - 0.05f, S.SnowLine + 0.08f,
                                               alt + 0.3f * (g - 0.5f) + 0.08f * N2(fx * f * 2, fy * f * 2))
                                     : 0.0f;
            sn = std::max(sn, Snow * Smooth(0.3f, 0.6f, g + 0.2f));
            Rgb snow = Mix(Hex(0x8ea4cc), Hex(0xffffff), Smooth(0.25f, 0.75f, lit));
            if (S.TimeOfDay == Tod::Sunset || S.TimeOfDay == Tod::Golden)
                snow = Mix(snow, Hex(0xffc8b0), 0.35f * lit);
            col = Mix(rock, snow, sn);
            // forest at the foot of nearer mountains
            float tree = (1 - sn) * (1 - Smooth(0.12f, 0.32f, alt + 0.15f * N2(fx * f * 3, fy * f * 3))) *
                         (1 - ly.Depth * 0.6f);
            col = Mix(col, S.Palette.Conifer, tree);
            Rgb lc = sn > 0.5f ? Mix(L.Ambient * 1.05f, L.Sun * 1.1f, L.Direct * lit) : Lit(col, lit) * (1 / 0.85f);
            col = sn > 0.5f ? col * lc : lc;
        } else {
            col = GroundAlbedo(ly, fx, fy, f, below, lit);
            col = Lit(col, lit);
        }
        // aerial perspective and valley mist; high ground stands in clearer air
        float haze = HazeFor(ly.Mountain ? ly.Depth * 0.85f : ly.Depth);
        float span = std::max(4.0f, Occl[li][x] - top);
        float mist = S.Fog * Smooth(0.2f, 1.0f, below / (0.5f * span + 0.05f * H)) *
                     (0.6f + 0.4f * (0.5f + 0.5f * N3.Fbm(fx * 0.003f / K, fy * 0.01f / K, 3)));
        mist *= 0.8f + 0.5f * ly.Depth;
        Rgb hz = HazeColour(fy);
        if (mist > 0) hz = Mix(hz, Mix(L.Horizon, Rgb{1, 1, 1}, 0.25f) * (L.Direct > 0.5f ? 1.0f : 0.8f), Clamp01(mist) * 0.5f);
        return Mix(Recede(col, ly.Depth), hz, Clamp01(haze + mist));
    }

    // Albedo of the non-mountain grounds; `lit` gets the direct-light factor.
    Rgb GroundAlbedo(const Layer& ly, float x, float y, float f, float below, float& lit) const {
        const Palette& p = S.Palette;
        float n = N1.Fbm(x * f, y * f * 1.8f, 4);
        float near = 1 - ly.Depth;
        // the slab's relief: a broad height field, lit from the sun's side; swells and hollows
        // many metres across, not pebbles
        const float fl = 0.0017f / K * (1 + 1.5f * ly.Depth);
        const float dl = 10.0f * K * (0.4f + near);
        float h0 = N2.Fbm(x * fl, y * fl * 2.4f, 3, 0.32f);
        float h1 = N2.Fbm((x + dl * SunSide) * fl, (y - 0.6f * dl) * fl * 2.4f, 3, 0.32f);
        float ne = N1.Fbm((x + 2 * SunSide * K) * f, (y - 1.5f * K) * f * 1.8f, 2);
        float n2 = N1.Fbm(x * f, y * f * 1.8f, 2);
        float emb = (h0 - h1) * 3.4f / (0.4f + near) + (n2 - ne) * 0.8f * near;
        float grain = (HashUnit(Hash2(static_cast<int>(x), static_cast<int>(y), ly.Seed)) - 0.5f) * 0.35f;
        lit = Clamp01(0.6f + emb + ly.Slope[static_cast<int>(x)] * SunSide * 0.8f);
        switch (ly.Kind) {
            case Ground::Forest:
            case Ground::Conifers: {
                // a canopy seen from a little above: crowns of uneven size on a jittered grid,
                // the nearer (lower) crown in front, each lit on its sun side and dark beneath,
                // with shadowed gaps between them
                const bool pines = ly.Kind == Ground::Conifers;
                const float cw = (3.0f + 9.0f * near + 14.0f * near * near * near) * K;
                const float ch = cw * (pines ? 0.75f : 0.62f);
                const float ry = y - ly.Ridge[static_cast<int>(x)] * 0.3f - ly.Base * 0.7f;
                const int ix = static_cast<int>(std::floor(x / cw)), iy = static_cast<int>(std::floor(ry / ch));
                const float rag = N1(x * 2.6f / cw, ry * 2.6f / ch) * 0.16f + N2(x * 6.0f / cw, ry * 6.0f / ch) * 0.07f;
                float bestY = -1e9f, cov = 0, nx = 0, ny = 0, jit = 0.5f;
                int bi = 0, bj = 0;
                for (int j = iy - 1; j <= iy + 2; ++j)
                    for (int i = ix - 1; i <= ix + 1; ++i) {
                        uint32_t h = Hash2(i, j, ly.Seed + 11);
                        float px = (i + 0.1f + 0.8f * HashUnit(h)) * cw, py = (j + 0.1f + 0.8f * HashUnit(Hash32(h))) * ch;
                        if (py <= bestY) continue;
                        float stand = N3(px * f * 0.5f + 4, py * f * 0.9f);
                        float r = cw * (0.42f + 0.45f * HashUnit(Hash32(h + 1)) + 0.18f * stand);
                        float dx = (x - px) / r, dy = (ry - py) / r;
                        float inside;
                        if (pines) {
                            // a cone: apex well above the centre, widest near its foot
                            float t = Clamp01((dy + 1.5f) / 2.1f);
                            float hw = 0.62f * std::pow(t, 0.9f) * (1 + rag);
                            inside = std::min(hw - std::fabs(dx), std::min(dy + 1.5f, 0.6f - dy));
                        } else {
                            inside = 1 + rag - std::sqrt(dx * dx + dy * dy * 1.35f);
                        }
                        float c = Clamp01(inside * r / 1.2f);
                        if (c <= 0) continue;
                        bestY = py, cov = c, nx = dx, ny = dy, bi = i, bj = j;
                        jit = HashUnit(Hash32(h + 2));
                    }
                // clumps of leaves within each crown, then single sprays
                float leaf = N1(x * 3.2f / cw + 2.1f, ry * 3.2f / ch) * 0.6f + N1(x * 7.0f / cw, ry * 7.0f / ch) * 0.4f +
                             N2(x * 15.0f / cw, ry * 15.0f / ch) * 0.25f * near;
                // groups of crowns form larger domes, lit as one from the sun's side
                const float dw = cw * 4.5f;
                float d0 = N2.Fbm(x / dw, ry / (dw * 0.62f), 2), d1 = N2.Fbm((x + 0.35f * dw * SunSide) / dw, (ry - 0.2f * dw) / (dw * 0.62f), 2);
                float dome = Clamp01(0.5f + (d0 - d1) * 1.6f);
                const bool twigs = !pines && p.Bare;
                if (twigs) {
                    // leafless crowns: a soft web of twigs with the ground showing through
                    float tw = N1(x * 9.0f / cw, ry * 2.5f / ch) * 0.5f + N2(x * 18.0f / cw, ry * 5.0f / ch) * 0.3f;
                    cov = Clamp01(cov * (0.75f + 0.4f * tw));
                    leaf = tw;
                }
                // stands of trees share a colour
                float pick = Clamp01(0.5f + 0.65f * N3.Fbm(x * f * 0.3f, y * f * 0.6f, 3) + (jit - 0.5f) * 0.22f);
                float c1 = N2.Fbm(x * f * 0.8f, y * f * 1.2f, 2);
                Rgb base = pines ? p.Conifer * (0.85f + 0.3f * jit) : ForestColour(pick, c1) * 0.82f;
                // further down a wood's face the crowns stand in each other's shade
                base = base * (1 - 0.3f * Smooth(cw * 2.0f, cw * 12.0f, below));
                (void)bi, (void)bj;
                float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny * 0.6f));
                float ball = pines ? nx * SunSide * 0.7f - 0.25f * ny : nx * SunSide * 0.55f - ny * 0.45f + nz * 0.3f;
                // single crowns stand out less with distance and in the bare woods
                const float crownK = (1 - 0.55f * ly.Depth) * (twigs ? 0.45f : 1.0f);
                float shade = Clamp01(0.42f + (0.4f * ball + 0.3f * leaf) * crownK + 0.5f * (dome - 0.5f));
                // undersides and the space between crowns lie in shade
                float under = Smooth(0.15f, 0.9f, ny) * (pines ? 0.3f : 0.45f);
                Rgb crown = base * (0.8f + 0.35f * shade) * (1 - under);
                if (Snow > 0) crown = Mix(crown, Hex(0xdde4f0), Snow * 0.6f * Smooth(0.1f, -0.5f, ny + 0.2f * leaf) * (pines ? 0.8f : 1.0f));
                under *= crownK;
                // gaps: deep shade inside a dome, lighter where the woods open up
                Rgb gap = base * (twigs ? 0.6f : 0.26f + 0.22f * dome + 0.15f * ly.Depth);
                lit = Lerp(twigs ? 0.3f : 0.05f + 0.2f * dome, shade * (1 - 0.6f * under), cov) * (0.75f + 0.25f * (1 - ly.Depth));
                lit = Clamp01(lit + emb * 0.15f);
                return Mix(gap, crown, cov);
            }
            case Ground::Snow: {
                // long soft drifts: the broad relief, a little wind-rippling close by
                float rip = N3(x * 0.02f / K, y * 0.09f / K) * near * 0.08f;
                lit = Clamp01(0.7f + emb * 0.75f + rip);
                Rgb c = Mix(Hex(0xb8c8e6), Hex(0xfbfcff), Smooth(0.1f, 0.95f, lit));
                // scattered dark shrubs and stones poking through
                float dot = HashUnit(Hash2(static_cast<int>(x / (3 * K + 1)), static_cast<int>(y / (2 * K + 1)), ly.Seed));
                if (dot < 0.004f * (1 - Snow * 0.8f)) c = Mix(c, Hex(0x5a5048), 0.5f);
                if (grain > 0.497f) c = c * 1.08f;   // sparkle
                return c * (1 / (0.85f + L.Direct * 0.3f)) * 1.0f;
            }
            case Ground::Fields: {
                // warped patchwork, finer toward the horizon, hedges between
                float persp = std::max(0.05f, (y - HorizonY) / H + 0.06f);
                float cw = 120 * K * persp * 6.0f, ch = 28 * K * persp * 6.0f;
                float wx = x + 40 * K * N2(x * 0.004f / K, y * 0.01f / K);
                float wy = y + 10 * K * N3(x * 0.006f / K, y * 0.004f / K);
                float gx = wx / cw, gy = wy / ch;
                int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
                float ex = std::min(gx - ix, 1 - (gx - ix)) * cw, ey = std::min(gy - iy, 1 - (gy - iy)) * ch;
                uint32_t id = Hash2(ix, iy, ly.Seed);
                Rgb c = p.Field[id % 4];
                // furrows and mown stripes
                float stripe = std::sin((wx * 0.25f + wy * 0.9f * ((id >> 4) % 2 ? 1 : -1)) / (2.5f * K * persp * 6));
                c = c * (0.93f + 0.07f * stripe + 0.12f * n);
                // no crop grows evenly: damp hollows, thin patches, on the ground plane
                {
                    const float dyh = std::max(1.0f, y - HorizonY);
                    const float gu = (x - 0.5f * W) / dyh, gz = H / dyh, fp = std::max(1.0f / dyh, H / (dyh * dyh));
                    float patchy = N3.FbmAa(gu * 5.0f + HashUnit(id) * 9, gz * 5.0f, 4, fp * 5.0f);
                    Rgb other = p.Field[(id >> 8) % 4];
                    c = Mix(c, other, 0.25f * Smooth(0.1f, 0.6f, patchy)) * (0.95f + 0.12f * patchy);
                }
                // hedgerows: only along some edges, bushy and of uneven thickness, with a thin
                // shadow on the far side; the other edges are just a change of crop
                float fx0 = gx - ix, fy0 = gy - iy;
                uint32_t ev = Hash2(fx0 < 0.5f ? ix : ix + 1, iy, ly.Seed + 71), eh = Hash2(ix, fy0 < 0.5f ? iy : iy + 1, ly.Seed + 73);
                float hw = (0.8f + 5.0f * persp) * K * (0.6f + 0.7f * (0.5f + 0.5f * N1(x * 0.05f / K, y * 0.05f / K)));
                float bush = 0.5f + 0.5f * N2(x * 0.25f / (K * (0.4f + 4 * persp)), y * 0.5f / (K * (0.4f + 4 * persp)));
                float hv = HashUnit(ev) < 0.55f ? 1 - Smooth(hw * 0.5f, hw, ex) : 0.0f;
                float hh = HashUnit(eh) < 0.7f ? 1 - Smooth(hw * 0.7f, hw * 1.4f, ey + hw * 0.5f * (bush - 0.5f)) : 0.0f;
                // a far hedge thinner than a pixel or two is only a faint line
                float hedge = std::max(hv, hh) * Smooth(0.5f * K, 2.2f * K, hw);
                if (Snow > 0.3f) c = Mix(c, Hex(0xf4f6fa), Snow * 0.85f);
                c = c * (1 - 0.12f * (1 - Smooth(0.0f, 0.25f, std::min(fx0, 1 - fx0))) * (1 - Smooth(0.0f, 0.25f, std::min(fy0, 1 - fy0))));
                Rgb hc = p.Hedge * (0.6f + 0.6f * bush);
                if (Snow > 0.3f) hc = Mix(hc, Mix(Hex(0x9aa4b8), Hex(0xe8ecf4), bush), Snow * 0.55f);
                c = Mix(c, hc, hedge * 0.95f);
                if (hedge > 0.3f) lit = Clamp01(0.25f + 0.6f * bush);
                return c * (1 + grain * 0.06f);
            }
            case Ground::Heather: {
                // moorland: heather clumps laid out on the ground plane, so they shrink with
                // distance, in broad drifts of bloom with olive and brown between
                const float dy = std::max(1.0f, y - HorizonY);
                const float gu = (x - 0.5f * W) / dy, gz = H / dy, fp = std::max(1.0f / dy, H / (dy * dy));
                float bush = N1.FbmAa(gu * 30.0f, gz * 30.0f, 4, fp * 30.0f);
                float drift = 0.5f + 0.5f * N3.FbmAa(gu * 1.5f, gz * 1.5f, 4, fp * 1.5f);
                float dull = Smooth(0.42f, 0.75f, 0.5f + 0.5f * N2.FbmAa(gu * 2.5f + 4, gz * 2.5f, 3, fp * 2.5f));
                Rgb c = Mix(Hex(0x56304e), Hex(0x8a4a7c), Smooth(0.2f, 0.8f, drift));
                c = Mix(c, Mix(Hex(0x5e5834), Hex(0x6e4e34), drift), dull * 0.8f);
                lit = Clamp01(0.55f + emb * 1.2f + 0.25f * bush);
                return c * (0.85f + 0.2f * bush + grain * 0.1f);
            }
            case Ground::Beach: {
                float ripple = std::sin((y + 6 * K * N2(x * 0.01f / K, y * 0.02f / K)) / (2.2f * K));
                Rgb c = Mix(Hex(0xb09468), Hex(0xd4bf94), 0.5f + 0.5f * n);
                // wet, darker sand along the water's edge
                c = c * (0.8f + 0.2f * Smooth(0.0f, 0.05f * H, below));
                c = c * (0.96f + 0.04f * ripple + grain * 0.08f);
                return c;
            }
            case Ground::Rock: {
                // a cliff: jointed columns, each face turned its own way to the sun, crossed by
                // bedding ledges; weathering streaks run down; a turf cap with a ragged edge
                const float unit = (5.0f + 34.0f * near * near + 10.0f * near) * K;
                const float xw = x + unit * 0.9f * N2(x / (unit * 3.0f), y / (unit * 7.0f));
                const float cu = xw / unit;
                const int col = static_cast<int>(std::floor(cu));
                const uint32_t hc = Hash32(static_cast<uint32_t>(col) * 2654435761U + ly.Seed);
                const float fr = cu - col;
                const float facet = HashUnit(hc) * 2 - 1;                    // which way the face looks
                // only some joints open into dark cracks, and not all the way down
                const float open = HashUnit(hc >> 11) < 0.35f ? Smooth(-0.1f, 0.3f, N1(x * 0.01f / K + col, y / (unit * 4.0f))) : 0.0f;
                const float joint = (1 - Smooth(0.0f, 0.07f, std::min(fr, 1 - fr))) * open;
                float big0 = N3.Fbm(x / (unit * 9.0f), 0.37f, 2), big1 = N3.Fbm((x + unit * SunSide) / (unit * 9.0f), 0.37f, 2);
                const float buttress = (big0 - big1) * 6.0f;
                const float sy = (y + unit * 0.7f * N3(x / (unit * 6.0f), 1.7f)) / (unit * (0.55f + 0.3f * HashUnit(hc >> 3)));
                const float sf = sy - std::floor(sy);
                const float ledge = (0.12f * Smooth(0.82f, 0.97f, sf) - 0.16f * Smooth(0.12f, 0.0f, sf)) *
                                    Smooth(-0.2f, 0.4f, N2(x / (unit * 2.5f), sy * 0.3f));
                float g = 0.5f + 0.5f * N1.Fbm(x * f * 1.2f, y * f * 0.3f, 3);
                // fractured relief: ridged noise stretched down the face, lit from the sun's side
                const float rx = 1.0f / (unit * 2.2f), ryf = 1.0f / (unit * 5.0f);
                float r0 = N2.Ridged(xw * rx, y * ryf, 4), r1 = N2.Ridged((xw + 0.25f * unit * SunSide) * rx, (y - 0.15f * unit) * ryf, 4);
                // the whole mass: the side that faces the sun is the light one
                float mass = ly.Slope[static_cast<int>(x)] * SunSide * 1.2f * std::exp(-below / (40.0f * K + 0.2f * ly.Amp));
                lit = Clamp01(0.38f + 0.2f * facet * SunSide + buttress + ledge + (r0 - r1) * 2.2f + (g - 0.5f) * 0.25f + mass);
                lit *= 1 - 0.5f * joint;
                float tint = 0.5f + 0.5f * N2.Fbm(x / (unit * 5.0f), y / (unit * 4.0f), 3);
                Rgb c = Mix(Hex(0x5a544c), Hex(0x9a8e7c), tint) * (0.9f + 0.2f * HashUnit(hc >> 7));
                c = c * (0.82f + 0.3f * g) * (1 - 0.35f * joint);
                // turf on top and hanging down the joints a little
                float capH = (2.5f + 12.0f * near) * K * (0.6f + 0.8f * (0.5f + 0.5f * N2(x * 0.015f / K, 3.3f)));
                capH *= 1 + 1.2f * joint;
                float cap = 1 - Smooth(capH * 0.7f, capH, below);
                if (cap > 0.01f) {
                    Rgb gc = Mix(p.Grass * 0.62f, p.GrassLight * 0.8f, Smooth(capH, 0.0f, below) * (0.6f + 0.4f * n));
                    if (Snow > 0) gc = Mix(gc, Hex(0xf2f4f8), Snow);
                    c = Mix(c, Mix(gc, c, 0.3f), cap);
                    lit = Lerp(lit, Clamp01(0.45f + emb), cap);
                }
                float grass = Smooth(0.2f, 0.6f, N2.Fbm(x * f, y * f * 2, 3)) * (1 - Snow) * (1 - cap);
                c = Mix(c, p.Grass * 0.55f, grass * 0.35f * Smooth(0.0f, 0.3f, facet + 0.3f));
                if (Snow > 0) c = Mix(c, Hex(0xf2f4f8), Snow * 0.4f * Smooth(0.88f, 0.96f, sf) * Smooth(0.0f, 0.5f, N2(x / (unit * 1.5f), sy)));
                return c * (1 + grain * 0.1f);
            }
            case Ground::Lavender:
            case Ground::Vines:
            case Ground::Rapeseed:
            case Ground::Wheat:
                return RowCrop(ly, x, y, f, lit, grain);
            case Ground::Meadow:
            default: {
                float m = 0.5f + 0.5f * N3.Fbm(x * f * 0.7f, y * f * 1.4f, 4);
                Rgb c = Mix(p.Grass * 0.82f, p.GrassLight, m);
                c = c * (0.95f + 0.1f * n + grain * (0.05f + 0.1f * near));
                // blades close by: fine upright streaks
                if (y > HorizonY + 0.25f * H) {
                    float blades = N1(x * 0.7f / K, y * 0.06f / K) + 0.5f * N2(x * 1.6f / K, y * 0.12f / K);
                    c = c * (1 + 0.12f * blades * Smooth(0.25f, 0.45f, (y - HorizonY) / H));
                }
                if (Snow > 0) {
                    float sn = Smooth(0.2f, 0.6f, Snow + 0.3f * n);
                    c = Mix(c, Mix(Hex(0xc4d0e8), Hex(0xfafcff), lit), sn);
                }
                // flowers: discs on a grid that grows toward the viewer, in drifts; far off,
                // where one flower is smaller than a pixel, only their colour tints the grass
                if (p.FlowerDensity > 0 && y > HorizonY) {
                    float cell = std::max(1.5f, (y - HorizonY) * 0.03f);
                    float patch = Smooth(0.35f, 0.75f, 0.5f + 0.5f * N2.Fbm(x * 0.003f / K, y * 0.008f / K, 2));
                    float want = p.FlowerDensity * (0.12f + 1.1f * patch);
                    float farOff = 1 - Smooth(2.0f, 4.0f, cell);
                    if (farOff > 0) c = Mix(c, Mix(p.Flower, p.Flower2, 0.2f), farOff * std::min(1.0f, want) * 0.3f);
                    int gx = static_cast<int>(x / cell), gy = static_cast<int>(y / cell);
                    uint32_t h = Hash2(gx, gy, ly.Seed + 5);
                    if (farOff < 1 && HashUnit(h) < want) {
                        float cx = (gx + 0.2f + 0.6f * HashUnit(Hash32(h + 1))) * cell;
                        float cy = (gy + 0.2f + 0.6f * HashUnit(Hash32(h + 2))) * cell;
                        float r = cell * (0.14f + 0.3f * HashUnit(Hash32(h + 3)));
                        // seen from the side a flower head is wider than it is tall
                        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) * 2.2f);
                        float a = Clamp01(r + 0.5f - d) * (1 - farOff);
                        const bool white = HashUnit(Hash32(h + 4)) >= 0.8f;
                        Rgb fc = white ? p.Flower2 : p.Flower;
                        if (white && d < r * 0.38f) fc = Hex(0xe8c020);   // a daisy's yellow eye
                        c = Mix(c, fc * (0.8f + 0.25f * Clamp01(0.5f + (cy - y) / (r + 0.01f))), a);
                        if (a > 0) lit = std::max(lit, 0.7f);
                    }
                }
                return c;
            }
        }
    }

    Rgb ForestColour(float pick, float c1) const {
        const Palette& p = S.Palette;
        if (!p.Autumn) {
            Rgb c = Mix(p.Leaf[0], p.Leaf[1], Smooth(0.3f, 0.7f, pick));
            return Mix(c, p.Conifer, Smooth(0.6f, 0.85f, 0.5f + 0.5f * c1) * 0.5f);
        }
        float t = pick * 3.999f;
        int i = static_cast<int>(t);
        Rgb c = Mix(p.Leaf[i], p.Leaf[std::min(3, i + 1)], Smooth(0.3f, 0.7f, t - i));
        return Mix(c, p.Conifer, Smooth(0.7f, 0.9f, 0.5f + 0.5f * c1) * 0.6f);
    }

    // Rows that converge on a vanishing point on the horizon. Lavender and vines grow in rows
    // with soil between; wheat and rapeseed cover the ground, with tramlines every few metres.
    Rgb RowCrop(const Layer& ly, float x, float y, float, float& lit, float grain) const {
        const Palette& p = S.Palette;
        float dy = std::max(1.0f, y - HorizonY);
        float u = (x - S.VanishX * W) / dy;                  // constant along a row
        float rows = 7.0f;
        float rp = u * rows;
        int ri = static_cast<int>(std::floor(rp));
        float fr = rp - ri;
        float z = H / dy;                                    // distance
        // rows closer together than a few pixels blur into their average
        const float rowPx = dy / rows;
        const float resolve = Smooth(1.5f, 5.0f, rowPx);
        const bool sown = ly.Kind == Ground::Wheat || ly.Kind == Ground::Rapeseed;
        // texture laid on the ground plane: across (u) and away (z), faded where finer than a pixel
        const float fpU = 1.0f / dy, fpZ = H / (dy * dy);
        // (u and z are both ground distances, so equal scales keep the patches round on the ground)
        float n = N2.FbmAa(u * 3.0f, z * 3.0f, 5, std::max(fpU, fpZ) * 3.0f);
        float fine = N1.FbmAa(u * 24.0f, z * 24.0f, 3, std::max(fpU, fpZ) * 24.0f);
        Rgb c;
        switch (ly.Kind) {
            case Ground::Lavender: c = Mix(Hex(0x5a3d8a), Hex(0x9a7ccc), 0.5f + 0.5f * n); break;
            case Ground::Vines: c = Mix(Hex(0x3d5a22), Hex(0x7a9a3a), 0.5f + 0.5f * n); break;
            case Ground::Rapeseed: c = Mix(Hex(0xc8a818), Hex(0xf6e04a), Clamp01(0.55f + 0.6f * n + 0.3f * fine)); break;
            default: c = Mix(p.Wheat * 0.82f, p.Wheat * 1.12f, Clamp01(0.5f + 0.6f * n + 0.3f * fine)); break;
        }
        Rgb soil = ly.Kind == Ground::Vines || ly.Kind == Ground::Lavender ? Hex(0x8a6a4a) : p.Grass;
        float core = std::fabs(fr - 0.5f) * 2;               // 0 centre of a row, 1 between rows
        if (sown) {
            // tramlines: a pair of wheel tracks on every fourth row
            float tram = ri % 4 == 0 ? 1 - Smooth(0.05f, 0.12f, std::fabs(core - 0.75f)) : 0.0f;
            tram *= resolve;
            lit = Clamp01(0.55f + 0.3f * n + 0.15f * fine - 0.1f * tram);
            Rgb out = Mix(c, Mix(soil, c, 0.5f) * 0.9f, tram * 0.4f);
            if (ly.Kind == Ground::Wheat) out = out * (0.92f + 0.1f * N1.FbmAa(u * 1.2f, z * 1.2f, 2, std::max(fpU, fpZ) * 1.2f));   // wind through the ears
            return out * (1 + grain * 0.08f);
        }
        float bump = 0.5f + 0.5f * std::sin(z * 9.0f + ri * 1.7f);
        float width = 0.62f;
        // bushy rows: ragged edges, lit on the sun's side, a shadow on the other
        float plant = 1 - Smooth(width - 0.12f, width + 0.05f, core + 0.08f * bump + 0.18f * fine);
        plant = Lerp(width, plant, resolve);
        const float side = (fr - 0.5f) * 2 * SunSide;
        float shade = 0.75f + 0.35f * Lerp(0.5f, (1 - core) * (0.6f + 0.4f * bump), resolve);
        lit = Clamp01(0.4f + 0.5f * Lerp(0.5f, 1 - core, resolve) + 0.25f * side * resolve + 0.2f * n);
        Rgb out = Mix(soil * (0.8f + 0.2f * n), c * shade * (0.9f + 0.2f * fine), plant);
        return out * (1 + grain * 0.12f);
    }

    // ---- trees ----
    void PaintTrees(const TreeGroup& g) {
        const int li = TreeLayer(g);
        const Layer& ly = Layers[li];
        Rng r(S.Seed * 977 + static_cast<uint32_t>(li) * 31 + static_cast<uint32_t>(g.Count));
        struct T {
            float x, base, h;
            uint32_t seed;
        };
        std::vector<T> trees;
        // Long lines of leafy trees grow in groves: clumps of uneven size, tallest in their
        // middle, with open shore between them and a few trees standing alone.
        const bool pines = g.Kind == Tree::Conifer;
        const bool groves = (g.Count >= 30 && (g.Kind == Tree::Broadleaf || g.Kind == Tree::Bare)) || (pines && g.Count >= 60);
        struct Grove {
            float x, half;
        };
        std::vector<Grove> gv;
        if (groves) {
            const int n = std::max(3, g.Count / (pines ? 10 : 14));
            for (int k = 0; k < n; ++k) gv.push_back({Lerp(g.X0, g.X1, r.Unit()) * W, (g.X1 - g.X0) * W * r.Range(0.025f, 0.1f)});
        }
        for (int i = 0; i < g.Count; ++i) {
            float x = Lerp(g.X0, g.X1, r.Unit()) * W;
            float hk = r.Range(0.7f, 1.25f);
            if (groves && r.Unit() < (pines ? 0.8f : 0.9f)) {
                const Grove& c = gv[static_cast<size_t>(r.Int(0, static_cast<int>(gv.size()) - 1))];
                float o = (r.Unit() + r.Unit() + r.Unit() - 1.5f) / 1.5f;   // -1..1, most near the middle
                x = c.x + o * c.half * (pines ? 1.4f : 1.0f);
                hk *= pines ? 0.8f + 0.35f * std::sqrt(Clamp01(1 - std::fabs(o))) : 0.6f + 0.65f * std::sqrt(Clamp01(1 - std::fabs(o)));
            } else if (groves) {
                hk *= 0.8f;
            }
            int xi = std::clamp(static_cast<int>(x), 0, W - 1);
            float base = ly.Ridge[xi] + r.Range(0.2f, 1.0f) * g.Sink * H;
            trees.push_back({x, base, g.Height * H * hk, r.Next()});
        }
        std::sort(trees.begin(), trees.end(), [](const T& a, const T& b) { return a.base < b.base; });
        const std::vector<float>* occl = &Occl[li];
        float haze = HazeFor(ly.Depth * 0.9f);
        CurDepth = ly.Depth * 0.95f;
        for (const T& t : trees) {
            // a tall tree is a near one, whatever slab it stands on: keep it sharp and clear
            const float own = std::min(ly.Depth * 0.95f, Clamp01(0.035f * H / std::max(1.0f, t.h)));
            CurDepth = own;
            haze = HazeFor(std::min(ly.Depth * 0.9f, own * 1.1f));
            switch (g.Kind) {
                case Tree::Conifer: Conifer(t.x, t.base, t.h, t.seed, haze, occl); break;
                case Tree::Bare: BareTree(t.x, t.base, t.h, t.seed, haze, occl); break;
                default: Broadleaf(t.x, t.base, t.h, t.seed, haze, occl, g.Kind); break;
            }
        }
    }

    bool Hidden(int x, int y, const std::vector<float>* occl) const {
        if (x < 0 || x >= W || y < 0 || y >= H) return true;
        return occl && y > (*occl)[x] + 0.5f;
    }

    void Conifer(float cx, float base, float h, uint32_t seed, float haze, const std::vector<float>* occl) {
        Rng r(seed);
        Noise2 br(seed);
        float w = h * r.Range(0.26f, 0.36f);
        float top = base - h;
        float lean = r.Range(-0.02f, 0.02f) * h;
        const float tiers = r.Range(12.0f, 18.0f);       // whorls of branches down the stem
        Rgb dark = S.Palette.Conifer * 0.55f, light = S.Palette.Conifer * 1.45f;
        const float bf = 14.0f / h;
        for (int y = static_cast<int>(top); y <= static_cast<int>(base); ++y) {
            float t = (y - top) / h;
            if (t < 0) continue; // the row above the tip: no width (its power would be NaN)
            float axis = cx + lean * (1 - t);
            // each whorl widens downward and starts narrow again below: a sawtooth outline,
            // ragged at the branch tips and different on each side
            float envl = 0.5f * w * std::pow(t, 0.85f);
            float ph = t * tiers + 0.4f * br(t * 3.0f, 0.7f);
            const int tier = static_cast<int>(std::floor(ph));
            float whorl = ph - tier;
            // every branch has its own reach, and now and then one is short or missing
            const uint32_t kt = static_cast<uint32_t>(tier) * 2U;
            float reachL = 0.7f + 0.5f * HashUnit(Hash32(seed * 3U + kt)), reachR = 0.7f + 0.5f * HashUnit(Hash32(seed * 3U + kt + 1));
            if (HashUnit(Hash32(seed * 5U + kt)) < 0.1f) reachL *= 0.55f;
            if (HashUnit(Hash32(seed * 5U + kt + 1)) < 0.1f) reachR *= 0.55f;
            // branches droop: the tier widens quickly toward the hanging tips at its foot
            const float prof = std::pow(whorl, 0.6f);
            float shapeL = (0.5f + 0.5f * prof) * reachL + 0.14f * br(y * bf * 3.5f, 1.3f) + 0.08f * (HashUnit(Hash32(seed + y * 7U)) - 0.5f);
            float shapeR = (0.5f + 0.5f * prof) * reachR + 0.14f * br(y * bf * 3.5f, 7.9f) + 0.08f * (HashUnit(Hash32(seed + y * 13U)) - 0.5f);
            float hl = envl * shapeL, hr = envl * shapeR;
            bool trunk = t > 0.96f;
            if (trunk) hl = hr = std::max(0.7f * K, w * 0.045f);
            float x0 = axis - hl, x1 = axis + hr;
            for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::ceil(x1)); ++x) {
                if (Hidden(x, y, occl)) continue;
                float cov = Clamp01(std::min(x + 1 - x0, x1 - x));
                float side = x < axis ? -(axis - x) / (hl + 0.01f) : (x - axis) / (hr + 0.01f);
                float needles = br(x * bf * 5.0f, y * bf * 5.0f);
                // the top of each whorl catches the light, its underside is in shade
                float lit = Clamp01(0.3f + 0.3f * side * SunSide + 0.35f * (1 - whorl) + 0.25f * needles);
                lit *= 0.65f + 0.35f * Clamp01(std::fabs(side) * 1.4f);   // deep inside, by the stem, it is dark
                Rgb c = trunk ? Hex(0x3a2a1e) : Mix(dark, light, lit);
                if (Snow > 0.2f && !trunk) {
                    // snow lies in clumps on the upper sides of the branches, not in even bands
                    float lump = Smooth(0.5f, 0.8f, 0.7f * (1 - whorl) + 0.5f * br(x * bf * 2.2f + 5, y * bf * 2.2f) + 0.2f * std::fabs(side));
                    c = Mix(c, Mix(Hex(0xa8b8d4), Hex(0xffffff), Clamp01(lit + 0.2f)), Snow * lump * 0.92f);
                }
                c = Lit(c, lit * 0.8f);
                c = Air(c, haze, static_cast<float>(y));
                Blend(x, y, c, cov);
            }
        }
    }

    void Broadleaf(float cx, float base, float h, uint32_t seed, float haze, const std::vector<float>* occl, Tree kind) {
        Rng r(seed);
        const Palette& p = S.Palette;
        // far trees are all crown: their trunks hide among the others
        const bool far = h < 40 * K;
        float R = h * (far ? r.Range(0.42f, 0.5f) : r.Range(0.34f, 0.42f));
        float ccx = cx, ccy = base - h + R;
        // crowns differ: some tall and narrow, some broad and flat-bottomed
        const float ax = r.Range(0.85f, 1.45f), ay = r.Range(0.7f, 1.1f);
        if (far) {
            // the ground under a far tree lies in its shadow
            float sx = cx - SunSide * R * 0.35f;
            for (int y = static_cast<int>(base - R * 0.3f); y <= static_cast<int>(base + R * 0.3f); ++y)
                for (int x = static_cast<int>(sx - R * 1.6f); x <= static_cast<int>(sx + R * 1.6f); ++x) {
                    if (Hidden(x, y, occl)) continue;
                    float dx = (x - sx) / (R * 1.5f), dy = (y - base) / (R * 0.28f);
                    float k = Clamp01(1 - dx * dx - dy * dy);
                    if (k > 0) Img.At(x, y) = Img.At(x, y) * (1 - 0.45f * k * (1 - haze));
                }
        }
        float tw = std::max(1.0f * K, h * 0.035f);
        if (!far) Capsule(cx, base, cx + r.Range(-0.05f, 0.05f) * h, ccy + R * 0.2f, tw, tw * 0.7f, Hex(0x3e2e22), haze, occl, seed);
        struct Blob {
            float x, y, r;
            int leaf;
        };
        std::vector<Blob> blobs;
        int nb = r.Int(8, 13);
        for (int i = 0; i < nb; ++i) {
            float a = r.Range(0, 2 * Pi), d = r.Range(0.0f, 0.62f) * R;
            blobs.push_back({ccx + std::cos(a) * d * 1.15f * ax, ccy + std::sin(a) * d * 0.8f * ay, R * r.Range(0.42f, 0.62f), r.Int(0, 3)});
        }
        Noise2 leafNoise(seed);
        const float treeHue = r.Range(0.3f, 2.7f);
        int x0 = static_cast<int>(ccx - R * 1.9f * ax), x1 = static_cast<int>(ccx + R * 1.9f * ax);
        int y0 = static_cast<int>(ccy - R * 1.5f), y1 = static_cast<int>(ccy + R * 1.4f);
        float lf = 2.2f / R;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (Hidden(x, y, occl)) continue;
                float best = -1, nx = 0, ny = 0;
                for (const Blob& b : blobs) {
                    float dx = x - b.x, dy = y - b.y;
                    float v = 1 - std::sqrt(dx * dx + dy * dy) / b.r;
                    if (v > best) {
                        best = v;
                        nx = dx / b.r, ny = dy / b.r;
                    }
                }
                float clump = leafNoise.Fbm(x * lf, y * lf, 4);
                float clump2 = leafNoise.Fbm((x + SunSide * 0.06f * R) * lf, (y - 0.06f * R) * lf, 4);
                // ragged leafy rim and a few gaps
                // big crowns close by show small sprays of leaves with sky between them
                const float spray = R > 30 * K ? leafNoise(x * lf * 11.0f + 7, y * lf * 11.0f) * 0.7f +
                                                     leafNoise(x * lf * 24.0f + 1, y * lf * 24.0f + 5) * 0.45f
                                                   : 0.0f;
                float dens = best + 0.28f * clump + 0.1f * leafNoise(x * lf * 4.5f + 3, y * lf * 4.5f) + 0.14f * spray;
                if (kind == Tree::Bare) dens -= 0.2f;
                float cov = Smooth(0.0f, 0.12f, dens);
                if (cov <= 0) continue;
                float lx = (x - ccx) / R, ly = (y - ccy) / R;
                // each blob a shaded ball of leaves, darker in the creases between them
                float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                float ball = nx * SunSide * 0.55f - ny * 0.6f + nz * 0.45f;
                float ao = 0.72f + 0.28f * Smooth(0.0f, 0.3f, best);
                // on a big crown close by the fine sprays matter more than the big clumps
                const float big = Smooth(30.0f * K, 120.0f * K, R);
                float lit = Clamp01((0.42f + 0.42f * ball + 0.08f * (lx * SunSide - ly) + (clump - clump2) * (2.0f - 0.9f * big) +
                                     (0.3f + 0.15f * big) * spray) * ao);
                // the underside of the whole crown is in its own shade
                lit *= 1 - 0.45f * Smooth(-0.1f, 0.9f, ly);
                // one hue per tree, varying a little from clump to clump
                float hue = std::clamp(treeHue + 0.9f * leafNoise.Fbm(x * lf * 0.9f + 9, y * lf * 0.9f, 2), 0.0f, 2.999f);
                int leaf = static_cast<int>(hue);
                float hueF = Smooth(0.2f, 0.8f, hue - leaf);
                Rgb c;
                if (kind == Tree::Blossom) {
                    float petal = HashUnit(Hash2(x, y, seed + 3));
                    // deeper pink in the shade between clusters, dark twigs where the blossom is thin
                    c = Mix(p.Blossom * 0.72f, Hex(0xfff6f8), Smooth(0.25f, 0.95f, lit));
                    if (petal < 0.06f + 0.2f * Smooth(0.5f, 0.9f, -clump)) c = Mix(p.Leaf[0], c, 0.35f);
                    c = Mix(c, Hex(0x4a3a34), 0.6f * Smooth(-0.25f, -0.6f, spray) * Smooth(0.6f, 0.2f, lit));
                } else {
                    c = (p.Autumn ? Mix(p.Leaf[leaf], p.Leaf[leaf + 1], hueF) : Mix(p.Leaf[0], p.Leaf[1], hue / 3.0f)) * 0.78f;
                    c = c * (0.75f + 0.4f * lit) * (1 + (HashUnit(Hash2(x, y, seed)) - 0.5f) * 0.08f);
                }
                if (Snow > 0.2f) c = Mix(c, Hex(0xf4f8ff), Snow * Smooth(0.55f, 0.8f, lit) * 0.8f);
                // petals pass light: blossom shadows stay pale
                c = Lit(c, kind == Tree::Blossom ? 0.45f + 0.55f * lit : lit);
                c = Air(c, haze, static_cast<float>(y));
                Blend(x, y, c, cov);
            }
    }

    void BareTree(float cx, float base, float h, uint32_t seed, float haze, const std::vector<float>* occl) {
        Rng r(seed);
        struct B {
            float x, y, a, len, w;
            int depth;
        };
        std::vector<B> stack{{cx, base, -Pi / 2 + r.Range(-0.06f, 0.06f), h * 0.34f, std::max(1.2f * K, h * 0.035f), 0}};
        Rgb bark = Hex(0x3a3028);
        int guard = 0;
        while (!stack.empty() && guard++ < 4000) {
            B b = stack.back();
            stack.pop_back();
            float ex = b.x + std::cos(b.a) * b.len, ey = b.y + std::sin(b.a) * b.len;
            Capsule(b.x, b.y, ex, ey, b.w, b.w * 0.72f, bark, haze, occl, seed + guard);
            if (b.depth >= 6 || b.w < 0.35f) continue;
            int kids = b.depth == 0 ? 3 : r.Int(2, 3);
            for (int k = 0; k < kids; ++k) {
                float spread = r.Range(0.25f, 0.65f) * (k % 2 ? 1 : -1);
                stack.push_back({ex, ey, b.a + spread, b.len * r.Range(0.62f, 0.8f), b.w * 0.68f, b.depth + 1});
            }
        }
    }

    void Capsule(float ax, float ay, float bx, float by, float w0, float w1, Rgb col, float haze,
                 const std::vector<float>* occl, uint32_t seed) {
        float minx = std::min(ax, bx) - w0 - 1, maxx = std::max(ax, bx) + w0 + 1;
        float miny = std::min(ay, by) - w0 - 1, maxy = std::max(ay, by) + w0 + 1;
        float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy + 1e-6f;
        for (int y = static_cast<int>(miny); y <= static_cast<int>(maxy); ++y)
            for (int x = static_cast<int>(minx); x <= static_cast<int>(maxx); ++x) {
                if (Hidden(x, y, occl)) continue;
                float t = Clamp01(((x - ax) * vx + (y - ay) * vy) / len2);
                float px = ax + vx * t - x, py = ay + vy * t - y;
                float d = std::sqrt(px * px + py * py);
                float rw = Lerp(w0, w1, t) * 0.5f;
                float cov = Clamp01(rw + 0.5f - d);
                if (cov <= 0) continue;
                float side = -px / (rw + 0.01f) * SunSide;
                Rgb c = col * (0.8f + 0.45f * Clamp01(0.5f + 0.5f * side));
                if (Snow > 0.3f && py > rw * 0.2f) c = Mix(c, Hex(0xeef2fa), Snow * 0.7f);
                c = Lit(c, 0.5f + 0.3f * side);
                c = Air(c, haze, static_cast<float>(y));
                (void)seed;
                Blend(x, y, c, cov);
            }
    }

    // ---- water ----
    void PaintWater() {
        const int y0 = std::max(0, static_cast<int>(std::ceil(WaterY)));
        const float span = std::max(1.0f, H - WaterY);
        const bool sea = S.Water == WaterKind::Sea, ice = S.Water == WaterKind::Ice;
        const bool sunUp = S.TimeOfDay != Tod::Night && S.TimeOfDay != Tod::Dusk && S.Weather != Wx::Overcast &&
                           S.Weather != Wx::Storm;
        Rgb deep = sea ? S.Palette.Sea : Mix(S.Palette.Sea, Hex(0x1a2a2a), 0.5f);
        if (S.TimeOfDay == Tod::Night) deep = deep * 0.25f;
        else if (S.TimeOfDay == Tod::Dusk) deep = deep * 0.5f;
        const float glitX = S.Moon != 0 && S.TimeOfDay == Tod::Night ? S.MoonX * W : SunPx;
        const bool glitter = sunUp || (S.Moon != 0 && S.TimeOfDay == Tod::Night);
        for (int y = y0; y < H; ++y) {
            float dz = y - WaterY + 1;
            float zp = H / (dz + 0.015f * H);       // distance to the water row
            float near = dz / span;
            // the water plane: across (X) and away (Z); fz is how much Z one pixel row covers
            const float zc = dz + 0.015f * H;
            const float fz = H / (zc * zc);
            const float Z = zp;
            // grazing view far out mirrors almost everything, a steeper look close by sees into the water
            const float g = 0.9f / zp, cosi = g / std::sqrt(1 + g * g);
            const float schlick = 0.02f + 0.98f * std::pow(1 - cosi, 5.0f);
            for (int x = 0; x < W; ++x) {
                float fx = static_cast<float>(x);
                const float X = (fx - 0.5f * W) / zc;
                float wave = Ripple(X, Z, fz, 0.0f);
                float tilt = Ripple(X + 3.7f, Z + 1.9f, fz, 5.0f);
                float calm = sea ? 1.0f : S.Ripple;
                float xoff = wave * (1.0f + 0.04f * dz) * calm * (sea ? 2.0f : 1.0f);
                float yoff = tilt * (0.8f + 0.1f * dz) * calm * (sea ? 1.6f : 1.0f);
                float my = 2 * WaterY - y - 1 - yoff;
                Rgb refl = Sample(fx + xoff, my);
                // a rough sea mirrors the sky's colour, not its sun and clouds
                if (sea) refl = Mix(refl, SkyGradient(my), 0.6f);
                float fres = Clamp01(schlick * (1 + 0.35f * tilt * calm));
                fres = sea ? Lerp(0.22f, 0.95f, fres) : Lerp(0.5f, 1.0f, fres);
                if (ice) fres *= 0.4f;
                Rgb c = Mix(deep, refl, fres);
                // wind lines: long bands of lighter, rougher water
                float band = N2(X * 0.25f, Z * 0.9f) * Smooth(0.5f, 0.2f, 0.9f * fz) + 0.5f * N2(X * 0.12f + 7, Z * 0.6f);
                float crest = sea ? Smooth(0.25f, 0.75f, wave + 0.15f) : Smooth(0.4f, 0.8f, band) * 0.3f;
                c = Mix(c, Mix(L.Horizon, L.Zenith, 0.3f) * 1.02f, crest * (sea ? 0.3f : 0.25f) * calm);
                if (sea) {
                    float fine = N3(X * 7.0f, Z * 24.0f) * Smooth(0.35f, 0.12f, 24.0f * fz);
                    c = c * (0.88f + 0.16f * wave + 0.1f * fine);
                    // swell: crests running along the shore, closer together far out
                    float dist = 1.0f / (dz / H + 0.004f);
                    float phase = dist * 1.1f + 3.0f * N2(X * 0.35f, Z * 0.35f);
                    float swell = std::sin(phase);
                    float sfade = Smooth(0.015f, 0.12f, dz / H);
                    c = c * (1 + 0.1f * swell * sfade);
                    c = Mix(c, Mix(L.Horizon, L.Zenith, 0.4f), Smooth(0.75f, 1.0f, swell) * 0.2f * sfade);
                }
                if (ice) {
                    float sn = N3.Fbm(fx * 0.004f * zp / K, dz * 0.02f * zp / K, 4);
                    Rgb icec = Mix(Hex(0x9fb8d0), Hex(0xe8f0fa), 0.5f + 0.5f * sn);
                    c = Mix(c, icec * (L.Ambient * 1.2f + L.Sun * L.Direct * 0.3f), 0.55f);
                    float crack = 1 - Smooth(0.0f, 0.02f, std::fabs(N2(fx * 0.002f * zp / K, dz * 0.01f * zp / K)));
                    c = Mix(c, c * 0.7f, crack * 0.5f);
                }
                if (glitter && !ice) {
                    float dx = std::fabs(fx - glitX) / W;
                    float width = 0.015f + 0.08f * near;
                    float path = std::exp(-dx / width);
                    float h = HashUnit(Hash2(x, y, S.Seed + 77));
                    // glints only from ripples tilted just right, fewer on calm water
                    float spark = std::pow(h, 160.0f) * 2.2f * path * Smooth(0.2f, 0.8f, wave) * (0.4f + 0.6f * calm);
                    Rgb sc = S.TimeOfDay == Tod::Night ? Rgb{0.8f, 0.85f, 1.0f} : L.Sun;
                    float sheen = S.TimeOfDay == Tod::Night ? 0.22f : 0.08f;   // the moon's path is the only light
                    c = c + sc * (spark + path * sheen * Smooth(0.0f, 1.0f, wave + 0.5f));
                }
                if (sea && S.Foam > 0) {
                    // foam lines near the shore
                    float f1 = N3(fx * 0.006f / K, dz * 0.03f / K);
                    float foam = Smooth(0.72f, 1.0f, near + 0.15f * f1) *
                                 Smooth(0.2f, 0.6f, std::sin(dz * 0.12f / K + f1 * 4) * 0.5f + 0.5f);
                    c = Mix(c, Hex(0xf0f4f6) * (L.Ambient * 0.9f + L.Sun * L.Direct * 0.4f), foam * S.Foam);
                }
                c = Mix(c, HazeColour(static_cast<float>(y)), 0.25f * (1 - near) * (1 - near));
                Img.At(x, y) = c;
                Dep[static_cast<size_t>(y) * W + x] = (1 - near) * (1 - near);
            }
        }
    }

    // Ripples on the water plane, longer across the view than toward it. Octaves finer than a
    // pixel row fade out, so far water turns smooth instead of breaking into streaks.
    float Ripple(float X, float Z, float fz, float shift) const {
        float sum = 0, amp = 1, norm = 0, fX = 1.1f, fZ = 4.5f;
        for (int o = 0; o < 5; ++o) {
            float w = Smooth(0.4f, 0.12f, fZ * fz);
            if (w > 0) sum += amp * w * N1(X * fX + o * 7.1f + shift, Z * fZ + o * 3.3f);
            norm += amp;
            amp *= 0.55f;
            fX *= 2.1f;
            fZ *= 2.1f;
        }
        return 1.6f * sum / norm;
    }

    // Round straw bales on a stubble field.
    void PaintBales() {
        CurDepth = 0.1f;
        Rng r(S.Seed + 555);
        const int li = static_cast<int>(Layers.size()) - 1;
        const Layer& ly = Layers[li];
        struct Bale {
            float x, y, r;
        };
        std::vector<Bale> bales;
        for (int i = 0; i < 11; ++i) {
            float y = Lerp(HorizonY + 0.12f * H, static_cast<float>(H) * 0.97f, std::pow(r.Unit(), 1.3f));
            float x = r.Range(0.04f, 0.96f) * W;
            float rr = (y - HorizonY) * 0.09f;
            (void)ly;
            bales.push_back({x, y, rr});
        }
        std::sort(bales.begin(), bales.end(), [](const Bale& a, const Bale& b) { return a.y < b.y; });
        for (const Bale& b : bales) {
            // a cylinder lying on its side: its body runs away from the viewer at an angle,
            // its round face looks at us with the rolled-up straw showing as rings
            const float bx = b.x - SunSide * 0.9f * b.r, by = b.y - b.r - 0.25f * b.r;   // centre of the back end
            const float fx = b.x, fy = b.y - b.r;                                       // centre of the face
            for (int y = static_cast<int>(b.y - b.r * 2.6f); y <= static_cast<int>(b.y + b.r * 0.5f); ++y)
                for (int x = static_cast<int>(b.x - b.r * 3.2f); x <= static_cast<int>(b.x + b.r * 3.2f); ++x) {
                    if (x < 0 || y < 0 || x >= W || y >= H) continue;
                    // soft shadow on the ground, away from the sun
                    float sx = (x - (b.x - SunSide * b.r * 1.4f)) / (b.r * 2.0f), sy = (y - b.y + 0.1f * b.r) / (b.r * 0.3f);
                    float sh = Clamp01(1.0f - (sx * sx + sy * sy)) * 0.45f;
                    if (sh > 0) Img.At(x, y) = Img.At(x, y) * (1 - sh);
                    // body: distance to the axis from face to back
                    float vx = bx - fx, vy = by - fy, len2 = vx * vx + vy * vy;
                    float t = Clamp01(((x - fx) * vx + (y - fy) * vy) / len2);
                    float px = fx + vx * t - x, py = fy + vy * t - y;
                    float d = std::sqrt(px * px + py * py);
                    float bodyCov = Clamp01(b.r - d + 0.5f);
                    float straw = HashUnit(Hash2(x, y, 12)) - 0.5f;
                    if (bodyCov > 0) {
                        float across = Clamp01(0.5f + 0.5f * py / b.r);            // 1 on top
                        float lit = Clamp01(0.25f + 0.7f * across);
                        float streak = 0.5f + 0.5f * N1(x * 0.9f / K, y * 0.15f / K);
                        Rgb c = Mix(Hex(0x8a6a30), Hex(0xdcc070), lit) * (0.85f + 0.2f * streak + straw * 0.2f);
                        Blend(x, y, Lit(c, lit * 0.8f), bodyCov);
                    }
                    // the round face
                    float dx = (x - fx) / b.r, dy = (y - fy) / b.r;
                    float r1 = std::sqrt(dx * dx + dy * dy);
                    float faceCov = Clamp01((1 - r1) * b.r + 0.5f);
                    if (faceCov > 0) {
                        float ang = std::atan2(dy, dx);
                        float rings = 0.5f + 0.5f * std::sin(r1 * 22.0f + ang * 0.5f + N1(x * 0.3f / K, y * 0.3f / K) * 1.2f);
                        float lit = Clamp01(0.55f - 0.25f * dy + 0.15f * dx * SunSide);
                        Rgb c = Mix(Hex(0xa07e3a), Hex(0xf0d890), lit) * (0.82f + 0.18f * rings + straw * 0.15f);
                        Blend(x, y, Lit(c, 0.5f + 0.5f * lit), faceCov);
                    }
                }
        }
    }

    void PaintSnowfall() {
        CurDepth = 0;
        Rng r(S.Seed + 4242);
        int n = static_cast<int>(2600 * K * K);
        for (int i = 0; i < n; ++i) {
            float x = r.Unit() * W, y = r.Unit() * H;
            float s = std::pow(r.Unit(), 3.0f);
            float rad = (0.7f + 3.2f * s) * K;
            float a = 0.45f + 0.45f * r.Unit();
            for (int yy = static_cast<int>(y - rad - 2); yy <= static_cast<int>(y + rad + 2); ++yy)
                for (int xx = static_cast<int>(x - rad - 2); xx <= static_cast<int>(x + rad + 2); ++xx) {
                    float d = std::sqrt((xx - x) * (xx - x) + (yy - y) * (yy - y));
                    float cov = Clamp01((rad + 0.8f - d) / (0.8f + s * 2.0f * K));
                    Blend(xx, yy, Rgb{0.93f, 0.95f, 1.0f}, cov * a);
                }
        }
    }

    // Far things lose their fine detail in the air: blend toward blurred copies by depth.
    void SoftenDistance() {
        auto blur = [&](const std::vector<Rgb>& src, float sigma) {
            const int r = std::max(1, static_cast<int>(std::ceil(sigma * 2.5f)));
            std::vector<float> k(2 * r + 1);
            float sum = 0;
            for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-0.5f * i * i / (sigma * sigma));
            for (float& v : k) v /= sum;
            std::vector<Rgb> tmp(src.size()), out(src.size());
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Rgb a{0, 0, 0};
                    for (int i = -r; i <= r; ++i) a = a + src[static_cast<size_t>(y) * W + std::clamp(x + i, 0, W - 1)] * k[i + r];
                    tmp[static_cast<size_t>(y) * W + x] = a;
                }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Rgb a{0, 0, 0};
                    for (int i = -r; i <= r; ++i) a = a + tmp[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W + x] * k[i + r];
                    out[static_cast<size_t>(y) * W + x] = a;
                }
            return out;
        };
        const std::vector<Rgb> soft = blur(Img.Px, 0.7f * K + 0.2f), softer = blur(Img.Px, 1.3f * K + 0.3f);
        for (size_t i = 0; i < Img.Px.size(); ++i) {
            float d = Dep[i];
            if (d <= 0.25f) continue;
            float a = Smooth(0.25f, 0.6f, d), b = Smooth(0.7f, 1.0f, d);
            Img.Px[i] = Mix(Mix(Img.Px[i], soft[i], a), softer[i], b * 0.5f);
        }
    }

    void Finish() {
        SoftenDistance();
        const float cx = W * 0.5f, cy = H * 0.48f, rr = cx * cx + cy * cy;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Rgb& p = Img.At(x, y);
                float d = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / rr;
                float v = 1.0f - 0.2f * d * d;
                float g = (HashUnit(Hash2(x, y, S.Seed + 1)) - 0.5f) * 0.018f;
                p = Rgb{Clamp01(p.r * v * S.Exposure + g), Clamp01(p.g * v * S.Exposure + g), Clamp01(p.b * v * S.Exposure + g)};
                // a touch of filmic roll-off in the highlights
                auto tone = [](float c) { return c < 0.8f ? c : 0.8f + (c - 0.8f) * 0.7f; };
                p = Rgb{tone(p.r), tone(p.g), tone(p.b)};
                // film renders strong colours a little quieter than the painter mixes them
                float lum = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
                p = Mix(Rgb{lum, lum, lum}, p, 0.9f);
            }
    }

    const Scene& S;
    RgbImage Img;
    int W, H;
    float K;
    Light L;
    Noise2 N1, N2, N3;
    Rng R;
    float HorizonY = 0, WaterY = 0, SunPx = 0, SunPy = 0, SunSide = 1, Snow = 0;
    std::vector<Layer> Layers;
    std::vector<std::vector<float>> Occl;
    std::vector<float> Dep;     // how far away each pixel is, 1 far .. 0 near (sky 0: it stays crisp)
    float CurDepth = 0;         // depth of what is being drawn now
};

} // namespace

RgbImage RenderPhoto(int week, int w, int h) {
    Scene s = SceneOf(week);
    Painter p(s, w, h);
    return p.Run();
}

} // namespace mk
