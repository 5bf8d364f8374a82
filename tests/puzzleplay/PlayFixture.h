/*
 * Gives the puzzle tests a painted board, a game at a chosen stage and moves made by cell instead
 * of list index. SetUp registers the engine, the host and the window class around a fresh user
 * puzzle, and TearDown undoes this after the windows have closed. Open shows the window, Playing
 * builds on it to deal a game, and the drop helpers then drive the window's own drag calls, so no
 * real mouse is needed.
 */
#pragma once
// The puzzle window on a 640 x 480 board picture with no main window: board
// coordinates are then screen coordinates. The window lies below the board.
#include <gtest/gtest.h>

#include <QApplication>

#include "data/PuzzleStore.h"
#include "puzzle/PuzzleRandom.h"
#include "puzzle/PuzzleWindow.h"
#include "storage/UserFile.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Overlay.h"
#include "toolkit/ui/Sound.h"
#include "windows/ToolWindows.h"

inline void PaintTestBoard(tk::Bitmap& b, int w, int h) {
    b.SetSize(w, h);
    QImage& img = b.Image();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Red grows with x and green with y, each from 40 to 240: at w = 640, x = 639 gives 40
            // + 639 * 200 / 639 = 240. The max keeps a one-pixel side from dividing by zero.
            int r = 40 + (x * 200) / std::max(1, w - 1), g = 40 + (y * 200) / std::max(1, h - 1);
            int bl = ((x / 16 + y / 16) % 2) ? 200 : 90;
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
        }
    }
}

class BoardHost : public IPuzzleHost {
public:
    BoardHost() { PaintTestBoard(Board, 640, 480); }
    const tk::Bitmap* BoardPicture() override { return &Board; }
    tk::Bitmap Board;
};

class PlayFixture : public ::testing::Test {
public:
    void SetUp() override {
        ResetToolWinRegistry();
        InstallPuzzleEngine();
        SetNewUserDefaults(UserData);
        UserData.UserPuzzle = NewUserPuzzle();
        UserData.DataValid = true;
        UserData.ViewsLive = true;
        tk::SetScreenSizeForTests(1280, 1024);
        UserData.Prefs.WinPos[twPuzzle] = {700, 560};
        SetPuzzleHost(&Host);
        ResetRandomSeed();
        InstallPuzzleWindow();
        tk::InstallBeep();
    }
    void TearDown() override {
        UserData.DataValid = false; // no windows come back while tearing down
        CloseAllToolWins();
        QApplication::processEvents();
        RegisterToolWinClass(twPuzzle, {});
        // Host is a member and goes with the fixture, so its address is withdrawn first.
        SetPuzzleHost(nullptr);
        UserData.UserPuzzle.reset();
        SetNewUserDefaults(UserData);
        tk::SetScreenSizeForTests(0, 0);
    }
    GPuzzle& Pz() { return *PuzzleOf(UserData); }
    TPuzzleWin* Open() {
        Pz().PuzzleOpen = 1;
        ShowToolWin(twPuzzle, true, true);
        QApplication::processEvents();
        return PuzzleWin();
    }
    // Cut and mix a cols x rows game with the window open.
    TPuzzleWin* Playing(int cols = 3, int rows = 3, bool expert = false) {
        TPuzzleWin* w = Open();
        Pz().CutGrid(cols, rows);
        // The grid is cut without the dialog, so the state and the buttons are set by hand before
        // the mix.
        Pz().State = pzCut;
        w->UpdateButtons();
        if (expert) w->HardMessBtnClick();
        else w->EasyMessBtnClick();
        QApplication::processEvents();
        return w;
    }
    int IndexOf(int col, int row) {
        for (int i = 0; i <= Pz().Pieces.List.LastIndex(); ++i)
            if (Pz().Pieces.At(i)->Col == col && Pz().Pieces.At(i)->Row == row) return i;
        return -1;
    }
    // Takes the piece of the cell and drops it with its corner at board (x, y).
    GPiece* DropAt(TPuzzleWin* w, int col, int row, int x, int y) {
        int i = IndexOf(col, row);
        EXPECT_GE(i, 0);
        w->StartDrag(i);
        w->DragMove({x, y});
        w->Drop(false);
        // Looked up again because a drop can reorder the list; the last piece placed ends the game
        // and empties it, which gives null.
        int j = IndexOf(col, row);
        return j < 0 ? nullptr : Pz().Pieces.At(j);
    }
    GPiece* DropHome(TPuzzleWin* w, int col, int row, int dx = 0, int dy = 0) {
        TPoint16 h = Pz().HomeOf(col, row);
        return DropAt(w, col, row, h.x + dx, h.y + dy);
    }
    BoardHost Host;
};
