// The puzzle in the whole program, started in-process on a fresh installation:
// the toolbar's Puzzle spot, Cut Image, OK in the Difficulty Level dialog,
// Beginner, one piece dragged home from the tray with the real mouse, exit; the
// user file then holds the game, and after a restart the puzzle window comes back
// alone with the game as it was left. And a second start of the program while
// the puzzle is open brings the puzzle window to the front with the main window.
// The identification dialog at start is answered by the scripted user; from the
// main loop on every window runs in the real modal loops with real input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "data/PuzzleStore.h"
#include "main/MainWindow.h"
#include "puzzle/CutNumDialog.h"
#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleWindow.h"
#include "storage/UserFile.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/ToolWindows.h"

namespace {

// One piece as the test sees it, from the engine or from the saved file.
struct TPieceSeen {
    int Col, Row, X, Y, Rotation, Status;
    bool operator==(const TPieceSeen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TPieceSeen& p) {
    return os << "(" << p.Col << "," << p.Row << " at " << p.X << "," << p.Y << " turn " << p.Rotation << " status "
              << p.Status << ")";
}

struct TGameSeen {
    int Open = -1, State = -1, Cols = 0, Rows = 0;
    std::vector<TPieceSeen> Pieces; // in stacking order
};

TGameSeen SeenFromEngine(const GPuzzle& pz) {
    TGameSeen g{pz.PuzzleOpen, pz.State, pz.Cols, pz.Rows, {}};
    for (int i = 0; i <= pz.Pieces.List.LastIndex(); ++i) {
        const GPiece* p = pz.Pieces.At(i);
        g.Pieces.push_back({p->Col, p->Row, p->X, p->Y, p->Rotation, p->Status});
    }
    return g;
}

// The puzzle block of a saved user file, read without the engine (and so without
// a board to build pieces on): the header, the grid, and the piece records at
// the end of the block, which ends the file.
TGameSeen SeenInFile(const std::string& path) {
    TGameSeen g;
    TUserData data;
    SetPuzzleFactory({});
    const bool read = LoadUserData(data, path);
    InstallPuzzleEngine();
    EXPECT_TRUE(read) << path;
    auto* block = dynamic_cast<TPlainPuzzleBlock*>(data.UserPuzzle.get());
    if (!read || !block) return g;
    g.Open = block->PuzzleOpen;
    g.State = block->State;
    if (block->Rest.size() < 4) return g;
    tk::ByteReader r(block->Rest.data(), block->Rest.size(), path);
    g.Cols = r.Get<int16_t>();
    g.Rows = r.Get<int16_t>();
    const size_t n = size_t(std::max(0, g.Cols * g.Rows));
    if (block->Rest.size() < n * sizeof(TPieceRec)) return g;
    const uint8_t* at = block->Rest.data() + block->Rest.size() - n * sizeof(TPieceRec);
    for (size_t i = 0; i < n; ++i) {
        TPieceRec rec;
        std::memcpy(&rec, at + i * sizeof rec, sizeof rec);
        g.Pieces.push_back({rec.Col, rec.Row, rec.X, rec.Y, rec.Rotation, rec.Status});
    }
    FreeUserData(data);
    return g;
}

// The stacking order with each piece's cell, turn and status: what a restart
// keeps. (Tray places are laid out again, and the sides of the last row and
// column are scaled to the standard cell when loaded, so those pieces may come
// back a pixel wider or narrower.)
std::vector<TPieceSeen> Kept(std::vector<TPieceSeen> pieces) {
    for (TPieceSeen& p : pieces)
        if (p.Status != psPlaced) p.X = p.Y = 0;
    return pieces;
}

int CountWithStatus(const TGameSeen& g, int status) {
    return int(std::count_if(g.Pieces.begin(), g.Pieces.end(), [status](const TPieceSeen& p) { return p.Status == status; }));
}

class PuzzleProgram : public ProgramRun {
protected:
    PuzzleProgram() : ProgramRun("puzzle") {}
    static TCutNumDlg* CutDialog() { return dynamic_cast<TCutNumDlg*>(QApplication::activeModalWidget()); }
    static bool PuzzleShown() { return PuzzleWin() && PuzzleWin()->isVisible(); }
    // The Puzzle spot, Cut Image, OK in the Difficulty Level dialog, Beginner;
    // shown runs once the puzzle window is.
    static void DriveToAGame(ModalDriver& drive, TMainWin& main, std::function<void()> shown = {}) {
        drive.Then("the Puzzle spot", [&main] { ModalDriver::Click(main.PuzzleBtn); });
        drive.When("the puzzle window", &PuzzleProgram::PuzzleShown, [shown] {
            if (shown) shown();
            ModalDriver::Click(PuzzleWin()->CutBtn);
        });
        drive.When("the Difficulty Level dialog", [] { return CutDialog() && CutDialog()->isVisible(); },
                   [] { ModalDriver::Click(CutDialog()->OKBtn); });
        drive.When("the cut", [] { return ModalDriver::NoModalWindow() && PuzzleOf(UserData)->State == pzCut; },
                   [] { ModalDriver::Click(PuzzleWin()->EasyMessBtn); });
    }
};

// The tray piece whose home on the board lies clear of the puzzle window (a drop
// over the window would go back into the tray), or -1.
int PieceToTake(const GPuzzle& pz, const TPuzzleWin& w, const tk::Point board) {
    for (int i = 0; i <= pz.Pieces.List.LastIndex(); ++i) {
        const GPiece* p = pz.Pieces.At(i);
        if (p->Status != psTray) continue;
        const TPoint16 home = pz.HomeOf(p->Col, p->Row), e = p->Extent();
        const QPoint centre(board.X + home.x + e.x / 2, board.Y + home.y + e.y / 2);
        if (!w.frameGeometry().adjusted(-20, -20, 20, 20).contains(centre)) return i;
    }
    return -1;
}

} // namespace

TEST_F(PuzzleProgram, AGameWithOnePiecePlacedComesBackAfterARestart) {
    ModalDriver drive(8000);
    TGameSeen atExit;
    int taken = -1, col = -1, row = -1;
    bool toolbarHidden = false;
    std::string userFile;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        DriveToAGame(drive, main, [&] { toolbarHidden = !main.MainToolbar->isVisible(); });
        // The piece is taken in the tray...
        drive.When("the mixed pieces", [] { return PuzzleOf(UserData)->State == pzPlaying; }, [&] {
            TPuzzleWin& w = *PuzzleWin();
            GPuzzle& pz = *PuzzleOf(UserData);
            taken = PieceToTake(pz, w, w.BoardOrigin());
            ASSERT_GE(taken, 0) << "every home lies under the puzzle window";
            const GPiece* p = pz.Pieces.At(taken);
            col = p->Col, row = p->Row;
            w.Band->SetHorzPosition(std::max(0, p->Centre().x - w.Band->ClientWidth() / 2));
            QWidget* vp = w.Band->viewport();
            const QPoint at(p->Centre().x - w.Band->HorzPosition(), p->Centre().y);
            ASSERT_TRUE(vp->rect().contains(at)) << "the piece is in sight in the tray";
            QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, vp->mapTo(&w, at));
        });
        // ...carried over the board in steps, the window that was pressed getting
        // the moves as the window system sends them, and let go over its home.
        for (int step = 1; step <= 6; ++step)
            drive.When("the piece in the hand", [] { return PuzzleOf(UserData)->Pieces.Dragged != nullptr; }, [&, step] {
                TPuzzleWin& w = *PuzzleWin();
                GPuzzle& pz = *PuzzleOf(UserData);
                const GPiece* p = pz.Pieces.Dragged;
                const TPoint16 home = pz.HomeOf(col, row), e = p->Extent();
                const tk::Point board = w.BoardOrigin();
                const QPoint target(board.X + home.x + e.x / 2 + 3, board.Y + home.y + e.y / 2 - 2);
                const QPoint from = QCursor::pos();
                const QPoint to = step == 6 ? target : from + (target - from) * step / 6;
                QTest::mouseMove(w.windowHandle(), w.mapFromGlobal(to));
                if (step == 6) QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, w.mapFromGlobal(to));
            });
        drive.When("the piece let go", [] { return PuzzleOf(UserData)->Pieces.Dragged == nullptr; }, [&] {
            atExit = SeenFromEngine(*PuzzleOf(UserData));
            userFile = UserData.FileName.str();
            main.Exit1Click();
        });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(toolbarHidden) << "the puzzle replaces the toolbar";
    ASSERT_EQ(atExit.State, pzPlaying);
    ASSERT_EQ(int(atExit.Pieces.size()), atExit.Cols * atExit.Rows);
    EXPECT_EQ(CountWithStatus(atExit, psPlaced), 1);
    EXPECT_EQ(CountWithStatus(atExit, psTray), int(atExit.Pieces.size()) - 1);
    const auto placed = std::find_if(atExit.Pieces.begin(), atExit.Pieces.end(),
                                     [](const TPieceSeen& p) { return p.Status == psPlaced; });
    ASSERT_NE(placed, atExit.Pieces.end());
    EXPECT_EQ(placed->Col, col);
    EXPECT_EQ(placed->Row, row);

    // What the file holds: the puzzle marked open, the game as it was left.
    TGameSeen saved = SeenInFile(userFile);
    EXPECT_EQ(saved.Open, 1) << "open at exit";
    EXPECT_EQ(saved.State, pzPlaying);
    EXPECT_EQ(saved.Cols, atExit.Cols);
    EXPECT_EQ(saved.Rows, atExit.Rows);
    EXPECT_EQ(saved.Pieces, atExit.Pieces);

    // The restart: the puzzle window alone, no toolbar, the game as it was.
    TGameSeen restored;
    bool alone = true, toolbarBack = true;
    TPoint16 home{};
    ASSERT_EQ(Run("Tester", false, [&](TMainWin& main) {
        for (int k = 0; k < ToolWinKindCount; ++k)
            if (k != twPuzzle && ToolWinExists(static_cast<TToolWinKind>(k))) alone = false;
        toolbarBack = main.MainToolbar->isVisible();
        if (PuzzleShown()) {
            restored = SeenFromEngine(*PuzzleOf(UserData));
            home = PuzzleOf(UserData)->HomeOf(col, row);
            // To look at: the board with the placed piece, and the tray.
            main.repaint();
            tk::GrabToPng(&main, "puzzleplay/program_restart_board");
            tk::GrabToPng(PuzzleWin(), "puzzleplay/program_restart_tray");
        }
        main.Exit1Click();
    }), 0);
    ASSERT_EQ(restored.State, pzPlaying) << "the puzzle window came back with the game";
    EXPECT_TRUE(alone) << "no other window with the puzzle";
    EXPECT_FALSE(toolbarBack);
    EXPECT_EQ(Kept(restored.Pieces), Kept(atExit.Pieces));
    const auto again = std::find_if(restored.Pieces.begin(), restored.Pieces.end(),
                                    [](const TPieceSeen& p) { return p.Status == psPlaced; });
    ASSERT_NE(again, restored.Pieces.end());
    EXPECT_EQ(again->X, home.x);
    EXPECT_EQ(again->Y, home.y);
}

#ifdef ZELTA_EXE
namespace {
// Notes when each window is raised (Qt tells a widget so, on any platform).
struct TRaiseWatch : QObject {
    std::vector<QObject*> Raised;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            Raised.push_back(o);
        return false;
    }
    // Raised after `below` was last raised.
    bool RaisedAfter(QObject* above, QObject* below) const {
        const auto b = std::find(Raised.rbegin(), Raised.rend(), below);
        const auto a = std::find(Raised.rbegin(), Raised.rend(), above);
        return a != Raised.rend() && (b == Raised.rend() || a < b);
    }
};
} // namespace

// A second start of the program while the puzzle is open: the running program
// comes to the front, and the puzzle window with it, above the main window (on
// an X server without a window manager nothing else would put it back there).
TEST_F(PuzzleProgram, SecondStartBringsThePuzzleToTheFront) {
    int childExit = -1;
    bool shownBefore = false, shownAfter = false, mainRaised = false, puzzleAbove = false, mainShown = false;
    TRaiseWatch watch;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        ModalDriver::Click(main.PuzzleBtn);
        shownBefore = PuzzleShown();
        auto* child = new QProcess(&main);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELTA_INSTANCE_KEY", QString::fromStdString(Key));
        child->setProcessEnvironment(env);
        qApp->installEventFilter(&watch);
        QObject::connect(child, &QProcess::finished, [&](int code) {
            childExit = code;
            qApp->removeEventFilter(&watch);
            mainShown = main.isVisible() && !main.isMinimized();
            shownAfter = PuzzleShown() && !PuzzleWin()->isMinimized();
            mainRaised = std::find(watch.Raised.begin(), watch.Raised.end(), &main) != watch.Raised.end();
            puzzleAbove = watch.RaisedAfter(PuzzleWin(), &main);
            main.Exit1Click();
        });
        child->start(ZELTA_EXE, {"--dir", QString::fromStdString(dir.Dir)});
    }), 0);
    EXPECT_TRUE(shownBefore);
    EXPECT_EQ(childExit, 0) << "the second start ends with 0";
    EXPECT_TRUE(mainShown);
    EXPECT_TRUE(mainRaised) << "the running program comes to the front";
    EXPECT_TRUE(shownAfter) << "the puzzle window stays shown";
    EXPECT_TRUE(puzzleAbove) << "the puzzle window is raised over the main window";
}
#endif

// Ctrl+Q while a piece is in the hand: the piece goes back to the tray before
// the save, so the saved game still has every piece.
TEST_F(PuzzleProgram, QuittingWithAPieceInTheHandKeepsItInTheTray) {
    ModalDriver drive(8000);
    int col = -1, row = -1, cells = 0;
    std::string userFile;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        DriveToAGame(drive, main);
        drive.When("the mixed pieces", [] { return PuzzleOf(UserData)->State == pzPlaying; }, [&] {
            TPuzzleWin& w = *PuzzleWin();
            GPuzzle& pz = *PuzzleOf(UserData);
            cells = pz.Cols * pz.Rows;
            const GPiece* p = pz.Pieces.At(pz.FirstWithStatus(psTray));
            col = p->Col, row = p->Row;
            w.Band->SetHorzPosition(std::max(0, p->Centre().x - w.Band->ClientWidth() / 2));
            QWidget* vp = w.Band->viewport();
            const QPoint at(p->Centre().x - w.Band->HorzPosition(), p->Centre().y);
            QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, vp->mapTo(&w, at));
        });
        drive.When("the piece in the hand", [] { return PuzzleOf(UserData)->Pieces.Dragged != nullptr; }, [&] {
            userFile = UserData.FileName.str();
            QTest::keyClick(main.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    ASSERT_GT(cells, 0);
    const TGameSeen saved = SeenInFile(userFile);
    EXPECT_EQ(saved.State, pzPlaying);
    ASSERT_EQ(int(saved.Pieces.size()), cells) << "every piece saved";
    const auto held = std::find_if(saved.Pieces.begin(), saved.Pieces.end(),
                                   [&](const TPieceSeen& p) { return p.Col == col && p.Row == row; });
    ASSERT_NE(held, saved.Pieces.end());
    EXPECT_EQ(held->Status, psTray);
}
