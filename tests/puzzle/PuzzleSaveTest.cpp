// The saved puzzle with real pieces: same board, another board, a save while a
// piece is in the hand, running out of resources while loading.
#include <QTemporaryDir>

#include "PuzzleFixture.h"
#include "storage/Backups.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"

namespace {

std::vector<uint8_t> SaveOf(const GPuzzle& p) {
    tk::ByteWriter w;
    p.Save(w);
    return w.Bytes();
}

void LoadInto(GPuzzle& p, const std::vector<uint8_t>& bytes) {
    tk::ByteReader r(bytes.data(), bytes.size(), "Test.ZEL");
    p.Load(r);
}

// A 3 x 3 game in play: mixed with rotation, the centre placed, two loose.
void PlayingGame(GPuzzle& p) {
    ResetRandomSeed();
    p.CutGrid(3, 3);
    p.MixPieces(true);
    p.State = pzPlaying;
    p.PuzzleOpen = 1;
    p.SavedWinOpen[0] = 1;
    // The centre piece is placed: to the front of the list.
    int centre = 0;
    while (p.Pieces.At(centre)->Col != 1 || p.Pieces.At(centre)->Row != 1) ++centre;
    GPiece* placed = p.Pieces.At(centre);
    p.Pieces.List.Delete(centre, 1, false);
    p.Pieces.List.Insert(0, placed);
    placed->TurnTo(1);
    placed->Status = psPlaced;
    TPoint16 home = p.HomeOf(placed->Col, placed->Row);
    placed->X = home.x, placed->Y = home.y;
    for (int i : {7, 8}) {
        p.Pieces.At(i)->Status = psLoose;
        p.Pieces.At(i)->X = static_cast<int16_t>(100 + 20 * i);
        p.Pieces.At(i)->Y = static_cast<int16_t>(-15);
    }
    p.LayoutTray();
}

} // namespace

TEST(PuzzleSave, BlockSizesWithRealPieces) {
    TestHost host(640, 480);
    GPuzzle p;
    EXPECT_EQ(SaveOf(p).size(), 8u);
    ResetRandomSeed();
    p.CutGrid(3, 3);
    p.State = pzCut;
    EXPECT_EQ(SaveOf(p).size(), 1044u);
    p.MixPieces(false);
    p.State = pzPlaying;
    EXPECT_EQ(SaveOf(p).size(), 1152u);
    // A piece in the hand is outside the list: the save writes what the list holds.
    p.Pieces.Dragged = p.Pieces.At(3);
    p.Pieces.List.Delete(3, 1, false);
    EXPECT_EQ(SaveOf(p).size(), 1140u);
}

TEST(PuzzleSave, SameBoardGivesTheSameShapesAndPlaces) {
    // Cells divide the board evenly: a loaded side of the last column or row is
    // scaled to the standard cell, so only then are the pixels the same.
    TestHost host(642, 480);
    RecordingProgress progress;
    GPuzzle a;
    PlayingGame(a);
    auto bytes = SaveOf(a);
    ASSERT_EQ(bytes.size(), 1152u);

    GPuzzle b;
    progress.Steps.clear();
    LoadInto(b, bytes);
    EXPECT_EQ(host.Repaints, 1);
    EXPECT_EQ(progress.Text, "Loading puzzle pieces...");
    EXPECT_EQ(progress.Max, 9);
    EXPECT_EQ(progress.Steps.size(), 9u);
    EXPECT_FALSE(progress.Open);
    EXPECT_EQ(b.State, pzPlaying);
    EXPECT_EQ(b.PuzzleOpen, 1);
    EXPECT_EQ(b.SavedWinOpen[0], 1);
    EXPECT_EQ(SaveOf(b), bytes);
    ASSERT_EQ(b.Pieces.List.Count, 9);
    for (int i = 0; i < 9; ++i) {
        const GPiece& x = *a.Pieces.At(i);
        const GPiece& y = *b.Pieces.At(i);
        EXPECT_EQ(y.Rotation, x.Rotation);
        EXPECT_EQ((TPoint32{y.X, y.Y}), (TPoint32{x.X, x.Y})) << i;
        EXPECT_TRUE(SameBitmap(*y.Image, *x.Image)) << i;
        EXPECT_TRUE(SameBitmap(*y.Mask, *x.Mask)) << i;
    }
}

TEST(PuzzleSave, AnotherBoardRescalesAndMovesPlacedPieces) {
    std::vector<uint8_t> bytes;
    std::vector<TPieceRec> saved;
    {
        TestHost host(640, 480);
        GPuzzle a;
        PlayingGame(a);
        bytes = SaveOf(a);
        for (int i = 0; i < 9; ++i) saved.push_back(a.Pieces.At(i)->Record());
    }
    TestHost bigger(960, 600);
    GPuzzle b;
    LoadInto(b, bytes);
    EXPECT_EQ(b.CellW, 320);
    EXPECT_EQ(b.CellH, 200);
    EXPECT_EQ(b.VSide(0, 2)->Pts[6], (TPoint16{0, 200}));
    ASSERT_EQ(b.Pieces.List.Count, 9);
    for (int i = 0; i < 9; ++i) {
        const GPiece& pc = *b.Pieces.At(i);
        EXPECT_EQ(pc.Rotation, saved[i].Rotation);
        if (pc.Status == psPlaced) {
            const TPoint16 home = b.HomeOf(pc.Col, pc.Row);
            EXPECT_EQ((TPoint32{pc.X, pc.Y}), (TPoint32{home.x, home.y}));
            EXPECT_NE(pc.X, saved[i].X);
        } else if (pc.Status == psLoose) {
            EXPECT_EQ((TPoint32{pc.X, pc.Y}), (TPoint32{saved[i].X, saved[i].Y}));
        }
        // Bigger cells, bigger pieces.
        EXPECT_GT(pc.Extent().x * pc.Extent().y, 320 * 200 / 2);
    }
    EXPECT_EQ(b.FirstWithStatus(psPlaced), 0);
    EXPECT_EQ(b.Pieces.At(1)->X, 4); // the tray is laid out again
}

TEST(PuzzleSave, OutOfResourcesWhileLoadingGivesUpThePuzzle) {
    TestHost host(640, 480);
    std::vector<uint8_t> bytes;
    {
        GPuzzle a;
        PlayingGame(a);
        bytes = SaveOf(a);
    }
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrOk);
    tk::SetResourceBudget(tk::LiveBitmapBytes() + 1000);
    GPuzzle b;
    EXPECT_NO_THROW(LoadInto(b, bytes));
    tk::SetResourceBudget(0);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "There is not enough system resources to load puzzle pieces!");
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtWarning);
    EXPECT_EQ(boxes.Calls[0].Buttons, unsigned(tk::mbOK));
    EXPECT_EQ(b.State, pzNone);
    EXPECT_EQ(b.Cols, 0);
    EXPECT_EQ(b.Pieces.List.Count, 0);
    EXPECT_EQ(SaveOf(b).size(), 8u);
}

TEST(PuzzleSave, EngineIsWhatTheUserDataCreates) {
    InstallPuzzleEngine();
    TUserData data;
    data.UserPuzzle = NewUserPuzzle();
    ASSERT_NE(PuzzleOf(data), nullptr);
    TestHost host(300, 300);
    std::vector<uint8_t> bytes;
    {
        GPuzzle a;
        PlayingGame(a);
        bytes = SaveOf(a);
    }
    tk::ByteReader r(bytes.data(), bytes.size(), "Test.ZEL");
    data.UserPuzzle->Load(r);
    EXPECT_EQ(data.UserPuzzle->StateOf(), pzPlaying);
    EXPECT_TRUE(data.UserPuzzle->IsOpen());
    EXPECT_EQ(PuzzleOf(data)->Pieces.List.Count, 9);
    data.UserPuzzle->FreeState();
    EXPECT_EQ(PuzzleOf(data)->Pieces.List.Count, 0);
    EXPECT_EQ(data.UserPuzzle->StateOf(), pzNone);
    SetPuzzleFactory(nullptr);
}

TEST(PuzzleSave, LoadWithoutABoardDoesNotFail) {
    std::vector<uint8_t> bytes;
    {
        TestHost host(300, 300);
        GPuzzle a;
        PlayingGame(a);
        bytes = SaveOf(a);
    }
    GPuzzle b; // no host: a 0 x 0 board, cells of size 0
    LoadInto(b, bytes);
    EXPECT_EQ(b.State, pzPlaying);
    EXPECT_EQ(b.CellW, 0);
    EXPECT_EQ(b.Pieces.List.Count, 9);
    EXPECT_EQ(SaveOf(b).size(), 1152u);
}

// Through the user data file: the puzzle block is its last part.
TEST(PuzzleSave, UserDataFileCarriesThePuzzle) {
    InstallPuzzleEngine();
    TestHost host(642, 480);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/Tester.ZEL";
    size_t withoutPuzzle = 0;
    {
        TUserData data;
        SetNewUserDefaults(data);
        data.FileName = path;
        data.UserPuzzle = NewUserPuzzle();
        SaveUserData(data);
        withoutPuzzle = tk::ReadWholeFile(path).size();
        PlayingGame(*PuzzleOf(data));
        SaveUserData(data);
    }
    std::vector<uint8_t> file = tk::ReadWholeFile(path);
    EXPECT_EQ(file.size(), withoutPuzzle - 8 + 1152);

    TUserData back;
    ASSERT_TRUE(LoadUserData(back, path));
    GPuzzle* p = PuzzleOf(back);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->State, pzPlaying);
    EXPECT_EQ(p->Pieces.List.Count, 9);
    SaveUserData(back);
    std::vector<uint8_t> again = tk::ReadWholeFile(path);
    ASSERT_EQ(again.size(), file.size());
    // Only the three view dates (set to today at load) may differ; the puzzle block is the same.
    EXPECT_TRUE(std::equal(file.end() - 1152, file.end(), again.end() - 1152));
    FreeUserData(back);

    // A file cut inside the puzzle block ends the load with an input error.
    file.resize(file.size() - 100);
    tk::SafeWriteFile(path, file.data(), file.size());
    for (const std::string& d : BackupDates(path)) std::remove(BackupPath(path, d).c_str());
    TUserData broken;
    EXPECT_THROW(LoadUserData(broken, path), tk::EInOutError);
    SetPuzzleFactory(nullptr);
}

// With the engine too, the block must end the file: a byte more is a damaged
// file, one record fewer (a save during a drag) still loads.
TEST(PuzzleSave, TheBlockEndsTheUserFile) {
    InstallPuzzleEngine();
    TestHost host(642, 480);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/Tester.ZEL";
    std::vector<uint8_t> none, cut, playing;
    {
        TUserData data;
        SetNewUserDefaults(data);
        data.FileName = path;
        data.UserPuzzle = NewUserPuzzle();
        SaveUserData(data);
        none = tk::ReadWholeFile(path);
        PlayingGame(*PuzzleOf(data));
        SaveUserData(data);
        playing = tk::ReadWholeFile(path);
        PuzzleOf(data)->State = pzCut;
        SaveUserData(data);
        cut = tk::ReadWholeFile(path);
    }
    auto plus = [](std::vector<uint8_t> b, size_t extra) {
        b.resize(b.size() + extra, 0);
        return b;
    };
    std::vector<uint8_t> dragging = playing;
    dragging.resize(dragging.size() - PieceRecordSize);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"no puzzle", none, true},           {"no puzzle, a byte more", plus(none, 1), false},
        {"cut", cut, true},                  {"cut, a byte more", plus(cut, 1), false},
        {"cut, a record more", plus(cut, PieceRecordSize), false},
        {"playing", playing, true},          {"playing, a byte more", plus(playing, 1), false},
        {"saved during a drag", dragging, true},
    };
    // Without the day's copy, which a damaged file's load would offer instead.
    for (const std::string& d : BackupDates(path)) std::remove(BackupPath(path, d).c_str());
    for (auto& c : cases) {
        tk::SafeWriteFile(path, c.bytes.data(), c.bytes.size());
        TUserData back;
        if (c.loads) {
            EXPECT_TRUE(LoadUserData(back, path)) << c.name;
        } else {
            EXPECT_THROW(LoadUserData(back, path), tk::EInOutError) << c.name;
            EXPECT_EQ(tk::ReadWholeFile(path), c.bytes) << c.name;
        }
        FreeUserData(back);
    }
    SetPuzzleFactory(nullptr);
}
