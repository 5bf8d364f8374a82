// One composition per week of the year, following the seasons of the northern
// hemisphere: snow until early March, blossom in April, flowers and green fields
// in May and June, high summer and harvest in July and August, autumn colours in
// October, fog in November, snow again for December.
#include "Scenes.h"

namespace mk {
namespace {

// Picks the colours for a week from a chain of upper limits, so each branch starts where the one
// before ended: up to 13 or from 47, then 14 to 17, 18 to 22, 23 to 35, 36 to 38, 39 to 42 and 43
// to 46. Moving one limit moves the start of the next season too. Fields a branch does not set,
// such as Sea in both spring branches, keep the defaults of Palette. SceneOf may still replace
// single colours afterwards.
Palette SeasonPalette(int w) {
    Palette p;
    if (w <= 13 || w >= 47) {            // bare broadleaf woods: brown and grey twigs
        p.Leaf[0] = Hex(0x5a4c3e), p.Leaf[1] = Hex(0x6e5e4c), p.Leaf[2] = Hex(0x4e4438), p.Leaf[3] = Hex(0x7a6a58);
        p.Bare = true;
        // Three tones within one branch: weeks 1 to 11 are dull, weeks 12 and 13 already greener,
        // and weeks 47 onwards darker. The middle tone is the last alternative because it is what
        // remains after both tests.
        p.Grass = w <= 11 ? Hex(0x7a7650) : (w >= 47 ? Hex(0x6e6e48) : Hex(0x7a9045));
        // Derived from Grass, so it must follow the line above and needs no week test of its own.
        p.GrassLight = p.Grass * 1.2f;
        p.Field[0] = Hex(0x6a6a40), p.Field[1] = Hex(0x7a5e44), p.Field[2] = Hex(0x8a8a58), p.Field[3] = Hex(0x5e7038);
        p.Conifer = Hex(0x1e3826);
        p.Sea = Hex(0x2e4e5e);
    } else if (w <= 17) {                // fresh spring
        p.Leaf[0] = Hex(0x7fae3a), p.Leaf[1] = Hex(0xa6c850), p.Leaf[2] = Hex(0x6a9a30), p.Leaf[3] = Hex(0x98b848);
        p.Grass = Hex(0x6fa83a), p.GrassLight = Hex(0x9cc850);
        p.Field[0] = Hex(0x78aa3c), p.Field[1] = Hex(0x9ab84a), p.Field[2] = Hex(0x8a6a48), p.Field[3] = Hex(0x5e9034);
        // Weeks 14 and 15 get sparse flowers and week 16 the denser value. Week 17 gets it as
        // well, but its scene sets a density of its own.
        p.FlowerDensity = w >= 16 ? 0.35f : 0.12f;
        p.Flower = Hex(0xf2d424), p.Flower2 = Hex(0xf8f8f2);
    } else if (w <= 22) {                // late spring
        p.Leaf[0] = Hex(0x5f9a30), p.Leaf[1] = Hex(0x8abb44), p.Leaf[2] = Hex(0x4e8a2a), p.Leaf[3] = Hex(0x78a83c);
        p.Grass = Hex(0x5ea034), p.GrassLight = Hex(0x8cc048);
        p.Field[0] = Hex(0x5e9a34), p.Field[1] = Hex(0xe0c82a), p.Field[2] = Hex(0x88b040), p.Field[3] = Hex(0x8a7048);
        p.FlowerDensity = 0.4f;
        // Both colours switch together at week 21: white and yellow before, red and blue after, in
        // time for the poppies of week 22.
        p.Flower = w >= 21 ? Hex(0xd8281c) : Hex(0xf8f8f2), p.Flower2 = w >= 21 ? Hex(0x5870d8) : Hex(0xf2d424);
    } else if (w <= 35) {                // high summer
        p.Leaf[0] = Hex(0x3e6e28), p.Leaf[1] = Hex(0x5a8a34), p.Leaf[2] = Hex(0x34602a), p.Leaf[3] = Hex(0x4e7e30);
        // From week 31 the grass turns from green to a drier yellow-green, with the lighter tone
        // switched at the same week so the pair stays matched.
        p.Grass = w >= 31 ? Hex(0x7e9440) : Hex(0x5e9434), p.GrassLight = w >= 31 ? Hex(0xa8b058) : Hex(0x8ab848);
        p.Field[0] = Hex(0x5e8e34), p.Field[1] = Hex(0xd8b058), p.Field[2] = Hex(0xc8a048), p.Field[3] = Hex(0x7a9a3a);
        p.FlowerDensity = w <= 30 ? 0.3f : 0.08f;
        p.Flower = Hex(0xb070d0), p.Flower2 = Hex(0xf8f6f0);
        // Greenish up to week 26 and golden from week 27, so the wheat scene of week 28 gets the
        // ripe colour. No other branch sets Wheat.
        p.Wheat = w <= 26 ? Hex(0xb8b050) : Hex(0xdcb45a);
        p.Sea = Hex(0x1a7088);
    } else if (w <= 38) {                // late summer turning
        p.Leaf[0] = Hex(0x4c7028), p.Leaf[1] = Hex(0x8a8a30), p.Leaf[2] = Hex(0x6a7a2a), p.Leaf[3] = Hex(0xa89a34);
        // The branch ends at week 38, so this is true for that week alone; the next two branches
        // set it for all their weeks.
        p.Autumn = w >= 38;
        p.Grass = Hex(0x7a9040), p.GrassLight = Hex(0xa0a858);
        p.Field[0] = Hex(0xc8a858), p.Field[1] = Hex(0x8a6a48), p.Field[2] = Hex(0x7a9a3a), p.Field[3] = Hex(0xb09858);
        p.Sea = Hex(0x1e6480);
    } else if (w <= 42) {                // full autumn
        p.Leaf[0] = Hex(0xd0661e), p.Leaf[1] = Hex(0xb0301c), p.Leaf[2] = Hex(0xe8b02c), p.Leaf[3] = Hex(0x7a7a24);
        p.Autumn = true;
        p.Grass = Hex(0x6e8a3a), p.GrassLight = Hex(0x98a850);
        p.Field[0] = Hex(0x8a6a44), p.Field[1] = Hex(0x6e8a3a), p.Field[2] = Hex(0xa88a50), p.Field[3] = Hex(0x5e6e34);
        p.Sea = Hex(0x285a70);
    } else {                             // late autumn
        p.Leaf[0] = Hex(0xa0581e), p.Leaf[1] = Hex(0x7a3a1a), p.Leaf[2] = Hex(0xc0902c), p.Leaf[3] = Hex(0x5e4a2a);
        p.Autumn = true;
        p.Grass = Hex(0x687440), p.GrassLight = Hex(0x8a9050);
        p.Field[0] = Hex(0x6a5a40), p.Field[1] = Hex(0x5e6e38), p.Field[2] = Hex(0x7a6a48), p.Field[3] = Hex(0x4e5a30);
        p.Sea = Hex(0x304e5e);
    }
    return p;
}

// Gives the snow amount from 0 to 1. It fades over weeks 9 and 10, is zero from 11 to 47 and
// returns at 48. Both ends of the year are open, so week 53 also gets full snow. SceneOf stores
// the result before its switch, which lets a scene replace it.
float SeasonSnow(int w) {
    if (w <= 8 || w >= 49) return 1.0f;
    if (w == 9) return 0.55f;
    if (w == 10) return 0.2f;
    if (w == 48) return 0.45f;
    return 0.0f;
}

// ---- compositions ----

void MountainLake(Scene& s, WaterKind water, Ground shore, Ground bank) {
    s.Horizon = 0.55f;
    s.Mountains = 2;
    s.MountainHeight = 0.33f;
    s.Water = water;
    s.WaterLevel = 0.59f;
    // The shore takes the same 0.59 as WaterLevel, so the two should be changed together.
    s.Hills = {{shore, 0.59f, 0.055f, 4.5f}, {bank, 0.95f, 0.07f, 2.2f}};
    // In each scene of this file the second number of a tree entry is below the number of hills,
    // and the fourth and fifth form a low-to-high pair within 0 to 1. A scene that swaps the hill
    // or tree list has to keep the two lists matched.
    s.Trees = {{Tree::Conifer, 0, 140, 0.0f, 1.0f, 0.03f, 0.012f}, {Tree::Conifer, 1, 3, 0.0f, 0.16f, 0.34f, 0.02f},
               {Tree::Conifer, 1, 2, 0.86f, 1.0f, 0.28f, 0.02f}};
}

// Builds four hills whose second number grows from 0.52 to 1.0; near only decides the ground of
// the last one, at index 3. Trees are not set, so a scene that wants them adds its own.
void Farmland(Scene& s, Ground near) {
    s.Horizon = 0.5f;
    s.Hills = {{Ground::Forest, 0.52f, 0.035f, 4.0f},
               {Ground::Fields, 0.6f, 0.06f, 2.5f},
               {Ground::Fields, 0.74f, 0.08f, 2.0f},
               {near, 1.0f, 0.12f, 1.6f}};
}

// side is 1 or -1 in the calls below. The first rock gets the opposite sign to the second, so
// flipping side mirrors the whole coast. The second rock, at index 1, is the large one that
// several scenes reshape.
void Coast(Scene& s, int side) {
    s.Horizon = 0.54f;
    s.Water = WaterKind::Sea;
    // Same value as Horizon, so the sea reaches right up to it.
    s.WaterLevel = 0.54f;
    s.Foam = 0.7f;
    s.Hills = {{Ground::Rock, 0.545f, 0.05f, 5.0f, 1.0f, -side, 0.22f},
               {Ground::Rock, 0.8f, 0.34f, 3.2f, 1.0f, side, 0.42f},
               {Ground::Beach, 1.06f, 0.2f, 1.2f}};
}

// Needs at least two layers, because t divides by layers - 1; the scenes pass 3 to 5. All layers
// start as Forest, and scenes that want other ground change Kind afterwards by index, which must
// stay below layers.
void ForestHills(Scene& s, int layers) {
    s.Horizon = 0.5f;
    s.Hills.clear();
    for (int i = 0; i < layers; ++i) {
        float t = static_cast<float>(i) / (layers - 1);
        // Squaring t crowds the layers near the horizon and widens the gaps towards the front.
        // With three layers t is 0, 0.5 and 1, so the second number becomes 0.52, 0.645 and 1.02,
        // while the third grows from 0.06 to 0.085 and 0.11.
        s.Hills.push_back({Ground::Forest, 0.5f + 0.5f * t * t + 0.02f, 0.06f + 0.05f * t, 3.0f + 1.5f * (1 - t)});
    }
}

void RowsField(Scene& s, Ground crop) {
    s.Horizon = 0.5f;
    s.Hills = {{Ground::Forest, 0.52f, 0.03f, 4.0f}, {Ground::Fields, 0.56f, 0.035f, 2.5f}, {crop, 1.0f, 0.42f, 0.6f}};
}

// Three rows of blossom trees, one on each hill index, go from many small to few large: 30, then
// 14, then 2, while the sixth number rises from 0.03 to 0.55.
void Orchard(Scene& s) {
    s.Horizon = 0.52f;
    s.Hills = {{Ground::Forest, 0.54f, 0.04f, 4.0f}, {Ground::Meadow, 0.7f, 0.07f, 2.0f}, {Ground::Meadow, 1.0f, 0.1f, 1.5f}};
    s.Trees = {{Tree::Blossom, 0, 30, 0.0f, 1.0f, 0.03f, 0.01f}, {Tree::Blossom, 1, 14, 0.05f, 0.95f, 0.12f, 0.06f},
               {Tree::Blossom, 2, 2, 0.02f, 0.3f, 0.55f, 0.05f}};
}

} // namespace

// Fills a scene in layers: the seasonal palette and snow first, then a layout helper, then the
// settings of the single week. Later steps overwrite earlier ones, so that order matters. Settings
// no step touches keep the defaults of Scene.
Scene SceneOf(int week) {
    Scene s;
    // Depends on the week alone, so a week gets the same seed on every run: week 1 gives 7932,
    // week 2 gives 15851. The cast comes before the multiplication to keep the arithmetic
    // unsigned.
    s.Seed = static_cast<uint32_t>(week) * 7919U + 13U;
    s.Palette = SeasonPalette(week);
    s.Snow = SeasonSnow(week);
    switch (week) {
        case 1:  // snowy peaks and pines on a clear January morning
            MountainLake(s, WaterKind::None, Ground::Conifers, Ground::Snow);
            // Replaces the helper's two hills with three, so of its layout only the horizon,
            // mountain and water settings remain. The trees must be replaced as well, since they
            // were placed for two hills.
            s.Hills = {{Ground::Conifers, 0.62f, 0.07f, 4.0f}, {Ground::Snow, 0.78f, 0.08f, 2.5f}, {Ground::Snow, 1.0f, 0.1f, 1.6f}};
            s.Trees = {{Tree::Conifer, 1, 40, 0.0f, 1.0f, 0.08f, 0.02f}, {Tree::Conifer, 2, 5, 0.0f, 1.0f, 0.3f, 0.03f}};
            s.TimeOfDay = Tod::Morning, s.Weather = Wx::Clear, s.Cloud = 0.15f, s.SnowLine = 0.15f, s.SunX = 0.2f;
            break;
        case 2:  // frozen lake at sunset
            MountainLake(s, WaterKind::Ice, Ground::Conifers, Ground::Snow);
            // Hills and trees stay as the helper made them; only sky, sun and snow line are set
            // here.
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.45f, s.SunX = 0.62f, s.SunAlt = 0.06f, s.SnowLine = 0.2f;
            break;
        case 3:  // full moon over snowy hills
            ForestHills(s, 3);
            // Indices 0 to 2 exist because ForestHills was asked for three layers.
            s.Hills[0].Kind = Ground::Conifers, s.Hills[1].Kind = Ground::Snow, s.Hills[2].Kind = Ground::Snow;
            s.Trees = {{Tree::Conifer, 1, 30, 0.0f, 1.0f, 0.07f, 0.02f}, {Tree::Conifer, 2, 4, 0.55f, 1.0f, 0.32f, 0.03f}};
            s.TimeOfDay = Tod::Night, s.Cloud = 0.2f, s.Moon = 1, s.MoonX = 0.3f, s.MoonY = 0.22f;
            break;
        case 4:  // snowy farmland under a soft grey sky
            Farmland(s, Ground::Snow);
            s.Trees = {{Tree::Bare, 2, 6, 0.1f, 0.9f, 0.12f, 0.02f}, {Tree::Bare, 3, 1, 0.62f, 0.7f, 0.5f, 0.04f}};
            s.TimeOfDay = Tod::Noon, s.Weather = Wx::Overcast, s.Cloud = 1.0f, s.Haze = 0.2f;
            break;
        case 5:  // winter coast, low sun
            Coast(s, -1);
            s.TimeOfDay = Tod::Afternoon, s.Weather = Wx::Cloudy, s.Cloud = 0.65f, s.SunX = 0.75f, s.SunAlt = 0.2f;
            break;
        case 6:  // misty forest hills at dawn
            ForestHills(s, 5);
            s.TimeOfDay = Tod::Dawn, s.Cloud = 0.25f, s.SunX = 0.7f, s.SunAlt = 0.05f, s.Fog = 0.7f;
            // Recolours all layers at once, so it keeps working if the layer count above changes.
            for (auto& h : s.Hills) h.Kind = Ground::Conifers;
            break;
        case 7:  // alpine lake at blue hour
            MountainLake(s, WaterKind::Ice, Ground::Conifers, Ground::Snow);
            // The one scene with a negative SunAlt, which together with Dusk stands for a sun
            // already below the horizon.
            s.TimeOfDay = Tod::Dusk, s.Cloud = 0.25f, s.SunX = 0.35f, s.SunAlt = -0.05f, s.SnowLine = 0.1f;
            break;
        case 8:  // lone tree on a snowy hill at sunset
            s.Horizon = 0.6f;
            s.Hills = {{Ground::Conifers, 0.62f, 0.04f, 4.0f}, {Ground::Snow, 1.0f, 0.3f, 0.7f}};
            // A count of 1 and the narrow range 0.55 to 0.6 pin the single tree to nearly one
            // spot, whatever the seed.
            s.Trees = {{Tree::Bare, 1, 1, 0.55f, 0.6f, 0.36f, 0.005f}};
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.35f, s.SunX = 0.3f, s.SunAlt = 0.1f;
            break;
        case 9:  // thaw: snow patches on the fields, a misty morning
            Farmland(s, Ground::Meadow);
            s.Trees = {{Tree::Bare, 1, 10, 0.0f, 1.0f, 0.06f, 0.01f}, {Tree::Bare, 3, 2, 0.05f, 0.3f, 0.45f, 0.03f}};
            // The near ground stays Meadow; the snow of this week comes from the 0.55 that
            // SeasonSnow returns.
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.35f, s.Fog = 0.45f, s.SunX = 0.3f;
            break;
        case 10:  // March storm on the coast
            Coast(s, 1);
            // Foam has to be set after Coast, which writes 0.7.
            s.TimeOfDay = Tod::Afternoon, s.Weather = Wx::Storm, s.Cloud = 0.95f, s.Foam = 1.0f;
            break;
        case 11:  // first green, bare trees with buds
            Farmland(s, Ground::Meadow);
            s.Trees = {{Tree::Bare, 2, 8, 0.0f, 1.0f, 0.12f, 0.02f}, {Tree::Bare, 3, 1, 0.15f, 0.22f, 0.55f, 0.04f}};
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.4f, s.SunX = 0.8f;
            break;
        case 12:  // mountain lake in spring
            MountainLake(s, WaterKind::Lake, Ground::Conifers, Ground::Meadow);
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.4f, s.SnowLine = 0.45f, s.Ripple = 0.6f;
            break;
        case 13:  // crescent moon and stars over a lake
            MountainLake(s, WaterKind::Lake, Ground::Conifers, Ground::Meadow);
            // Lowers the helper's two ranges of 0.33 to one of 0.2, leaving more of the picture to
            // the night sky.
            s.Mountains = 1, s.MountainHeight = 0.2f;
            // Moon is 2 here for the crescent, while the full-moon scenes use 1.
            s.TimeOfDay = Tod::Night, s.Cloud = 0.1f, s.Moon = 2, s.MoonX = 0.72f, s.MoonY = 0.25f, s.Ripple = 0.4f;
            break;
        case 14:  // orchard in white blossom
            Orchard(s);
            // Changes only the blossom colour; the pink scene of week 15 keeps the default of
            // Palette.
            s.Palette.Blossom = Hex(0xf4ecec);
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.3f;
            break;
        case 15:  // pink blossom by the lake
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            s.Mountains = 1, s.MountainHeight = 0.22f, s.SnowLine = 0.7f;
            // Takes the place of the helper's conifers. The blossom trees stand in 0 to 0.22 and
            // 0.84 to 0.95, which frames the lake and leaves the middle open.
            s.Trees = {{Tree::Broadleaf, 0, 70, 0.0f, 1.0f, 0.04f, 0.012f}, {Tree::Blossom, 1, 2, 0.0f, 0.22f, 0.5f, 0.03f},
                       {Tree::Blossom, 1, 1, 0.84f, 0.95f, 0.42f, 0.03f}};
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.35f, s.Ripple = 0.5f;
            break;
        case 16:  // April showers over green hills
            Farmland(s, Ground::Meadow);
            s.Trees = {{Tree::Blossom, 3, 1, 0.7f, 0.75f, 0.5f, 0.04f}, {Tree::Broadleaf, 2, 10, 0.0f, 1.0f, 0.09f, 0.02f}};
            s.TimeOfDay = Tod::Afternoon, s.Weather = Wx::Cloudy, s.Cloud = 0.7f, s.SunX = 0.25f;
            break;
        case 17:  // dandelion meadow at the forest edge
            s.Horizon = 0.55f;
            s.Hills = {{Ground::Forest, 0.57f, 0.04f, 3.0f}, {Ground::Meadow, 1.0f, 0.75f, 0.6f}};
            // Overrides the 0.35 that SeasonPalette gives for this week.
            s.Palette.FlowerDensity = 0.6f;
            s.Trees = {{Tree::Broadleaf, 1, 40, 0.0f, 1.0f, 0.1f, 0.008f}, {Tree::Broadleaf, 1, 1, 0.75f, 0.85f, 0.35f, 0.3f}};
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.35f;
            break;
        case 18:  // rapeseed in flower
            RowsField(s, Ground::Rapeseed);
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.45f, s.VanishX = 0.42f;
            break;
        case 19:  // alpine meadow with flowers
            MountainLake(s, WaterKind::None, Ground::Conifers, Ground::Meadow);
            // Replaces the hills with three, so the tree list below is replaced too and uses index
            // 1.
            s.Hills = {{Ground::Conifers, 0.62f, 0.08f, 4.0f}, {Ground::Meadow, 0.8f, 0.1f, 2.0f}, {Ground::Meadow, 1.0f, 0.1f, 1.5f}};
            s.Trees = {{Tree::Conifer, 1, 25, 0.0f, 1.0f, 0.1f, 0.03f}};
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.3f, s.SnowLine = 0.5f, s.MountainHeight = 0.38f;
            break;
        case 20:  // cliffs and blue sea in May
            Coast(s, 1);
            s.Hills[1].Kind = Ground::Rock;
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.3f, s.Foam = 0.6f;
            break;
        case 21:  // forest lake at dawn
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            // Turns the helper's mountains off, so the raised shore in the next line and its trees
            // form the skyline.
            s.Mountains = 0;
            s.Hills[0].Height = 0.09f;
            s.Trees = {{Tree::Broadleaf, 0, 60, 0.0f, 1.0f, 0.06f, 0.015f}, {Tree::Broadleaf, 1, 2, 0.0f, 0.15f, 0.55f, 0.03f}};
            s.TimeOfDay = Tod::Dawn, s.Cloud = 0.2f, s.Fog = 0.35f, s.SunAlt = 0.1f, s.SunX = 0.6f, s.Ripple = 0.3f;
            break;
        case 22:  // poppies
            s.Horizon = 0.52f;
            s.Hills = {{Ground::Forest, 0.55f, 0.05f, 3.0f}, {Ground::Fields, 0.64f, 0.06f, 2.0f}, {Ground::Meadow, 1.0f, 0.12f, 1.2f}};
            // More than doubles the 0.4 of the late spring palette; the red flower colour itself
            // comes from the week test there.
            s.Palette.FlowerDensity = 0.9f;
            s.Trees = {{Tree::Broadleaf, 1, 3, 0.5f, 0.9f, 0.1f, 0.03f}};
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.4f;
            break;
        case 23:  // beach and dunes in June
            Coast(s, -1);
            // Turns the large rock into a low grassy dune: its height drops from 0.34 to 0.1 and
            // its base moves from 0.8 to 0.66. Index 1 is the hill that Coast places on the chosen
            // side.
            s.Hills[1].Kind = Ground::Meadow, s.Hills[1].Height = 0.1f, s.Hills[1].Base = 0.66f;
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.2f, s.Foam = 0.5f;
            break;
        case 24:  // midsummer sunset over the sea
            Coast(s, 1);
            // Lowers the headland from 0.34 to leave more room for the sunset.
            s.Hills[1].Height = 0.22f;
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.4f, s.SunX = 0.45f, s.SunAlt = 0.08f, s.Foam = 0.4f;
            break;
        case 25:  // turquoise alpine lake
            MountainLake(s, WaterKind::Lake, Ground::Conifers, Ground::Meadow);
            // Replaces the summer sea colour for this lake alone; the palette is a copy held by
            // the scene, so other weeks are unaffected.
            s.Palette.Sea = Hex(0x2a8a8a);
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.3f, s.SnowLine = 0.65f, s.MountainHeight = 0.38f, s.Ripple = 0.5f;
            break;
        case 26:  // lavender rows
            RowsField(s, Ground::Lavender);
            s.Trees = {{Tree::Broadleaf, 1, 2, 0.6f, 0.75f, 0.09f, 0.01f}};
            s.TimeOfDay = Tod::Golden, s.Cloud = 0.2f, s.SunX = 0.8f, s.SunAlt = 0.25f;
            break;
        case 27:  // high summer beach
            Coast(s, -1);
            s.Palette.Sea = Hex(0x1890a0);
            s.Hills[1].Height = 0.18f;
            s.TimeOfDay = Tod::Noon, s.Cloud = 0.15f, s.Foam = 0.6f;
            break;
        case 28:  // golden wheat and a lone oak
            RowsField(s, Ground::Wheat);
            // One tree within 0.68 to 0.72, placed on the field strip at index 1 rather than on
            // the wheat at index 2.
            s.Trees = {{Tree::Broadleaf, 1, 1, 0.68f, 0.72f, 0.2f, 0.01f}};
            s.TimeOfDay = Tod::Afternoon, s.Weather = Wx::Fair, s.Cloud = 0.45f;
            break;
        case 29:  // the Milky Way over the mountains
            MountainLake(s, WaterKind::Lake, Ground::Conifers, Ground::Meadow);
            // Cloud is zero so that nothing covers the stars; week 51 pairs the two settings in
            // the same way.
            s.TimeOfDay = Tod::Night, s.Cloud = 0.0f, s.MilkyWay = true, s.SnowLine = 0.8f, s.Ripple = 0.3f;
            break;
        case 30:  // summer lake among green woods
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            // A snow line of 1.2 lies outside the 0.1 to 0.8 used by the snowier scenes; weeks 36,
            // 40 and 44 use it too.
            s.Mountains = 1, s.MountainHeight = 0.18f, s.SnowLine = 1.2f;
            s.Trees = {{Tree::Broadleaf, 0, 150, 0.0f, 1.0f, 0.03f, 0.012f}, {Tree::Broadleaf, 1, 1, 0.0f, 0.12f, 0.6f, 0.03f}};
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.5f, s.Ripple = 0.7f;
            break;
        case 31:  // cliffs at golden hour
            Coast(s, -1);
            s.TimeOfDay = Tod::Golden, s.Cloud = 0.3f, s.SunX = 0.8f, s.SunAlt = 0.2f;
            break;
        case 32:  // straw bales after the harvest
            Farmland(s, Ground::Wheat);
            s.Hills[3].Kind = Ground::Meadow;
            // The near hill is now Meadow, so the straw colour is carried by the grass tones, and
            // the flowers of the summer palette are switched off.
            s.Palette.Grass = Hex(0xc8a85a), s.Palette.GrassLight = Hex(0xe0c478), s.Palette.FlowerDensity = 0;
            s.Bales = true;
            s.TimeOfDay = Tod::Golden, s.Cloud = 0.3f, s.SunX = 0.2f, s.SunAlt = 0.3f;
            break;
        case 33:  // heather moorland in mist
            ForestHills(s, 4);
            for (auto& h : s.Hills) h.Kind = Ground::Heather;
            // Has to follow the loop, which would otherwise turn the farthest layer into heather
            // as well.
            s.Hills[0].Kind = Ground::Forest;
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.5f, s.Fog = 0.25f;
            break;
        case 34:  // alpenglow
            MountainLake(s, WaterKind::Lake, Ground::Conifers, Ground::Meadow);
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.2f, s.SunX = 0.1f, s.SunAlt = 0.04f, s.SnowLine = 0.55f, s.Ripple = 0.4f;
            break;
        case 35:  // late summer meadow and woods
            s.Horizon = 0.55f;
            s.Hills = {{Ground::Forest, 0.57f, 0.06f, 3.5f}, {Ground::Meadow, 0.72f, 0.06f, 2.0f}, {Ground::Meadow, 1.0f, 0.1f, 1.4f}};
            s.Palette.FlowerDensity = 0.3f, s.Palette.Flower = Hex(0xf0c020);
            s.Trees = {{Tree::Broadleaf, 1, 6, 0.0f, 1.0f, 0.14f, 0.03f}};
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.55f;
            break;
        case 36:  // mist on the lake, early September
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            s.Mountains = 1, s.SnowLine = 1.2f, s.MountainHeight = 0.2f;
            // Leaves out the two groups of large conifers the helper puts on the bank, so nothing
            // tall stands in front of the mist.
            s.Trees = {{Tree::Broadleaf, 0, 150, 0.0f, 1.0f, 0.03f, 0.012f}};
            s.TimeOfDay = Tod::Dawn, s.Cloud = 0.2f, s.Fog = 0.6f, s.Ripple = 0.2f, s.SunAlt = 0.08f;
            break;
        case 37:  // vineyard rows
            RowsField(s, Ground::Vines);
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.35f, s.VanishX = 0.6f;
            break;
        case 38:  // calm evening by the sea
            Coast(s, 1);
            s.TimeOfDay = Tod::Golden, s.Cloud = 0.35f, s.SunX = 0.3f, s.SunAlt = 0.15f, s.Foam = 0.3f;
            break;
        case 39:  // woods starting to turn
            ForestHills(s, 4);
            // Softens the full autumn palette, which already applies from week 39: two greens
            // stay, and only the last two tones turn yellow.
            s.Palette.Leaf[0] = Hex(0x4c7028), s.Palette.Leaf[1] = Hex(0x6a8a30), s.Palette.Leaf[2] = Hex(0x9a9030),
            s.Palette.Leaf[3] = Hex(0xc89a34);
            s.TimeOfDay = Tod::Afternoon, s.Cloud = 0.45f, s.Fog = 0.15f;
            break;
        case 40:  // autumn colours mirrored in a lake
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            s.Mountains = 1, s.MountainHeight = 0.2f, s.SnowLine = 1.2f;
            s.Trees = {{Tree::Broadleaf, 0, 160, 0.0f, 1.0f, 0.035f, 0.012f}, {Tree::Broadleaf, 1, 2, 0.0f, 0.2f, 0.5f, 0.03f}};
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.3f, s.Ripple = 0.3f;
            break;
        case 41:  // golden light on an avenue of trees
            Farmland(s, Ground::Meadow);
            s.Trees = {{Tree::Broadleaf, 2, 14, 0.0f, 1.0f, 0.12f, 0.03f}, {Tree::Broadleaf, 3, 2, 0.0f, 1.0f, 0.5f, 0.04f}};
            s.TimeOfDay = Tod::Golden, s.Cloud = 0.3f, s.SunX = 0.85f, s.SunAlt = 0.25f;
            break;
        case 42:  // golden larches and first snow on the peaks
            MountainLake(s, WaterKind::None, Ground::Forest, Ground::Meadow);
            // Three hills instead of the helper's two, which is what makes tree index 2 valid in
            // the next line.
            s.Hills = {{Ground::Forest, 0.62f, 0.08f, 4.0f}, {Ground::Meadow, 0.82f, 0.08f, 2.0f}, {Ground::Meadow, 1.0f, 0.1f, 1.5f}};
            s.Trees = {{Tree::Broadleaf, 1, 14, 0.0f, 1.0f, 0.12f, 0.03f}, {Tree::Conifer, 2, 3, 0.0f, 0.3f, 0.4f, 0.03f}};
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.35f, s.SnowLine = 0.5f, s.MountainHeight = 0.36f;
            break;
        case 43:  // autumn mist over coloured hills
            ForestHills(s, 5);
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.2f, s.Fog = 0.55f, s.SunX = 0.25f;
            break;
        case 44:  // full moon over an autumn lake
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            s.Mountains = 1, s.MountainHeight = 0.16f, s.SnowLine = 1.2f;
            s.Hills[0].Height = 0.08f;
            // Drops the helper's shore trees altogether and keeps just two bare ones, to the right
            // of the moon at 0.45.
            s.Trees = {{Tree::Bare, 1, 2, 0.75f, 0.95f, 0.45f, 0.03f}};
            s.TimeOfDay = Tod::Night, s.Cloud = 0.3f, s.Moon = 1, s.MoonX = 0.45f, s.MoonY = 0.2f, s.Ripple = 0.6f;
            break;
        case 45:  // November fog over the fields
            Farmland(s, Ground::Meadow);
            s.Trees = {{Tree::Bare, 2, 8, 0.0f, 1.0f, 0.12f, 0.02f}, {Tree::Bare, 3, 1, 0.3f, 0.36f, 0.55f, 0.04f}};
            // The strongest fog of the year, joined by haze and full cloud cover.
            s.TimeOfDay = Tod::Morning, s.Weather = Wx::Overcast, s.Cloud = 1.0f, s.Fog = 0.8f, s.Haze = 0.4f;
            break;
        case 46:  // stormy coast in November
            Coast(s, -1);
            s.TimeOfDay = Tod::Afternoon, s.Weather = Wx::Storm, s.Cloud = 1.0f, s.Foam = 1.0f;
            break;
        case 47:  // late autumn lake under grey skies
            MountainLake(s, WaterKind::Lake, Ground::Forest, Ground::Meadow);
            s.Mountains = 1, s.SnowLine = 0.75f;
            // The helper's conifers give way to broadleaf and bare trees; the palette for this
            // week is already the bare winter one.
            s.Trees = {{Tree::Broadleaf, 0, 60, 0.0f, 1.0f, 0.04f, 0.012f}, {Tree::Bare, 1, 2, 0.0f, 0.2f, 0.5f, 0.03f}};
            s.TimeOfDay = Tod::Noon, s.Weather = Wx::Overcast, s.Cloud = 1.0f, s.Ripple = 0.6f;
            break;
        case 48:  // first snow on the hills at sunset
            Farmland(s, Ground::Snow);
            // Overrides the 0.45 from SeasonSnow, so the first snow covers more than the seasonal
            // curve would give. It works because Snow is set before the switch.
            s.Snow = 0.8f;
            s.Trees = {{Tree::Bare, 2, 8, 0.0f, 1.0f, 0.1f, 0.02f}};
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.5f, s.SunX = 0.7f, s.SunAlt = 0.08f;
            break;
        case 49:  // deep snow in the pine forest
            s.Horizon = 0.55f;
            s.Hills = {{Ground::Conifers, 0.6f, 0.1f, 3.0f}, {Ground::Snow, 0.7f, 0.04f, 2.0f}, {Ground::Snow, 1.0f, 0.1f, 1.4f}};
            // Trees on all three hill indices, from 60 small ones at the back to 3 large ones in
            // front, give the forest its depth. Week 52 is built the same way.
            s.Trees = {{Tree::Conifer, 0, 60, 0.0f, 1.0f, 0.12f, 0.05f}, {Tree::Conifer, 1, 14, 0.0f, 1.0f, 0.2f, 0.03f},
                       {Tree::Conifer, 2, 3, 0.0f, 1.0f, 0.5f, 0.03f}};
            s.TimeOfDay = Tod::Morning, s.Cloud = 0.2f, s.SunX = 0.8f;
            break;
        case 50:  // winter peaks at dusk
            MountainLake(s, WaterKind::Ice, Ground::Conifers, Ground::Snow);
            s.TimeOfDay = Tod::Sunset, s.Cloud = 0.3f, s.SunX = 0.85f, s.SunAlt = 0.03f, s.SnowLine = 0.12f;
            break;
        case 51:  // starry night over snowy pines
            ForestHills(s, 3);
            // Same regrouping as in week 3: one wooded layer behind two snowy ones, which relies
            // on the three layers requested above.
            s.Hills[0].Kind = Ground::Conifers, s.Hills[1].Kind = Ground::Snow, s.Hills[2].Kind = Ground::Snow;
            s.Trees = {{Tree::Conifer, 1, 40, 0.0f, 1.0f, 0.08f, 0.02f}, {Tree::Conifer, 2, 4, 0.0f, 0.5f, 0.36f, 0.03f}};
            s.TimeOfDay = Tod::Night, s.Cloud = 0.0f, s.MilkyWay = true;
            break;
        case 52:  // snowfall among the firs
            s.Horizon = 0.55f;
            s.Hills = {{Ground::Conifers, 0.62f, 0.1f, 3.0f}, {Ground::Snow, 0.72f, 0.04f, 2.0f}, {Ground::Snow, 1.0f, 0.1f, 1.4f}};
            s.Trees = {{Tree::Conifer, 0, 50, 0.0f, 1.0f, 0.14f, 0.06f}, {Tree::Conifer, 1, 16, 0.0f, 1.0f, 0.2f, 0.02f},
                       {Tree::Conifer, 2, 4, 0.0f, 1.0f, 0.5f, 0.04f}};
            // Snowfall is switched on in this scene alone; the haze and full cloud go with it.
            s.TimeOfDay = Tod::Dusk, s.Weather = Wx::Overcast, s.Cloud = 1.0f, s.Snowfall = true, s.Haze = 0.3f;
            break;
        // Also catches any number outside 1 to 52. Such a week still gets a fitting look, since
        // SeasonPalette and SeasonSnow give winter colours and full snow both below 1 and above
        // 52.
        default:  // 53: moon over the frozen lake on the last night of the year
            MountainLake(s, WaterKind::Ice, Ground::Conifers, Ground::Snow);
            s.TimeOfDay = Tod::Night, s.Cloud = 0.25f, s.Moon = 1, s.MoonX = 0.62f, s.MoonY = 0.16f, s.SnowLine = 0.15f;
            break;
    }
    return s;
}

} // namespace mk
