#pragma once
// Scene descriptions of the 53 weekly photographs: what is in the picture, where,
// at which time of day and in which season. The painter (Photo.cpp) turns one
// into pixels.
#include <cstdint>
#include <vector>

#include "Noise.h"

namespace mk {

enum class Tod { Dawn, Morning, Noon, Afternoon, Golden, Sunset, Dusk, Night };
enum class Wx { Clear, Fair, Cloudy, Overcast, Storm };
enum class Ground { Meadow, Snow, Fields, Forest, Conifers, Heather, Beach, Rock, Lavender, Vines, Rapeseed, Wheat };
enum class WaterKind { None, Lake, Sea, Ice };
enum class Tree { Conifer, Broadleaf, Bare, Blossom };

// Colours of the season.
struct Palette {
    Rgb Conifer = Hex(0x23402a);
    Rgb Leaf[4] = {Hex(0x3e6e28), Hex(0x5a8a34), Hex(0x4a7a2c), Hex(0x6a9a3a)};
    bool Autumn = false;
    bool Bare = false;      // broadleaf woods without leaves: twigs, not crowns
    Rgb Grass = Hex(0x5e9a34), GrassLight = Hex(0x8ab848);
    Rgb Field[4] = {Hex(0x6a9a38), Hex(0x8aa844), Hex(0xb8a058), Hex(0x7a6a48)};
    Rgb Hedge = Hex(0x2e4a22);
    Rgb Flower = Hex(0xf0d020), Flower2 = Hex(0xf6f6f0);
    float FlowerDensity = 0;
    Rgb Blossom = Hex(0xf2b8cc);
    Rgb Wheat = Hex(0xd8b058);
    Rgb Sea = Hex(0x1e5a7a);
};

// One slab of terrain in front of the mountains (far to near in the list).
struct HillSpec {
    Ground Kind = Ground::Meadow;
    float Base = 0.6f;      // foot row, fraction of the height
    float Height = 0.05f;   // crest height, fraction of the height
    float Freq = 3.0f;      // ridge waviness
    float DepthScale = 1.0f;
    int Side = 0;           // -1 / +1: a headland ending toward the middle
    float Extent = 0.4f;    // how far the headland reaches in
};

struct TreeGroup {
    Tree Kind = Tree::Conifer;
    int Hill = 0;           // index into Scene::Hills
    int Count = 10;
    float X0 = 0, X1 = 1;   // fraction of the width
    float Height = 0.05f;   // fraction of the height
    float Sink = 0.01f;     // how far below the crest the trees stand
};

struct Scene {
    uint32_t Seed = 1;
    Tod TimeOfDay = Tod::Morning;
    Wx Weather = Wx::Fair;
    float Horizon = 0.58f;
    float SunX = 0.7f, SunAlt = 0.4f;   // SunAlt: share of the sky height above the horizon
    float Cloud = 0.4f;
    int Moon = 0;                       // 0 none, 1 full, 2 crescent, 3 half
    float MoonX = 0.7f, MoonY = 0.2f;
    bool MilkyWay = false;
    int Mountains = 0;
    float MountainHeight = 0.3f;
    float SnowLine = 0.7f;              // share of the mountain height; 1 or more: none
    std::vector<HillSpec> Hills;
    WaterKind Water = WaterKind::None;
    float WaterLevel = 0.62f;
    float Ripple = 1.0f;
    float Foam = 0.0f;
    std::vector<TreeGroup> Trees;
    float Fog = 0, Haze = 0;
    bool Snowfall = false;
    float Snow = 0;                     // snow cover of the ground 0..1
    float VanishX = 0.5f;
    bool Bales = false;
    float Exposure = 1.0f;
    mk::Palette Palette;
};

Scene SceneOf(int week);

} // namespace mk
