#pragma once
// The user's puzzle as the user data file sees it: the last block of the file.
// The puzzle engine provides the real object through SetPuzzleFactory; without
// it, the plain block keeps the bytes it read and writes them back unchanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/core/FileIO.h"

enum TPuzzleState : uint8_t { pzNone = 0, pzCut = 1, pzPlaying = 2 };

// The layout of the block: both readers check it, so bytes the block does not
// account for are found whichever of them reads it.
constexpr int MaxGrid = 32;         // columns and rows of a cut
constexpr int SideRecordSize = 84;  // one side of a cut: 14 six-byte reals
constexpr int PieceRecordSize = 12; // one piece of a puzzle being played

class TPuzzleStore {
public:
    virtual ~TPuzzleStore() = default;
    virtual void Save(tk::ByteWriter& w) const = 0;
    // Reads the block; bad input raises tk::EInOutError.
    virtual void Load(tk::ByteReader& r) = 0;
    uint8_t StateOf() const { return State; }
    bool IsOpen() const { return PuzzleOpen != 0; }
    // Releases pieces and state (FreeUserData).
    virtual void FreeState() = 0;
    // A piece being dragged is in neither the tray nor the board: a save made
    // then would lose it. ReturnHeldPiece puts it back into the tray.
    virtual bool HoldsPiece() const { return false; }
    virtual void ReturnHeldPiece() {}

    // The first eight bytes of every block.
    uint8_t PuzzleOpen = 0;
    uint8_t State = pzNone;
    uint8_t SavedWinOpen[6] = {};
};

// PuzzleOpen, State, SavedWinOpen[6], and the rest of the block kept verbatim
// once its layout has been checked.
class TPlainPuzzleBlock : public TPuzzleStore {
public:
    void Save(tk::ByteWriter& w) const override;
    void Load(tk::ByteReader& r) override;
    void FreeState() override;

    std::vector<uint8_t> Rest;
};

using TPuzzleFactory = std::function<std::unique_ptr<TPuzzleStore>()>;
void SetPuzzleFactory(TPuzzleFactory f);
std::unique_ptr<TPuzzleStore> NewUserPuzzle();

// Called when a loaded puzzle needs the main window repainted; the main window fills it in.
void SetInvalidateMainWindow(std::function<void()> f);
void InvalidateMainWindow();
