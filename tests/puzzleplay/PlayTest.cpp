// Playing on the board and in the tray: snapping, placing, seams, the tray's
// order, clamping, turning, the hints, giving up and rescaling.
#include <cstring>
#include <filesystem>

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "PlayFixture.h"
#include "main/MainWindow.h"
#include "puzzle/Video.h"
#include "toolkit/ui/Sound.h"

namespace {

// One flag for each button whose state changes with the game. Exit is left out because
// ExpectEnabled wants it enabled at every step.
struct TEnabled {
    bool Cut, Easy, Hard, Hint1, Hint2, GiveUp;
};

TEnabled EnabledOf(const TPuzzleWin& w) {
    return {w.CutBtn->Enabled(), w.EasyMessBtn->Enabled(), w.HardMessBtn->Enabled(),
            w.Hint1Btn->Enabled(), w.Hint2Btn->Enabled(), w.GiveUpBtn->Enabled()};
}

void ExpectEnabled(const TPuzzleWin& w, TEnabled e, const char* where) {
    TEnabled got = EnabledOf(w);
    EXPECT_EQ(got.Cut, e.Cut) << where;
    EXPECT_EQ(got.Easy, e.Easy) << where;
    EXPECT_EQ(got.Hard, e.Hard) << where;
    EXPECT_EQ(got.Hint1, e.Hint1) << where;
    EXPECT_EQ(got.Hint2, e.Hint2) << where;
    EXPECT_EQ(got.GiveUp, e.GiveUp) << where;
    EXPECT_TRUE(w.ExitBtn->Enabled()) << where;
}

} // namespace

// Takes one game from no puzzle through cut and playing and back by giving up. After each step the
// enabled buttons must match the state, and the window must shrink to its 40 pixel button row
// again once the tray has gone.
TEST_F(PlayFixture, ButtonsAndSizeFollowTheState) {
    TPuzzleWin* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "Puzzle");
    ExpectEnabled(*w, {true, false, false, false, false, false}, "no puzzle");
    EXPECT_EQ(w->ClientWidth(), 278);
    EXPECT_EQ(w->ClientHeight(), 40);
    EXPECT_EQ(w->HardMessBtn->Hint(), "Expert (with Rotation)\rTip: To rotate - click\rthe right mouse button");

    Pz().CutGrid(3, 3);
    Pz().State = pzCut;
    w->UpdateButtons();
    ExpectEnabled(*w, {true, true, true, false, false, true}, "cut");

    w->EasyMessBtnClick();
    ASSERT_EQ(Pz().State, pzPlaying);
    ExpectEnabled(*w, {false, false, false, true, true, true}, "playing");
    EXPECT_EQ(w->ClientWidth(), 400);
    EXPECT_GE(w->Band->ClientHeight(), Pz().TrayExtent().y) << "the tallest piece fits after a quarter turn";
    // The scroll range equals the width of the laid out tray, so scrolling to the end reaches the
    // last piece.
    EXPECT_EQ(w->Band->HorzRange(), Pz().TrayExtent().x);
    EXPECT_EQ(w->Band->horizontalScrollBar()->singleStep(), 20);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Pz().Pieces.At(i)->Status, psTray);

    w->GiveUpBtnClick();
    EXPECT_EQ(Pz().State, pzNone);
    EXPECT_EQ(Pz().Pieces.List.Count, 0);
    ExpectEnabled(*w, {true, false, false, false, false, false}, "given up");
    EXPECT_EQ(w->ClientHeight(), 40);
}

// Within 16 pixels of home in both directions the piece snaps; 17 in either
// direction leaves it loose.
TEST_F(PlayFixture, SnapsWithinSixteenPixels) {
    // The last case is near enough in x and one pixel too far in y, so a snap that accepted either
    // direction alone would fail here.
    struct Case {
        int dx, dy;
        bool snaps;
    } cases[] = {{16, -16, true}, {-16, 16, true}, {0, 0, true},     {17, 0, false},
                 {-17, 0, false}, {0, 17, false},  {0, -17, false}, {16, 17, false}};
    for (const Case& c : cases) {
        TPuzzleWin* w = Playing();
        GPiece* p = DropHome(w, 1, 1, c.dx, c.dy);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Status, c.snaps ? psPlaced : psLoose) << c.dx << "," << c.dy;
        TPoint16 home = Pz().HomeOf(1, 1);
        // The comparison is exact: a piece dropped 16 pixels off must be moved the rest of the
        // way, not just marked as placed.
        if (c.snaps) EXPECT_TRUE(p->X == home.x && p->Y == home.y) << "a placed piece lies at its home";
        else EXPECT_EQ(IndexOf(1, 1), Pz().Pieces.List.LastIndex()) << "a loose piece lies on top";
        // Giving up empties the list and returns to pzNone, so the next case starts from a newly
        // cut grid.
        w->GiveUpBtnClick();
    }
}

// Rotation is 1 for an upright piece and goes up by one with each quarter turn, so one turn gives
// 2 and three more pass 3 and 4 before coming back to 1.
TEST_F(PlayFixture, TurnedPieceNeverSnaps) {
    TPuzzleWin* w = Playing();
    int i = IndexOf(0, 0);
    w->StartDrag(i);
    w->TurnDragged();
    TPoint16 home = Pz().HomeOf(0, 0);
    // The corner is put exactly on home, so nothing but the turn can keep the piece loose.
    w->DragMove({home.x, home.y});
    w->Drop(false);
    GPiece* p = Pz().Pieces.At(IndexOf(0, 0));
    EXPECT_EQ(p->Status, psLoose);
    EXPECT_EQ(p->Rotation, 2);
    // Three more quarter turns bring it upright; then it snaps.
    for (int k = 0; k < 3; ++k) {
        // Each pass looks the piece up again because a drop can change its place in the list. The
        // first two passes also drop it at home, still turned; the third has it upright.
        w->StartDrag(IndexOf(0, 0));
        w->TurnDragged();
        w->DragMove({home.x, home.y});
        w->Drop(false);
    }
    EXPECT_EQ(Pz().Pieces.At(IndexOf(0, 0))->Status, psPlaced);
}

TEST_F(PlayFixture, LastPieceEndsTheGameWithoutAMessage) {
    TPuzzleWin* w = Playing();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Eight of the nine pieces go home here. The state checked after the loop must still
            // be pzPlaying, which ties the end of the game to the ninth.
            if (row == 2 && col == 2) continue;
            ASSERT_EQ(DropHome(w, col, row)->Status, psPlaced);
        }
    EXPECT_EQ(Pz().State, pzPlaying);
    // The result is not used: the game ends inside this drop and the list is emptied, so DropHome
    // finds no piece and returns null.
    DropHome(w, 2, 2);
    EXPECT_EQ(Pz().State, pzNone);
    EXPECT_EQ(Pz().Pieces.List.Count, 0);
    EXPECT_EQ(Pz().Cols, 0);
    ExpectEnabled(*w, {true, false, false, false, false, false}, "after the last piece");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The four line flags of a placed piece tell on which sides a black line is drawn: towards an open
// cell yes, towards the board edge or a placed neighbour no. Placing a piece therefore also
// changes the flags of the neighbours already there.
TEST_F(PlayFixture, SeamsGoBetweenPlacedNeighbours) {
    TPuzzleWin* w = Playing();
    GPiece* corner = DropHome(w, 0, 0);
    ASSERT_EQ(corner->Status, psPlaced);
    EXPECT_FALSE(corner->LeftLine) << "board edge";
    EXPECT_FALSE(corner->TopLine) << "board edge";
    EXPECT_TRUE(corner->RightLine) << "open neighbour";
    EXPECT_TRUE(corner->BottomLine) << "open neighbour";

    GPiece* next = DropHome(w, 1, 0);
    ASSERT_EQ(next->Status, psPlaced);
    corner = Pz().Pieces.At(IndexOf(0, 0));
    EXPECT_FALSE(corner->RightLine) << "no line towards a placed neighbour";
    EXPECT_TRUE(corner->BottomLine);
    EXPECT_FALSE(next->LeftLine);
    EXPECT_TRUE(next->RightLine);
    EXPECT_TRUE(next->BottomLine);
    EXPECT_FALSE(next->TopLine);

    // A loose piece beside a placed one: the placed one keeps its line.
    GPiece* loose = DropHome(w, 0, 1, 60, 60);
    // 60 pixels off is well outside the 16 pixel snap range. The piece belongs to the cell below
    // the corner, but being loose it does not count as a neighbour that closes the seam.
    ASSERT_EQ(loose->Status, psLoose);
    EXPECT_TRUE(Pz().Pieces.At(IndexOf(0, 0))->BottomLine);
    // Placed pieces form the front of the list, the loose one is last.
    EXPECT_EQ(Pz().Pieces.At(0)->Status, psPlaced);
    EXPECT_EQ(Pz().Pieces.At(1)->Status, psPlaced);
    EXPECT_EQ(Pz().Pieces.At(Pz().Pieces.List.LastIndex())->Status, psLoose);

    // The seam on the board: the shared cut has no black line on the painted board.
    tk::Bitmap board(640, 480);
    // On a white ground, and with a photograph that has no black pixel, black found below must
    // come from a drawn line.
    board.Canvas().Brush = {tk::clWhite, tk::bsSolid};
    board.Canvas().FillRect({0, 0, 640, 480});
    Pz().PaintBoard(board.Canvas(), BoundsRect(0, 0, 640, 480));
    int blackOnSeam = 0;
    // 640 pixels in 3 columns make cells 213 wide, so columns 212 and 213 are read, one on each
    // side of the cut. Rows 2 to 9 stay near the top, where the cut is still at this x.
    const int x = Pz().CellW; // the cut between column 0 and 1 starts here at the top
    for (int y = 2; y < 10; ++y)
        if (board.Pixel(x, y) == tk::clBlack || board.Pixel(x - 1, y) == tk::clBlack) ++blackOnSeam;
    EXPECT_EQ(blackOnSeam, 0);
}

TEST_F(PlayFixture, DropIntoTrayBetweenNeighbours) {
    TPuzzleWin* w = Playing();
    // Take a tray piece to the board first.
    GPiece* moved = DropAt(w, 1, 1, 50, 50);
    ASSERT_EQ(moved->Status, psLoose);
    // Collects the tray pieces in list order, which is also their order from left to right. The
    // test compares pointers, since indices shift when a piece is taken out or put in while the
    // pieces stay the same objects.
    auto trayOrder = [&] {
        std::vector<GPiece*> t;
        for (int i = 0; i <= Pz().Pieces.List.LastIndex(); ++i)
            if (Pz().Pieces.At(i)->Status == psTray) t.push_back(Pz().Pieces.At(i));
        return t;
    };
    std::vector<GPiece*> before = trayOrder();
    ASSERT_EQ(before.size(), 8u);
    // Between the first and the second tray piece.
    w->Band->SetHorzPosition(0);
    // Tray pieces lie 4 pixels apart, as the check on X further down shows, so 2 pixels past the
    // first piece is the middle of the space before the second.
    const int gap = before[0]->X + before[0]->Extent().x + 2;
    tk::Point o = w->TrayOrigin();
    int i = IndexOf(1, 1);
    w->StartDrag(i);
    TPoint16 e = Pz().Pieces.Dragged->Extent();
    // DragMove takes the corner in board coordinates. Adding the tray's origin and taking off half
    // the extent puts the centre of the piece over the gap.
    w->DragMove({o.X + gap - e.x / 2, o.Y + 10 - e.y / 2});
    w->Drop(false);
    std::vector<GPiece*> after = trayOrder();
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(after[0], before[0]);
    // Column and row are at most 2 here, so 11 can only mean the piece of column 1, row 1.
    EXPECT_EQ(after[1]->Col * 10 + after[1]->Row, 11);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(after[1]->X, before[0]->X + before[0]->Extent().x + 4) << "laid out again";

    // Right of every tray piece: the last one.
    GPiece* first = after[0];
    // The search needs no upper limit because the piece was just read from this same list.
    int idx = 0;
    while (Pz().Pieces.At(idx) != first) ++idx;
    // Scrolled to the end, the window's right edge is right of every tray piece.
    w->Band->SetHorzPosition(w->Band->horizontalScrollBar()->maximum());
    w->StartDrag(idx);
    e = Pz().Pieces.Dragged->Extent();
    // Three pixels inside the right edge is still over the tray, so the piece goes into the tray's
    // order and is not dropped on the board.
    tk::Point c{o.X + w->Band->ClientWidth() - 3, o.Y + w->Band->ClientHeight() / 2};
    w->DragMove({c.X - e.x / 2, c.Y - e.y / 2});
    w->Drop(false);
    after = trayOrder();
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(after.back(), first);
}

TEST_F(PlayFixture, DropFarOutsideIsClampedOntoTheBoard) {
    TPuzzleWin* w = Playing();
    struct Case {
        int x, y;
    } cases[] = {{-5000, -5000}, {5000, -3000}, {-3000, 2000}};
    for (const Case& c : cases) {
        int i = IndexOf(2, 1);
        w->StartDrag(i);
        w->DragMove({c.x, c.y});
        w->Drop(true);
        GPiece* p = Pz().Pieces.At(IndexOf(2, 1));
        TPoint16 e = p->Extent();
        EXPECT_EQ(p->Status, psLoose);
        const TPoint32 ctr = p->Centre();
        EXPECT_GE(ctr.x, 0);
        EXPECT_LE(ctr.x, 640);
        EXPECT_GE(ctr.y, 0);
        EXPECT_LE(ctr.y, 480);
        EXPECT_EQ(p->X, c.x < 0 ? -(e.x / 2) : 640 - e.x / 2);
        EXPECT_EQ(p->Y, c.y < 0 ? -(e.y / 2) : 480 - e.y / 2);
    }
}

TEST_F(PlayFixture, HintOneGlidesALoosePieceHomeFromStraightAbove) {
    TPuzzleWin* w = Playing(3, 3, true);
    // Make one piece upright and loose, 100 pixels above home, the last in the list.
    int i = IndexOf(1, 2);
    // The expert mix can turn pieces, and a turned one would not do for this part, so it is turned
    // in the hand until Rotation is 1.
    w->StartDrag(i);
    while (Pz().Pieces.Dragged->Rotation != 1) w->TurnDragged();
    TPoint16 home = Pz().HomeOf(1, 2);
    // 100 pixels is too far to snap, so the piece stays loose and goes to the end of the list,
    // where the hint looks first.
    w->DragMove({home.x, home.y - 100});
    w->Drop(false);
    ASSERT_EQ(Pz().Pieces.At(Pz().Pieces.List.LastIndex())->Status, psLoose);
    w->Hint1BtnClick();
    GPiece* p = Pz().Pieces.At(IndexOf(1, 2));
    // The glide is finished when the click handler returns: the piece is placed, nothing is held
    // and the overlay picture is gone, with no events to wait for.
    EXPECT_EQ(p->Status, psPlaced);
    EXPECT_EQ(p->X, home.x);
    EXPECT_EQ(p->Y, home.y);
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);
    EXPECT_FALSE(tk::Overlay::Instance().PictureVisible());

    // From the tray, a turned piece comes home upright too.
    int before = 0;
    // Adds up comparisons as 0 or 1. The pieces are counted because the test does not fix which
    // tray piece the hint will take; the count must rise by exactly one.
    for (int k = 0; k <= Pz().Pieces.List.LastIndex(); ++k) before += Pz().Pieces.At(k)->Status == psPlaced;
    // The last entry must be a tray piece for the tray rule: all loose pieces are gone.
    ASSERT_EQ(Pz().Pieces.At(Pz().Pieces.List.LastIndex())->Status, psTray);
    w->Hint1BtnClick();
    int placed = 0;
    for (int k = 0; k <= Pz().Pieces.List.LastIndex(); ++k) placed += Pz().Pieces.At(k)->Status == psPlaced;
    EXPECT_EQ(placed, before + 1);
}

// No piece is loose, so each hint has to fetch one from the tray, turned or not. Eight leave the
// game running and the ninth ends it.
TEST_F(PlayFixture, HintOnePlacesEveryPieceAndEndsTheGame) {
    TPuzzleWin* w = Playing(3, 3, true);
    for (int k = 0; k < 8; ++k) w->Hint1BtnClick();
    EXPECT_EQ(Pz().State, pzPlaying);
    w->Hint1BtnClick();
    EXPECT_EQ(Pz().State, pzNone);
}

TEST_F(PlayFixture, RightClickInTheTrayTurnsInPlace) {
    TPuzzleWin* w = Playing();
    const int heightBefore = w->Band->ClientHeight();
    GPiece* p = nullptr;
    int idx = Pz().FirstWithStatus(psTray);
    p = Pz().Pieces.At(idx);
    // A point inside the piece's shape: its centre region.
    const TPoint32 c = p->Centre();
    ASSERT_TRUE(p->HitTest(c.x, c.y));
    const int scroll = w->Band->HorzPosition();
    w->BandMouseDown(tk::mbRight, c.x - scroll, c.y);
    EXPECT_EQ(Pz().Pieces.At(idx), p) << "same place in the tray";
    EXPECT_EQ(p->Status, psTray);
    EXPECT_EQ(p->Rotation, 2);
    EXPECT_EQ(w->Band->ClientHeight(), heightBefore) << "the tray already allows for a turn";
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);

    // Nothing there: a beep and nothing else.
    int beeps = tk::BeepCount();
    w->BandMouseDown(tk::mbLeft, w->Band->ClientWidth() + 5000, 0);
    EXPECT_EQ(tk::BeepCount(), beeps + 1);
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);
    // The middle button is ignored.
    w->BandMouseDown(tk::mbMiddle, c.x - scroll, c.y);
    EXPECT_EQ(tk::BeepCount(), beeps + 1);
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);
}

TEST_F(PlayFixture, RightClickOnTheBoardTurnsALoosePiece) {
    TPuzzleWin* w = Playing();
    GPiece* p = DropAt(w, 0, 2, 100, 100);
    ASSERT_EQ(p->Status, psLoose);
    const TPoint32 c = p->Centre();
    w->BoardMouseDown(tk::mbRight, c.x, c.y);
    p = Pz().Pieces.At(IndexOf(0, 2));
    EXPECT_EQ(p->Rotation, 2);
    EXPECT_EQ(p->X, 100) << "the corner stays put";
    EXPECT_EQ(p->Y, 100);
    // The board's mouse does nothing while the puzzle window is closed.
    Pz().PuzzleOpen = 0;
    w->BoardMouseDown(tk::mbLeft, c.x, c.y);
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);
}

TEST_F(PlayFixture, RescaleMovesPlacedHomeAndKeepsLoose) {
    TPuzzleWin* w = Playing();
    DropHome(w, 0, 0);
    GPiece* loose = DropAt(w, 2, 2, 123, 77);
    ASSERT_EQ(loose->Status, psLoose);
    PaintTestBoard(Host.Board, 800, 600);
    MainWinHooks().Resized();
    EXPECT_EQ(Pz().CellW, 800 / 3);
    EXPECT_EQ(Pz().CellH, 600 / 3);
    GPiece* placed = Pz().Pieces.At(IndexOf(0, 0));
    TPoint16 home = Pz().HomeOf(0, 0);
    EXPECT_EQ(placed->Status, psPlaced);
    EXPECT_EQ(placed->X, home.x);
    EXPECT_EQ(placed->Y, home.y);
    loose = Pz().Pieces.At(IndexOf(2, 2));
    EXPECT_EQ(loose->X, 123);
    EXPECT_EQ(loose->Y, 77);
    EXPECT_GE(w->Band->ClientHeight(), Pz().TrayExtent().y);
}

TEST_F(PlayFixture, HintTwoShowsThePhotographWithTwoBeeps) {
    TPuzzleWin* w = Playing();
    // Replaces the three second wait, which keeps the test fast and gives it a look at the moment
    // in between: the state is pzNone and the window hidden until the wait is over.
    TPuzzleWin::SetHintWait([](uint32_t ms) {
        EXPECT_EQ(ms, 3000u);
        EXPECT_EQ(PuzzleOf(UserData)->State, pzNone) << "the photograph shows while waiting";
        EXPECT_FALSE(PuzzleWin()->isVisible());
    });
    int beeps = tk::BeepCount();
    w->Hint2BtnClick();
    // The hook is static and would stay in force for later tests.
    TPuzzleWin::SetHintWait(nullptr);
    EXPECT_EQ(tk::BeepCount(), beeps + 2);
    EXPECT_EQ(Pz().State, pzPlaying);
    EXPECT_TRUE(w->isVisible());
}

// Closing the puzzle window brings back the windows it replaced.
TEST_F(PlayFixture, ClosingRestoresTheOtherWindows) {
    std::vector<TToolWinKind> opened;
    for (TToolWinKind k : {twToDo, twDaily})
        RegisterToolWinClass(k, [k, &opened] {
            opened.push_back(k);
            auto* f = new tk::Form;
            f->SetClientSize(100, 100);
            return f;
        });
    // Rank 0 is the front-most window. Windows are opened from back to front, so rank 3 comes
    // first and rank 0 ends up on top.
    UserData.Prefs.WinRank[twToDo] = 0;
    UserData.Prefs.WinRank[twDaily] = 3;
    TPuzzleWin* w = Open();
    Pz().SavedWinOpen[twToDo] = 1;
    Pz().SavedWinOpen[twDaily] = 1;
    w->ExitBtnClick();
    EXPECT_EQ(Pz().PuzzleOpen, 0);
    EXPECT_FALSE(ToolWinExists(twPuzzle));
    QApplication::processEvents(); // the window goes
    // Qt does not carry out deleteLater from a plain processEvents call made outside an event
    // loop, so the deferred deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], twDaily) << "the front-most comes last";
    EXPECT_EQ(opened[1], twToDo);
    EXPECT_TRUE(RestoringWins) << "ranks held while the windows settle";
    EXPECT_EQ(UserData.Prefs.WinOpen[twToDo], 1);
    EXPECT_EQ(UserData.Prefs.WinOpen[twPuzzle], 0);
    // The flag is cleared by a timer; the extra 100 ms gives it room to fire.
    QTest::qWait(RestoreSettleMs + 100);
    EXPECT_FALSE(RestoringWins);
    // The makers hold a reference to the local vector opened, so they must be taken out of the
    // registry before this test returns.
    for (TToolWinKind k : {twToDo, twDaily}) {
        ShowToolWin(k, false, false);
        RegisterToolWinClass(k, {});
    }
}

// A game survives a save and a load; the board mid-game is grabbed to a picture.
TEST_F(PlayFixture, SavedGameComesBackAndLooksRight) {
    TPuzzleWin* w = Playing(4, 3);
    ASSERT_EQ(DropHome(w, 0, 0)->Status, psPlaced);
    ASSERT_EQ(DropHome(w, 1, 0)->Status, psPlaced);
    ASSERT_EQ(DropHome(w, 0, 1)->Status, psPlaced);
    GPiece* loose = DropAt(w, 3, 2, 300, 200);
    const TPoint32 c = loose->Centre();
    w->BoardMouseDown(tk::mbRight, c.x, c.y); // turned where it lies
    std::vector<TPieceRec> recs;
    for (int i = 0; i <= Pz().Pieces.List.LastIndex(); ++i) recs.push_back(Pz().Pieces.At(i)->Record());
    tk::ByteWriter out;
    Pz().Save(out);
    GPuzzle copy;
    tk::ByteReader in(out.Bytes().data(), out.Bytes().size(), "game");
    copy.Load(in);
    ASSERT_EQ(copy.State, pzPlaying);
    ASSERT_EQ(copy.Pieces.List.Count, 12);
    for (int i = 0; i < 12; ++i) {
        TPieceRec a = recs[i], b = copy.Pieces.At(i)->Record();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }

    // Board and window side by side.
    QImage win = w->grab().toImage();
    tk::Bitmap board(640, 480);
    board.Canvas().Brush = {tk::clBtnFace, tk::bsSolid};
    board.Canvas().FillRect({0, 0, 640, 480});
    Pz().PaintBoard(board.Canvas(), BoundsRect(0, 0, 640, 480));
    QImage all(640 + 20 + win.width(), std::max(480, win.height()), QImage::Format_RGB32);
    all.fill(Qt::darkGray);
    {
        QPainter p(&all);
        p.drawImage(0, 0, board.Image());
        p.drawImage(660, 0, win);
    }
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    ASSERT_TRUE(dir);
    std::filesystem::create_directories(std::string(dir) + "/puzzleplay");
    EXPECT_TRUE(all.save(QString::fromStdString(std::string(dir) + "/puzzleplay/midgame.png")));
}

// The program's quit closes every window: the puzzle then stays marked open for
// the next start, while the user's own close ends it.
TEST_F(PlayFixture, QuitKeepsThePuzzleMarkedOpen) {
    TPuzzleWin* w = Open();
    ASSERT_EQ(Pz().PuzzleOpen, 1);
    QEvent quit(QEvent::Quit);
    // Hands the window the quit event directly, so it learns of a quit while the test program
    // keeps running. The call goes through QObject, where eventFilter is public.
    static_cast<QObject*>(w)->eventFilter(QCoreApplication::instance(), &quit);
    w->Close();
    EXPECT_EQ(Pz().PuzzleOpen, 1);
    ShowToolWin(twPuzzle, false, false);
    QApplication::processEvents();

    // Opened again after the quit, the window must treat Close as the user's own and clear the
    // mark.
    w = Open();
    w->Close();
    EXPECT_EQ(Pz().PuzzleOpen, 0);
    EXPECT_FALSE(ToolWinExists(twPuzzle));
}

// A 30-piece game on a 3840 x 2160 board: the tray of its large pieces is wider
// than 16 bits hold. Its places stay right, the scroll range reaches the end,
// the last piece is taken with the mouse there, and a saved game with it comes
// back laid out the same.
TEST_F(PlayFixture, TrayOfALargeBoardReachesItsLastPiece) {
    tk::SetScreenSizeForTests(3840, 2160);
    PaintTestBoard(Host.Board, 3840, 2160);
    UserData.Prefs.WinPos[twPuzzle] = {100, 1200};
    TPuzzleWin* w = Playing(2, 15);
    ASSERT_NE(w, nullptr);
    const int trayWidth = Pz().TrayExtent().x;
    EXPECT_GT(trayWidth, 32767) << "the case this test is about";
    EXPECT_EQ(w->Band->horizontalScrollBar()->maximum() + w->Band->ClientWidth(), trayWidth);
    GPiece* last = nullptr;
    int previousRight = 0;
    for (int i = 0; i <= Pz().Pieces.List.LastIndex(); ++i) {
        GPiece* p = Pz().Pieces.At(i);
        EXPECT_EQ(p->X, previousRight + 4) << "piece " << i << " follows the one before";
        previousRight = p->X + p->Extent().x;
        last = p;
    }
    EXPECT_EQ(previousRight + 4, trayWidth);
    // Scrolled to the end, a press on the last piece takes it.
    w->Band->SetHorzPosition(w->Band->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // A point of the last piece inside the band (the piece is wider than it).
    QWidget* port = w->Band->viewport();
    int x = -1, y = -1;
    for (int px = port->width() - 2; px >= 0 && x < 0; px -= 3)
        for (int py = 0; py < port->height() && x < 0; py += 3)
            if (last->HitTest(px + w->Band->HorzPosition(), py)) x = px, y = py;
    ASSERT_GE(x, 0) << "the last piece shows in the band";
    QTest::mousePress(port->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, port->mapTo(port->window(), QPoint(x, y)));
    EXPECT_EQ(Pz().Pieces.Dragged, last);
    QTest::mouseRelease(port->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, port->mapTo(port->window(), QPoint(x, y)));
    EXPECT_EQ(Pz().Pieces.Dragged, nullptr);

    // The saved record keeps 16 bits; the tray comes back laid out as it was.
    std::vector<int> places;
    for (int i = 0; i <= Pz().Pieces.List.LastIndex(); ++i) places.push_back(Pz().Pieces.At(i)->X);
    tk::ByteWriter out;
    Pz().Save(out);
    GPuzzle copy;
    tk::ByteReader in(out.Bytes().data(), out.Bytes().size(), "game");
    copy.Load(in);
    ASSERT_EQ(copy.Pieces.List.Count, 30);
    std::vector<int> back;
    for (int i = 0; i <= copy.Pieces.List.LastIndex(); ++i) back.push_back(copy.Pieces.At(i)->X);
    EXPECT_EQ(back, places);
}
