#include "toolkit/core/FileIO.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <chrono>
#include <unistd.h>

#include "TempDir.h"

namespace {

class SafeWrite : public ::testing::Test {
protected:
    void TearDown() override {
        tk::ClearFaults();
        tk::SetCallObserver(nullptr);
    }
    TempDir Dir;
};

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Sets the umask for one test.
class Umask {
public:
    explicit Umask(mode_t m) : Old(::umask(m)) {}
    ~Umask() { ::umask(Old); }

private:
    mode_t Old;
};

TEST_F(SafeWrite, ReplacesTheFileAndKeepsItsPermissions) {
    std::string path = Dir.File("smith.zel");
    WriteText(path, "old contents");
    ::chmod(path.c_str(), 0640);
    std::string data = "new";
    tk::SafeWriteFile(path, data.data(), data.size());
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"smith.zel"});
}

TEST_F(SafeWrite, CreatesANewFile) {
    std::string path = Dir.File("new.zel");
    tk::SafeWriteFile(path, "abc", 3);
    EXPECT_EQ(ReadBytes(path).size(), 3u);
    tk::SafeWriteFile(path, "", 0);
    EXPECT_TRUE(ReadBytes(path).empty());
}

// Many files into one folder: each replaced whole, private when new, the stale
// temporaries of a killed run removed once for the folder, the rest left alone.
TEST_F(SafeWrite, ABatchOfFilesIntoOneFolder) {
    for (const char* stale : {"a.ics.tmp-Ab12Cd", "b.vcf.tmp-000000"}) WriteText(Dir.File(stale), "half");
    for (const char* keep : {"c.ics.tmp-toolong1", "notes.txt", "x.tmp-"}) WriteText(Dir.File(keep), "mine");
    tk::RemoveStaleTemporariesIn(Dir.Path);
    WriteText(Dir.File("a.ics"), "old");
    ::chmod(Dir.File("a.ics").c_str(), 0640);
    tk::SafeWriteFile(Dir.File("a.ics"), "new a", 5, tk::TBatchWrite{});
    tk::SafeWriteFile(Dir.File("b.vcf"), "new b", 5, tk::TBatchWrite{});
    EXPECT_TRUE(tk::SyncFileSystemOf(Dir.Path));
    std::vector<std::string> names = Dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.ics", "b.vcf", "c.ics.tmp-toolong1", "notes.txt", "x.tmp-"}));
    EXPECT_EQ(ReadBytes(Dir.File("a.ics")), (std::vector<uint8_t>{'n', 'e', 'w', ' ', 'a'}));
    struct stat st {};
    ::stat(Dir.File("a.ics").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::stat(Dir.File("b.vcf").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A failed write leaves the old file and no temporary.
    tk::InjectFault(tk::FsOp::Rename, 1, EIO);
    EXPECT_THROW(tk::SafeWriteFile(Dir.File("a.ics"), "lost", 4, tk::TBatchWrite{}), tk::EInOutError);
    tk::ClearFaults();
    EXPECT_EQ(ReadBytes(Dir.File("a.ics")).size(), 5u);
    EXPECT_EQ(Dir.Names().size(), 5u);
    EXPECT_FALSE(tk::SyncFileSystemOf(Dir.File("missing")));
}

// Every step that can fail leaves the old file byte for byte and no temporary file.
TEST_F(SafeWrite, AFaultAtAnyStepLeavesTheOldFile) {
    struct Case {
        tk::FsOp op;
        int nth;
        int err;
        bool sticky;
    } cases[] = {{tk::FsOp::Open, 1, EACCES, false}, {tk::FsOp::Write, 1, ENOSPC, false},
                 {tk::FsOp::Write, 1, EIO, true},    {tk::FsOp::Fsync, 1, EIO, false},
                 {tk::FsOp::Close, 1, EIO, false},   {tk::FsOp::Rename, 1, EXDEV, false}};
    std::string path = Dir.File("smith.zel");
    std::vector<uint8_t> old(70000);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> fresh(200000, 0x5A);
    for (auto& c : cases) {
        WriteBytes(path, old);
        tk::InjectFault(c.op, c.nth, c.err, c.sticky);
        try {
            tk::SafeWriteFile(path, fresh.data(), fresh.size());
            ADD_FAILURE() << "no error, op " << int(c.op);
        } catch (const tk::EInOutError& e) {
            EXPECT_EQ(e.File, path);
            EXPECT_EQ(e.Reason, std::strerror(c.err));
            EXPECT_EQ(ReadBytes(path), old) << "op " << int(c.op);
        }
        tk::ClearFaults();
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"smith.zel"}) << "op " << int(c.op);
    }
}

TEST_F(SafeWrite, ANewFileIsPrivateWhateverTheUmask) {
    Umask open(0);
    std::string path = Dir.File("new.zel");
    tk::SafeWriteFile(path, "abc", 3);
    EXPECT_EQ(ModeOf(path), 0600u);
    // A replaced file keeps even an unusual mode.
    ::chmod(path.c_str(), 0604);
    tk::SafeWriteFile(path, "abcd", 4);
    EXPECT_EQ(ModeOf(path), 0604u);
}

// A failure to give the new file the old one's mode is a failed save: the
// replaced file would otherwise change who can read it.
TEST_F(SafeWrite, AFailedModeChangeLeavesTheOldFile) {
    std::string path = Dir.File("smith.zel");
    WriteText(path, "old");
    ::chmod(path.c_str(), 0640);
    tk::InjectFault(tk::FsOp::Chmod, 1, EPERM);
    try {
        tk::SafeWriteFile(path, "new", 3);
        ADD_FAILURE() << "no error";
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.Reason, std::strerror(EPERM));
    }
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"smith.zel"});
}

// A program started by ours (the help viewer, a mail program) must not inherit
// the open temporary file.
int TempFdFlags = -2;
void LookAtTheTemporaryFile(tk::FsOp op, int) {
    if (op != tk::FsOp::Write) return;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        std::string to = std::filesystem::read_symlink(e.path(), ec).string();
        if (!ec && to.find(".tmp-") != std::string::npos)
            TempFdFlags = ::fcntl(std::stoi(e.path().filename().string()), F_GETFD);
    }
}

TEST_F(SafeWrite, TheTemporaryFileIsClosedOnExec) {
    tk::SetCallObserver(LookAtTheTemporaryFile);
    tk::SafeWriteFile(Dir.File("smith.zel"), "abc", 3);
    ASSERT_GE(TempFdFlags, 0) << "no temporary file open at the write";
    EXPECT_TRUE(TempFdFlags & FD_CLOEXEC);
}

// A user file kept elsewhere through a link stays a link; the bytes go to its
// target, which keeps its mode, and no file appears beside the link.
TEST_F(SafeWrite, ALinkIsWrittenThroughToItsTarget) {
    std::filesystem::create_directories(Dir.File("real/deeper"));
    const std::string target = Dir.File("real/deeper/smith.zel");
    WriteText(target, "old");
    ::chmod(target.c_str(), 0640);
    struct Case {
        const char* name;
        std::string linkTo; // what the link at "smith.zel" holds
        std::string second; // a second link "hop" between, when not empty
    } cases[] = {
        {"absolute", target, ""},
        {"relative", "real/deeper/smith.zel", ""},
        {"two links", "hop", "real/deeper/smith.zel"},
    };
    const std::string link = Dir.File("smith.zel");
    int n = 0;
    for (auto& c : cases) {
        std::filesystem::remove(link);
        std::filesystem::remove(Dir.File("hop"));
        ASSERT_EQ(::symlink(c.linkTo.c_str(), link.c_str()), 0);
        if (!c.second.empty()) {
            ASSERT_EQ(::symlink(c.second.c_str(), Dir.File("hop").c_str()), 0);
        }
        std::string text = "new " + std::to_string(++n);
        tk::SafeWriteFile(link, text.data(), text.size());
        EXPECT_TRUE(IsLink(link)) << c.name;
        EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>(text.begin(), text.end())) << c.name;
        EXPECT_EQ(ModeOf(target), 0640u) << c.name;
        EXPECT_EQ(tk::WriteTarget(link), c.linkTo.front() == '/' ? target : Dir.File("real/deeper/smith.zel"))
            << c.name;
        std::vector<std::string> names = Dir.Names(), beside;
        for (auto& e : std::filesystem::directory_iterator(Dir.File("real/deeper")))
            beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"smith.zel"}) << c.name;
        EXPECT_EQ(names.size(), c.second.empty() ? 2u : 3u) << c.name;
    }
    // A link to a file not made yet makes the file, private.
    std::filesystem::remove(link);
    ASSERT_EQ(::symlink("real/later.zel", link.c_str()), 0);
    tk::SafeWriteFile(link, "x", 1);
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(ReadBytes(Dir.File("real/later.zel")), std::vector<uint8_t>{'x'});
    EXPECT_EQ(ModeOf(Dir.File("real/later.zel")), 0600u);
}

// What a killed save leaves, "<name>.tmp-" and six letters or digits, is removed
// by the next save of that file; nothing else is touched.
TEST_F(SafeWrite, TemporariesOfAKilledSaveAreRemoved) {
    const std::vector<std::string> stale = {"smith.zel.tmp-AbC123", "smith.zel.tmp-000000"};
    const std::vector<std::string> kept = {"smith.zel.tmp-AbC12", "smith.zel.tmp-AbC1234", "smith.zel.tmp-ab.def",
                                           "jones.zel.tmp-AbC123", "smith.zel.bak", "xsmith.zel.tmp-AbC123"};
    for (auto& n : stale) WriteText(Dir.File(n), "stale");
    for (auto& n : kept) WriteText(Dir.File(n), "kept");
    std::filesystem::create_directory(Dir.File("smith.zel.tmp-DIR999"));
    tk::SafeWriteFile(Dir.File("smith.zel"), "new", 3);
    std::vector<std::string> names = Dir.Names(), expected = kept;
    expected.push_back("smith.zel");
    expected.push_back("smith.zel.tmp-DIR999");
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The same is done on its own, as at start-up, and through a link.
    WriteText(Dir.File("smith.zel.tmp-Zz9Zz9"), "stale");
    ASSERT_EQ(::symlink(Dir.File("smith.zel").c_str(), Dir.File("link.zel").c_str()), 0);
    tk::RemoveStaleTemporaries(Dir.File("link.zel"));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("smith.zel.tmp-Zz9Zz9")));
}

// A user file and its identity file in one search; one linked elsewhere still has its own folder searched.
TEST_F(SafeWrite, TemporariesOfTwoFilesAreRemovedTogether) {
    std::filesystem::create_directory(Dir.File("other"));
    for (const char* n : {"smith.zel.tmp-AbC123", "smith.zel.ids.tmp-XyZ789", "other/jones.ids.tmp-Qq1Qq1"})
        WriteText(Dir.File(n), "stale");
    for (const char* n : {"jones.zel.tmp-AbC123", "smith.zel.idsx.tmp-AbC123", "other/smith.zel.tmp-AbC123"})
        WriteText(Dir.File(n), "kept");
    tk::RemoveStaleTemporaries(Dir.File("smith.zel"), Dir.File("smith.zel.ids"));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("smith.zel.tmp-AbC123")));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("smith.zel.ids.tmp-XyZ789")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("jones.zel.tmp-AbC123")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("smith.zel.idsx.tmp-AbC123")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("other/smith.zel.tmp-AbC123")));
    ASSERT_EQ(::symlink(Dir.File("other/jones.ids").c_str(), Dir.File("jones.zel.ids").c_str()), 0);
    tk::RemoveStaleTemporaries(Dir.File("jones.zel"), Dir.File("jones.zel.ids"));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("jones.zel.tmp-AbC123")));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("other/jones.ids.tmp-Qq1Qq1")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("other/smith.zel.tmp-AbC123")));
}

TEST_F(SafeWrite, AMissingFolderIsAnErrorNamingTheFile) {
    std::string path = Dir.File("nowhere/smith.zel");
    try {
        tk::SafeWriteFile(path, "x", 1);
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, path);
        EXPECT_EQ(e.Reason, std::strerror(ENOENT));
    }
}

TEST_F(SafeWrite, ReadWholeFileErrorsNameTheFile) {
    std::string path = Dir.File("smith.zel");
    EXPECT_THROW(tk::ReadWholeFile(path), tk::EInOutError);
    WriteText(path, "abc");
    EXPECT_EQ(tk::ReadWholeFile(path).size(), 3u);
    tk::InjectFault(tk::FsOp::Read, 1, EIO);
    try {
        tk::ReadWholeFile(path);
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, path);
        EXPECT_EQ(e.Reason, std::strerror(EIO));
    }
}

TEST(ByteReader, RefusesToReadPastTheEnd) {
    uint8_t data[3] = {1, 2, 3};
    tk::ByteReader r(data, sizeof data, "f.zel");
    EXPECT_EQ(r.Word(), 0x0201);
    try {
        r.Word();
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, "f.zel");
        EXPECT_EQ(e.Reason, "unexpected end of file");
    }
    EXPECT_EQ(r.Position(), 2u); // nothing consumed by the failed read
    EXPECT_EQ(r.Byte(), 3);
    EXPECT_TRUE(r.AtEnd());
}

// Pieces of every size, more than one call takes, give the file they make up.
TEST_F(SafeWrite, PiecesAreWrittenOneAfterAnother) {
    std::vector<std::vector<uint8_t>> parts;
    std::vector<tk::TPiece> pieces;
    std::vector<uint8_t> whole;
    for (size_t k = 0; k < 3000; ++k) {
        parts.emplace_back(k % 7 == 0 ? 0 : k % 300 + 1, static_cast<uint8_t>(k));
        whole.insert(whole.end(), parts.back().begin(), parts.back().end());
    }
    for (const auto& p : parts) pieces.push_back({p.data(), p.size()});
    const std::string path = Dir.File("smith.zel");
    tk::SafeWriteFile(path, pieces);
    EXPECT_EQ(tk::ReadWholeFile(path), whole);
    // A failing write in the middle leaves the file as it was.
    tk::InjectFault(tk::FsOp::Write, 2, ENOSPC);
    pieces.resize(1500);
    EXPECT_THROW(tk::SafeWriteFile(path, pieces), tk::EInOutError);
    EXPECT_EQ(tk::ReadWholeFile(path), whole);
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"smith.zel"}));
}

std::vector<tk::FsOp> Seen;
void NoteCall(tk::FsOp op, int) { Seen.push_back(op); }

// How many replaced files of that name this process still holds open.
int ReplacedHeld(const std::string& path) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string to = std::filesystem::read_symlink(e.path(), ec).string();
        n += !ec && to == path + " (deleted)";
    }
    return n;
}

// Big pieces and runs of small ones, in every order, are written a megabyte a
// call at most (a call may end inside a piece) and make up the file; a failing
// call among them leaves the old file, and a replaced big file is held and let go.
TEST_F(SafeWrite, BigPiecesAreWrittenAStepAtATimeAndMakeUpTheFile) {
    constexpr size_t MB = 1 << 20;
    struct Case {
        const char* what;
        std::vector<size_t> sizes;
        int calls; // a step at a time, and no more pieces a call than the system takes
    } cases[] = {
        {"one piece over two steps", {2 * MB + MB / 2 + 3}, 3},
        {"exactly one step, then one byte", {MB, 1}, 2},
        {"small pieces across a step", std::vector<size_t>(5000, 333), 5},
        {"big between small", {100, 3 * MB + 7, 5, 5, MB - 1, 2, MB + 1}, 6},
    };
    const std::string path = Dir.File("smith.zel");
    const std::vector<uint8_t> first(100000, 'f');
    tk::SafeWriteFile(path, first.data(), first.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> parts;
        std::vector<tk::TPiece> pieces;
        std::vector<uint8_t> whole;
        for (size_t k = 0; k < c.sizes.size(); ++k) {
            parts.emplace_back(c.sizes[k]);
            for (size_t i = 0; i < parts.back().size(); ++i) parts.back()[i] = static_cast<uint8_t>(i * 7 + k);
            whole.insert(whole.end(), parts.back().begin(), parts.back().end());
        }
        for (const auto& p : parts) pieces.push_back({p.data(), p.size()});
        tk::ClearFaults();
        std::optional<tk::TReplacedFiles> replaced(std::in_place);
        tk::SafeWriteFile(path, pieces, tk::TSafeWrite{.Replaced = &*replaced});
        EXPECT_EQ(tk::ReadWholeFile(path), whole);
        EXPECT_EQ(ReplacedHeld(path), 1) << "the big file before is held";
        // Every call took a step at most.
        int writes = 0;
        Seen.clear();
        tk::SetCallObserver(NoteCall);
        tk::SafeWriteFile(path, pieces, tk::TSafeWrite{.Replaced = &*replaced});
        tk::SetCallObserver(nullptr);
        for (tk::FsOp op : Seen) writes += op == tk::FsOp::Write;
        EXPECT_EQ(writes, c.calls);
        EXPECT_EQ(tk::ReadWholeFile(path), whole);
        EXPECT_EQ(ReplacedHeld(path), 2);
        // The second write's failing call: the file stays as the first one left it.
        tk::InjectFault(tk::FsOp::Write, std::max(1, writes / 2), ENOSPC);
        std::vector<uint8_t> other = whole;
        for (auto& b : other) b ^= 0xFF;
        EXPECT_THROW(tk::SafeWriteFile(path, {{other.data(), other.size()}}, tk::TSafeWrite{}), tk::EInOutError);
        tk::ClearFaults();
        EXPECT_EQ(tk::ReadWholeFile(path), whole);
        EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"smith.zel"}));
        replaced.reset();
        // Let go on a thread of their own, soon.
        EXPECT_TRUE(tk::WaitForReplacedFilesLetGo(std::chrono::seconds(10)));
        EXPECT_EQ(ReplacedHeld(path), 0);
    }
}

// Runs read from a pipe that hands them out a few bytes at a time land where
// they belong, each stride bytes after the last; the end comes as the reader's
// input error.
TEST(FileReader, ReadsRunsApartAcrossShortReads) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string fifo = "/proc/self/fd/" + std::to_string(fds[0]);
    constexpr size_t Count = 1500, Size = 13, Stride = 16;
    std::vector<uint8_t> bytes(Count * Size + 5);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size(); at += 7) {
            const size_t n = std::min<size_t>(7, bytes.size() - at);
            if (::write(fds[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
            // Now and then the reader empties the pipe before more comes, so its
            // reads come up short (bounded: a stuck reader fails below instead).
            if (at % 700 == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                int waiting = 1;
                while (::ioctl(fds[1], FIONREAD, &waiting) == 0 && waiting > 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
        }
        ::close(fds[1]);
    });
    {
        tk::FileReader r(fifo);
        std::vector<uint8_t> into(Count * Stride, 0xEE);
        r.ReadSpread(into.data(), Count, Size, Stride);
        for (size_t i = 0; i < Count; ++i) {
            ASSERT_EQ(std::memcmp(into.data() + i * Stride, bytes.data() + i * Size, Size), 0) << i;
            ASSERT_EQ(into[i * Stride + Size], 0xEE) << i << ": the gap is left alone";
        }
        uint8_t tail[8];
        try {
            r.Read(tail, sizeof tail);
            FAIL();
        } catch (const tk::EInOutError& e) {
            EXPECT_EQ(e.File, fifo);
            EXPECT_EQ(e.Reason, "unexpected end of file");
            EXPECT_FALSE(r.Failed());
        }
    }
    writer.join();
    ::close(fds[0]);
}

TEST(FileReader, AFailingReadSaysSoAndIsNotTheEnd) {
    TempDir dir;
    const std::string path = dir.File("smith.zel");
    tk::SafeWriteFile(path, "abcdefgh", 8);
    tk::FileReader r(path);
    EXPECT_EQ(r.Remaining(), 8u);
    EXPECT_TRUE(r.Stamp().Known);
    EXPECT_EQ(r.Stamp(), tk::FileStampOf(path));
    EXPECT_EQ(r.Word(), 'a' | 'b' << 8);
    tk::InjectFault(tk::FsOp::Read, 1, EIO);
    try {
        r.Byte();
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.Reason, std::strerror(EIO));
        EXPECT_TRUE(r.Failed());
    }
    tk::ClearFaults();
    EXPECT_EQ(r.ReadRest(), (std::vector<uint8_t>{'c', 'd', 'e', 'f', 'g', 'h'}));
}

} // namespace
