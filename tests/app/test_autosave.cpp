// The autosave on its own: a change reaches the file once the program has been
// idle, never from a half-made state, and a failing save keeps the work.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QThread>
#include <QTest>
#include <QWidget>

#include <cerrno>

#include "TempDir.h"
#include "app/AutoSave.h"
#include "data/Changes.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/Form.h"

namespace {

// A puzzle block that can be told a piece is in the hand.
class THandPuzzle : public TPlainPuzzleBlock {
public:
    bool HoldsPiece() const override { return Held; }
    void ReturnHeldPiece() override {
        Held = false;
        ++Returned;
    }
    bool Held = false;
    int Returned = 0;
};

class AutoSave : public ::testing::Test {
protected:
    void SetUp() override {
        tk::ScriptedMessages yes;
        yes.Answer(tk::mrYes);
        ASSERT_TRUE(LoadUserData(Data, dir.Path("smith.ZEL")));
        auto hand = std::make_unique<THandPuzzle>();
        Hand = hand.get();
        Data.UserPuzzle = std::move(hand);
    }
    void TearDown() override {
        tk::ClearFaults();
        tk::ResumeModalRuns();
        FreeUserData(Data);
    }
    // A to-do item added as the list's routines add one: announced.
    void AddToDo(const std::string& text) {
        TToDoRec t{};
        t.Text = text;
        Data.ToDos.InsertCopy(Data.ToDos.Size() + 1, t);
        ++Data.ToDoCount;
        AnnounceChanges(chToDos, Data);
    }
    int ToDosOnDisk() {
        TUserData d;
        tk::ScriptedMessages quiet;
        int n = ParseUserFile(d, tk::ReadWholeFile(Data.FileName.str()), "x") ? d.ToDoCount : -1;
        FreeUserData(d);
        return n;
    }

    TempProgramDir dir;
    TUserData Data;
    THandPuzzle* Hand = nullptr;
};

TEST_F(AutoSave, AChangeReachesTheFileOnceIdleAndAnUnchangedStateIsNotWrittenAgain) {
    TAutoSave save(Data, 100);
    AddToDo("one");
    EXPECT_TRUE(save.Waiting());
    EXPECT_EQ(ToDosOnDisk(), 0) << "not before the idle time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    EXPECT_EQ(ToDosOnDisk(), 1);
    // A key press that changed nothing: the bytes are made, compared, not written.
    QWidget w;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_TRUE(save.Waiting()) << "a key may have changed something";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !save.Waiting(); }, 5000));
    EXPECT_FALSE(save.Writing());
    EXPECT_EQ(save.Writes(), 1);
    // A change no routine announces (a setting), found through the key that made it.
    Data.Prefs.ShowMoons = !Data.Prefs.ShowMoons;
    QCoreApplication::sendEvent(&w, &key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 2; }, 5000));
}

// What keeps itself in step with the file (the mirror folder of the lists) runs
// after each written save, on the program's thread, and the run's saves go
// through the autosave.
TEST_F(AutoSave, WhatFollowsTheFileRunsAfterEachWrite) {
    TAutoSave save(Data, 100);
    int after = 0;
    bool onMainThread = true;
    UserFileHooks().AfterSave = [&](TUserData& d) {
        ++after;
        onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread() && &d == &Data;
    };
    UserFileHooks().SaveNow = [&save](TUserData&) { return save.SaveNow(); };
    AddToDo("one");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    EXPECT_EQ(after, 1);
    AddToDo("two");
    EXPECT_TRUE(SaveUserDataNow(Data));
    EXPECT_EQ(save.Writes(), 2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(SaveUserDataNow(Data)); // nothing new: nothing written, nothing follows
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(onMainThread);
    UserFileHooks() = TUserFileHooks{};
}

TEST_F(AutoSave, NothingHalfMadeIsSaved) {
    TAutoSave save(Data, 50);
    {
        // A batch (a dialog's edits, an import) under way: the wait goes on.
        TChangeBatch batch(Data);
        AddToDo("in the batch");
        save.Changed();
        const int rounds = save.IdleRounds();
        ASSERT_TRUE(QTest::qWaitFor([&] { return save.IdleRounds() >= rounds + 3; }, 5000)) << "the wait came round";
        EXPECT_EQ(save.Writes(), 0);
        EXPECT_FALSE(save.Writing());
        EXPECT_TRUE(save.Waiting());
        batch.End(chToDos);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    EXPECT_EQ(ToDosOnDisk(), 1);
    // A piece in the hand: in neither the tray nor the board.
    Hand->Held = true;
    AddToDo("while dragging");
    const int rounds = save.IdleRounds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.IdleRounds() >= rounds + 3; }, 5000)) << "the wait came round";
    EXPECT_EQ(save.Writes(), 1);
    EXPECT_FALSE(save.Writing());
    EXPECT_TRUE(save.SaveNow()) << "nothing failed";
    EXPECT_EQ(save.Writes(), 1) << "nor does a save asked for at once write it";
    Hand->Held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 2; }, 5000));
    EXPECT_EQ(ToDosOnDisk(), 2);
}

TEST_F(AutoSave, TheSaveAtExitPutsThePieceBackFirst) {
    TAutoSave save(Data, 10000);
    Hand->Held = true;
    AddToDo("last");
    EXPECT_TRUE(save.SaveAtExit());
    EXPECT_EQ(Hand->Returned, 1);
    EXPECT_EQ(ToDosOnDisk(), 1);
}

TEST_F(AutoSave, AFailingSaveSaysSoOnceKeepsTheWorkAndTriesAgain) {
    tk::ScriptedMessages boxes;
    TAutoSave save(Data, 50);
    tk::InjectFault(tk::FsOp::Write, 1, ENOSPC, true);
    AddToDo("kept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Failing(); }, 5000));
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtWarning);
    EXPECT_NE(boxes.Calls[0].Text.find(Data.FileName.str()), std::string::npos);
    EXPECT_NE(boxes.Calls[0].Text.find(std::strerror(ENOSPC)), std::string::npos) << boxes.Calls[0].Text;
    // Still failing at the next idle save: not said again.
    AddToDo("kept too");
    const int rounds = save.IdleRounds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.IdleRounds() > rounds && !save.Writing() && save.Failing(); }, 5000));
    EXPECT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(ToDosOnDisk(), 0);
    // Room again: the next idle save writes everything.
    tk::ClearFaults();
    save.Changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    EXPECT_FALSE(save.Failing());
    EXPECT_EQ(ToDosOnDisk(), 2);
    EXPECT_EQ(boxes.Calls.size(), 1u);
}

TEST_F(AutoSave, AnEndWithNobodyToAskPutsTheWorkBesideTheUsersData) {
    tk::ScriptedMessages boxes; // any question would be unexpected
    TAutoSave save(Data, 10000);
    ASSERT_TRUE(save.SaveNow()); // with the day's copy made
    AddToDo("rescued");
    tk::EndModalRuns();
    tk::InjectFault(tk::FsOp::Rename, 1, ENOSPC);
    EXPECT_TRUE(save.SaveAtExit());
    EXPECT_TRUE(boxes.Calls.empty());
    EXPECT_EQ(ToDosOnDisk(), 0) << "the file could not be written";
    const std::string copy = save.RescuePath();
    ASSERT_TRUE(tk::FileExists(copy)) << copy;
    TUserData back;
    ASSERT_TRUE(ParseUserFile(back, tk::ReadWholeFile(copy), copy));
    EXPECT_EQ(back.ToDoCount, 1);
    FreeUserData(back);
    std::remove(copy.c_str());
}

// Another program's file in its place (another computer, a restore).
class OtherFile : public AutoSave {
protected:
    // The file as another program leaves it: one to-do item of its own.
    std::vector<uint8_t> WriteOther() {
        TUserData other;
        tk::ScriptedMessages quiet;
        ParseUserFile(other, tk::ReadWholeFile(Data.FileName.str()), "x");
        TToDoRec t{};
        t.Text = "from elsewhere";
        other.ToDos.InsertCopy(1, t);
        other.ToDoCount = 1;
        const std::vector<uint8_t> bytes = UserFileBytes(other);
        tk::SafeWriteFile(Data.FileName.str(), bytes.data(), bytes.size());
        FreeUserData(other);
        return bytes;
    }
    std::vector<std::string> Kept() { return tk::FindFiles(dir.Dir, "smith.ZEL.~changed-*~"); }
};

TEST_F(OtherFile, KeepingThisRunsChangesPutsTheOtherFileAside) {
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrYes);
    TAutoSave save(Data, 50);
    const auto other = WriteOther();
    AddToDo("mine");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtConfirmation);
    EXPECT_NE(boxes.Calls[0].Text.find("was changed by another program"), std::string::npos) << boxes.Calls[0].Text;
    EXPECT_EQ(ToDosOnDisk(), 1);
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(tk::ReadWholeFile(dir.Path(Kept()[0])), other);
    // The file is ours again: the next save asks nothing.
    AddToDo("mine too");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 2; }, 5000));
    EXPECT_EQ(boxes.Calls.size(), 1u);
}

TEST_F(OtherFile, TakingTheOtherFileReloadsItAndWritesNothing) {
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrNo);
    TAutoSave save(Data, 50);
    int reloads = 0, roundsAtReload = 0;
    save.OnReload = [&] {
        ++reloads;
        roundsAtReload = save.IdleRounds();
    };
    const auto other = WriteOther();
    AddToDo("mine");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads == 1; }, 5000));
    // The wait after the reload ends without a write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.IdleRounds() > roundsAtReload && !save.Writing(); }, 5000));
    EXPECT_EQ(save.Writes(), 0);
    EXPECT_EQ(tk::ReadWholeFile(Data.FileName.str()), other);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(OtherFile, AFileOnlyTouchedIsNoOtherFile) {
    tk::ScriptedMessages boxes; // a question would be unexpected
    TAutoSave save(Data, 50);
    const auto same = tk::ReadWholeFile(Data.FileName.str());
    tk::SafeWriteFile(Data.FileName.str(), same.data(), same.size()); // new inode and time, same bytes
    AddToDo("mine");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save.Writes() == 1; }, 5000));
    EXPECT_TRUE(boxes.Calls.empty());
    EXPECT_EQ(ToDosOnDisk(), 1);
}

TEST_F(OtherFile, AtTheEndBothAreKeptWhicheverTheAnswer) {
    for (int answer : {tk::mrYes, tk::mrNo}) {
        SCOPED_TRACE(answer);
        for (const std::string& k : Kept()) std::remove(dir.Path(k).c_str());
        tk::ScriptedMessages boxes;
        boxes.Answer(answer);
        TAutoSave save(Data, 10000);
        const auto other = WriteOther();
        AddToDo("mine");
        EXPECT_TRUE(save.SaveAtExit());
        ASSERT_EQ(boxes.Calls.size(), 1u);
        ASSERT_EQ(Kept().size(), 1u);
        const auto aside = tk::ReadWholeFile(dir.Path(Kept()[0]));
        const auto file = tk::ReadWholeFile(Data.FileName.str());
        EXPECT_EQ(answer == tk::mrYes ? aside : file, other);
        EXPECT_NE(answer == tk::mrYes ? file : aside, other);
    }
}

// At the end, "No" keeps the other file and puts this run's data beside it: a
// failing write of that copy is the save's failure, not a quiet success.
TEST_F(OtherFile, AtTheEndACopyThatCannotBeWrittenIsToldAndAsked) {
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrNo);    // leave the other file as it is
    boxes.Answer(tk::mrAbort); // the copy beside it failed: end without saving
    TAutoSave save(Data, 10000);
    const auto other = WriteOther();
    AddToDo("mine");
    tk::InjectFault(tk::FsOp::Write, 1, ENOSPC, true);
    EXPECT_FALSE(save.SaveAtExit());
    tk::ClearFaults();
    ASSERT_EQ(boxes.Calls.size(), 2u);
    EXPECT_EQ(boxes.Calls[1].Type, tk::mtError);
    EXPECT_NE(boxes.Calls[1].Text.find(std::strerror(ENOSPC)), std::string::npos) << boxes.Calls[1].Text;
    EXPECT_EQ(tk::ReadWholeFile(Data.FileName.str()), other);
}

} // namespace
