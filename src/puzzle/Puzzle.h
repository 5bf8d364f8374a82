#pragma once
// The user's puzzle with its pieces: GPiece (a bitmap cut out along four sides,
// with its mask), GPieces (the stacking list and the drag state) and GPuzzle,
// which adds the pieces, cutting and mixing to the grid of PuzzleGrid.h.
//
// The engine knows no window. The board picture (the photograph stretched to
// the main window's client area), the repaint before pieces are loaded and the
// tray's scroll range come from an IPuzzleHost; progress goes to an
// IPuzzleProgress. Both default to doing nothing (no board: a 0 x 0 board).
#include <memory>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/Video.h"

class GPuzzle;

class IPuzzleHost {
public:
    virtual ~IPuzzleHost() = default;
    // The photograph stretched to the board; null when there is none.
    virtual const tk::Bitmap* BoardPicture() = 0;
    // Loading: show the board at once, before the pieces are built.
    virtual void RepaintBoardNow() {}
    // The tray was laid out again (the puzzle window updates its scroll range).
    virtual void TrayChanged() {}
};

// The progress window with its gauge.
class IPuzzleProgress {
public:
    virtual ~IPuzzleProgress() = default;
    virtual void Begin(const std::string& text, int max) { (void)text, (void)max; }
    virtual void Step(int position) { (void)position; }
    virtual void End() {}
};

void SetPuzzleHost(IPuzzleHost* host);
IPuzzleHost* PuzzleHost();
void SetPuzzleProgress(IPuzzleProgress* progress);
IPuzzleProgress& PuzzleProgress();

// Makes the user data create GPuzzle objects; the program calls it at start.
void InstallPuzzleEngine();
// The user's puzzle, or null when the engine is not installed.
GPuzzle* PuzzleOf(TUserData& data);

// Raises EOutOfGDIResources when fewer than 7 percent of the resources are free.
void CheckGDIResources();

enum TTurnKind { TurnLeft = 1, TurnRight = 2, TurnOver = 3 };

class GPiece : public GObject {
public:
    // Sets the fields, Rotation 1, and builds the bitmaps.
    GPiece(GPuzzle& owner, int col, int row, TPieceStatus status, bool leftLine, bool topLine, bool rightLine,
           bool bottomLine);
    // From a checked piece record: build, then turn to the stored rotation. A
    // placed piece lies at its home; the others keep the stored place.
    GPiece(GPuzzle& owner, const TPieceRec& rec);

    void Build();
    // New bitmaps at the current cell size, turned back to the same rotation.
    void Rebuild();
    void Turn(int kind);
    void TurnTo(int target);

    TPoint16 Extent() const;
    TRect16 BoundsOf() const;
    TPoint32 Centre() const;
    bool HitTest(int px, int py) const;
    void DrawOn(tk::Canvas& canvas) const;
    TPieceRec Record() const;

    uint8_t Col = 0, Row = 0;
    int32_t X = 0, Y = 0; // the saved record's 16 bits are enough for the board (see Record)
    uint8_t Rotation = 1;
    uint8_t Status = psTray;
    bool LeftLine = false, TopLine = false, RightLine = false, BottomLine = false;
    PBitmap Image;
    PBitmap Mask;

private:
    GPuzzle* Owner;
};

class GPieces {
public:
    GPieces();
    ~GPieces();
    GPieces(const GPieces&) = delete;
    GPieces& operator=(const GPieces&) = delete;
    void Clear();
    GPiece* At(int i) const { return List.Get<GPiece>(i); }

    GArrObj List{0, 1}; // stacking order, index 0 at the bottom
    PBitmap Under;      // the screen under the dragged piece
    GPiece* Dragged = nullptr; // owned here while it is outside List
};

class GPuzzle : public GPuzzleGrid {
public:
    GPuzzle();
    ~GPuzzle() override;

    TBoardSize BoardSize() const override;
    const tk::Bitmap* Board() const;

    // Makes every piece into the tray, shuffles them and, with rotate, turns
    // each by a random number of quarter turns. May raise EOutOfGDIResources.
    void MixPieces(bool rotate);
    // What Beginner (expert false) and Expert do: mix with the hourglass cursor,
    // then play with the tray laid out. When resources run out: the warning box,
    // Beginner gives the puzzle up (grid 0 x 0), Expert keeps the grid size for
    // the dialog without the cuts; either way State is pzNone and false comes
    // back, and the caller updates its buttons and opens the cut dialog again.
    bool MixForPlay(bool expert);
    // The board changed size (or picture): new cells, sides and, while playing,
    // rebuilt pieces. When resources run out the puzzle is given up with a
    // warning box and false comes back.
    bool RescalePieces();
    // Tray width and height: room for every tray piece side by side, and for
    // the largest of them after a quarter turn.
    TPoint32 TrayExtent() const;
    void LayoutTray();
    // The main window's paint handler: the cut lines over the photograph (a
    // white line one pixel right and down under each black one), or the loose
    // and placed pieces meeting the update rectangle with the sunken frame.
    void PaintCutLines(tk::Canvas& canvas) const;
    void PaintBoard(tk::Canvas& canvas, const TRect16& update) const;
    int FirstWithStatus(int status) const;
    bool HoldsPiece() const override { return Pieces.Dragged != nullptr; }
    // Into the tray, before the loose pieces; the window hides its picture.
    void ReturnHeldPiece() override;
    int FindPlacedAt(int col, int row) const;

    GPieces Pieces;

protected:
    void ClearPieces() override { Pieces.Clear(); }
    int PieceRecordCount() const override { return Pieces.List.Count; }
    TPieceRec PieceRecordAt(int index) const override { return Pieces.At(index)->Record(); }
    void LoadPieces(const std::vector<TPieceRec>& records) override;
};
