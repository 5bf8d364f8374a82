// Pieces on real bitmaps: outlines, masks, turning, hit tests, cutting, mixing
// and running out of bitmap resources.
#include <QDir>

#include <cmath>

#include "PuzzleFixture.h"
#include "puzzle/Real48.h"
#include "toolkit/core/Dialogs.h"

namespace {

struct Grid {
    int W, H, Cols, Rows;
};

// Distance from p to the segment a-b.
double SegDist(double px, double py, TPoint16 a, TPoint16 b) {
    // Projects p on the line through a and b and clamps t to 0..1, so a point beyond an end is
    // measured to that end. When a equals b, len2 is 0 and t stays 0: the result is the distance
    // to a, without a division by zero.
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Every cut in board coordinates, as 29 segments each.
std::vector<std::pair<TPoint16, TPoint16>> CutSegments(const GPuzzle& p) {
    // Side points are relative to the start of their own side, so each side is moved to its place
    // on the board. Both getters take the cut line first and the cell along it second. On a 300 x
    // 200 board cut 3 x 3, cells are 100 x 66, and VSide(1, 2) starts at (200, 132).
    std::vector<std::pair<TPoint16, TPoint16>> segs;
    auto add = [&](const GSide* s, int dx, int dy) {
        TPoint16 pts[SidePointCount];
        s->SidePoints(pts);
        OffsetPoints(pts, SidePointCount, dx, dy);
        for (int i = 0; i + 1 < SidePointCount; ++i) segs.push_back({pts[i], pts[i + 1]});
    };
    for (int i = 0; i < p.Cols - 1; ++i)
        for (int j = 0; j < p.Rows; ++j) add(p.VSide(i, j), (i + 1) * p.CellW, j * p.CellH);
    for (int j = 0; j < p.Rows - 1; ++j)
        for (int i = 0; i < p.Cols; ++i) add(p.HSide(j, i), i * p.CellW, (j + 1) * p.CellH);
    return segs;
}

// Fills the list in board order without MixPieces, which would shuffle the pieces and put them in
// the tray. The constructor puts a placed piece at its home, so no X or Y is set here.
void BuildPlaced(GPuzzle& p) {
    for (int r = 0; r < p.Rows; ++r)
        for (int c = 0; c < p.Cols; ++c) p.Pieces.List.Add(new GPiece(p, c, r, psPlaced, true, true, true, true));
}

} // namespace

// Counts for each board pixel how many pieces claim it. Zero is a hole between pieces; two or more
// is allowed only near a cut, where neighbours both carry the shared outline.
TEST(GPiece, PlacedMasksCoverTheBoardAndMeetOnlyOnTheCuts) {
    // Each of these boards leaves a remainder in at least one direction, which the last column or
    // row has to take up. 643 / 4 gives cells of 160 and 3 pixels over, so the last column is 163
    // wide.
    const Grid grids[] = {{300, 200, 3, 3}, {643, 481, 4, 3}, {517, 389, 6, 5}, {401, 577, 3, 7}};
    uint32_t seed = 7;
    for (const Grid& g : grids) {
        SCOPED_TRACE(std::to_string(g.Cols) + "x" + std::to_string(g.Rows) + " on " + std::to_string(g.W) + "x" +
                     std::to_string(g.H));
        TestHost host(g.W, g.H);
        // Each grid gets its own seed: the cuts differ from grid to grid but repeat from run to
        // run.
        ResetRandomSeed(seed++);
        GPuzzle p;
        p.CutGrid(g.Cols, g.Rows);
        BuildPlaced(p);
        std::vector<int> cover(static_cast<size_t>(g.W * g.H), 0);
        int outside = 0;
        for (int i = 0; i <= p.Pieces.List.LastIndex(); ++i) {
            const GPiece& pc = *p.Pieces.At(i);
            EXPECT_EQ(pc.X, p.HomeOf(pc.Col, pc.Row).x);
            TPoint16 e = pc.Extent();
            for (int v = 0; v < e.y; ++v)
                for (int u = 0; u < e.x; ++u) {
                    // Black in the mask means the pixel belongs to the piece, outline included.
                    if (!MaskBlack(pc, u, v)) continue;
                    int x = pc.X + u, y = pc.Y + v;
                    // A pixel at exactly x == W or y == H is neither an error nor counted as
                    // cover. It must not reach the index below: x == W would land on the first
                    // pixel of the next row, and y == H past the end of the vector.
                    if (x < 0 || y < 0 || x > g.W || y > g.H) ++outside;
                    else if (x < g.W && y < g.H) ++cover[static_cast<size_t>(y * g.W + x)];
                }
        }
        // Only the end points of the cuts along the right and bottom edges lie a
        // pixel past the board (the cell ends where a next one would begin).
        EXPECT_EQ(outside, 0) << "outlines must stay inside the board";
        auto segs = CutSegments(p);
        int holes = 0, badOverlap = 0, overlaps = 0;
        for (int y = 0; y < g.H; ++y)
            for (int x = 0; x < g.W; ++x) {
                int n = cover[static_cast<size_t>(y * g.W + x)];
                if (n == 0) ++holes;
                if (n < 2) continue;
                ++overlaps;
                bool onCut = false;
                // One pixel of tolerance, because the segments are exact lines while the drawn
                // outline is rounded to whole pixels.
                for (const auto& s : segs)
                    if (SegDist(x, y, s.first, s.second) <= 1.0) {
                        onCut = true;
                        break;
                    }
                if (!onCut) ++badOverlap;
            }
        EXPECT_EQ(holes, 0);
        EXPECT_EQ(badOverlap, 0);
        // Without any overlap the check against the cuts would have tested nothing.
        EXPECT_GT(overlaps, 0);
    }
}

TEST(GPiece, EdgesOfTheLastColumnAndRowStayInside) {
    TestHost host(643, 481);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(4, 3);
    GPiece corner(p, 3, 2, psPlaced, true, true, true, true);
    // Along the middle row and column the straight edges lie on the last pixel.
    TPoint16 e = corner.Extent();
    // Board row 421 and column 563, turned into the piece's own coordinates. Both run through the
    // last cell, which covers columns 480 to 642 and rows 320 to 480. The loops then walk inwards
    // from the far side of the image to the first pixel of the shape.
    int midV = 481 - 60 - corner.Y, midU = 643 - 80 - corner.X;
    int u = e.x - 1, v = e.y - 1;
    while (u > 0 && !MaskBlack(corner, u, midV)) --u;
    while (v > 0 && !MaskBlack(corner, midU, v)) --v;
    EXPECT_EQ(corner.X + u, 642);
    EXPECT_EQ(corner.Y + v, 480);
    EXPECT_EQ(corner.Image->Pixel(u, midV), tk::clBlack); // the outline
    EXPECT_EQ(corner.Image->Pixel(midU, v), tk::clBlack);
    // Without the flags no outline: the photograph shows up to the edge.
    GPiece plain(p, 3, 2, psPlaced, false, false, false, false);
    // u, v, midU and midV were found on the other piece. They fit here because both are made from
    // the same cell, and the outline flags change only the colour of the edge pixels.
    EXPECT_EQ(plain.Image->Pixel(u, midV), host.Board.Pixel(642, plain.Y + midV));
    EXPECT_EQ(plain.Image->Pixel(midU, v), host.Board.Pixel(plain.X + midU, 480));
}

// A new piece has Rotation 1, and a right turn adds one, wrapping from 3 to 0. The test checks one
// turn pixel by pixel, then completes the circle and expects the starting bitmaps and position.
TEST(GPiece, FourRightTurnsGiveTheSameBitmaps) {
    TestHost host(643, 481);
    ResetRandomSeed(3);
    GPuzzle p;
    p.CutGrid(4, 3);
    GPiece a(p, 1, 1, psLoose, true, true, true, true);
    a.X = 17, a.Y = 23;
    // Copies, because Turn changes the piece's own bitmaps. Width and height are kept in e for the
    // same reason: after one turn they are swapped.
    tk::Bitmap image0(*a.Image), mask0(*a.Mask);
    TPoint16 e = a.Extent();
    a.Turn(TurnRight);
    EXPECT_EQ(a.Rotation, 2);
    EXPECT_EQ(a.Extent(), (TPoint16{e.y, e.x}));
    // (x, y) goes to (h - 1 - y, x), inside the shape and outside it.
    int moved = 0;
    // In a piece 100 wide and 80 high, the top left pixel (0, 0) goes to (79, 0), the top right of
    // the turned one. Outside the shape the image has to stay black and the mask white, whatever
    // the turn.
    for (int y = 0; y < e.y; ++y)
        for (int x = 0; x < e.x; ++x) {
            bool inside = mask0.Pixel(x, y) == tk::clBlack;
            ASSERT_EQ(a.Mask->Pixel(e.y - 1 - y, x), inside ? tk::clBlack : tk::clWhite) << x << "," << y;
            ASSERT_EQ(a.Image->Pixel(e.y - 1 - y, x), inside ? image0.Pixel(x, y) : tk::clBlack) << x << "," << y;
            moved += inside;
        }
    // Makes sure that the loop compared a real shape and not a nearly empty mask.
    EXPECT_GT(moved, e.x * e.y / 3);
    for (int k = 0; k < 3; ++k) a.Turn(TurnRight);
    EXPECT_EQ(a.Rotation, 1);
    EXPECT_TRUE(SameBitmap(*a.Image, image0));
    EXPECT_TRUE(SameBitmap(*a.Mask, mask0));
    EXPECT_EQ(a.X, 17);
    EXPECT_EQ(a.Y, 23);
}

TEST(GPiece, TurnToTakesTheShortWay) {
    TestHost host(300, 300);
    ResetRandomSeed(5);
    GPuzzle p;
    p.CutGrid(3, 3);
    GPiece base(p, 1, 1, psTray, true, true, true, true);
    struct Case {
        int Target, Kind;
    };
    // Counted from the starting Rotation 1: 0 is one step left, 2 is one step right, and 3 is two
    // steps away, a half turn. Each case takes two fresh pieces of the same cell, so only the turn
    // can make their images differ.
    for (Case c : {Case{0, TurnLeft}, Case{3, TurnOver}, Case{2, TurnRight}}) {
        GPiece viaTurnTo(p, 1, 1, psTray, true, true, true, true);
        GPiece viaTurn(p, 1, 1, psTray, true, true, true, true);
        viaTurnTo.TurnTo(c.Target);
        viaTurn.Turn(c.Kind);
        EXPECT_EQ(viaTurnTo.Rotation, c.Target);
        EXPECT_TRUE(SameBitmap(*viaTurnTo.Image, *viaTurn.Image)) << c.Target;
    }
    GPiece same(p, 1, 1, psTray, true, true, true, true);
    // The piece already has Rotation 1, so this has to leave the bitmaps as they were.
    same.TurnTo(1);
    EXPECT_TRUE(SameBitmap(*same.Image, *base.Image));
    // Left then right is where it started.
    same.Turn(TurnLeft);
    same.Turn(TurnRight);
    EXPECT_TRUE(SameBitmap(*same.Mask, *base.Mask));
}

TEST(GPiece, HitTestFollowsTheMask) {
    TestHost host(300, 300);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    GPiece corner(p, 0, 0, psPlaced, true, true, true, true);
    // The cell's top-left corner is on the outline of the corner piece.
    EXPECT_TRUE(corner.HitTest(0, 0));
    EXPECT_TRUE(corner.HitTest(50, 50)); // well inside
    // HitTest takes board coordinates, and points beside the bounds must give false instead of
    // reading outside the mask.
    EXPECT_FALSE(corner.HitTest(-1, 0));
    TRect16 r = corner.BoundsOf();
    EXPECT_FALSE(corner.HitTest(r.right, r.top));

    GPiece mid(p, 1, 1, psLoose, true, true, true, true);
    // A position other than (0, 0) shows that HitTest subtracts it before looking in the mask.
    mid.X = 10, mid.Y = 20;
    TPoint16 e = mid.Extent();
    int transparent = 0;
    // A knob may reach into a corner of the box, depending on the cut, so only corners that the
    // mask leaves free are tested. The count afterwards demands at least one.
    for (auto [u, v] : {std::pair{0, 0}, std::pair{e.x - 1, 0}, std::pair{0, e.y - 1}, std::pair{e.x - 1, e.y - 1}})
        if (!MaskBlack(mid, u, v)) {
            ++transparent;
            EXPECT_FALSE(mid.HitTest(10 + u, 20 + v));
        }
    EXPECT_GT(transparent, 0);
    // Outline pixels: black in the mask and in the image.
    int outline = 0;
    // Goes down each column to the first pixel of the shape. That pixel must hit and the one above
    // it must not. When v is 0 the point above lies outside the bounds, which must miss as well.
    // Columns without any shape are skipped.
    for (int u = 0; u < e.x; ++u) {
        int v = 0;
        while (v < e.y && !MaskBlack(mid, u, v)) ++v;
        if (v == e.y) continue;
        ++outline;
        EXPECT_TRUE(mid.HitTest(10 + u, 20 + v));
        EXPECT_FALSE(mid.HitTest(10 + u, 20 + v - 1));
    }
    EXPECT_GT(outline, e.x / 2);
}

TEST(GPiece, DrawOnKeepsTheBackgroundOutsideTheShape) {
    TestHost host(300, 300);
    ResetRandomSeed(11);
    GPuzzle p;
    p.CutGrid(3, 3);
    GPiece mid(p, 1, 1, psLoose, true, true, true, true);
    mid.X = 5, mid.Y = 6;
    tk::Bitmap target(200, 200);
    target.Canvas().Brush = {0x336699, tk::bsSolid};
    target.Canvas().FillRect({0, 0, 200, 200});
    mid.DrawOn(target.Canvas());
    // DrawOn has to leave the canvas in the plain copy mode, or whatever is drawn on it next would
    // be combined with the background.
    EXPECT_EQ(target.Canvas().CopyMode, tk::cmSrcCopy);
    TPoint16 e = mid.Extent();
    for (int v = 0; v < e.y; v += 3)
        for (int u = 0; u < e.x; u += 3) {
            tk::TColor want = MaskBlack(mid, u, v) ? mid.Image->Pixel(u, v) : 0x336699;
            ASSERT_EQ(target.Pixel(5 + u, 6 + v), want) << u << "," << v;
        }
}

TEST(GPuzzle, HomesBoxesAndClear) {
    TestHost host(640, 480);
    GPuzzle p;
    p.CutGrid(8, 6);
    EXPECT_EQ(p.CellW, 80);
    EXPECT_EQ(p.CellH, 80);
    // The box is 1.82 times the cell, rounded up, and the margin 0.41 times the cell, rounded to
    // the nearest: the cell plus a margin on both sides.
    EXPECT_EQ(p.BoxSize(), (TPoint16{146, 146}));  // Ceil(145.6)
    EXPECT_EQ(p.BoxMargin(), (TPoint16{33, 33})); // Round(32.8)
    EXPECT_EQ(BoxSizeOf(100), 182);
    EXPECT_EQ(BoxMarginOf(50), 20);  // 20.5: halves to even
    EXPECT_EQ(BoxMarginOf(150), 62); // 61.5
    GPiece pc(p, 2, 1, psPlaced, true, true, true, true);
    // A home is the cell's corner plus the piece's stored offset minus the margin. For column 2,
    // row 1 the corner is (160, 80), so without the offset it would be (127, 47).
    TPoint16 off = p.Offsets[2][1];
    EXPECT_EQ(p.HomeOf(2, 1), (TPoint16{static_cast<int16_t>(160 + off.x - 33), static_cast<int16_t>(80 + off.y - 33)}));
    EXPECT_EQ(pc.X, p.HomeOf(2, 1).x);
    EXPECT_EQ(pc.Y, p.HomeOf(2, 1).y);
    // Set to something other than pzNone so that the check below means something. Clear drops the
    // grid and the lines but not State, so code that gives up a puzzle has to reset State itself.
    p.State = pzCut;
    p.Clear();
    EXPECT_EQ(p.Cols, 0);
    EXPECT_EQ(p.CellW, 0);
    EXPECT_EQ(p.VLines.Count, 0);
    EXPECT_EQ(p.HLines.Count, 0);
    EXPECT_EQ(p.State, pzCut); // the caller's
}

TEST(GPuzzle, FirstCutIsTheSameOnEveryRun) {
    TestHost host(640, 480);
    // With State at pzCut the save holds the cut but no piece records, so equal bytes mean equal
    // cuts.
    auto cutBytes = [] {
        ResetRandomSeed(); // as at program start
        GPuzzle p;
        p.CutGrid(3, 3);
        p.State = pzCut;
        tk::ByteWriter w;
        p.Save(w);
        return w.Bytes();
    };
    auto first = cutBytes();
    EXPECT_EQ(first.size(), 1044u);
    EXPECT_EQ(cutBytes(), first);
    // Side 1 of the first vertical line: FracX[2] = -0.19 (seed 0, 12 and 3 drawn before)
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    // The expected value goes through the same 48-bit rounding as the stored one. A plain -0.19
    // keeps more digits than that and would not compare equal.
    EXPECT_DOUBLE_EQ(p.VSide(0, 0)->FracX[2], ToReal48(-0.19));
}

TEST(GPuzzle, MixDrawsTheSpecifiedNumbers) {
    TestHost host(300, 300);
    RecordingProgress progress;
    for (bool rotate : {false, true}) {
        ResetRandomSeed();
        GPuzzle p;
        p.CutGrid(3, 3);
        // The seed between cutting and mixing lets the test draw the same numbers again and replay
        // the mix itself.
        uint32_t afterCut = RandomSeed();
        p.MixPieces(rotate);
        uint32_t afterMix = RandomSeed();
        // 19 exchanges of two numbers each, then one number per piece for Expert.
        ResetRandomSeed(afterCut);
        std::vector<int> swaps;
        for (int k = 0; k < 38; ++k) swaps.push_back(Random(9));
        std::vector<int> turns;
        for (int k = 0; k < (rotate ? 9 : 0); ++k) turns.push_back(Random(4));
        // Equal seeds mean that MixPieces drew just as many numbers as the replay, so whatever is
        // drawn after it stays the same too.
        EXPECT_EQ(RandomSeed(), afterMix);
        // Replay the shuffle on cell numbers.
        std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8};
        // Exchange k uses numbers 2k and 2k + 1, so the last one, k = 18, uses 36 and 37. Two
        // equal numbers leave the order as it is.
        for (int k = 0; k < 19; ++k) std::swap(order[swaps[2 * k]], order[swaps[2 * k + 1]]);
        ASSERT_EQ(p.Pieces.List.Count, 9);
        for (int i = 0; i < 9; ++i) {
            const GPiece& pc = *p.Pieces.At(i);
            // Cells are numbered row by row: number 5 is row 1, column 2. The turns were drawn
            // after all the exchanges, so turns[i] belongs to the piece that ended at place i.
            EXPECT_EQ(pc.Row * 3 + pc.Col, order[i]);
            EXPECT_EQ(pc.Status, psTray);
            EXPECT_EQ(pc.Rotation, rotate ? turns[i] : 1);
        }
        EXPECT_EQ(progress.Text, "Mixing up puzzle pieces...");
        // With rotation the bar counts every piece twice, once for making and once for turning.
        EXPECT_EQ(progress.Max, rotate ? 18 : 9);
        EXPECT_EQ(progress.Steps.back(), rotate ? 18 : 9);
        EXPECT_FALSE(progress.Open);
        progress.Steps.clear();
    }
}

TEST(GPuzzle, TrayLayout) {
    TestHost host(300, 300);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    p.MixPieces(true);
    // A loose piece among the tray pieces: the layout must neither move it nor leave a gap for it.
    // The odd X shows whether it was touched.
    p.Pieces.At(4)->Status = psLoose;
    p.Pieces.At(4)->X = 999;
    p.LayoutTray();
    const TPoint32 ext = p.TrayExtent();
    int x = 4, maxSide = 0;
    for (int i = 0; i < 9; ++i) {
        const GPiece& pc = *p.Pieces.At(i);
        if (i == 4) {
            EXPECT_EQ(pc.X, 999);
            continue;
        }
        // The first piece starts at 4, and 4 pixels follow each one: widths of 130 and 120 give X
        // at 4 and 138 and the next at 262. The tray's height is the longest side of any tray
        // piece, its width included, so a turned piece still fits.
        TPoint16 e = pc.Extent();
        EXPECT_EQ(pc.X, x);
        EXPECT_EQ(pc.Y, (ext.y - e.y) / 2);
        x += e.x + 4;
        maxSide = std::max({maxSide, int(e.x), int(e.y)});
    }
    EXPECT_EQ(ext, (TPoint32{x, maxSide}));
    EXPECT_EQ(host.TrayChanges, 1);
    EXPECT_EQ(p.FirstWithStatus(psLoose), 4);
    EXPECT_EQ(p.FirstWithStatus(psPlaced), -1);
}

TEST(GPuzzle, OutOfResourcesWhileMaking) {
    TestHost host(300, 300);
    RecordingProgress progress;
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    // Measures a full run without a limit first, then sets the budget so that its 93 percent line
    // falls four pieces above the starting use.
    size_t before = tk::LiveBitmapBytes();
    // Room for about four pieces above the 93 percent line.
    p.MixPieces(false);
    size_t perPiece = (tk::LiveBitmapBytes() - before) / 9;
    p.Pieces.Clear();
    tk::SetResourceBudget(static_cast<size_t>((before + 4 * perPiece) / 0.93));
    EXPECT_THROW(p.MixPieces(false), EOutOfGDIResources);
    tk::SetResourceBudget(0);
    // When making fails, the exception leaves the cut and the pieces made so far in place; only
    // the progress display is closed.
    EXPECT_GT(p.Pieces.List.Count, 0); // left for the caller, who gives up
    EXPECT_LT(p.Pieces.List.Count, 9);
    EXPECT_EQ(p.Cols, 3);
    EXPECT_FALSE(progress.Open);
}

TEST(GPuzzle, OutOfResourcesWhileTurningClearsThePuzzle) {
    TestHost host(300, 300);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    p.MixPieces(false);
    size_t all = tk::LiveBitmapBytes();
    p.Pieces.Clear();
    // All nine pieces together fill 95 percent of this budget, which is over the line of 93
    // percent.
    tk::SetResourceBudget(static_cast<size_t>(all / 0.95)); // making passes, turning does not
    try {
        p.MixPieces(true);
        ADD_FAILURE() << "no exception";
    } catch (const EOutOfGDIResources& e) {
        EXPECT_STREQ(e.what(), "Out of GDI resources");
    }
    tk::SetResourceBudget(0);
    // This tells the two failures apart: one while making would have left Cols at 3, as in the
    // test above, while one while turning clears the puzzle before the exception gets out.
    EXPECT_EQ(p.Cols, 0);
    EXPECT_EQ(p.Rows, 0);
    EXPECT_EQ(p.Pieces.List.Count, 0);
}

TEST(GPuzzle, PictureOfACutAndPlayedBoard) {
    TestHost host(640, 480);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(5, 4);
    // The cut lines on the photograph: white one pixel right and down, then black.
    tk::Bitmap cut(host.Board);
    p.PaintCutLines(cut.Canvas());
    TPoint16 knob[SidePointCount];
    p.VSide(0, 1)->SidePoints(knob);
    // Cells are 128 x 120 here, so this side starts at (128, 120) and its points are added to
    // that.
    EXPECT_EQ(cut.Pixel(p.CellW + knob[10].x, p.CellH + knob[10].y), tk::clBlack);
    EXPECT_EQ(cut.Pixel(p.CellW + knob[10].x + 1, p.CellH + knob[10].y + 1) & 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(cut.Pixel(0, 0), host.Board.Pixel(0, 0)); // no line along the board's edge
    // An empty name gives the folder itself. It has to exist, since saving an image does not
    // create folders.
    QDir().mkpath(QString::fromStdString(ArtifactPath("")));
    ASSERT_TRUE(cut.Image().save(QString::fromStdString(ArtifactPath("puzzle_cut.png"))));

    // Some pieces placed, some loose and turned, on the button-face background.
    tk::Bitmap board(640, 480);
    tk::Canvas& bc = board.Canvas();
    bc.Brush = {tk::clBtnFace, tk::bsSolid};
    bc.FillRect({0, 0, 640, 480});
    std::vector<std::unique_ptr<GPiece>> pieces;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            pieces.push_back(std::make_unique<GPiece>(p, c, r, psPlaced, r == 1, false, false, r == 1));
    // One loose piece for each of the four rotations, 150 pixels apart.
    for (int k = 0; k < 4; ++k) {
        auto loose = std::make_unique<GPiece>(p, k, 3, psLoose, true, true, true, true);
        loose->TurnTo(k);
        loose->X = static_cast<int16_t>(30 + k * 150);
        loose->Y = 300;
        pieces.push_back(std::move(loose));
    }
    // release gives up the vector's ownership; otherwise the vector would delete pieces that the
    // puzzle's list still holds.
    for (auto& pc : pieces) p.Pieces.List.Add(pc.release());
    p.PaintBoard(bc, BoundsRect(0, 0, 640, 480));
    ASSERT_TRUE(board.Image().save(QString::fromStdString(ArtifactPath("puzzle_board.png"))));
    // Three times as large around a loose piece and the placed edge, to see the outlines.
    QImage zoom = board.Image().copy(150, 180, 220, 160).scaled(660, 480);
    ASSERT_TRUE(zoom.save(QString::fromStdString(ArtifactPath("puzzle_board_zoom.png"))));
    // The piece placed here has no outline and the photograph is never pure black, so this black
    // is the frame, painted over the pieces.
    EXPECT_EQ(board.Pixel(0, 0), tk::clBlack);
    EXPECT_EQ(board.Pixel(639, 479), tk::clWhite);
}

TEST(GPuzzle, MixForPlayAndItsFailures) {
    TestHost host(300, 300);
    const std::string text =
        "Out of system resources!\r\rPlease try again choosing a smaller\rnumber of puzzle pieces or close\rsome "
        "running Windows applications!";
    {
        ResetRandomSeed();
        GPuzzle p;
        p.CutGrid(3, 3);
        p.State = pzCut;
        EXPECT_TRUE(p.MixForPlay(true));
        EXPECT_EQ(p.State, pzPlaying);
        EXPECT_EQ(p.Pieces.At(0)->X, 4); // tray laid out
        EXPECT_EQ(tk::ScreenCursor(), tk::crDefault);
    }
    // The puzzle above is gone by now, so this counts the bitmaps that live without any pieces.
    // The next block adds a full set, and the budgets below are set between and around the two.
    size_t board = tk::LiveBitmapBytes();
    size_t all;
    {
        GPuzzle p;
        p.CutGrid(3, 3);
        p.MixPieces(false);
        all = tk::LiveBitmapBytes();
    }
    // WantCols records how far each failure cleans up. State, lines and pieces are reset in all
    // three cases, but Expert failing while making keeps Cols and Rows at 3. State is therefore
    // the field that tells whether there is a puzzle, not Cols.
    struct Case {
        const char* Name;
        bool Expert;
        size_t Budget;
        int WantCols;
    };
    const Case cases[] = {
        {"Beginner, while making", false, static_cast<size_t>((board + (all - board) / 2) / 0.93), 0},
        {"Expert, while making", true, static_cast<size_t>((board + (all - board) / 2) / 0.93), 3},
        {"Expert, while turning", true, static_cast<size_t>(all / 0.95), 0},
    };
    for (const Case& c : cases) {
        tk::ScriptedMessages boxes;
        boxes.Answer(tk::mrOk);
        GPuzzle p;
        p.CutGrid(3, 3);
        p.State = pzCut;
        tk::SetResourceBudget(c.Budget);
        EXPECT_FALSE(p.MixForPlay(c.Expert)) << c.Name;
        tk::SetResourceBudget(0);
        ASSERT_EQ(boxes.Calls.size(), 1u) << c.Name;
        EXPECT_EQ(boxes.Calls[0].Text, text);
        EXPECT_EQ(boxes.Calls[0].Type, tk::mtWarning);
        EXPECT_EQ(p.State, pzNone) << c.Name;
        EXPECT_EQ(p.Cols, c.WantCols) << c.Name;
        EXPECT_EQ(p.Rows, c.WantCols) << c.Name;
        EXPECT_EQ(p.VLines.Count, 0) << c.Name;
        EXPECT_EQ(p.Pieces.List.Count, 0) << c.Name;
        EXPECT_EQ(tk::ScreenCursor(), tk::crDefault);
    }
}

TEST(GPuzzle, RescaleRebuildsAtTheNewSize) {
    TestHost host(300, 300);
    RecordingProgress progress;
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    p.MixForPlay(true);
    // These pointers are used again after the rescale, which has to rebuild the pieces in place
    // and not replace the objects.
    GPiece* placed = p.Pieces.At(0);
    placed->TurnTo(1);
    placed->Status = psPlaced;
    GPiece* loose = p.Pieces.At(8);
    loose->Status = psLoose;
    loose->X = 77, loose->Y = 88;
    int rotation = loose->Rotation;
    // Repaints the bitmap that the host already hands out, so the puzzle finds the new size when
    // it next asks for the board.
    PaintBoard(host.Board, 600, 450);
    // Has to stop the test on failure: a rescale that gives up empties the list, and the pointers
    // above could no longer be used.
    ASSERT_TRUE(p.RescalePieces());
    EXPECT_EQ(p.CellW, 200);
    EXPECT_EQ(p.CellH, 150);
    EXPECT_EQ(p.VSide(0, 0)->Pts[6], (TPoint16{0, 150}));
    EXPECT_EQ(progress.Text, "Resizing puzzle pieces...");
    EXPECT_EQ(progress.Max, 9);
    EXPECT_EQ((TPoint32{placed->X, placed->Y}), (TPoint32{p.HomeOf(placed->Col, placed->Row).x, p.HomeOf(placed->Col, placed->Row).y}));
    EXPECT_EQ((TPoint32{loose->X, loose->Y}), (TPoint32{77, 88}));
    EXPECT_EQ(loose->Rotation, rotation);
    // A piece made directly at the new size and turned the same way must match pixel for pixel,
    // which a stretched copy of the old image would not.
    GPiece fresh(p, loose->Col, loose->Row, psLoose, true, true, true, true);
    fresh.TurnTo(rotation);
    EXPECT_TRUE(SameBitmap(*loose->Image, *fresh.Image));

    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrOk);
    // The budget equals the present use, so it is already full and the first new bitmap has to
    // fail.
    tk::SetResourceBudget(tk::LiveBitmapBytes());
    EXPECT_FALSE(p.RescalePieces());
    tk::SetResourceBudget(0);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "There is not enough system resources to resize puzzle pieces!");
    EXPECT_EQ(p.State, pzNone);
    EXPECT_EQ(p.Pieces.List.Count, 0);
}

TEST(GPuzzle, PaintBoardDrawsBoardPiecesMeetingTheUpdate) {
    TestHost host(300, 300);
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(3, 3);
    auto add = [&](int col, TPieceStatus status, int x, int y) {
        auto* pc = new GPiece(p, col, 1, status, true, true, true, true);
        pc->X = static_cast<int16_t>(x), pc->Y = static_cast<int16_t>(y);
        p.Pieces.List.Add(pc);
        return pc;
    };
    // Lies inside the update rectangle, so only its status can keep it from being drawn.
    GPiece* tray = add(0, psTray, 5, 155);
    GPiece* outside = add(1, psLoose, 5, 0);
    GPiece* inside = add(2, psLoose, 155, 155);
    // Preconditions of the pixel checks: one piece must end above row 150, where the update
    // starts, and the last must not cover the centre of the tray piece.
    ASSERT_LE(outside->BoundsOf().bottom, 150);
    ASSERT_LE(tray->BoundsOf().right, inside->X);
    tk::Bitmap b(300, 300);
    b.Canvas().Brush = {0x224466, tk::bsSolid};
    b.Canvas().FillRect({0, 0, 300, 300});
    p.PaintBoard(b.Canvas(), BoundsRect(0, 150, 300, 150));
    auto centreOf = [&](const GPiece* pc) { return b.Pixel(pc->Centre().x, pc->Centre().y); };
    EXPECT_EQ(centreOf(tray), 0x224466);    // tray pieces live in the tray
    EXPECT_EQ(centreOf(outside), 0x224466); // outside the update rectangle
    // Takes the centre back to the photograph: subtract the piece's position, add its home. With a
    // home of (170, 80), a centre at (215, 215) shows board pixel (230, 140).
    EXPECT_EQ(centreOf(inside), host.Board.Pixel(inside->Centre().x - inside->X + p.HomeOf(2, 1).x,
                                                 inside->Centre().y - inside->Y + p.HomeOf(2, 1).y));
    // This corner is outside the update rectangle, so the frame is drawn whole on each call.
    EXPECT_EQ(b.Pixel(0, 0), tk::clBlack);        // the sunken frame
    EXPECT_EQ(b.Pixel(299, 299), tk::clWhite);
}
