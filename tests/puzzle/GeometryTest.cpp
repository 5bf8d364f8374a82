// The puzzle's geometry without bitmaps: generator, sides, splines, shades, the
// cut dialog's rules, 6-byte reals and the saved block.
#include <gtest/gtest.h>

#include <cstring>

#include "dates/Dates.h"
#include "puzzle/CutRules.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/PuzzleRandom.h"
#include "puzzle/Real48.h"
#include "puzzle/VideoMath.h"

namespace {

// Turns the seven fractions of a side into whole hundredths, so that the expected tables can be
// written as integers: -0.19 becomes -19.
std::vector<int> Hundredths(const double (&f)[7]) {
    std::vector<int> v;
    for (double x : f) v.push_back(static_cast<int>(RoundEven(x * 100)));
    return v;
}

// The grid with its pieces as plain records and a fixed board.
class RecordGrid : public GPuzzleGrid {
public:
    // Must be set before CutGrid, which takes the cell size from BoardSize().
    TBoardSize Board{640, 480};
    std::vector<TPieceRec> Recs;
    TBoardSize BoardSize() const override { return Board; }

protected:
    void ClearPieces() override { Recs.clear(); }
    int PieceRecordCount() const override { return static_cast<int>(Recs.size()); }
    TPieceRec PieceRecordAt(int i) const override { return Recs.at(static_cast<size_t>(i)); }
    void LoadPieces(const std::vector<TPieceRec>& r) override { Recs = r; }
};

std::vector<uint8_t> SaveOf(const GPuzzleGrid& g) {
    tk::ByteWriter w;
    g.Save(w);
    return w.Bytes();
}

void LoadInto(GPuzzleGrid& g, const std::vector<uint8_t>& bytes) {
    tk::ByteReader r(bytes.data(), bytes.size(), "test.ZEL");
    g.Load(r);
}

// Gives a cut grid one record per cell, row by row, so with 3 columns cell (1, 1) is record 4. The
// values differ from cell to cell: cell (2, 2) gets X 15, Y 14, rotation 4 % 4 = 0 and status 4 %
// 3 = 1. X starts at -5, so signed positions are covered too.
void FillPlaying(RecordGrid& g, int cols, int rows) {
    g.CutGrid(cols, rows);
    g.State = pzPlaying;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            TPieceRec r;
            r.Col = static_cast<uint8_t>(col);
            r.Row = static_cast<uint8_t>(row);
            r.X = static_cast<int16_t>(10 * col - 5);
            r.Y = static_cast<int16_t>(7 * row);
            r.Rotation = static_cast<uint8_t>((col + row) % 4);
            r.Status = static_cast<uint8_t>((col + row) % 3);
            r.RightLine = 1;
            g.Recs.push_back(r);
        }
}

} // namespace

TEST(PuzzleRandom, SequenceFromSeedZero) {
    ResetRandomSeed();
    // seed 1, 134775814, ...: the high 16 bits of seed x N
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(Random(15));
    EXPECT_EQ(got, (std::vector<int>{0, 0, 12, 3, 4}));
    ResetRandomSeed();
    EXPECT_EQ(Random(2), 0);
    // One call moves the seed once, to seed x 134775813 + 1; from 0 that is 1. The range passed to
    // Random does not affect the seed.
    EXPECT_EQ(RandomSeed(), 1u);
    // 0xFFFFFFFF is -1 mod 2^32, so the next seed is -134775813 + 1 = -134775812, which is
    // 4160191484.
    ResetRandomSeed(0xFFFFFFFFu);
    EXPECT_EQ(Random(65535), 63478); // the seed wraps mod 2^32
    EXPECT_EQ(RandomSeed(), 4160191484u);
}

TEST(GSide, FirstCutOfThreeByThreeIsFixed) {
    ResetRandomSeed();
    RecordGrid g;
    g.Board = {300, 300};
    g.CutGrid(3, 3);
    // Three columns have two inner lines between them, each made of three sides; the same holds
    // for the rows. The outer border has no sides.
    ASSERT_EQ(g.VLines.Count, 2);
    ASSERT_EQ(g.HLines.Count, 2);
    // Along a vertical side FracY runs from 0 to 1 and FracX is the bulge; for a horizontal side
    // the two change places.
    EXPECT_EQ(Hundredths(g.VSide(0, 0)->FracX), (std::vector<int>{0, -7, -19, -22, -20, -1, 0}));
    EXPECT_EQ(Hundredths(g.VSide(0, 0)->FracY), (std::vector<int>{0, 35, 33, 53, 72, 66, 100}));
    EXPECT_EQ(Hundredths(g.VSide(0, 1)->FracX), (std::vector<int>{0, -6, -22, -19, -11, 3, 0}));
    EXPECT_EQ(Hundredths(g.HSide(0, 0)->FracX), (std::vector<int>{0, 37, 37, 43, 66, 65, 100}));
    EXPECT_EQ(Hundredths(g.HSide(0, 0)->FracY), (std::vector<int>{0, 2, 12, 21, 20, -6, 0}));
    // Checks the number of draws as well as their values: one draw more or less would change this
    // seed even if the sides above still matched.
    EXPECT_EQ(RandomSeed(), 1368551452u); // 12 sides x 11 numbers
    // Cell 100 x 100: the points are the hundredths.
    EXPECT_EQ(g.VSide(0, 0)->Pts[2], (TPoint16{-19, 33}));
}

TEST(GSide, EndPointsCarryNoJitterAndLastCellsTakeTheRemainder) {
    ResetRandomSeed(12345);
    RecordGrid g;
    g.Board = {643, 481}; // CellW 160, last column 163; CellH 120, last row 121
    g.CutGrid(4, 4);
    EXPECT_EQ(g.CellW, 160);
    EXPECT_EQ(g.CellH, 120);
    // Four columns and rows give three inner lines each way, with four sides per line; k = 3 is
    // the side in the last cell, 643 - 3 x 160 = 163 wide or 481 - 3 x 120 = 121 high.
    for (int line = 0; line < 3; ++line)
        for (int k = 0; k < 4; ++k) {
            const GSide* v = g.VSide(line, k);
            EXPECT_EQ(v->Pts[0], (TPoint16{0, 0}));
            EXPECT_EQ(v->Pts[6], (TPoint16{0, static_cast<int16_t>(k < 3 ? 120 : 121)}));
            const GSide* h = g.HSide(line, k);
            EXPECT_EQ(h->Pts[0], (TPoint16{0, 0}));
            EXPECT_EQ(h->Pts[6], (TPoint16{static_cast<int16_t>(k < 3 ? 160 : 163), 0}));
            for (int i = 1; i < 6; ++i) {
                // The tolerance leaves room for the rounding of the stored fractions.
                EXPECT_LE(std::abs(v->FracX[i]), 0.32 + 1e-9);
                EXPECT_GE(v->FracY[i], -0.07 - 1e-9);
            }
        }
    // After a rescale every side uses the standard cell.
    g.ScaleSides();
    EXPECT_EQ(g.VSide(0, 3)->Pts[6], (TPoint16{0, 120}));
    EXPECT_EQ(g.HSide(0, 3)->Pts[6], (TPoint16{160, 0}));
}

TEST(GSide, OutlinePointsAndReversal) {
    GSide s;
    const double fx[7] = {0, 0.5, 0.4, 0.6, 0.8, 0.7, 1.0}, fy[7] = {0, 0, 0.15, 0.25, 0.15, 0, 0};
    std::memcpy(s.FracX, fx, sizeof fx);
    std::memcpy(s.FracY, fy, sizeof fy);
    // With a cell of 100 x 100 the end point (1.0, 0) must come out as (100, 0), checked below as
    // the last of the 30 outline points.
    s.Scale(100, 100);
    TPoint16 p[SidePointCount];
    s.SidePoints(p);
    EXPECT_EQ(p[0], (TPoint16{0, 0}));
    EXPECT_EQ(p[29], (TPoint16{100, 0}));
    GArray fwd(0, 16, sizeof(TPoint16)), back(0, 16, sizeof(TPoint16));
    // Appends the side moved by (5, 7). With the last argument true the same points come in the
    // opposite order, so point i of back is point 29 - i of fwd and the shared edge matches
    // exactly.
    s.AddSideTo(fwd, 5, 7, false);
    s.AddSideTo(back, 5, 7, true);
    ASSERT_EQ(fwd.Count, 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(fwd.Item<TPoint16>(i), (TPoint16{static_cast<int16_t>(p[i].x + 5), static_cast<int16_t>(p[i].y + 7)}));
        EXPECT_EQ(back.Item<TPoint16>(i), fwd.Item<TPoint16>(29 - i));
    }
}

TEST(GSide, ScaleRoundsTheSixByteProductHalvesToEven) {
    // The product of a 6-byte fraction and a cell size is itself a 6-byte real:
    // 0.35 x 10 is 3.5 there (a double says 3.4999999999991) and goes to even.
    struct Case {
        double Frac;
        int Cell, Want;
    };
    const Case cases[] = {
        {0.35, 10, 4}, {0.45, 10, 4}, {0.75, 10, 8}, {0.55, 30, 16}, {0.65, 30, 20},
        {-0.35, 10, -4}, {0.15, 50, 8}, {0.22, 10, 2}, {1.0, 163, 163}, {0.0, 99, 0},
    };
    for (const Case& c : cases) {
        GSide s;
        // The fraction is first brought to 6-byte precision. Point 3 stands for the others, and
        // both axes get the same value so that neither can round differently.
        s.FracX[3] = ToReal48(c.Frac);
        s.FracY[3] = ToReal48(c.Frac);
        s.Scale(c.Cell, c.Cell);
        EXPECT_EQ(s.Pts[3].x, c.Want) << c.Frac << " x " << c.Cell;
        EXPECT_EQ(s.Pts[3].y, c.Want) << c.Frac << " x " << c.Cell;
    }
}

// One row of the sample table: the control values Y, the number of samples M to take over their
// whole length, and the M rounded results.
struct SplineCase {
    const char* Name;
    std::vector<double> Y;
    int M;
    std::vector<int> Want;
};

// Expected values come from an exact rational solve of the end conditions: the
// third derivative at each end from the cubic through the four end points, and
// for three points a zero third derivative (the parabola).
TEST(Spline, SampleTable) {
    const SplineCase cases[] = {
        {"side along", {0, 35, 33, 53, 72, 66, 100}, 30,
         {0, 14, 23, 30, 34, 35, 35, 34, 33, 33, 33, 36, 40, 45, 50, 56, 61, 66, 70, 72, 72, 71, 69, 67, 66, 67, 70,
          76, 86, 100}},
        {"side bulge", {0, -7, -19, -22, -20, -1, 0}, 30,
         {0, 0, -1, -3, -5, -7, -10, -13, -16, -18, -19, -21, -21, -22, -22, -22, -23, -23, -22, -21, -18, -14, -10,
          -6, -2, 2, 4, 4, 3, 0}},
        {"four points", {0, 5, -3, 8}, 10, {0, 5, 6, 5, 2, -1, -3, -3, 0, 8}},
        {"three points: the parabola through them", {0, 10, 0}, 7, {0, 6, 9, 10, 9, 6, 0}},
        {"two points, halves to even", {0, 10}, 5, {0, 2, 5, 8, 10}},
        {"constant", {20, 20, 20, 20, 20, 20, 20}, 30, std::vector<int>(30, 20)},
        {"straight line", {0, 10, 20, 30, 40, 50, 60}, 30,
         {0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 46, 48, 50, 52, 54, 56,
          58, 60}},
    };
    for (const auto& c : cases) {
        // SplineSample writes M values, so the buffer needs its full size beforehand.
        std::vector<int16_t> out(static_cast<size_t>(c.M));
        SplineSample(c.Y.data(), static_cast<int>(c.Y.size()), c.M, out.data());
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.Want) << c.Name;
    }
}

TEST(Spline, PointsRunXThenY) {
    const TPoint16 ctrl[7] = {{0, 0}, {-7, 35}, {-19, 33}, {-22, 53}, {-20, 72}, {-1, 66}, {0, 100}};
    TPoint16 out[30];
    // Takes the last indexes, 6 and 29, where SplineSample takes the counts 7 and 30. The control
    // points are the "side bulge" and "side along" rows of the table above, so sample 12 is their
    // entry 12 of each: (-21, 40).
    SplinePoints(ctrl, 6, out, 29);
    EXPECT_EQ(out[0], (TPoint16{0, 0}));
    EXPECT_EQ(out[1], (TPoint16{0, 14}));
    EXPECT_EQ(out[12], (TPoint16{-21, 40}));
    EXPECT_EQ(out[29], (TPoint16{0, 100}));
}

TEST(VideoMath, BoundsAndRects) {
    TPoint16 one{7, -3};
    // The right and bottom edges lie one past the largest point, so a single point has a 1 x 1
    // rectangle. No points give all zeros.
    EXPECT_EQ(PointsBounds(&one, 1), (TRect16{7, -3, 8, -2}));
    EXPECT_EQ(PointsBounds(nullptr, 0), (TRect16{0, 0, 0, 0}));
    TPoint16 pts[3] = {{5, 9}, {-2, 4}, {3, 11}};
    EXPECT_EQ(PointsBounds(pts, 3), (TRect16{-2, 4, 6, 12}));
    OffsetPoints(pts, 3, 2, -4);
    EXPECT_EQ(pts[1], (TPoint16{0, 0}));
    // Takes a corner and a size: 10 + 30 = 40 and 20 + 40 = 60.
    TRect16 r = BoundsRect(10, 20, 30, 40);
    EXPECT_EQ(r, (TRect16{10, 20, 40, 60}));
    EXPECT_EQ(RectExtent(r), (TPoint16{30, 40}));
    EXPECT_EQ(BoundsRectPt({1, 2}, {3, 4}), (TRect16{1, 2, 4, 6}));
    // Starts at (39, 59), the last pixel inside r, so the two share exactly one.
    EXPECT_TRUE(RectsMeet(r, BoundsRect(39, 59, 5, 5)));
    EXPECT_FALSE(RectsMeet(r, BoundsRect(40, 20, 5, 5))); // right edge is exclusive
}

TEST(VideoMath, Shades) {
    // Pairs found by exact value. A colour that fits none of the first nine, such as 0x123456 or
    // the negative one, turns white.
    const std::pair<int32_t, int32_t> light[] = {
        {0x000000, 0x808080}, {0x000080, 0x0000FF}, {0x008000, 0x00FF00}, {0x008080, 0x00FFFF},
        {0x800000, 0xFF0000}, {0x800080, 0xFF00FF}, {0x808000, 0xFFFF00}, {0x808080, 0xC0C0C0},
        {0xC0C0C0, 0xFFFFFF}, {0x0000FF, 0xFFFFFF}, {0x123456, 0xFFFFFF}, {-16, 0xFFFFFF}};
    for (auto [in, out] : light) EXPECT_EQ(LightShade(in), out) << std::hex << in;
    // Not the reverse of LightShade: 0x808080 lightens to 0xC0C0C0, but 0xC0C0C0 darkens to black,
    // as do the other colours without a darker partner here.
    const std::pair<int32_t, int32_t> dark[] = {
        {0x0000FF, 0x000080}, {0x00FF00, 0x008000}, {0xFF0000, 0x800000}, {0xFF00FF, 0x800080},
        {0xFFFF00, 0x808000}, {0xFFFFFF, 0xC0C0C0}, {0x00FFFF, 0x000000}, {0xC0C0C0, 0x000000},
        {0x808080, 0x000000}, {0x000000, 0x000000}, {-16, 0x000000}};
    for (auto [in, out] : dark) EXPECT_EQ(DarkShade(in), out) << std::hex << in;
}

TEST(Real48, BothWays) {
    struct Case {
        double V;
        uint8_t B[6];
    };
    const Case cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {0.15, {0x7E, 0x9A, 0x99, 0x99, 0x99, 0x19}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {-0.25, {0x7F, 0, 0, 0, 0, 0x80}},
        {3.0, {0x82, 0, 0, 0, 0, 0x40}},
    };
    for (const auto& c : cases) {
        uint8_t b[6];
        RealToBytes(c.V, b);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 6), std::vector<uint8_t>(c.B, c.B + 6)) << c.V;
        // 0.15 has no exact binary form, so it comes back as the nearest 6-byte value. The other
        // cases are short binary fractions and come back unchanged.
        EXPECT_EQ(BytesToReal(c.B), c.V == 0.15 ? ToReal48(0.15) : c.V);
    }
    EXPECT_NEAR(BytesToReal(cases[1].B), 0.15, 1e-12);
    // Rounding a value that already has 6-byte precision must change nothing, or fractions would
    // drift each time a puzzle is saved and loaded.
    for (double v : {0.07, -0.32, 0.3, 1.07, 123.456}) EXPECT_EQ(ToReal48(ToReal48(v)), ToReal48(v)) << v;
}

TEST(CutRules, RangesAndDefaults) {
    struct Case {
        int W, H, Nx, Ny;
        TCutNumRanges Want;
    };
    const Case cases[] = {
        {640, 480, 0, 0, {3, 11, 3, 8, 8, 6}},
        {800, 600, 0, 0, {4, 11, 3, 8, 9, 6}},
        {170, 128, 0, 0, {3, 4, 3, 4, 3, 3}},   // narrow: both ends 3, the maximum raised
        {640, 480, 20, 1, {3, 11, 3, 8, 11, 3}}, // given values are clamped
        {1920, 1080, 0, 0, {10, 12, 5, 7, 10, 5}},
        {3000, 3000, 0, 0, {9, 9, 9, 9, 9, 9}},     // big board: still at most 90 pieces
        {3840, 2160, 0, 0, {12, 12, 7, 7, 12, 7}},
        {30, 20, 0, 0, {3, 4, 3, 4, 3, 3}},        // tiny: no division by zero
        // Thin strips: the rows' lower bound of 3 (or the cap of 32) must not
        // push the largest grid past 90 pieces.
        {3840, 120, 0, 0, {19, 30, 3, 3, 19, 3}},
        {200, 5000, 0, 0, {3, 3, 25, 30, 3, 25}},
    };
    for (const auto& c : cases) {
        // A 0 for Nx or Ny asks for a default: 640 x 480 then gives 8 x 6. A given number is kept
        // but held inside its range, so 20 x 1 becomes 11 x 3.
        TCutNumRanges r = CutNumFormShow(c.W, c.H, static_cast<uint8_t>(c.Nx), static_cast<uint8_t>(c.Ny));
        EXPECT_EQ((std::vector<int>{r.NxMin, r.NxMax, r.NyMin, r.NyMax, r.Nx, r.Ny}),
                  (std::vector<int>{c.Want.NxMin, c.Want.NxMax, c.Want.NyMin, c.Want.NyMax, c.Want.Nx, c.Want.Ny}))
            << c.W << "x" << c.H;
        EXPECT_LE(r.NxMax, 32);
        EXPECT_LE(r.NyMax, 32);
        // The limit applies to the largest grid the ranges allow: 11 x 8 = 88 for 640 x 480, and
        // 30 x 3 = 90 for the thin strip.
        EXPECT_LE(r.NxMax * r.NyMax, 90) << c.W << "x" << c.H;
    }
    // Round(640 / 9) is 71 and 480 / 71 is about 6.8, so 7 rows.
    EXPECT_EQ(CutNumRowsFor(640, 480, 9), 7); // Round(480 / Round(640 / 9))
    // The other way round: 480 / 6 = 80 and 640 / 80 = 8 columns.
    EXPECT_EQ(CutNumColsFor(640, 480, 6), 8);
    EXPECT_EQ(PreviewLineX(1, 3), 67);
    EXPECT_EQ(PreviewLineY(1, 4), 38); // 37.5 to even
}

TEST(PuzzleBlock, SizesByState) {
    RecordGrid none;
    none.PuzzleOpen = 1;
    none.SavedWinOpen[3] = 1;
    // Without a cut only 8 bytes are written: PuzzleOpen, the state, then the window flags, so
    // flag 3 is byte 2 + 3 = 5.
    EXPECT_EQ(SaveOf(none), (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0, 0}));

    RecordGrid cut;
    cut.CutGrid(3, 3);
    cut.State = pzCut;
    auto bytes = SaveOf(cut);
    // A side is 2 x 7 fractions of 6 bytes, 84 in all. A line is its side count (4) and three
    // sides, 256; a direction is its line count (4) and two lines, 516. With 8 bytes of header and
    // 4 for Cols and Rows that makes 8 + 4 + 2 x 516 = 1044.
    EXPECT_EQ(bytes.size(), 1044u);
    EXPECT_EQ(bytes[8], 3); // Cols
    EXPECT_EQ(bytes[10], 3); // Rows
    EXPECT_EQ(bytes[12], 2); // horizontal lines
    EXPECT_EQ(bytes[16], 3); // sides of the first line

    RecordGrid play;
    FillPlaying(play, 3, 3);
    // Nine piece records of 12 bytes follow the lines: 1044 + 108 = 1152. There is no stored
    // record count, so the loader has to work from the length of the block.
    EXPECT_EQ(SaveOf(play).size(), 1152u);
    play.Recs.pop_back(); // a piece in the hand is not in the list
    EXPECT_EQ(SaveOf(play).size(), 1140u);
}

TEST(PuzzleBlock, RoundTripRescalesToTheStandardCell) {
    RecordGrid a;
    a.Board = {643, 481};
    FillPlaying(a, 4, 3);
    auto bytes = SaveOf(a);

    RecordGrid b;
    b.Board = {643, 481};
    LoadInto(b, bytes);
    EXPECT_EQ(b.State, pzPlaying);
    EXPECT_EQ(b.CellW, 160);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 7; ++k) {
            // Exact equality is right here: the fractions already have 6-byte precision, so saving
            // loses nothing.
            EXPECT_EQ(b.VSide(i, 0)->FracX[k], a.VSide(i, 0)->FracX[k]);
            EXPECT_EQ(b.VSide(i, 0)->FracY[k], a.VSide(i, 0)->FracY[k]);
        }
    // 481 / 3 gives rows of 160, and the last one takes 481 - 2 x 160 = 161.
    EXPECT_EQ(a.VSide(0, 2)->Pts[6].y, 161); // last row, cut with the remainder
    EXPECT_EQ(b.VSide(0, 2)->Pts[6].y, 160); // loaded: the standard cell
    ASSERT_EQ(b.Recs.size(), a.Recs.size());
    // Compares the records byte for byte, which also covers their order in the list.
    EXPECT_EQ(std::memcmp(b.Recs.data(), a.Recs.data(), a.Recs.size() * sizeof(TPieceRec)), 0);
    EXPECT_EQ(SaveOf(b).size(), bytes.size());

    RecordGrid c; // another board: same fractions, other pixels
    c.Board = {1286, 962};
    LoadInto(c, bytes);
    // 1286 / 4 and 962 / 3 give cells of 321 x 320. The cell size comes from the loading grid's
    // own board, not from the block.
    EXPECT_EQ(c.CellW, 321);
    EXPECT_EQ(c.VSide(0, 0)->Pts[6].y, 320);
}

TEST(PuzzleBlock, MissingRecordBecomesATrayPiece) {
    RecordGrid a;
    FillPlaying(a, 3, 3);
    a.Recs.erase(a.Recs.begin() + 4); // saved while cell (1, 1) was dragged
    RecordGrid b;
    LoadInto(b, SaveOf(a));
    ASSERT_EQ(b.Recs.size(), 9u);
    auto it = std::find_if(b.Recs.begin(), b.Recs.end(), [](const TPieceRec& r) { return r.Col == 1 && r.Row == 1; });
    ASSERT_NE(it, b.Recs.end());
    EXPECT_EQ(it->Status, psTray);
    // Set by the loader, not recovered: FillPlaying had given this piece (1 + 1) % 4 = 2.
    EXPECT_EQ(it->Rotation, 1);
    // It lies before every loose piece.
    for (auto j = b.Recs.begin(); j != it; ++j) EXPECT_NE(j->Status, psLoose);
}

TEST(PuzzleBlock, DamagedBlocksAreInputErrors) {
    RecordGrid good;
    FillPlaying(good, 3, 3);
    const std::vector<uint8_t> base = SaveOf(good);
    // Returns a copy of the good block with some bytes overwritten from offset at. The length
    // stays the same, so the new bytes must fit inside it.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto b = base;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // The lines of a 3 x 3 grid end here, as worked out in SizesByState. Within a 12-byte record
    // the column and row come first, the rotation is byte 6 and the status byte 7; recs + 12 is
    // the second record, and column 0, row 0 there repeats the first one.
    const size_t recs = 1044; // first piece record
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    const Case cases[] = {
        {"state 3", with(1, {3})},
        {"33 columns", with(8, {33, 0})},
        {"0 rows", with(10, {0, 0})},
        {"negative columns", with(8, {0xFF, 0xFF})},
        {"line count not Rows - 1", with(12, {3, 0, 0, 0})},
        {"side count not Cols", with(16, {2, 0, 0, 0})},
        {"huge line count", with(12, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"side fraction far outside its cell", with(20, {0xA0, 0, 0, 0, 0, 0})},
        {"piece outside the grid", with(recs, {3})},
        {"rotation 4", with(recs + 6, {4})},
        {"status 3", with(recs + 7, {3})},
        {"two records for one cell", with(recs + 12, {0, 0})},
        {"block ends inside the lines", std::vector<uint8_t>(base.begin(), base.begin() + 500)},
        {"block ends inside a record", std::vector<uint8_t>(base.begin(), base.end() - 5)},
        {"more records than cells", [&] {
             // Appends a copy of the last record: ten records for nine cells.
             auto b = base;
             b.insert(b.end(), base.end() - 12, base.end());
             return b;
         }()},
        {"ends after the state", std::vector<uint8_t>(base.begin(), base.begin() + 2)},
        // Only the piece in the hand can be missing; two missing records mean the block ended early.
        {"two records missing", std::vector<uint8_t>(base.begin(), base.end() - 24)},
        {"no records while playing", std::vector<uint8_t>(base.begin(), base.begin() + recs)},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so that nothing from a half-finished load reaches the next
        // one.
        RecordGrid g;
        EXPECT_THROW(LoadInto(g, c.Bytes), tk::EInOutError) << c.Name;
    }
    RecordGrid ok;
    // The unchanged block must load, which shows that the errors above come from the damage and
    // not from the block itself.
    EXPECT_NO_THROW(LoadInto(ok, base));
}
