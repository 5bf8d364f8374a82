#include "storage/UserLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/core/FileIO.h"

std::string LockPathOf(const std::string& file) { return file + ".lock"; }

TUserFileLock::~TUserFileLock() { Release(); }

namespace {

bool LockWhole(int fd) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

std::string ReadHolder(int fd) {
    char buf[512];
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string s(buf, static_cast<size_t>(n));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\0')) s.pop_back();
    return s;
}

} // namespace

bool TUserFileLock::Acquire(const std::string& file, const std::string& who) {
    // Through symbolic links: two names of one file share one lock.
    const std::string target = tk::WriteTarget(file);
    if (Held()) {
        if (target == File) return true;
        Release();
    }
    HolderText.clear();
    ErrorText.clear();
    const std::string path = LockPathOf(target);
    // The holder removes the lock file as it ends; one opened just before that
    // is no longer the one in the folder, so the lock is taken again on the new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            ErrorText = std::strerror(errno);
            return false;
        }
        if (!LockWhole(fd)) {
            const int err = errno;
            if (err == EACCES || err == EAGAIN) HolderText = ReadHolder(fd);
            else ErrorText = std::strerror(err);
            ::close(fd);
            if (HolderText.empty() && ErrorText.empty()) HolderText = "another program";
            return false;
        }
        struct stat open{}, named{};
        if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0 || open.st_ino != named.st_ino ||
            open.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        const std::string text = who + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            // The lock holds all the same; only the name of the holder is missing.
        }
        Fd = fd;
        File = target;
        LockPath = path;
        return true;
    }
    ErrorText = "the lock file keeps changing";
    return false;
}

void TUserFileLock::Release() {
    if (Fd < 0) return;
    // Removed while still locked, so nobody can lock the old file after us.
    ::unlink(LockPath.c_str());
    ::close(Fd);
    Fd = -1;
    File.clear();
    LockPath.clear();
}
