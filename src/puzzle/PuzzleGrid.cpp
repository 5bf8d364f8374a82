/*
 * Builds the jigsaw cuts of a board, turns them into piece outlines and stores or restores the
 * whole state as one binary block. Shapes are kept as fractions of a cell; pixel points are
 * derived from them by Scale, so the cell size has to be set before sides are made, read or
 * rescaled. CutGrid fills the two line lists with random sides, and CollectOutline walks the four
 * edges of a cell through the same lists. Save and Load mirror each other field by field, and
 * pieces are reached only through the virtual hooks of the derived class.
 */
#include "puzzle/PuzzleGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "dates/Dates.h"
#include "puzzle/PuzzleRandom.h"
#include "puzzle/Real48.h"

namespace {

constexpr double Along[7] = {0, 0.4, 0.3, 0.5, 0.7, 0.6, 1.0};
constexpr double Bulge[7] = {0, 0, 0.15, 0.25, 0.15, 0, 0};

// A whole number of hundredths from -0.07 to +0.07; the end points stay fixed.
double Jitter(int i) { return (i == 0 || i == 6) ? 0.0 : (7 - Random(15)) / 100.0; }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it into a
// negative coordinate.
int16_t ClampToInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// No cut has a control point further than a cell outside its own cell; a value
// beyond that comes from a damaged file and would ask for huge bitmaps.
bool SaneFraction(double v) { return v >= -1.0 && v <= 2.0; }

TPoint16 Pt(int x, int y) { return {ClampToInt16(x), ClampToInt16(y)}; }

// Fail raises, so nothing after a call to Bad runs. The loader relies on this when it uses a value
// as an index right after checking it.
void Bad(const tk::ByteReader& r, const char* what) { r.Fail(std::string("damaged puzzle block: ") + what); }

} // namespace

// Adding 99 before the division rounds up: cell 55 gives 10010 + 99 = 10109, so 101, the ceiling
// of 100.1.
int BoxSizeOf(int cell) { return (cell * 182 + 99) / 100; }

int BoxMarginOf(int cell) {
    // Exact halves go to the even number: cell 50 gives 20 remainder 50 and stays 20, cell 150
    // gives 61 remainder 50 and becomes 62.
    int q = cell * 41 / 100, rem = cell * 41 % 100; // cell >= 0
    if (rem > 50 || (rem == 50 && (q & 1))) ++q;
    return q;
}

// ---- GSide ----

GSide* GSide::Create(int cellW, int cellH, bool vertical) {
    auto* s = new GSide;
    // One sign for the whole side decides which neighbour the knob enters: positive is right or
    // down, negative left or up.
    double sign = Random(2) == 0 ? -1.0 : 1.0;
    for (int i = 0; i < 7; ++i) {
        // Two separate statements fix the order of the random draws; inside one expression the
        // compiler could choose it, and the same seed could give another shape.
        double ex = Jitter(i);
        double ey = Jitter(i);
        // Held as 6-byte reals, so a saved side reads back bit for bit.
        if (vertical) {
            s->FracX[i] = ToReal48(sign * (Bulge[i] + ex));
            s->FracY[i] = ToReal48(Along[i] + ey);
        } else {
            s->FracX[i] = ToReal48(Along[i] + ex);
            s->FracY[i] = ToReal48(sign * (Bulge[i] + ey));
        }
    }
    s->Scale(cellW, cellH);
    return s;
}

// Works from the fractions, not from the previous Pts, so repeated resizing does not pile up
// rounding errors.
void GSide::Scale(int cellW, int cellH) {
    // The product is a 6-byte real too: 0.35 x 10 is then exactly 3.5 and goes
    // to even, where the double product (3.4999999999991) would round down.
    // Cells are far below 2^13, so the double product is exact before it is
    // rounded to 6 bytes.
    for (int i = 0; i < 7; ++i)
        Pts[i] = {ClampToInt16(RoundEven(ToReal48(FracX[i] * cellW))),
                  ClampToInt16(RoundEven(ToReal48(FracY[i] * cellH)))};
}

void GSide::SidePoints(TPoint16 out[SidePointCount]) const { SplinePoints(Pts, 6, out, SidePointCount - 1); }

// Appends all 30 points, ends included. Reversing changes only the order, so both neighbours get
// identical pixels.
void GSide::AddSideTo(GArray& points, int dx, int dy, bool reversed) const {
    TPoint16 p[SidePointCount];
    SidePoints(p);
    for (int k = 0; k < SidePointCount; ++k) {
        const TPoint16& q = p[reversed ? SidePointCount - 1 - k : k];
        TPoint16 moved = Pt(q.x + dx, q.y + dy);
        points.Add(&moved);
    }
}

// Takes 84 bytes: seven X fractions, then seven Y fractions, 6 bytes each. Pts is left out because
// Scale can derive it.
void GSide::WriteTo(tk::ByteWriter& w) const {
    uint8_t b[6];
    for (double v : FracX) {
        RealToBytes(v, b);
        w.Write(b, 6);
    }
    for (double v : FracY) {
        RealToBytes(v, b);
        w.Write(b, 6);
    }
}

// Pts is still unset afterwards; the caller has to call Scale.
void GSide::ReadFrom(tk::ByteReader& r) {
    uint8_t b[6];
    for (double& v : FracX) {
        r.Read(b, 6);
        v = BytesToReal(b);
    }
    for (double& v : FracY) {
        r.Read(b, 6);
        v = BytesToReal(b);
    }
    for (int i = 0; i < 7; ++i)
        if (!SaneFraction(FracX[i]) || !SaneFraction(FracY[i])) Bad(r, "side out of range");
}

// ---- GPuzzleGrid ----

GPuzzleGrid::GPuzzleGrid() = default;
// Clear cannot be called from here: the derived part is already gone and ClearPieces is pure
// virtual at this level.
GPuzzleGrid::~GPuzzleGrid() = default;

void GPuzzleGrid::Clear() {
    Cols = Rows = CellW = CellH = 0;
    VLines.Clear();
    HLines.Clear();
    ClearPieces();
}

void GPuzzleGrid::FreeState() {
    Clear();
    PuzzleOpen = 0;
    State = pzNone;
    std::fill(std::begin(SavedWinOpen), std::end(SavedWinOpen), 0);
}

// The division drops the remainder: 803 pixels over 8 columns give cells of 100. Cols and Rows
// must be set first; a zero grid gives zero cells.
void GPuzzleGrid::SetCellSize() {
    TBoardSize b = BoardSize();
    CellW = static_cast<int16_t>(Cols > 0 ? b.W / Cols : 0);
    CellH = static_cast<int16_t>(Rows > 0 ? b.H / Rows : 0);
}

void GPuzzleGrid::CutGrid(int cols, int rows) {
    assert(cols >= 1 && cols <= MaxGrid && rows >= 1 && rows <= MaxGrid);
    VLines.Clear();
    HLines.Clear();
    ClearPieces(); // pieces of an older grid would not fit the new cuts
    Cols = static_cast<int16_t>(cols);
    Rows = static_cast<int16_t>(rows);
    SetCellSize();
    TBoardSize b = BoardSize();
    for (int i = 1; i <= Cols - 1; ++i) {
        auto* line = new GArrObj(0, 1);
        // The last side of the line is as long as the last row is high, remainder included.
        for (int j = 0; j < Rows; ++j)
            line->Add(GSide::Create(CellW, j < Rows - 1 ? CellH : b.H - (Rows - 1) * CellH, true));
        VLines.Add(line);
    }
    for (int j = 1; j <= Rows - 1; ++j) {
        auto* line = new GArrObj(0, 1);
        for (int i = 0; i < Cols; ++i)
            line->Add(GSide::Create(i < Cols - 1 ? CellW : b.W - (Cols - 1) * CellW, CellH, false));
        HLines.Add(line);
    }
}

void GPuzzleGrid::ScaleSides() {
    for (GArrObj* lines : {&HLines, &VLines})
        for (int i = 0; i <= lines->LastIndex(); ++i) {
            auto* line = lines->Get<GArrObj>(i);
            for (int j = 0; j <= line->LastIndex(); ++j) line->Get<GSide>(j)->Scale(CellW, CellH);
        }
}

// With a board of 803 and 8 columns the last one is 803 - 700 = 103 wide.
int GPuzzleGrid::CellWidth(int col) const {
    return col < Cols - 1 ? CellW : BoardSize().W - (Cols - 1) * CellW;
}

int GPuzzleGrid::CellHeight(int row) const {
    return row < Rows - 1 ? CellH : BoardSize().H - (Rows - 1) * CellH;
}

TPoint16 GPuzzleGrid::BoxSize() const {
    return {static_cast<int16_t>(BoxSizeOf(CellW)), static_cast<int16_t>(BoxSizeOf(CellH))};
}

TPoint16 GPuzzleGrid::BoxMargin() const {
    return {static_cast<int16_t>(BoxMarginOf(CellW)), static_cast<int16_t>(BoxMarginOf(CellH))};
}

// The box starts one margin before the cell. For cells of 100, column 2 and no offset, x is 200 -
// 41 = 159; in column 0 it is negative.
TPoint16 GPuzzleGrid::HomeOf(int col, int row) const {
    TPoint16 m = BoxMargin();
    const TPoint16& o = Offsets[col][row];
    return Pt(col * CellW + o.x - m.x, row * CellH + o.y - m.y);
}

// Line i is the right edge of column i and the left edge of column i + 1, so valid lines run from
// 0 to Cols - 2.
GSide* GPuzzleGrid::VSide(int line, int row) const { return VLines.Get<GArrObj>(line)->Get<GSide>(row); }
GSide* GPuzzleGrid::HSide(int line, int col) const { return HLines.Get<GArrObj>(line)->Get<GSide>(col); }

// Edges go left, top, right, bottom. Sides are stored running down or rightwards, so the left and
// bottom ones are walked backwards to keep the outline in one direction. The flags affect only the
// strokes; points always receives the full outline. Both lists are appended to, and strokes point
// at the grid's own sides, so they must be used before the cuts change.
void GPuzzleGrid::CollectOutline(int col, int row, bool left, bool top, bool right, bool bottom, GArray& points,
                                 std::vector<TOutlineStroke>& strokes) const {
    TPoint16 m = BoxMargin();
    int mx = m.x, my = m.y, w = CellWidth(col), h = CellHeight(row);
    auto add = [&](int x, int y) {
        TPoint16 p = Pt(x, y);
        points.Add(&p);
    };
    auto line = [&](int x1, int y1, int x2, int y2) { strokes.push_back({nullptr, 0, 0, Pt(x1, y1), Pt(x2, y2)}); };
    auto side = [&](const GSide* s, int dx, int dy) { strokes.push_back({s, dx, dy, {}, {}}); };

    if (col > 0) {
        VSide(col - 1, row)->AddSideTo(points, mx, my, true);
        if (left) side(VSide(col - 1, row), mx, my);
    } else {
        add(mx, my + h);
        add(mx, my);
        if (left) line(mx, my, mx, my + h);
    }
    if (row > 0) {
        HSide(row - 1, col)->AddSideTo(points, mx, my, false);
        if (top) side(HSide(row - 1, col), mx, my);
    } else {
        add(mx, my);
        add(mx + w, my);
        if (top) line(mx, my, mx + w, my);
    }
    if (col < Cols - 1) {
        VSide(col, row)->AddSideTo(points, mx + w, my, false);
        if (right) side(VSide(col, row), mx + w, my);
    } else {
        // A straight right or bottom edge sits one pixel inward, on the last pixel of the cell:
        // margin 41 and width 100 give x = 140.
        add(mx + w - 1, my);
        add(mx + w - 1, my + h);
        if (right) line(mx + w - 1, my, mx + w - 1, my + h);
    }
    if (row < Rows - 1) {
        HSide(row, col)->AddSideTo(points, mx, my + h, true);
        if (bottom) side(HSide(row, col), mx, my + h);
    } else {
        add(mx + w, my + h - 1);
        add(mx, my + h - 1);
        if (bottom) line(mx, my + h - 1, mx + w, my + h - 1);
    }
}

// ---- the saved block ----

void GPuzzleGrid::Save(tk::ByteWriter& w) const {
    w.Byte(PuzzleOpen);
    w.Byte(State);
    w.Write(SavedWinOpen, sizeof SavedWinOpen);
    if (State == pzNone) return;
    w.Put<int16_t>(Cols);
    w.Put<int16_t>(Rows);
    for (const GArrObj* lines : {&HLines, &VLines}) {
        w.Put<int32_t>(lines->Count);
        for (int i = 0; i <= lines->LastIndex(); ++i) {
            auto* line = lines->Get<GArrObj>(i);
            w.Put<int32_t>(line->Count);
            for (int j = 0; j <= line->LastIndex(); ++j) line->Get<GSide>(j)->WriteTo(w);
        }
    }
    if (State == pzCut) return;
    // A piece being dragged is outside the list: write what the list holds.
    int n = std::min(Cols * Rows, PieceRecordCount());
    for (int i = 0; i < n; ++i) {
        TPieceRec rec = PieceRecordAt(i);
        w.Write(&rec, sizeof rec);
    }
}

// The counts repeat what the grid size already implies, so a mismatch shows damage. Each line and
// side joins its list before it is read, so a raise halfway leaves no object held only by a local
// pointer.
void GPuzzleGrid::ReadLines(tk::ByteReader& r, GArrObj& lines, int lineCount, int sideCount) {
    if (r.Get<int32_t>() != lineCount) Bad(r, "line count does not match the grid");
    for (int i = 0; i < lineCount; ++i) {
        if (r.Get<int32_t>() != sideCount) Bad(r, "side count does not match the grid");
        auto* line = new GArrObj(0, 1);
        lines.Add(line);
        for (int j = 0; j < sideCount; ++j) {
            GSide* s = GSide::CreateEmpty();
            line->Add(s);
            s->ReadFrom(r);
            s->Scale(CellW, CellH);
        }
    }
}

void GPuzzleGrid::Load(tk::ByteReader& r) {
    Clear();
    PuzzleOpen = r.Byte() ? 1 : 0;
    uint8_t state = r.Byte();
    r.Read(SavedWinOpen, sizeof SavedWinOpen);
    if (state > pzPlaying) Bad(r, "unknown state");
    State = state;
    if (State == pzNone) return;
    int cols = r.Get<int16_t>(), rows = r.Get<int16_t>();
    if (cols < 1 || cols > MaxGrid || rows < 1 || rows > MaxGrid) Bad(r, "grid size out of range");
    Cols = static_cast<int16_t>(cols);
    Rows = static_cast<int16_t>(rows);
    // Has to precede ReadLines, which scales every side to CellW and CellH.
    SetCellSize();
    ReadLines(r, HLines, Rows - 1, Cols);
    ReadLines(r, VLines, Cols - 1, Rows);
    if (State == pzCut) return;

    // The records run to the end of the block, which ends the file. A save made
    // while a piece was dragged holds one record fewer; the cell it leaves out
    // gets a fresh piece in the tray, so the puzzle can still be finished. Only
    // one piece can be in the hand: more missing records mean the block ended early.
    size_t n = static_cast<size_t>(Cols) * static_cast<size_t>(Rows);
    if (r.Remaining() % PieceRecordSize != 0) r.Fail("unexpected end of file");
    if (r.Remaining() / PieceRecordSize > n) Bad(r, "more piece records than cells");
    // For a 4 x 3 grid 12 or 11 records pass; 10 fail, since 10 + 1 < 12.
    if (r.Remaining() / PieceRecordSize + 1 < n) r.Fail("unexpected end of file");
    std::vector<TPieceRec> recs(r.Remaining() / PieceRecordSize);
    std::vector<bool> seen(n, false);
    for (TPieceRec& rec : recs) {
        r.Read(&rec, sizeof rec);
        if (rec.Col >= Cols || rec.Row >= Rows) Bad(r, "piece outside the grid");
        if (rec.Rotation > 3 || rec.Status > psPlaced) Bad(r, "bad piece record");
        // Cells are numbered row by row: with 4 columns, column 1 of row 2 is 2 x 4 + 1 = 9.
        size_t cell = static_cast<size_t>(rec.Row) * Cols + rec.Col;
        if (seen[cell]) Bad(r, "two pieces for one cell");
        seen[cell] = true;
    }
    // At least n - 1 records, no two for one cell, leave at most one gap to fill here.
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            if (!seen[static_cast<size_t>(row) * Cols + col]) {
                TPieceRec rec;
                rec.Col = static_cast<uint8_t>(col);
                rec.Row = static_cast<uint8_t>(row);
                rec.LeftLine = rec.TopLine = rec.RightLine = rec.BottomLine = 1;
                // Tray pieces come before the loose ones in the stacking order.
                auto firstLoose = std::find_if(recs.begin(), recs.end(),
                                               [](const TPieceRec& q) { return q.Status == psLoose; });
                // With no loose piece the search returns the end and the record is appended. Its
                // other fields keep their defaults: upright, in the tray, at 0, 0.
                recs.insert(firstLoose, rec);
            }
    // Comes last because pieces are built from the cell size and the cuts restored above.
    LoadPieces(recs);
}
