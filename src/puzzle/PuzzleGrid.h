#pragma once
// The puzzle without its bitmaps: the grid, the cuts between cells (GSide), the
// outline of a piece, the homes and boxes of pieces, and the saved block of the
// user data file. The bitmap half (GPuzzle, GPiece) derives from GPuzzleGrid and
// fills in the piece hooks.
//
// How a cut works: every interior vertical line between columns i and i+1 holds
// one side per row, every horizontal line one side per column. A side is seven
// control points stored as fractions of the cell; the spline through them is the
// cut. Both cells next to a cut use the very same side object, one of them
// walking it backwards, so their outlines fit exactly.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/GArray.h"
#include "data/PuzzleStore.h"
#include "puzzle/VideoMath.h"
#include "toolkit/core/FileIO.h"

// Raised when the free bitmap resources fall below 7 percent.
class EOutOfGDIResources : public std::runtime_error {
public:
    EOutOfGDIResources() : std::runtime_error("Out of GDI resources") {}
};

enum TPieceStatus : uint8_t { psTray = 0, psLoose = 1, psPlaced = 2 };

constexpr int SidePointCount = 30; // outline points of one side

class GSide : public GObject {
public:
    // A new random shape (11 numbers from the generator), scaled to the cell.
    static GSide* Create(int cellW, int cellH, bool vertical);
    // No shape; the loader fills FracX, FracY and scales.
    static GSide* CreateEmpty() { return new GSide; }
    void Scale(int cellW, int cellH);
    void SidePoints(TPoint16 out[SidePointCount]) const;
    void AddSideTo(GArray& points, int dx, int dy, bool reversed) const;
    // Works with any canvas that has MoveTo and LineTo (end pixel left out).
    template <class Canvas> void DrawSide(Canvas& canvas, int dx, int dy) const {
        TPoint16 p[SidePointCount];
        SidePoints(p);
        canvas.MoveTo(p[0].x + dx, p[0].y + dy);
        for (int i = 1; i < SidePointCount; ++i) canvas.LineTo(p[i].x + dx, p[i].y + dy);
    }
    void WriteTo(tk::ByteWriter& w) const;
    // Raises EInOutError for fractions no cut can have (a damaged file).
    void ReadFrom(tk::ByteReader& r);

    double FracX[7] = {};
    double FracY[7] = {};
    TPoint16 Pts[7] = {};
};

#pragma pack(push, 1)
struct TPieceRec {
    uint8_t Col = 0, Row = 0;
    int16_t X = 0, Y = 0;
    uint8_t Rotation = 1; // 1 upright, each step a quarter turn clockwise
    uint8_t Status = psTray;
    uint8_t LeftLine = 0, TopLine = 0, RightLine = 0, BottomLine = 0;
};
#pragma pack(pop)
static_assert(sizeof(TPieceRec) == PieceRecordSize);

// One straight line or one side to draw on a piece's box.
struct TOutlineStroke {
    const GSide* Side = nullptr; // drawn at (DX, DY) when set
    int DX = 0, DY = 0;
    TPoint16 A, B;                // else a line from A to B (B left out)
};

struct TBoardSize {
    int W = 0, H = 0;
};

class GPuzzleGrid : public TPuzzleStore {
public:
    GPuzzleGrid();
    ~GPuzzleGrid() override;
    GPuzzleGrid(const GPuzzleGrid&) = delete;
    GPuzzleGrid& operator=(const GPuzzleGrid&) = delete;

    // The board: the main window's client area (the photograph stretched to it).
    virtual TBoardSize BoardSize() const = 0;

    // Grid size 0, no cuts, no pieces; State is the caller's.
    void Clear();
    // New random cuts for a cols x rows grid on the current board.
    void CutGrid(int cols, int rows);
    // Rescale every side to the current CellW, CellH.
    void ScaleSides();
    void SetCellSize(); // CellW, CellH from the board and the grid

    int CellWidth(int col) const;  // the last column takes the remainder
    int CellHeight(int row) const; // likewise the last row
    TPoint16 HomeOf(int col, int row) const;
    TPoint16 BoxSize() const;
    TPoint16 BoxMargin() const;
    GSide* VSide(int line, int row) const; // VLines[line][row]
    GSide* HSide(int line, int col) const; // HLines[line][col]

    // The outline of cell (col, row) in its box, clockwise from the bottom-left,
    // and the strokes to draw for the sides whose flag is set.
    void CollectOutline(int col, int row, bool left, bool top, bool right, bool bottom, GArray& points,
                        std::vector<TOutlineStroke>& strokes) const;

    // TPuzzleStore
    void Save(tk::ByteWriter& w) const override;
    void Load(tk::ByteReader& r) override;
    void FreeState() override;

    int16_t Cols = 0, Rows = 0;
    int16_t CellW = 0, CellH = 0;
    GArrObj VLines{0, 1};
    GArrObj HLines{0, 1};
    TPoint16 Offsets[MaxGrid][MaxGrid] = {};

protected:
    // The piece list as the saved block sees it.
    virtual void ClearPieces() = 0;
    virtual int PieceRecordCount() const = 0;
    virtual TPieceRec PieceRecordAt(int index) const = 0;
    // Builds the pieces of a loaded block, records checked, in stacking order.
    virtual void LoadPieces(const std::vector<TPieceRec>& records) = 0;

private:
    void ReadLines(tk::ByteReader& r, GArrObj& lines, int lineCount, int sideCount);
};

// Ceil(v x 1.82) and Round(v x 0.41) on whole hundredths, so no binary fraction
// error moves a box by a pixel.
int BoxSizeOf(int cell);
int BoxMarginOf(int cell);
