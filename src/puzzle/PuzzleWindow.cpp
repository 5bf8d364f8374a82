/*
 * Runs jigsaw play: a small window with the game's buttons and a scrolling tray, and hooks that
 * let the main window serve as the board. Button clicks move the puzzle through pzNone, pzCut and
 * pzPlaying; UpdateButtons and the paint hooks read that state. StartDrag takes a piece out of the
 * stacking list, DragMove follows the mouse with an overlay picture, and Drop hands the piece to
 * the tray or the board. A piece's X and Y are board pixels when loose or placed, scrolled tray
 * pixels in the tray and screen pixels while dragged, so each hand-over converts them.
 */
#include "puzzle/PuzzleWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QThread>

#include "art/Art.h"
#include "data/Helpers.h"
#include "main/MainWindow.h"
#include "puzzle/CutNumDialog.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Overlay.h"
#include "windows/ToolWindows.h"

namespace d = tk::desc;

namespace {

// The wait Hint2BtnClick uses while the photograph is shown; SetHintWait replaces it, and a null
// there brings WaitMs back.
void (*HintWait)(uint32_t) = &WaitMs;

// The button's picture and, beside it, its disabled look.
tk::Bitmap TwoGlyphs(art::PuzzleGlyph g) {
    // Both looks go into one bitmap, enabled on the left and disabled on the right, which matches
    // the picture count of 2 that PuzzleForm passes along with it.
    tk::Bitmap up = art::PuzzleButton(g), off = art::PuzzleButton(g, true);
    tk::Bitmap both(up.Width() + off.Width(), std::max(up.Height(), off.Height()));
    both.Canvas().Draw(0, 0, up);
    both.Canvas().Draw(up.Width(), 0, off);
    return both;
}

struct TButtonRow {
    const char* Name;
    int Left;
    art::PuzzleGlyph Glyph;
    const char* Hint;
};
// The names must match those the TPuzzleWin constructor asks for with Get.
constexpr TButtonRow Buttons[] = {
    {"CutBtn", 0, art::PuzzleGlyph::Cut, "Cut Image"},
    {"EasyMessBtn", 43, art::PuzzleGlyph::Beginner, "Beginner"},
    {"HardMessBtn", 78, art::PuzzleGlyph::Expert, ""},
    {"Hint1Btn", 121, art::PuzzleGlyph::Hint1, "Hint - Put one piece in the correct place"},
    {"Hint2Btn", 156, art::PuzzleGlyph::Hint2, "Hint - Show image for 3 seconds"},
    {"GiveUpBtn", 199, art::PuzzleGlyph::GiveUp, "I Give Up"},
    {"ExitBtn", 242, art::PuzzleGlyph::Exit, "Exit from Puzzle"},
};

tk::FormDesc PuzzleForm() {
    tk::TFont font;
    font.Name = "System";
    font.Height = 14;
    tk::FormDesc f{
        .Name = "PuzzleWin",
        .Caption = "Puzzle",
        .ClientWidth = 278,
        .ClientHeight = 40,
        .BorderStyle = tk::bsSingle,
        .BorderIcons = tk::biSystemMenu,
        .FormStyle = tk::fsStayOnTop,
        .Font = font,
    };
    f.Controls.push_back(d::Panel("Panel1").Align(tk::alTop).At(0, 0, 278, 42).Bevel(tk::bvNone));
    for (const TButtonRow& b : Buttons) {
        art::PuzzleGlyph g = b.Glyph;
        bool exit = g == art::PuzzleGlyph::Exit;
        // Exit gets a single picture because UpdateButtons keeps it enabled in every state, so a
        // disabled look is not needed.
        f.Controls.push_back(d::SpeedButton(b.Name)
                                 .In("Panel1")
                                 .At(b.Left, 3, art::PuzzleGlyphSize, art::PuzzleGlyphSize)
                                 .Hint(b.Hint)
                                 .Picture([g, exit] { return exit ? art::PuzzleButton(g) : TwoGlyphs(g); },
                                          exit ? 1 : 2));
    }
    f.Controls.push_back(d::Image("Image1").In("Panel1").At(0, 0, 1, 1).Picture([] { return art::PaletteImage(); }));
    f.Controls.push_back(d::Panel("Panel").Align(tk::alClient).Bevel(tk::bvLowered));
    return f;
}

TRect16 Grown(TRect16 r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

TRect16 Moved(TRect16 r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The right and bottom edges lie just outside the rectangle, so plain differences give the size:
// left 10 and right 30 make a QRect 20 wide.
QRect QRectOf(const TRect16& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The dragged piece is hidden under a blank cursor; the cursor comes back on the drop.
void HideMouse() { QApplication::setOverrideCursor(Qt::BlankCursor); }
// Pops the override cursor only when the blank one is on top of Qt's cursor stack, so a call
// without a preceding HideMouse does not remove somebody else's cursor.
void ShowMouse() {
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor)
        QApplication::restoreOverrideCursor();
}

} // namespace

// ---- TBand ----

TBand::TBand(QWidget* parent) : tk::ScrollBox(parent) {
    SetName("Band");
    SetAlign(tk::alClient);
    SetHorzVisible(true);
    SetVertVisible(false);
    SetHorzIncrement(TPuzzleWin::TrayStep);
}

// ---- TPuzzleWin ----

TPuzzleWin* PuzzleWin() { return dynamic_cast<TPuzzleWin*>(ToolWinWidget(twPuzzle)); }

void TPuzzleWin::SetHintWait(void (*wait)(uint32_t)) { HintWait = wait ? wait : &WaitMs; }

TPuzzleWin::TPuzzleWin(TUserData& data) : TToolWin(twPuzzle), Data(data) {
    tk::Built b = tk::BuildForm(*this, PuzzleForm());
    Panel1 = b.Get<tk::Panel>("Panel1");
    CutBtn = b.Get<tk::SpeedButton>("CutBtn");
    EasyMessBtn = b.Get<tk::SpeedButton>("EasyMessBtn");
    HardMessBtn = b.Get<tk::SpeedButton>("HardMessBtn");
    Hint1Btn = b.Get<tk::SpeedButton>("Hint1Btn");
    Hint2Btn = b.Get<tk::SpeedButton>("Hint2Btn");
    GiveUpBtn = b.Get<tk::SpeedButton>("GiveUpBtn");
    ExitBtn = b.Get<tk::SpeedButton>("ExitBtn");
    Image1 = b.Get<tk::Image>("Image1");
    Panel = b.Get<tk::Panel>("Panel");

    HardMessBtn->SetHint("Expert (with Rotation)\rTip: To rotate - click\rthe right mouse button");
    Band = new TBand(Panel);
    Band->OnPaint = [this](QWidget*, tk::Canvas& c, const tk::Rect& clip) { PaintTray(c, clip); };
    Band->OnMouseDown = [this](QWidget*, tk::TMouseButton btn, tk::TShiftState, int x, int y) {
        BandMouseDown(btn, x, y);
    };
    Band->OnMouseMove = [this](QWidget*, tk::TShiftState, int x, int y) { BandMouseMove(x, y); };
    Band->OnMouseUp = [this](QWidget*, tk::TMouseButton btn, tk::TShiftState, int, int) { BandMouseUp(btn); };

    CutBtn->OnClick = [this](QWidget*) { CutBtnClick(); };
    EasyMessBtn->OnClick = [this](QWidget*) { EasyMessBtnClick(); };
    HardMessBtn->OnClick = [this](QWidget*) { HardMessBtnClick(); };
    Hint1Btn->OnClick = [this](QWidget*) { Hint1BtnClick(); };
    Hint2Btn->OnClick = [this](QWidget*) { Hint2BtnClick(); };
    GiveUpBtn->OnClick = [this](QWidget*) { GiveUpBtnClick(); };
    ExitBtn->OnClick = [this](QWidget*) { ExitBtnClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    OnClose = [this](QWidget*, tk::TCloseAction&) {
        // Quitting closes every window; the puzzle must then stay marked open
        // so that it comes back alone at the next start.
        if (Quitting) return;
        ExitBtnClick();
    };

    // Qt delivers QEvent::Quit to the application object, so the filter has to sit there for
    // eventFilter to learn of a quit before OnClose runs.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);

    // Needs the controls and Band made above: both updates measure or resize them. It also brings
    // the window in line with a puzzle that is already cut or being played when the window opens.
    UpdateButtons();
    UpdateTrayRange();
    Created();
}

bool TPuzzleWin::eventFilter(QObject* obj, QEvent* e) {
    if (obj == QCoreApplication::instance() && e->type() == QEvent::Quit) Quitting = true;
    return tk::Form::eventFilter(obj, e);
}

// Ends a drag that will get no mouse release, as when the window is destroyed. The overlay and the
// blank cursor are undone along with the return to the list, since no Drop will follow to do it.
// Without a held piece it does nothing.
void TPuzzleWin::PutBackHeldPiece() {
    GPuzzle* pz = Puzzle();
    if (!pz || !pz->HoldsPiece()) return;
    tk::Overlay::Instance().HidePicture();
    ShowMouse();
    pz->ReturnHeldPiece();
}

TPuzzleWin::~TPuzzleWin() {
    PutBackHeldPiece();
    if (!Data.DataValid) return;
    if (TMainWin* m = MainWin()) m->MainToolbar->Show();
    GPuzzle* pz = PuzzleOf(Data);
    if (!pz || &Data != &UserData) return;
    // The windows the puzzle replaced come back, the front-most last.
    if (ToolWinExists(twPuzzle) && ToolWinWidget(twPuzzle) == this) SetToolWin(twPuzzle, nullptr);
    // The puzzle's own entry is cleared here and again in the copied array below, so restoring the
    // earlier windows cannot reopen the one being destroyed.
    Data.Prefs.WinOpen[twPuzzle] = 0;
    TBool open[ToolWinKindCount];
    for (int k = 0; k < ToolWinKindCount; ++k) open[k] = k == twPuzzle ? 0 : pz->SavedWinOpen[k];
    bool any = false;
    RestoreToolWindows(Data, open, [&any](TToolWinKind k) {
        ShowToolWin(k, true, true);
        any = any || ToolWinExists(k);
    });
    if (any) KeepRanksUntilRestoreSettles();
}

GPuzzle* TPuzzleWin::Puzzle() const { return PuzzleOf(Data); }

void TPuzzleWin::FormShow() { Band->SetBorderStyle(true); }

// Only the open mark is cleared; State, cuts and pieces stay in the user data, so leaving the
// window does not end the game.
void TPuzzleWin::ExitBtnClick() {
    if (GPuzzle* pz = Puzzle()) pz->PuzzleOpen = 0;
    ShowToolWin(twPuzzle, false, false, Data);
}

// Brings buttons and window size in line with State; call it after any change of State. A missing
// puzzle counts as pzNone, which leaves just Cut and Exit enabled. Outside play the tray is hidden
// and the window shrinks to the button row.
void TPuzzleWin::UpdateButtons() {
    GPuzzle* pz = Puzzle();
    uint8_t state = pz ? pz->State : uint8_t(pzNone);
    const bool playing = state == pzPlaying, cut = state == pzCut;
    CutBtn->SetEnabled(!playing);
    EasyMessBtn->SetEnabled(cut);
    HardMessBtn->SetEnabled(cut);
    Hint1Btn->SetEnabled(playing);
    Hint2Btn->SetEnabled(playing);
    GiveUpBtn->SetEnabled(playing || cut);
    ExitBtn->SetEnabled(true);
    if (!playing) {
        Panel->Hide();
        SetClientSize(278, 40);
        return;
    }
    Panel->Show();
    // The tray's frames come on top of the room the pieces need.
    const int frames = Panel->height() - Band->ClientHeight();
    const int bar = Band->horizontalScrollBar()->sizeHint().height();
    const int inside = std::max(Panel->height() - Band->height(), 0) + 2 * Band->frameWidth();
    (void)frames;
    // Adds up the button row, the borders around the tray, the scroll bar and the tallest tray
    // piece. With a row of 42, borders of 6, a bar of 16 and a piece extent of 60 the height is 42
    // + 6 + 16 + 60 + 2 = 126. The puzzle cannot be null here, because its absence has already led
    // to the return above.
    SetClientSize(400, Panel1->height() + inside + bar + pz->TrayExtent().y + 2);
}

void TPuzzleWin::UpdateTrayRange() {
    GPuzzle* pz = Puzzle();
    Band->SetHorzRange(pz && pz->State == pzPlaying ? pz->TrayExtent().x : 0);
    Band->viewport()->update();
}

// Call this after a piece enters or leaves the tray or is turned there: the places of the others
// and the scroll range both depend on it.
void TPuzzleWin::LayoutTray() {
    if (GPuzzle* pz = Puzzle()) pz->LayoutTray();
    UpdateTrayRange();
}

// Screen position of the board's top left pixel. Adding it turns board pixels into the screen
// pixels a dragged piece uses, subtracting it goes back.
tk::Point TPuzzleWin::BoardOrigin() const {
    TMainWin* m = MainWin();
    if (!m) return {};
    QPoint p = m->Client()->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

// Screen position of the visible tray's corner. It knows nothing of scrolling, so callers going to
// or from a tray piece's X must also account for HorzPosition.
tk::Point TPuzzleWin::TrayOrigin() const {
    QPoint p = Band->viewport()->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

tk::Point TPuzzleWin::BoardExtent() const {
    // The board picture is the photograph stretched to the main window's client area.
    GPuzzle* pz = Puzzle();
    TBoardSize b = pz ? pz->BoardSize() : TBoardSize{};
    return {b.W, b.H};
}

void TPuzzleWin::InvalidateBoard(const TRect16& r) {
    if (TMainWin* m = MainWin()) m->Client()->update(QRectOf(r));
}

// Paints before returning, whereas InvalidateBoard only queues a paint. Hint2BtnClick depends on
// this, as it starts waiting straight after the call.
void TPuzzleWin::RepaintBoard() {
    if (TMainWin* m = MainWin()) m->Client()->repaint();
}

// ---- The buttons ----

void TPuzzleWin::CutBtnClick() {
    GPuzzle* pz = Puzzle();
    if (!pz) return;
    TCutNumDlg dlg(this);
    dlg.Photo = pz->Board();
    dlg.NxValue = static_cast<uint8_t>(pz->Cols & 0xFF);
    dlg.NyValue = static_cast<uint8_t>(pz->Rows & 0xFF);
    // Any other answer leaves the present grid, cuts and state as they were.
    if (dlg.ShowModal() != tk::mrOk) return;
    pz->CutGrid(dlg.NxValue, dlg.NyValue);
    pz->State = pzCut;
    UpdateButtons();
    if (TMainWin* m = MainWin()) m->Invalidate();
}

// On failure MixForPlay has already set State to pzNone, so the buttons are updated first and the
// cut dialog then opens with whatever grid size is left in Cols and Rows as its starting values.
void TPuzzleWin::MixClick(bool expert) {
    GPuzzle* pz = Puzzle();
    if (!pz || pz->Cols <= 0 || pz->Rows <= 0) return;
    if (pz->MixForPlay(expert)) {
        UpdateTrayRange();
        UpdateButtons();
        Band->SetHorzPosition(0);
        RepaintBoard();
        return;
    }
    UpdateButtons();
    if (TMainWin* m = MainWin()) m->Invalidate();
    CutBtnClick();
}

void TPuzzleWin::EasyMessBtnClick() { MixClick(false); }
void TPuzzleWin::HardMessBtnClick() { MixClick(true); }

void TPuzzleWin::GiveUpBtnClick() {
    GPuzzle* pz = Puzzle();
    if (!pz) return;
    // Clear leaves State alone, so it has to be set here, before UpdateButtons and UpdateTrayRange
    // read it. DropOnBoard also comes this way when the last piece is placed, which leaves the
    // bare photograph on the board.
    pz->Clear();
    pz->State = pzNone;
    UpdateButtons();
    UpdateTrayRange();
    if (TMainWin* m = MainWin()) m->Invalidate();
}

void TPuzzleWin::Hint1BtnClick() {
    GPuzzle* pz = Puzzle();
    if (!pz || pz->State != pzPlaying || pz->Pieces.Dragged || pz->Pieces.List.Count == 0) return;
    const QPoint mouse = QCursor::pos();
    GArrObj& list = pz->Pieces.List;
    // Drops keep the list in the order placed, tray, loose. A loose last piece therefore is the
    // topmost one on the board and is chosen at once; a tray piece in last place means that no
    // loose ones remain.
    int chosen = list.LastIndex();
    GPiece* last = pz->Pieces.At(chosen);
    if (last->Status == psTray) {
        const int scroll = Band->HorzPosition();
        // Tray pieces are stored in unscrolled coordinates, so the visible part starts at the
        // scroll position: scrolled by 100 with a width of 390 it spans 100 to 490.
        TRect16 visible = BoundsRect(scroll, 0, Band->ClientWidth(), Band->ClientHeight());
        for (int i = 0; i <= list.LastIndex(); ++i) {
            GPiece* p = pz->Pieces.At(i);
            if (p->Status != psTray || !RectsMeet(p->BoundsOf(), visible)) continue;
            chosen = i;
            // The first visible piece may be partly scrolled off at the left, so its right
            // neighbour is preferred when that one is in view too. If no tray piece is in view,
            // the last one stays chosen.
            if (i + 1 <= list.LastIndex() && RectsMeet(pz->Pieces.At(i + 1)->BoundsOf(), visible)) chosen = i + 1;
            break;
        }
    } else if (last->Status != psLoose) {
        return;
    }
    StartDrag(chosen);
    GPiece* p = pz->Pieces.Dragged;
    if (!p) return;
    // StartDrag has changed the piece to screen pixels, so the home, which is in board pixels,
    // gets the board's origin added before the two are compared.
    const tk::Point s{p->X, p->Y};
    const TPoint16 home = pz->HomeOf(p->Col, p->Row);
    const tk::Point o = BoardOrigin();
    const tk::Point t{home.x + o.X, home.y + o.Y};
    const int dx = t.X - s.X, dy = t.Y - s.Y;
    const int distance = (dx == 0 || dy == 0) ? std::abs(dx + dy)
                                              : static_cast<int>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)));
    // About 8 pixels a step: a distance of 100 gives 12 steps, and r runs from 0 to 12 so that the
    // last move lands on the target. Below 8 pixels there are no steps, and the loop is skipped
    // without calling Interpolate on an empty range.
    const int steps = distance / 8;
    for (int r = 0; steps > 0 && r <= steps; ++r) {
        DragMove({Interpolate(0, r, steps, s.X, t.X), Interpolate(0, r, steps, s.Y, t.Y)});
        // Let the window system show the step; the user's input waits.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (QGuiApplication::platformName() != "offscreen") QThread::msleep(8);
    }
    // DropOnBoard snaps only a piece with Rotation 1, so the piece is turned upright before the
    // drop. Each turn is a quarter clockwise; from Rotation 3, a half turn, it takes two.
    tk::SetScreenCursor(tk::crHourGlass);
    while (p->Rotation != 1) TurnDragged();
    tk::SetScreenCursor(tk::crDefault);
    // Forced onto the board because the puzzle window may lie over the piece's home, and an
    // ordinary drop there would put it back in the tray. The drop may delete the piece, so p must
    // not be used after this.
    Drop(true);
    // StartDrag moved the mouse to the middle of the piece; this takes it back to where the user
    // had it.
    QCursor::setPos(mouse);
}

void TPuzzleWin::Hint2BtnClick() {
    GPuzzle* pz = Puzzle();
    if (!pz || pz->State != pzPlaying || pz->Pieces.Dragged) return;
    tk::SetScreenCursor(tk::crHourGlass);
    Beep();
    Hide();
    // With pzNone the main window's hooks neither cover the photograph nor paint pieces, so the
    // repaint shows the whole picture. The pieces are untouched, and setting pzPlaying again after
    // the wait resumes the game.
    pz->State = pzNone;
    RepaintBoard();
    HintWait(3000);
    pz->State = pzPlaying;
    RepaintBoard();
    Show();
    Beep();
    tk::SetScreenCursor(tk::crDefault);
}

// ---- Drawing ----

void TPuzzleWin::PaintTray(tk::Canvas& canvas, const tk::Rect& clip) {
    GPuzzle* pz = Puzzle();
    if (!pz || pz->State != pzPlaying) return;
    const int scroll = Band->HorzPosition();
    // The clip is in visible tray pixels while the pieces know only unscrolled ones. The offset
    // lets them draw at their own X, and the moved rectangle picks the ones to draw: a clip from 0
    // to 50 at scroll 200 tests against 200 to 250.
    TRect16 update = BoundsRect(clip.Left, clip.Top, clip.Width(), clip.Height());
    GBMCanvas off(canvas, update, Band->Color());
    off.SetOffset(scroll, 0);
    TRect16 content = Moved(update, scroll, 0);
    for (int i = 0; i <= pz->Pieces.List.LastIndex(); ++i) {
        const GPiece* p = pz->Pieces.At(i);
        if (p->Status == psTray && RectsMeet(p->BoundsOf(), content)) p->DrawOn(off.Canvas());
    }
}

// ---- Mouse ----

void TPuzzleWin::BoardMouseDown(tk::TMouseButton button, int x, int y) {
    GPuzzle* pz = Puzzle();
    if (!pz || !pz->PuzzleOpen || button == tk::mbMiddle) return;
    // While a piece is held, the right button turns it and the search below is not reached.
    if (button == tk::mbRight && pz->Pieces.Dragged) {
        tk::SetScreenCursor(tk::crHourGlass);
        TurnDragged();
        tk::SetScreenCursor(tk::crDefault);
        return;
    }
    int found = -1;
    // Searches from the top of the stack down, so where loose pieces overlap the click goes to the
    // one the user sees. Placed pieces do not react.
    for (int i = pz->Pieces.List.LastIndex(); i >= 0 && found < 0; --i) {
        GPiece* p = pz->Pieces.At(i);
        if (p->Status == psLoose && p->HitTest(x, y)) found = i;
    }
    if (found < 0) {
        Beep();
        return;
    }
    if (button == tk::mbLeft) StartDrag(found);
    else TurnInPlaceOnBoard(found);
}

void TPuzzleWin::TurnInPlaceOnBoard(int index) {
    GPuzzle* pz = Puzzle();
    GPiece* p = pz->Pieces.At(index);
    tk::SetScreenCursor(tk::crHourGlass);
    // The box can change shape with the turn, so both the old and the new area are marked for
    // painting; with only the second, parts of the old picture could stay behind.
    InvalidateBoard(p->BoundsOf());
    p->Turn(TurnRight);
    InvalidateBoard(p->BoundsOf());
    LayoutTray();
    tk::SetScreenCursor(tk::crDefault);
}

void TPuzzleWin::BoardMouseMove(int x, int y) {
    GPuzzle* pz = Puzzle();
    if (!pz || !pz->PuzzleOpen || !pz->Pieces.Dragged) return;
    const tk::Point o = BoardOrigin();
    const TPoint16 e = pz->Pieces.Dragged->Extent();
    // Keeps the middle of the piece under the mouse, which is where StartDrag put the pointer. For
    // a board at (100, 50), the mouse at (200, 120) and a piece of 60 x 40, the corner goes to
    // (270, 150).
    DragMove({o.X + x - e.x / 2, o.Y + y - e.y / 2});
}

void TPuzzleWin::BoardMouseUp(tk::TMouseButton button) {
    GPuzzle* pz = Puzzle();
    if (!pz || !pz->PuzzleOpen || button != tk::mbLeft || !pz->Pieces.Dragged) return;
    Drop(false);
}

void TPuzzleWin::BandMouseDown(tk::TMouseButton button, int x, int y) {
    GPuzzle* pz = Puzzle();
    if (!pz || button == tk::mbMiddle) return;
    if (button == tk::mbRight && pz->Pieces.Dragged) {
        tk::SetScreenCursor(tk::crHourGlass);
        TurnDragged();
        tk::SetScreenCursor(tk::crDefault);
        return;
    }
    // The mouse position is relative to the visible tray, HitTest works on the piece's unscrolled
    // place.
    const int cx = x + Band->HorzPosition();
    int found = -1;
    for (int i = 0; i <= pz->Pieces.List.LastIndex() && found < 0; ++i) {
        GPiece* p = pz->Pieces.At(i);
        if (p->Status == psTray && p->HitTest(cx, y)) found = i;
    }
    if (found < 0) {
        Beep();
        return;
    }
    if (button == tk::mbLeft) {
        StartDrag(found);
        return;
    }
    tk::SetScreenCursor(tk::crHourGlass);
    pz->Pieces.At(found)->Turn(TurnRight);
    LayoutTray();
    tk::SetScreenCursor(tk::crDefault);
}

// Qt keeps sending moves to the widget where the button went down, so a drag begun in the tray is
// followed here even when the mouse is over the board.
void TPuzzleWin::BandMouseMove(int x, int y) {
    GPuzzle* pz = Puzzle();
    if (!pz || !pz->Pieces.Dragged) return;
    const tk::Point o = TrayOrigin();
    const TPoint16 e = pz->Pieces.Dragged->Extent();
    DragMove({o.X + x - e.x / 2, o.Y + y - e.y / 2});
}

void TPuzzleWin::BandMouseUp(tk::TMouseButton button) {
    GPuzzle* pz = Puzzle();
    if (!pz || button != tk::mbLeft || !pz->Pieces.Dragged) return;
    Drop(false);
}

// ---- Dragging ----

void TPuzzleWin::StartDrag(int index) {
    GPuzzle* pz = Puzzle();
    GPiece* p = pz->Pieces.At(index);
    // Takes the piece out of the list without destroying it; from now on Dragged is its owner.
    // This comes before the repaints below, so that they draw the board or tray without it.
    pz->Pieces.List.Delete(index, 1, false);
    pz->Pieces.Dragged = p;
    tk::Point o;
    if (p->Status == psLoose) {
        InvalidateBoard(p->BoundsOf());
        if (TMainWin* m = MainWin()) m->Client()->repaint(QRectOf(p->BoundsOf()));
        o = BoardOrigin();
    } else {
        // From unscrolled to visible tray pixels, then by the origin below to screen pixels: X 350
        // at scroll 200 with the tray at 40 becomes 150 and then 190.
        p->X -= Band->HorzPosition();
        Band->viewport()->repaint(QRectOf(p->BoundsOf()));
        o = TrayOrigin();
    }
    p->X += o.X;
    p->Y += o.Y;
    tk::Overlay::Instance().ShowPicture(*p->Image, *p->Mask, {p->X, p->Y});
    HideMouse();
    const TPoint32 c = p->Centre();
    QCursor::setPos(c.x, c.y);
}

void TPuzzleWin::DragMove(tk::Point pt) {
    GPiece* p = Puzzle()->Pieces.Dragged;
    if (!p) return;
    // The piece's own place must follow the picture, because Drop decides from it where the piece
    // lands.
    p->X = pt.X;
    p->Y = pt.Y;
    tk::Overlay::Instance().MovePicture(pt);
}

void TPuzzleWin::TurnDragged() {
    GPiece* p = Puzzle()->Pieces.Dragged;
    if (!p) return;
    p->Turn(TurnRight);
    // A turn changes the piece's bitmaps, so the overlay is given the picture anew instead of just
    // being moved.
    tk::Overlay::Instance().ShowPicture(*p->Image, *p->Mask, {p->X, p->Y});
}

void TPuzzleWin::Drop(bool forceBoard) {
    GPuzzle* pz = Puzzle();
    GPiece* p = pz->Pieces.Dragged;
    if (!p) return;
    tk::Overlay::Instance().HidePicture();
    // Cleared before the piece is handed on, since PlacePiece may delete it and a finished game
    // clears the puzzle; Dragged would otherwise point to a dead piece. Until one of the two drop
    // methods puts it in the list, p is the only hold on it.
    pz->Pieces.Dragged = nullptr;
    // The centre is still in screen pixels, as is frameGeometry, so a drop counts for the tray
    // when the middle of the piece is over the window, its frame and buttons included.
    const TPoint32 c = p->Centre();
    if (!forceBoard && frameGeometry().contains(c.x, c.y)) DropIntoTray(p);
    else DropOnBoard(p);
    ShowMouse();
    tk::SetScreenCursor(tk::crDefault);
}

void TPuzzleWin::DropIntoTray(GPiece* p) {
    GPuzzle* pz = Puzzle();
    const int x = p->Centre().x - TrayOrigin().X + Band->HorzPosition();
    p->Status = psTray;
    // Finds the list index just after the last tray piece whose centre lies left of the drop. With
    // centres 50, 150 and 250 at indexes 2, 3 and 4, a drop at 180 goes in at 4, and one at 20
    // falls back to firstTray, 2.
    int at = -1, firstTray = -1;
    for (int i = 0; i <= pz->Pieces.List.LastIndex(); ++i) {
        GPiece* q = pz->Pieces.At(i);
        if (q->Status != psTray) continue;
        if (firstTray < 0) firstTray = i;
        if (q->Centre().x < x) at = i + 1;
    }
    if (at < 0) at = firstTray;
    // With the tray empty the piece goes below the first loose one, or to the end if there is
    // none, which keeps tray pieces ahead of loose ones in the list.
    if (at < 0) at = pz->FirstWithStatus(psLoose);
    if (at < 0) pz->Pieces.List.Add(p);
    else pz->Pieces.List.Insert(at, p);
    LayoutTray();
}

void TPuzzleWin::DropOnBoard(GPiece* p) {
    GPuzzle* pz = Puzzle();
    // The status still tells where the drag began, so this must run before it is changed. The
    // piece is already out of the list, and the others close the gap.
    if (p->Status == psTray) LayoutTray();
    const tk::Point o = BoardOrigin(), b = BoardExtent();
    const TPoint16 e = p->Extent();
    // Lets the piece hang over the edge by half its size at most, so it can be grabbed again: on a
    // board 800 wide, a piece 60 wide gets X from -30 to 770. The std::max keeps the upper limit
    // from falling below the lower one, which std::clamp requires.
    int x = std::clamp(p->X - o.X, -(e.x / 2), std::max(-(e.x / 2), b.X - e.x / 2));
    int y = std::clamp(p->Y - o.Y, -(e.y / 2), std::max(-(e.y / 2), b.Y - e.y / 2));
    p->X = x;
    p->Y = y;
    // Taken now because PlacePiece may delete p. Growing it by SnapDistance makes it cover the
    // home box as well, since a piece snaps from no further away than that.
    const TRect16 area = Grown(p->BoundsOf(), SnapDistance);
    const TPoint16 home = pz->HomeOf(p->Col, p->Row);
    if (p->Rotation == 1 && std::abs(p->X - home.x) <= SnapDistance && std::abs(p->Y - home.y) <= SnapDistance) {
        PlacePiece(p);
        InvalidateBoard(area);
        GArrObj& list = pz->Pieces.List;
        // Placed pieces are inserted at the bottom, so one in last place means that nothing is
        // left in the tray or loose, and the puzzle is solved.
        if (pz->Pieces.At(list.LastIndex())->Status == psPlaced) GiveUpBtnClick();
        return;
    }
    p->Status = psLoose;
    // The end of the list is the top of the stack, so the piece just dropped lies over the other
    // loose ones.
    pz->Pieces.List.Add(p);
    InvalidateBoard(area);
}

void TPuzzleWin::PlacePiece(GPiece* p) {
    GPuzzle* pz = Puzzle();
    p->Status = psPlaced;
    struct TNeighbour {
        int DC, DR;
        bool Exists;
    };
    // Order left, top, right, bottom, the same as the line flags, so that (s + 2) % 4 is the
    // opposite side: the neighbour on the left, 0, meets p with its right side, 2.
    const TNeighbour sides[4] = {{-1, 0, p->Col > 0},
                                 {0, -1, p->Row > 0},
                                 {1, 0, p->Col < pz->Cols - 1},
                                 {0, 1, p->Row < pz->Rows - 1}};
    bool lines[4];
    for (int s = 0; s < 4; ++s) {
        lines[s] = false;
        if (!sides[s].Exists) continue;
        const int nc = p->Col + sides[s].DC, nr = p->Row + sides[s].DR;
        const int at = pz->FindPlacedAt(nc, nr);
        if (at < 0) {
            // A line is kept only towards a neighbour that exists and is not placed yet. Outer
            // edges get none: the corner piece (0, 0) of a 3 x 3 grid with nothing around it has
            // lines at the right and bottom only.
            lines[s] = true;
            continue;
        }
        GPiece* old = pz->Pieces.At(at);
        bool flags[4] = {old->LeftLine, old->TopLine, old->RightLine, old->BottomLine};
        flags[(s + 2) % 4] = false; // the side it shares with p
        // The lines are part of the built bitmap, so the neighbour is built again without the
        // shared one. The new piece takes over the old one's index, leaving the stacking order as
        // it was.
        auto* fresh = new GPiece(*pz, nc, nr, psPlaced, flags[0], flags[1], flags[2], flags[3]);
        pz->Pieces.List.PutAt(at, fresh);
        delete old;
    }
    GPiece* placed = p;
    // With all four lines wanted p is kept and merely moved home; otherwise a new piece replaces
    // it and p is deleted. Callers must therefore not touch p afterwards.
    if (lines[0] && lines[1] && lines[2] && lines[3]) {
        TPoint16 home = pz->HomeOf(p->Col, p->Row);
        p->X = home.x;
        p->Y = home.y;
    } else {
        placed = new GPiece(*pz, p->Col, p->Row, psPlaced, lines[0], lines[1], lines[2], lines[3]);
        delete p;
    }
    // Index 0 is the bottom of the stack, so loose pieces are drawn over the picture already put
    // together; the solved test in DropOnBoard and Hint1BtnClick rely on this place too.
    pz->Pieces.List.Insert(0, placed);
}

// ---- Rescaling ----

void TPuzzleWin::RescalePuzzle() {
    GPuzzle* pz = Puzzle();
    if (!pz) return;
    if (!pz->RescalePieces()) UpdateButtons();
    // Piece sizes follow the board's cells, so a new board size changes the tray's scroll range
    // and the window height as well.
    UpdateTrayRange();
    UpdateButtons();
}

// ---- Installing ----

namespace {

// The main window's photograph is the board.
class TMainBoardHost : public IPuzzleHost {
public:
    explicit TMainBoardHost(TMainWin& main) : Main(main) {}
    const tk::Bitmap* BoardPicture() override { return Main.BoardPicture(); }
    void RepaintBoardNow() override { Main.repaint(); }
    bool Of(const TMainWin& main) const { return &Main == &main; }

private:
    // Held by reference, so the host must not outlive the window; the Destroying hook sees to
    // that.
    TMainWin& Main;
};

std::unique_ptr<TMainBoardHost>& MainBoardHost() {
    static std::unique_ptr<TMainBoardHost> host;
    return host;
}

// Gives pzNone without valid user data or a puzzle, so the hooks can ask at any time.
uint8_t PlayState() {
    return (UserData.DataValid && UserData.UserPuzzle) ? UserData.UserPuzzle->StateOf() : uint8_t(pzNone);
}

// The puzzle spot: the puzzle window alone, the toolbar hidden.
void OpenPuzzleAlone() {
    // Reached from the Image menu while playing: starting over would replace the
    // remembered windows by the puzzle alone and close the game's own window.
    if (ToolWinExists(twPuzzle)) {
        BringToolWinToFront(twPuzzle);
        return;
    }
    tk::SetScreenCursor(tk::crHourGlass);
    if (GPuzzle* pz = PuzzleOf(UserData)) {
        pz->PuzzleOpen = 1;
        // The windows come back when the puzzle window closes.
        std::copy(std::begin(UserData.Prefs.WinOpen), std::end(UserData.Prefs.WinOpen), pz->SavedWinOpen);
    }
    // Comes after the open flags were copied, so the set kept for the TPuzzleWin destructor is the
    // one from before the puzzle began.
    CloseAllToolWins();
    if (TMainWin* m = MainWin()) m->MainToolbar->Hide();
    ShowToolWin(twPuzzle, true, true);
    tk::SetScreenCursor(tk::crDefault);
}

} // namespace

void InstallPuzzleCommands() {
    SetOpenCommand(twPuzzle, OpenPuzzleAlone);
    TMainWinHooks& h = MainWinHooks();
    h.Created = [](TMainWin& main) {
        MainBoardHost() = std::make_unique<TMainBoardHost>(main);
        SetPuzzleHost(MainBoardHost().get());
    };
    h.Destroying = [](TMainWin& main) {
        // A main window the host does not belong to leaves it alone. For its own window the
        // engine's pointer is cleared before the host is freed, and only if it still points to
        // this host.
        if (!MainBoardHost() || !MainBoardHost()->Of(main)) return;
        if (PuzzleHost() == MainBoardHost().get()) SetPuzzleHost(nullptr);
        MainBoardHost().reset();
    };
    h.CoversPhotograph = [] { return PlayState() == pzPlaying; };
    h.PaintOver = [](tk::Canvas& c, const tk::Rect& clip) {
        uint8_t state = PlayState();
        GPuzzle* pz = PuzzleOf(UserData);
        if (!pz) return;
        // The state picks the layer: cut lines over the photograph, or the pieces within the clip.
        // With pzNone nothing is added.
        if (state == pzCut) pz->PaintCutLines(c);
        if (state == pzPlaying) pz->PaintBoard(c, BoundsRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
    };
    h.BeforeViewImage = [] {
        // The puzzle window goes as its exit would take it: not to come back alone at the next start.
        if (ToolWinExists(twPuzzle))
            if (GPuzzle* pz = PuzzleOf(UserData)) pz->PuzzleOpen = 0;
    };
    h.BoardMouseDown = [](tk::TMouseButton b, int x, int y) {
        if (TPuzzleWin* w = PuzzleWin()) w->BoardMouseDown(b, x, y);
    };
    h.BoardMouseMove = [](int x, int y) {
        if (TPuzzleWin* w = PuzzleWin()) w->BoardMouseMove(x, y);
    };
    h.BoardMouseUp = [](tk::TMouseButton b, int, int) {
        if (TPuzzleWin* w = PuzzleWin()) w->BoardMouseUp(b);
    };
    // A cut or started puzzle can exist without its window, and its cells must still follow the
    // board, so the puzzle is then rescaled directly.
    h.Resized = [] {
        if (!UserData.DataValid) return;
        GPuzzle* pz = PuzzleOf(UserData);
        if (!pz || pz->State == pzNone) return;
        if (TPuzzleWin* w = PuzzleWin()) w->RescalePuzzle();
        else pz->RescalePieces();
    };
}

void InstallPuzzleWindow() {
    // The window is made on the global UserData, which its destructor checks for before it
    // restores the other tool windows.
    RegisterToolWinClass(twPuzzle, [] { return new TPuzzleWin(UserData); });
    InstallPuzzleCommands();
}
