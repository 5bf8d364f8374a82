#include "toolkit/core/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <climits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "toolkit/core/Paths.h"

namespace tk {
namespace {

struct Fault {
    FsOp Op;
    int Nth;
    int Err;
    bool Sticky;
};
std::vector<Fault> Faults;
// One counter for each FsOp value, so the size must grow with that enum.
int Counts[7] = {};
int Calls = 0;
// An AtCall of 0 means no such fault, as Calls is at least 1 when compared.
int AtCall = 0, AtCallErr = 0;
void (*Observer)(FsOp, int) = nullptr;

// Counts the call; returns the errno to fail with, or 0.
int Check(FsOp op) {
    ++Calls;
    if (Observer) Observer(op, Calls);
    // This test comes before the count by kind, so a call failed here does not advance Counts.
    if (AtCall == Calls) {
        if (AtCallErr == 0) ::kill(::getpid(), SIGKILL);
        return AtCallErr;
    }
    int n = ++Counts[static_cast<int>(op)];
    for (auto& f : Faults)
        if (f.Op == op && (n == f.Nth || (f.Sticky && n > f.Nth))) return f.Err;
    return 0;
}

void ResetCounts() {
    std::memset(Counts, 0, sizeof Counts);
    Calls = 0;
}

std::string Reason(int err) { return std::strerror(err); }

// Owns one descriptor and closes it on scope exit, also when an exception passes; release hands it
// over and leaves -1, which is not closed.
class Fd {
public:
    explicit Fd(int fd = -1) : F(fd) {}
    ~Fd() {
        if (F >= 0) ::close(F);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return F; }
    int release() {
        int f = F;
        F = -1;
        return f;
    }

private:
    int F;
};

int OpenChecked(const char* path, int flags, mode_t mode = 0) {
    if (int e = Check(FsOp::Open)) {
        errno = e;
        return -1;
    }
    return ::open(path, flags | O_CLOEXEC, mode);
}

// mkstemp's six characters.
bool IsTempSuffix(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    std::string dir = ExtractFilePath(path);
    return dir.empty() ? std::string("./") : dir;
}

} // namespace

void InjectFault(FsOp op, int nth, int err, bool sticky) {
    Faults.push_back({op, nth, err, sticky});
    ResetCounts();
}

void InjectFaultAtCall(int nth, int err) {
    AtCall = nth;
    AtCallErr = err;
    ResetCounts();
}

int CountedCalls() { return Calls; }

void SetCallObserver(void (*observer)(FsOp, int)) { Observer = observer; }

void ClearFaults() {
    Faults.clear();
    AtCall = AtCallErr = 0;
    ResetCounts();
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    Fd fd(OpenChecked(path.c_str(), O_RDONLY));
    if (fd.get() < 0) throw EInOutError(path, Reason(errno));
    // A regular file is read straight into a result of its size; what a file
    // that grew meanwhile (or a pipe) holds beyond it goes through a small buffer.
    std::vector<uint8_t> data;
    struct stat st{};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    uint8_t buf[65536];
    for (;;) {
        const bool direct = have < data.size();
        uint8_t* into = direct ? data.data() + have : buf;
        const size_t room = direct ? data.size() - have : sizeof buf;
        ssize_t n;
        if (int e = Check(FsOp::Read)) {
            errno = e;
            n = -1;
        } else {
            n = ::read(fd.get(), into, room);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(path, Reason(errno));
        }
        if (n == 0) break;
        if (direct) {
            have += static_cast<size_t>(n);
        } else {
            data.insert(data.end(), buf, buf + n);
            have = data.size();
        }
    }
    data.resize(have); // a file that shrank meanwhile
    return data;
}

namespace {
TFileStamp StampOf(const struct stat& st) {
    TFileStamp s;
    s.Known = true;
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    s.Size = static_cast<uint64_t>(st.st_size);
    s.MtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.CtimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}
} // namespace

TFileStamp FileStampOf(const struct ::stat& st) { return StampOf(st); }

TFileStamp FileStampOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? StampOf(st) : TFileStamp{};
}

FileReader::FileReader(const std::string& path) : FileName(path) {
    Fd = OpenChecked(path.c_str(), O_RDONLY);
    if (Fd < 0) throw EInOutError(path, Reason(errno));
    struct stat st{};
    if (::fstat(Fd, &st) == 0) {
        Opened = StampOf(st);
        if (S_ISREG(st.st_mode)) Size = static_cast<size_t>(st.st_size);
    }
}

FileReader::~FileReader() {
    if (Fd >= 0) ::close(Fd);
}

void FileReader::Fail(const std::string& reason) const { throw EInOutError(FileName, reason); }

size_t FileReader::ReadSome(::iovec* iov, int n) {
    for (;;) {
        ssize_t got;
        if (int e = Check(FsOp::Read)) {
            errno = e;
            got = -1;
        } else {
            got = n == 1 ? ::read(Fd, iov[0].iov_base, iov[0].iov_len) : ::readv(Fd, iov, n);
        }
        if (got >= 0) {
            Pos += static_cast<size_t>(got);
            return static_cast<size_t>(got);
        }
        if (errno == EINTR) continue;
        IoFailed = true;
        Fail(Reason(errno));
    }
}

void FileReader::Read(void* dst, size_t n) {
    auto* p = static_cast<uint8_t*>(dst);
    while (n > 0) {
        ::iovec v{p, n};
        const size_t got = ReadSome(&v, 1);
        if (got == 0) Fail("unexpected end of file");
        p += got;
        n -= got;
    }
}

uint8_t FileReader::Byte() {
    uint8_t v;
    Read(&v, 1);
    return v;
}

uint16_t FileReader::Word() {
    uint16_t v;
    Read(&v, sizeof v);
    return v;
}

void FileReader::ReadSpread(void* dst, size_t count, size_t size, size_t stride) {
    auto* to = static_cast<uint8_t*>(dst);
    if (size == stride || count < 2) {
        Read(to, count * size);
        return;
    }
    // Through a buffer that stays in the cache: one read per many runs costs
    // less than one piece of a read per run.
    constexpr size_t Chunk = 128 * 1024;
    const size_t perRead = std::max<size_t>(1, Chunk / size);
    std::vector<uint8_t> buf(std::min(count, perRead) * size);
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, perRead);
        Read(buf.data(), n * size);
        for (size_t k = 0; k < n; ++k) std::memcpy(to + (done + k) * stride, buf.data() + k * size, size);
        done += n;
    }
}

std::vector<uint8_t> FileReader::ReadRest() {
    std::vector<uint8_t> rest(Remaining());
    size_t have = 0;
    uint8_t buf[4096];
    for (;;) {
        const bool direct = have < rest.size();
        ::iovec v{direct ? rest.data() + have : buf, direct ? rest.size() - have : sizeof buf};
        const size_t got = ReadSome(&v, 1);
        if (got == 0) break;
        if (direct) {
            have += got;
        } else {
            rest.insert(rest.end(), buf, buf + got); // the file grew since it was opened
            have = rest.size();
        }
    }
    rest.resize(have);
    return rest;
}

std::string WriteTarget(const std::string& path) {
    std::string p = path;
    // As many links as the system follows itself; a loop ends in an error at open.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        // One byte more than the reported length: a result that fills the buffer may be cut off,
        // so it is then not used. A link that reports size 0 gets 256 bytes.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<size_t>(n) >= buf.size()) return p;
        std::string link(buf.data(), static_cast<size_t>(n));
        p = link.front() == '/' ? link : ExtractFilePath(p) + link;
    }
    return p;
}

void RemoveStaleTemporaries(const std::string& path, const std::string& other) {
    std::string target = WriteTarget(path);
    std::string dir = FolderOf(target);
    std::vector<std::string> prefixes{ExtractFileName(target) + ".tmp-"};
    if (!other.empty()) {
        const std::string otherTarget = WriteTarget(other);
        if (FolderOf(otherTarget) == dir) prefixes.push_back(ExtractFileName(otherTarget) + ".tmp-");
        else RemoveStaleTemporaries(otherTarget);
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        for (const std::string& prefix : prefixes)
            if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
                IsTempSuffix(name.substr(prefix.size())))
                stale.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : stale) {
        // Only regular files: a folder or link of that name is not ours.
        struct stat st{};
        std::string full = dir + name;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
    }
}

namespace {
using TBeforeEach = std::function<void(size_t, size_t)>;
// The threads letting files go that have not finished yet. Never destroyed:
// one may still be closing while the program ends.
struct TLettingGo {
    std::mutex Lock;
    std::condition_variable Done;
    int Running = 0;
};
TLettingGo& LettingGo() {
    static TLettingGo* const state = new TLettingGo;
    return *state;
}

void ReleaseAside(std::vector<int> fds);
void ReplaceFile(const std::string& path, const std::vector<TPiece>& pieces, bool batch, const TSafeWrite& how,
                 const TBeforeEach& beforeEach = {});
} // namespace

void SafeWriteFile(const std::string& path, const void* data, size_t size) {
    ReplaceFile(path, {{data, size}}, false, {});
}
void SafeWriteFile(const std::string& path, const void* data, size_t size, TBatchWrite) {
    ReplaceFile(path, {{data, size}}, true, {});
}
void SafeWriteFile(const std::string& path, const std::vector<TPiece>& pieces, const TBeforeEach& beforeEach) {
    ReplaceFile(path, pieces, false, {}, beforeEach);
}
void SafeWriteFile(const std::string& path, const std::vector<TPiece>& pieces, const TSafeWrite& how) {
    ReplaceFile(path, pieces, false, how);
}

TReplacedFiles::~TReplacedFiles() {
    if (!Fds.empty()) ReleaseAside(std::move(Fds));
}

bool WaitForReplacedFilesLetGo(std::chrono::milliseconds atMost) {
    TLettingGo& g = LettingGo();
    std::unique_lock<std::mutex> hold(g.Lock);
    return g.Done.wait_for(hold, atMost, [&] { return g.Running == 0; });
}

std::string TargetFolderOf(const std::string& path) { return FolderOf(WriteTarget(path)); }

void FlushFolderOf(const std::string& path) {
    Fd dirFd(OpenChecked(TargetFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY));
    if (dirFd.get() >= 0 && Check(FsOp::Fsync) == 0) ::fsync(dirFd.get());
}

void RemoveStaleTemporariesIn(const std::string& folder) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        const size_t at = name.rfind(".tmp-");
        if (at != std::string_view::npos && at > 0 && IsTempSuffix(name.substr(at + 5))) stale.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : stale) {
        struct stat st{};
        std::string full = dir + name;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
    }
}

bool SyncFileSystemOf(const std::string& folder) {
    Fd dirFd(OpenChecked(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dirFd.get() < 0) return false;
    if (Check(FsOp::Fsync) != 0) return false;
    return ::syncfs(dirFd.get()) == 0;
}

namespace {

constexpr off_t ReleaseAsideBytes = 64 * 1024;

// Closes the files on a thread of its own: what closing them frees is nobody's wait.
void ReleaseAside(std::vector<int> fds) {
    auto closeAll = [](const std::vector<int>& all) {
        for (int fd : all) ::close(fd);
    };
    TLettingGo& g = LettingGo();
    {
        std::lock_guard<std::mutex> hold(g.Lock);
        ++g.Running;
    }
    try {
        std::thread([closeAll, fds, &g] {
            closeAll(fds);
            std::lock_guard<std::mutex> hold(g.Lock);
            if (--g.Running == 0) g.Done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        closeAll(fds); // no thread to be had: here, then
        std::lock_guard<std::mutex> hold(g.Lock);
        --g.Running;
    }
}

void ReplaceFile(const std::string& path, const std::vector<TPiece>& pieces, bool batch, const TSafeWrite& how,
                 const TBeforeEach& beforeEach) {
    // Errors name the file the caller asked for; the bytes go to the link's target.
    const std::string target = WriteTarget(path);
    const std::string dir = FolderOf(target);
    if (!batch && !how.StaleRemoved) RemoveStaleTemporaries(target);
    std::string tmpl = target + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');

    int fdNum;
    if (int e = Check(FsOp::Open)) {
        errno = e;
        fdNum = -1;
    } else {
        fdNum = ::mkostemp(name.data(), O_CLOEXEC); // created 0600
    }
    if (fdNum < 0) throw EInOutError(path, Reason(errno));
    Fd fd(fdNum);
    std::string tmp(name.data());
    auto fail = [&](int err) {
        ::unlink(tmp.c_str());
        throw EInOutError(path, Reason(err));
    };

    // A replaced file keeps its mode; a new one stays private as created.
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        if (int e = Check(FsOp::Chmod)) fail(e);
        if (::fchmod(fd.get(), st.st_mode & 07777) != 0) fail(errno);
    }

    // Every piece in turn, as many at once as one call takes; a short write
    // goes on from where it stopped.
    std::vector<::iovec> iov;
    size_t done = 0; // pieces written
    // The disk is set to work on what is written so far while the rest is
    // copied, instead of on all of it at the fsync. Only a hint: the fsync
    // below still waits for every byte and reports any failure.
    constexpr off_t FlushStep = 1 << 20;
    off_t written = 0, flushed = 0;
    while (done < pieces.size()) {
        const size_t run = std::min<size_t>(pieces.size() - done, IOV_MAX);
        if (beforeEach) beforeEach(done, run);
        iov.clear();
        for (size_t k = done; k < done + run; ++k)
            if (pieces[k].Size) iov.push_back({const_cast<void*>(pieces[k].Data), pieces[k].Size});
        done += run;
        size_t next = 0;
        while (next < iov.size()) {
            // No more than a step a call, so that the disk is set to work between
            // them: the last piece of a call is cut there for the call.
            size_t n = 0, bytes = 0;
            while (next + n < iov.size() && bytes < static_cast<size_t>(FlushStep)) bytes += iov[next + n++].iov_len;
            ::iovec& last = iov[next + n - 1];
            const size_t whole = last.iov_len;
            if (bytes > static_cast<size_t>(FlushStep)) last.iov_len -= bytes - static_cast<size_t>(FlushStep);
            ssize_t got;
            if (int e = Check(FsOp::Write)) {
                errno = e;
                got = -1;
            } else {
                got = n == 1 ? ::write(fd.get(), iov[next].iov_base, iov[next].iov_len)
                             : ::writev(fd.get(), &iov[next], static_cast<int>(n));
            }
            last.iov_len = whole;
            if (got < 0) {
                if (errno == EINTR) continue;
                fail(errno);
            }
            if (got == 0) fail(ENOSPC);
            auto left = static_cast<size_t>(got);
            written += got;
            if (!batch && written - flushed >= FlushStep) {
                ::sync_file_range(fd.get(), flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
                flushed = written;
            }
            while (left > 0 && left >= iov[next].iov_len) left -= iov[next++].iov_len;
            if (left > 0) {
                iov[next].iov_base = static_cast<uint8_t*>(iov[next].iov_base) + left;
                iov[next].iov_len -= left;
            }
        }
    }
    if (!batch) {
        if (int e = Check(FsOp::Fsync)) fail(e);
        if (::fsync(fd.get()) != 0) fail(errno);
    }
    int closing = fd.release();
    if (int e = Check(FsOp::Close)) {
        ::close(closing);
        fail(e);
    }
    if (::close(closing) != 0) fail(errno);
    // The old file's last link goes with the rename, and with it its blocks and
    // pages in the cache: 7 ms for a full user file, 0.1-0.2 ms for a small one.
    // Held open, it is let go on a thread of its own, after the file is saved.
    const int old = st.st_size >= ReleaseAsideBytes ? ::open(target.c_str(), O_PATH | O_CLOEXEC) : -1;
    if (int e = Check(FsOp::Rename)) {
        if (old >= 0) ::close(old);
        fail(e);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        if (old >= 0) ::close(old);
        fail(err);
    }
    if (old >= 0) {
        if (how.Replaced)
            how.Replaced->Hold(old);
        else
            ReleaseAside({old});
    }
    // The rename is only durable once the folder is on disk too. The new file is
    // in place by now, so a failure here is not reported as a failed save.
    if (batch || how.FlushFolderLater) return;
    Fd dirFd(OpenChecked(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (dirFd.get() >= 0 && Check(FsOp::Fsync) == 0) ::fsync(dirFd.get());
}

} // namespace

} // namespace tk
