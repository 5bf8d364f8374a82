// What keeps the user's work: the dated copies of the user file, the offer of
// the newest good copy when the file is damaged, and the one-writer lock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../core/TempDir.h"
#include "ScratchProgramDir.h"
#include "storage/Backups.h"
#include "storage/UserFile.h"
#include "storage/UserLock.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"

namespace {

// Starts from a user registered on 1 June 2025, so smith.zel exists on disk before a test makes
// its first save. That matters for the copies: a day's first save copies the file that is already
// there.
class Keeping : public ::testing::Test {
protected:
    void SetUp() override {
        tk::FixClock({2025, 6, 1, 9, 0, 0, 0});
        Path = Dir.Dir.File("smith.zel");
        tk::ScriptedMessages yes;
        yes.Answer(tk::mrYes);
        ASSERT_TRUE(LoadUserData(Data, Path));
    }
    // Faults and the fixed clock outlive the fixture object, so both are undone here. A fault left
    // armed would strike the file calls of the next test.
    void TearDown() override {
        FreeUserData(Data);
        tk::ClearFaults();
        tk::ReleaseClock();
    }
    // The to-do list is the day's mark: one item named after the day.
    void Mark(const std::string& text) {
        Data.ToDos.Clear();
        TToDoRec t{};
        t.Text = text;
        Data.ToDos.InsertCopy(1, t);
        Data.ToDoCount = 1;
    }
    // Reads a file's mark by parsing its bytes, so no user is loaded and no copy is offered. A
    // file without to-do items gives an empty string, which is how the copy of the freshly
    // registered file is recognised.
    static std::string MarkOf(const std::string& file) {
        TUserData d;
        tk::ScriptedMessages quiet;
        std::string text = ParseUserFile(d, ReadBytes(file), file) && d.ToDoCount ? d.ToDos[1]->Text.str() : "";
        FreeUserData(d);
        return text;
    }
    // The zeroed struct makes a missing file come out as mode 0, which fails a comparison with
    // 0600.
    static mode_t ModeOf(const std::string& file) {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st.st_mode & 07777;
    }

    ScratchProgramDir Dir;
    std::string Path;
    TUserData Data;
};

// On day 1 the copy holds the registered file, whose mark is empty. On day 2 it holds "day 1 save
// 3", and so on up to day 8, whose save makes the eighth copy and pushes out the one dated
// 2025-06-01.
TEST_F(Keeping, TheFirstSaveOfEachDayKeepsTheFileAsItWasAndSevenDaysStay) {
    // Eight days, three saves a day.
    for (int day = 1; day <= 8; ++day) {
        tk::FixClock({2025, 6, day, 9, 0, 0, 0});
        for (int save = 1; save <= 3; ++save) {
            Mark("day " + std::to_string(day) + " save " + std::to_string(save));
            SaveUserData(Data);
        }
        // Today's copy is yesterday's last state, untouched by today's later saves.
        const std::string copy = BackupPath(Path, BackupDateToday());
        ASSERT_TRUE(tk::FileExists(copy)) << day;
        EXPECT_EQ(MarkOf(copy), day == 1 ? "" : "day " + std::to_string(day - 1) + " save 3") << day;
        EXPECT_EQ(ModeOf(copy), 0600u) << day;
    }
    // The dates come newest first, the order in which a damaged file's copies are tried.
    EXPECT_EQ(BackupDates(Path), (std::vector<std::string>{"2025-06-08", "2025-06-07", "2025-06-06", "2025-06-05",
                                                           "2025-06-04", "2025-06-03", "2025-06-02"}));
    EXPECT_FALSE(tk::FileExists(BackupPath(Path, "2025-06-01"))) << "the eighth day's oldest copy went";
    EXPECT_EQ(MarkOf(Path), "day 8 save 3");
}

TEST_F(Keeping, OnlyThisFilesOwnCopiesAreCountedOrRemoved) {
    // Near misses of the copy name: something after the closing tilde, no date between the tildes,
    // another file's name, and other letter case. Three of them carry a date in 2020, so a loose
    // match would make them the oldest copies and the first to be removed.
    const std::vector<std::string> others = {"smith.zel.~2020-01-01~.tmp", "smith.zel.~notadate~",
                                             "smithy.zel.~2020-01-01~", "SMITH.ZEL.~2020-01-01~"};
    for (const std::string& o : others) tk::SafeWriteFile(Dir.Dir.File(o), "x", 1);
    for (int day = 1; day <= 9; ++day) {
        tk::FixClock({2025, 6, day, 9, 0, 0, 0});
        SaveUserData(Data);
    }
    EXPECT_EQ(BackupDates(Path).size(), static_cast<size_t>(BackupDays));
    for (const std::string& o : others) EXPECT_TRUE(tk::FileExists(Dir.Dir.File(o))) << o;
}

TEST_F(Keeping, ACopyThatCannotBeMadeDoesNotStopTheSave) {
    SaveUserData(Data); // the file exists now
    // A new day makes the next save the first of its day, so a copy is due and the fault below has
    // something to hit.
    tk::FixClock({2025, 6, 2, 9, 0, 0, 0});
    Mark("saved");
    // The copy's own temporary file cannot be opened; the save's can.
    tk::InjectFault(tk::FsOp::Open, 2, ENOSPC);
    // An exception from this call would fail the test, so the copy's error has to be swallowed
    // inside the save.
    SaveUserData(Data);
    tk::ClearFaults();
    EXPECT_EQ(MarkOf(Path), "saved");
}

// A damaged file with copies: the newest that reads is offered, by its date.
TEST_F(Keeping, ADamagedFileOffersTheNewestCopyThatReads) {
    // Afterwards the file holds "day 3", the copy of 2025-06-03 holds "day 2", that of 2025-06-02
    // holds "day 1" and that of 2025-06-01 the registered file.
    for (int day = 1; day <= 3; ++day) {
        tk::FixClock({2025, 6, day, 9, 0, 0, 0});
        Mark("day " + std::to_string(day));
        SaveUserData(Data);
    }
    // The newest copy (of day 3: day 2's state) is damaged too; day 2's copy holds day 1.
    auto bytes = ReadBytes(Path);
    const std::vector<uint8_t> half(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    tk::SafeWriteFile(BackupPath(Path, "2025-06-03"), half.data(), half.size());
    tk::SafeWriteFile(Path, half.data(), half.size());

    struct Case {
        int answer;
        bool taken;
    };
    // Yes, but the copy cannot be saved as the file: the damaged file keeps its
    // name (without one the next start would register a new user).
    {
        TUserData back;
        tk::ScriptedMessages script;
        script.Answer(tk::mrYes);
        tk::InjectFault(tk::FsOp::Rename, 1, ENOSPC, true);
        EXPECT_THROW(LoadUserData(back, Path), tk::EInOutError);
        tk::ClearFaults();
        EXPECT_EQ(ReadBytes(Path), half);
        EXPECT_FALSE(tk::FileExists(Path + ".damaged"));
        FreeUserData(back);
    }
    // The refusal runs first because it leaves the damaged file in place for the second case. The
    // other way round, the accepted copy would already be the file, and the refusal would get no
    // question.
    for (const Case c : {Case{tk::mrNo, false}, Case{tk::mrYes, true}}) {
        SCOPED_TRACE(c.answer);
        TUserData back;
        tk::ScriptedMessages script;
        script.Answer(c.answer);
        if (!c.taken) {
            EXPECT_THROW(LoadUserData(back, Path), tk::EInOutError) << "declined: the load fails as before";
            EXPECT_EQ(ReadBytes(Path), half) << "and the file is left as it was";
            EXPECT_EQ(back.ToDoCount, 0);
        } else {
            ASSERT_TRUE(LoadUserData(back, Path));
            EXPECT_EQ(back.ToDos[1]->Text.str(), "day 1");
            EXPECT_EQ(MarkOf(Path), "day 1") << "the copy is the file now";
            EXPECT_EQ(ReadBytes(Path + ".damaged"), half) << "the damaged file kept aside";
        }
        // One question is asked although two copies are newer than or as new as the one offered:
        // the unreadable copy of 2025-06-03 is passed over in silence.
        ASSERT_EQ(script.Calls.size(), 1u);
        EXPECT_EQ(script.Calls[0].Type, tk::mtConfirmation);
        EXPECT_EQ(script.Calls[0].Text, "The file\r" + Path + "\rcannot be read: unexpected end of file.\r\rOpen its copy of 2025-06-02 instead?\r(The damaged file is kept as smith.zel.damaged.)");
        FreeUserData(back);
    }
}

TEST_F(Keeping, ADamagedFileWithoutAGoodCopyFailsWithoutAQuestion) {
    SaveUserData(Data);
    for (const std::string& d : BackupDates(Path)) ::unlink(BackupPath(Path, d).c_str());
    auto bytes = ReadBytes(Path);
    // 100 bytes end inside the preferences, which run from byte 8 to 238. The copy dated
    // 2025-05-30 gets the same bytes, so a copy exists but does not read.
    bytes.resize(100);
    tk::SafeWriteFile(Path, bytes.data(), bytes.size());
    tk::SafeWriteFile(BackupPath(Path, "2025-05-30"), bytes.data(), bytes.size());
    TUserData back;
    tk::ScriptedMessages script; // any box would be unexpected
    EXPECT_THROW(LoadUserData(back, Path), tk::EInOutError);
    EXPECT_TRUE(script.Calls.empty());
    FreeUserData(back);
}

// The lock is the process's: another process is asked, through fork.
int OtherProcessTakes(const std::string& file, std::string* holder = nullptr) {
    // Returns 0 when the child took the lock, 1 when it was refused, and -1 when there is no pipe
    // or the child did not exit normally. The exit status carries the answer and the pipe carries
    // the holder's text.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The child leaves through _exit, which runs no destructors: neither this lock nor the
        // copies of the parent's objects that fork made are cleaned up in the child.
        TUserFileLock lock;
        const bool got = lock.Acquire(file, "the child");
        const std::string h = lock.Holder();
        [[maybe_unused]] ssize_t n = ::write(fds[1], h.data(), h.size());
        ::_exit(got ? 0 : 1);
    }
    ::close(fds[1]);
    char buf[256];
    std::string h;
    // Reads to the end of the pipe, which comes only because the parent closed its own writing end
    // first. Waiting for the child comes after, so a child blocked on a full pipe could not hang
    // both.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) h.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (holder) *holder = h;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserFileLock, OneProcessHoldsAUserFileAndTheOtherIsToldWho) {
    TempDir dir;
    const std::string file = dir.File("smith.zel");
    {
        TUserFileLock lock;
        ASSERT_TRUE(lock.Acquire(file, "ZELTA Calendar, process 1 on here, display :5"));
        EXPECT_TRUE(lock.Held());
        struct stat st {};
        ASSERT_EQ(::stat(LockPathOf(file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::string holder;
        EXPECT_EQ(OtherProcessTakes(file, &holder), 1) << "refused while held";
        EXPECT_EQ(holder, "ZELTA Calendar, process 1 on here, display :5");
        // Another name of the same file is the same file.
        ASSERT_EQ(::symlink(file.c_str(), dir.File("link.zel").c_str()), 0);
        // No user file is written in this test, so the link points at a path that does not exist
        // yet. It must still lead to the lock of smith.zel.
        EXPECT_EQ(OtherProcessTakes(dir.File("link.zel")), 1);
        EXPECT_EQ(OtherProcessTakes(dir.File("jones.zel")), 0) << "another user's file is free";
    }
    EXPECT_FALSE(tk::FileExists(LockPathOf(file))) << "released and removed";
    // The block above ended the lock's life, so its destructor has released it before the child
    // asks.
    EXPECT_EQ(OtherProcessTakes(file), 0) << "free once released";
}

TEST(UserFileLock, ALockFileLeftByAKilledProcessDoesNotBlock) {
    TempDir dir;
    const std::string file = dir.File("smith.zel");
    // The text claims a holder, but no process holds the lock. What the file says must not decide
    // whether it is taken.
    tk::SafeWriteFile(LockPathOf(file), "ZELTA Calendar, process 99999\n", 30);
    TUserFileLock lock;
    EXPECT_TRUE(lock.Acquire(file, "me"));
    // The three bytes show that the old text of 30 bytes was replaced whole, not just overwritten
    // at its start, and that a newline ends the description.
    EXPECT_EQ(ReadBytes(LockPathOf(file)), (std::vector<uint8_t>{'m', 'e', '\n'}));
}

TEST(UserFileLock, AFolderWithoutRightsGivesTheReason) {
    // Root is not bound by the folder's mode, so the refusal could not be provoked.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    TempDir dir;
    ::chmod(dir.Path.c_str(), 0500);
    TUserFileLock lock;
    EXPECT_FALSE(lock.Acquire(dir.File("smith.zel"), "me"));
    // An empty holder together with an error text tells "cannot lock here" apart from "someone
    // else has it", where Holder names the other process.
    EXPECT_TRUE(lock.Holder().empty());
    EXPECT_FALSE(lock.Error().empty());
    ::chmod(dir.Path.c_str(), 0700);
}

} // namespace
