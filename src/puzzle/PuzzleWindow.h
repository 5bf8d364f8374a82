#pragma once
// The puzzle window: seven buttons that run the game and, while playing, the
// tray of pieces waiting to be placed. The game is played on the main window's
// client area (the board); pieces are dragged over the whole screen through
// the toolkit's overlay, so they move freely between the tray and the board.
#include "data/UserData.h"
#include "puzzle/Puzzle.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWin.h"

// The tray: a scrolling strip in which the mixed pieces lie side by side.
class TBand : public tk::ScrollBox {
public:
    explicit TBand(QWidget* parent);
};

class TPuzzleWin : public TToolWin {
public:
    explicit TPuzzleWin(TUserData& data = UserData);
    ~TPuzzleWin() override;

    tk::Panel* Panel1;
    tk::SpeedButton *CutBtn, *EasyMessBtn, *HardMessBtn, *Hint1Btn, *Hint2Btn, *GiveUpBtn, *ExitBtn;
    tk::Image* Image1;
    tk::Panel* Panel;
    TBand* Band;

    static constexpr int SnapDistance = 16;
    static constexpr int TrayStep = 20;

    void FormShow();
    void ExitBtnClick();
    void CutBtnClick();
    void EasyMessBtnClick();
    void HardMessBtnClick();
    void Hint1BtnClick();
    void Hint2BtnClick();
    void GiveUpBtnClick();

    void UpdateButtons();
    void UpdateTrayRange();
    // The engine's layout, then the tray's range.
    void LayoutTray();

    // The main window's mouse on the board, in client coordinates.
    void BoardMouseDown(tk::TMouseButton button, int x, int y);
    void BoardMouseMove(int x, int y);
    void BoardMouseUp(tk::TMouseButton button);
    // The tray's mouse, in the tray's visible coordinates.
    void BandMouseDown(tk::TMouseButton button, int x, int y);
    void BandMouseMove(int x, int y);
    void BandMouseUp(tk::TMouseButton button);
    void PaintTray(tk::Canvas& canvas, const tk::Rect& clip);
    // The board changed size or picture.
    void RescalePuzzle();

    void StartDrag(int index);
    // p: the new top-left corner in screen coordinates.
    void DragMove(tk::Point p);
    void Drop(bool forceBoard);
    void TurnDragged();
    // A piece still in the hand goes back to the tray rather than being lost
    // (before a save, and when the window goes).
    void PutBackHeldPiece();
    void PlacePiece(GPiece* piece);

    GPuzzle* Puzzle() const;
    // Screen position of the board's and the tray's top-left corners.
    tk::Point BoardOrigin() const;
    tk::Point TrayOrigin() const;
    // The board's size: the main window's client area.
    tk::Point BoardExtent() const;
    // Waits while Hint 2 shows the photograph (tests replace it).
    static void SetHintWait(void (*wait)(uint32_t ms));

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void MixClick(bool expert);
    void InvalidateBoard(const TRect16& r);
    void RepaintBoard();
    void TurnInPlaceOnBoard(int index);
    void DropIntoTray(GPiece* p);
    void DropOnBoard(GPiece* p);
    TUserData& Data;
    bool Quitting = false; // the program is ending: closing keeps the puzzle open
};

// The open puzzle window, or null.
TPuzzleWin* PuzzleWin();

// Registers the puzzle as tool window kind twPuzzle and installs its commands.
void InstallPuzzleWindow();
// The puzzle's part of the main window without the window class: its spot's
// command, the board hooks (painting, mouse, rescaling), View › Image, and the
// main window as the board's host.
void InstallPuzzleCommands();
