#include "toolkit/core/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
int Counts[6] = {};

// Counts the call; returns the errno to fail with, or 0.
int Check(FsOp op) {
    int n = ++Counts[static_cast<int>(op)];
    for (auto& f : Faults)
        if (f.Op == op && (n == f.Nth || (f.Sticky && n > f.Nth))) return f.Err;
    return 0;
}

std::string Reason(int err) { return std::strerror(err); }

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

} // namespace

void InjectFault(FsOp op, int nth, int err, bool sticky) {
    Faults.push_back({op, nth, err, sticky});
    std::memset(Counts, 0, sizeof Counts);
}

void ClearFaults() {
    Faults.clear();
    std::memset(Counts, 0, sizeof Counts);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    Fd fd(OpenChecked(path.c_str(), O_RDONLY));
    if (fd.get() < 0) throw EInOutError(path, Reason(errno));
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    for (;;) {
        ssize_t n;
        if (int e = Check(FsOp::Read)) {
            errno = e;
            n = -1;
        } else {
            n = ::read(fd.get(), buf, sizeof buf);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(path, Reason(errno));
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    return data;
}

void SafeWriteFile(const std::string& path, const void* data, size_t size) {
    std::string dir = ExtractFilePath(path);
    if (dir.empty()) dir = "./";
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');

    int fdNum;
    if (int e = Check(FsOp::Open)) {
        errno = e;
        fdNum = -1;
    } else {
        fdNum = ::mkstemp(name.data());
    }
    if (fdNum < 0) throw EInOutError(path, Reason(errno));
    Fd fd(fdNum);
    std::string tmp(name.data());
    auto fail = [&](int err) {
        ::unlink(tmp.c_str());
        throw EInOutError(path, Reason(err));
    };

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat st{};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd.get(), mode);

    auto p = static_cast<const uint8_t*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n;
        if (int e = Check(FsOp::Write)) {
            errno = e;
            n = -1;
        } else {
            n = ::write(fd.get(), p, left);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) fail(ENOSPC);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (int e = Check(FsOp::Fsync)) fail(e);
    if (::fsync(fd.get()) != 0) fail(errno);
    int closing = fd.release();
    if (int e = Check(FsOp::Close)) {
        ::close(closing);
        fail(e);
    }
    if (::close(closing) != 0) fail(errno);
    if (int e = Check(FsOp::Rename)) fail(e);
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail(errno);
    // The rename is only durable once the folder is on disk too.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
}

} // namespace tk
