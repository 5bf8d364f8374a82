// A save over an existing user file, killed or failing at each counted system
// call in turn: the file on disk is always the whole old or the whole new one,
// and nothing of the save is left once the program starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "../core/TempDir.h"
#include "ScratchProgramDir.h"
#include "data/Settings.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        tk::FixClock({2025, 3, 2, 9, 0, 0, 0});
        Path = Dir.File("smith.zel");
        {
            tk::ScriptedMessages script;
            script.Answer(tk::mrYes);
            ASSERT_TRUE(LoadUserData(Data, Path));
        }
        for (int i = 1; i <= 300; ++i) {
            TAddressRec a{};
            a.FirstName = "Old" + std::to_string(i);
            a.Notes = std::string(200, 'o');
            Data.Addresses.InsertCopy(static_cast<size_t>(i), a);
        }
        Data.AddrCount = 300;
        SaveUserData(Data);
        Old = ReadBytes(Path);
        OldIds = ReadBytes(Path + ".ids");
        // The change the sweep saves: every address renamed.
        for (size_t i = 1; i <= Data.AddrCount; ++i) Data.Addresses[i]->FirstName = "New" + std::to_string(i);
        std::string copy = Dir.File("copy.zel");
        Data.FileName = copy;
        SaveUserData(Data);
        New = ReadBytes(copy);
        ::unlink(copy.c_str());
        ::unlink((copy + ".ids").c_str());
        Data.FileName = Path;
        ASSERT_NE(Old, New);
        ASSERT_EQ(Old.size(), New.size());
    }
    void TearDown() override {
        tk::SetCallObserver(nullptr);
        tk::ClearFaults();
        FreeUserData(Data);
        tk::ReleaseClock();
    }

    // The old file and its identity file put back as the user had them (each
    // save then has identities to write).
    void RestoreOld() {
        WriteBytes(Path, Old);
        WriteBytes(Path + ".ids", OldIds);
        ::chmod(Path.c_str(), 0640);
    }
    // What a clean save calls, counted.
    int CallsOfASave() {
        RestoreOld();
        tk::ClearFaults();
        SaveUserData(Data);
        int n = tk::CountedCalls();
        RestoreOld();
        return n;
    }
    // The next start: the user file loads, and only it (and the day's copy) is left in the folder.
    void StartAgain(const std::string& what) {
        TUserData next;
        tk::ScriptedMessages script;
        EXPECT_TRUE(LoadUserData(next, Path)) << what;
        EXPECT_EQ(next.AddrCount, 300) << what;
        FreeUserData(next);
        // No temporary is left: the user file, its identity file (old or new) and the day's copy.
        EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"smith.zel", "smith.zel.ids", "smith.zel.~2025-03-02~"})) << what;
        struct stat st {};
        ::stat(Path.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << what;
    }

    // What a load would take from the identity file beside the user file on disk
    // (and the addresses' UIDs it gives).
    TIdentityLoad IdentitiesOnDisk(std::vector<std::string>* uids = nullptr) {
        TUserData loaded;
        tk::ScriptedMessages quiet;
        EXPECT_TRUE(ParseUserFile(loaded, ReadBytes(Path), Path));
        const TIdentityLoad load = AttachIdentities(loaded, tk::FileStampOf(Path), IdentityFilePath(Path));
        for (size_t i = 1; uids && i <= loaded.AddrCount; ++i) uids->push_back(loaded.Addresses.Id(i).Uid);
        FreeUserData(loaded);
        return load;
    }

    ScratchProgramDir Program;
    TempDir& Dir = Program.Dir;
    std::string Path;
    TUserData Data;
    std::vector<uint8_t> Old, OldIds, New;
};

TEST_F(SaveCrash, AKillAtAnyCallLeavesTheOldOrTheNewFile) {
    const int calls = CallsOfASave();
    ASSERT_GE(calls, 6);
    int oldSeen = 0, newSeen = 0;
    for (int k = 1; k <= calls + 1; ++k) {
        RestoreOld();
        const std::string what = "killed before call " + std::to_string(k);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            tk::InjectFaultAtCall(k, 0);
            try {
                SaveUserData(Data);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (k <= calls) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << ": status " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
        }
        std::vector<uint8_t> now = ReadBytes(Path);
        if (now == Old)
            ++oldSeen;
        else if (now == New)
            ++newSeen;
        else
            ADD_FAILURE() << what << ": the file is neither the old nor the new one (" << now.size() << " bytes)";
        StartAgain(what);
    }
    // Both outcomes occur: the sweep did reach past the rename.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_EQ(oldSeen + newSeen, calls + 1);
}

TEST_F(SaveCrash, AnErrorAtAnyCallIsNamedAndKeepsTheOldFile) {
    const int calls = CallsOfASave();
    for (int err : {ENOSPC, EIO, EDQUOT}) {
        int failed = 0;
        for (int k = 1; k <= calls; ++k) {
            RestoreOld();
            const std::string what = std::string(std::strerror(err)) + " at call " + std::to_string(k);
            tk::InjectFaultAtCall(k, err);
            bool raised = false;
            std::string named;
            try {
                SaveUserData(Data);
            } catch (const tk::EInOutError& e) {
                raised = true;
                named = e.File;
                EXPECT_EQ(e.Reason, std::strerror(err)) << what;
            }
            tk::ClearFaults();
            if (raised) {
                ++failed;
                // The user file is written first: an error in it keeps the old
                // file; an error in the identity file after it comes with the new one.
                if (named == Path) EXPECT_EQ(ReadBytes(Path), Old) << what;
                else if (named == Path + ".ids") EXPECT_EQ(ReadBytes(Path), New) << what;
                else ADD_FAILURE() << what << ": names " << named;
            } else {
                // Only the folder's flush after both renames may fail unreported:
                // the new files are in place by then.
                EXPECT_EQ(ReadBytes(Path), New) << what;
            }
            EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"smith.zel", "smith.zel.ids", "smith.zel.~2025-03-02~"})) << what;
        }
        // The two unreported calls of the one folder flush.
        EXPECT_EQ(failed, calls - 2) << std::strerror(err);
    }
}

std::vector<tk::FsOp> Seen;
void Note(tk::FsOp op, int) { Seen.push_back(op); }

// What one save calls, by kind, with the runs of writes as one.
std::string CallsOf(const std::vector<tk::FsOp>& ops) {
    static const char* names[] = {"open", "read", "write", "fsync", "rename", "close", "chmod"};
    std::string out;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] == tk::FsOp::Write && i > 0 && ops[i - 1] == tk::FsOp::Write) continue;
        out += std::string(out.empty() ? "" : " ") + names[static_cast<int>(ops[i])];
    }
    return out;
}

// Both files are flushed and renamed in turn, the identity file after the user
// file; the folder is flushed once, after both renames, and also when the
// identity file fails after the user file is in place.
TEST_F(SaveCrash, TheFolderIsFlushedOnceAfterBothRenamesAndAfterAFailureBetween) {
    RestoreOld();
    tk::ClearFaults();
    Seen.clear();
    tk::SetCallObserver(Note);
    SaveUserData(Data);
    const std::string file = "open chmod write fsync close rename";
    EXPECT_EQ(CallsOf(Seen), file + " " + file + " open fsync");
    // The identity file names the user file as it ended on disk, renamed.
    EXPECT_TRUE(IdentitiesOnDisk().Current);

    // The identity file's write fails: the user file is new, and its rename durable.
    RestoreOld();
    const auto rename = std::find(Seen.begin(), Seen.end(), tk::FsOp::Rename);
    // The calls are counted from 1: the identity file's open, chmod and first write follow the rename.
    tk::InjectFaultAtCall(static_cast<int>(rename - Seen.begin()) + 4, ENOSPC);
    Seen.clear();
    EXPECT_THROW(SaveUserData(Data), tk::EInOutError);
    tk::SetCallObserver(nullptr);
    tk::ClearFaults();
    EXPECT_EQ(CallsOf(Seen), file + " open chmod write open fsync");
    EXPECT_EQ(ReadBytes(Path), New);
    EXPECT_EQ(ReadBytes(Path + ".ids"), OldIds);
    // Named the older user file, the rows are matched instead, and every record keeps its UID.
    std::vector<std::string> uids;
    const TIdentityLoad load = IdentitiesOnDisk(&uids);
    EXPECT_FALSE(load.Current);
    EXPECT_FALSE(load.SameRecords);
    EXPECT_EQ(load.Made, 0);
    for (size_t i = 1; i <= Data.AddrCount; ++i) EXPECT_EQ(uids[i - 1], Data.Addresses.Id(i).Uid) << i;
    StartAgain("the identity file failing");
}

} // namespace
