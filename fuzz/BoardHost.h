#pragma once
// A small board for the puzzle engine, so pieces get real bitmaps at little cost.
#include "puzzle/Puzzle.h"

namespace fuzz {

class BoardHost : public IPuzzleHost {
public:
    BoardHost() { Board.SetSize(96, 64); }
    const tk::Bitmap* BoardPicture() override { return &Board; }
    void RepaintBoardNow() override {}
    void TrayChanged() override {}
    tk::Bitmap Board;
};

} // namespace fuzz
