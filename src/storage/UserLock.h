#pragma once
// One writer per user file. A lock file "<user file>.lock" beside it is locked
// (fcntl, which NFS passes on to the server) for the whole run and names who
// holds it; a second process, on any display, with any HOME, finds it held.
// The lock goes with the process, so a crash leaves nothing that blocks.
#include <string>

class TUserFileLock {
public:
    TUserFileLock() = default;
    ~TUserFileLock();
    TUserFileLock(const TUserFileLock&) = delete;
    TUserFileLock& operator=(const TUserFileLock&) = delete;

    // True when this process holds file's lock (already or now); who is what the
    // file then says of it. False when another holds it: Holder() says who,
    // as that one wrote it ("" when it could not be read), or the lock file
    // could not be made (Holder() empty, Error() the reason).
    bool Acquire(const std::string& file, const std::string& who);
    void Release();
    bool Held() const { return Fd >= 0; }
    const std::string& LockedFile() const { return File; }
    const std::string& Holder() const { return HolderText; }
    const std::string& Error() const { return ErrorText; }

private:
    int Fd = -1;
    std::string File, LockPath, HolderText, ErrorText;
};

// The lock file of a user file.
std::string LockPathOf(const std::string& file);
