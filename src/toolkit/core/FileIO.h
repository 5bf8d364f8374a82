#pragma once
// The few calls that touch the user's files go through here, so tests can make the
// N-th call fail or the process die there. Reading is whole-file into memory;
// writing replaces a file safely: a temporary file in the same folder (private,
// close-on-exec), every write checked, fsync, rename over the old file, fsync of
// the folder. On any failure the old file is untouched and the temporary file is
// removed. A path that is a symbolic link is written through to its target.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/Errors.h"

struct iovec;
struct stat;

namespace tk {

// Reads a whole file; raises EInOutError naming the file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// What stat says of a file: enough to know it has not been touched since (any
// write, truncation, chmod or replacement changes one of them).
struct TFileStamp {
    bool Known = false;
    uint64_t Device = 0, Inode = 0, Size = 0;
    int64_t MtimeNs = 0, CtimeNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
// Not Known when the file cannot be stat'ed.
TFileStamp FileStampOf(const std::string& path);
// The stamp of what stat or fstat gave.
TFileStamp FileStampOf(const struct ::stat& st);

// Reads a file front to back without holding all of it: records straight into
// the memory they live in. Reading past the end raises EInOutError with reason
// "unexpected end of file", as ByteReader does; a failing read raises it with
// the system's reason and sets Failed().
class FileReader {
public:
    explicit FileReader(const std::string& path); // raises EInOutError when it cannot be opened
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    void Read(void* dst, size_t n);
    uint8_t Byte();
    uint16_t Word();
    // count runs of size bytes, laid out stride bytes apart from dst.
    void ReadSpread(void* dst, size_t count, size_t size, size_t stride);
    // Everything from here to the end of the file.
    std::vector<uint8_t> ReadRest();
    // What the file held when opened, less what was read.
    size_t Remaining() const { return Pos < Size ? Size - Pos : 0; }
    const TFileStamp& Stamp() const { return Opened; }
    bool Failed() const { return IoFailed; }
    const std::string& File() const { return FileName; }
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    // One read or readv; 0 at the end of the file.
    size_t ReadSome(::iovec* iov, int n);
    int Fd = -1;
    size_t Size = 0, Pos = 0;
    bool IoFailed = false;
    TFileStamp Opened;
    std::string FileName;
};
// Replaces path with data; raises EInOutError naming the file and the reason.
// A new file is made readable by its owner only (0600); a replaced file keeps
// its mode. Temporary files a killed save left beside it are removed first.
void SafeWriteFile(const std::string& path, const void* data, size_t size);
// The same for one of many files written together into one folder: the caller
// removes stale temporaries once (RemoveStaleTemporariesIn) instead of a search
// per file, and makes them durable once (SyncFileSystemOf) instead of two fsyncs
// per file. Each file is still replaced whole by a rename.
struct TBatchWrite {};
void SafeWriteFile(const std::string& path, const void* data, size_t size, TBatchWrite);
// The same from pieces laid one after another (no copy of them is made).
// beforeEach, when given, runs before each run of pieces is written with the
// index of its first piece and their number: work on them then finds them in
// the cache, where the write reads them next.
struct TPiece {
    const void* Data;
    size_t Size;
};
void SafeWriteFile(const std::string& path, const std::vector<TPiece>& pieces,
                   const std::function<void(size_t first, size_t count)>& beforeEach = {});
// The old files a save replaced, held open: what the removal of their last
// link frees (their blocks and cached pages, 7 ms for a full user file) is
// freed on a thread of its own once this is destroyed, after the save.
class TReplacedFiles {
public:
    TReplacedFiles() = default;
    ~TReplacedFiles();
    TReplacedFiles(const TReplacedFiles&) = delete;
    TReplacedFiles& operator=(const TReplacedFiles&) = delete;
    void Hold(int fd) { Fds.push_back(fd); }

private:
    std::vector<int> Fds;
};
// Waits until every file a TReplacedFiles let go is closed (at most atMost);
// false when some were still open then.
bool WaitForReplacedFilesLetGo(std::chrono::milliseconds atMost);
// What a caller that replaces more than one file in a row may leave out.
struct TSafeWrite {
    // The temporaries a killed save left were removed already (the user
    // file's and its identity file's at the load, which only one process makes).
    bool StaleRemoved = false;
    // The folder's fsync after the rename is the caller's (FlushFolderOf): one
    // fsync then makes the renames of all its files durable.
    bool FlushFolderLater = false;
    // Where the old file goes (none: it is let go at once, still off the save's path).
    TReplacedFiles* Replaced = nullptr;
};
void SafeWriteFile(const std::string& path, const std::vector<TPiece>& pieces, const TSafeWrite& how);
// The fsync of the folder a write to path reaches, as SafeWriteFile makes it
// after its rename (a failure is not reported: the new file is in place).
void FlushFolderOf(const std::string& path);
// The folder a write to path reaches (with its trailing slash).
std::string TargetFolderOf(const std::string& path);
// Removes every "<name>.tmp-XXXXXX" regular file a killed save left in folder.
void RemoveStaleTemporariesIn(const std::string& folder);
// Writes out everything of the file system that holds folder; false on a failure.
bool SyncFileSystemOf(const std::string& folder);
// Removes "<file>.tmp-XXXXXX" files that a save killed midway left beside path
// (or beside the target of the link path is). Errors are ignored. Those of
// `other` too when given: one search of a folder they share.
void RemoveStaleTemporaries(const std::string& path, const std::string& other = {});
// The file a write to path reaches: path itself, or the end of its chain of
// symbolic links (relative links taken from the link's own folder).
std::string WriteTarget(const std::string& path);

// Fault seam: the calls counted are open, read, write, fsync, rename, close and chmod.
enum class FsOp { Open, Read, Write, Fsync, Rename, Close, Chmod };
// Make the n-th (1-based) counted call of kind `op` fail with errno `err`;
// `sticky` keeps failing from then on. ClearFaults removes every fault.
void InjectFault(FsOp op, int nth, int err, bool sticky = false);
// Make the n-th counted call of any kind fail with `err`, or (err 0) kill the
// process with SIGKILL just before it is made.
void InjectFaultAtCall(int nth, int err);
// Counted calls since the last InjectFault, InjectFaultAtCall or ClearFaults.
int CountedCalls();
// Called before each counted call with its kind and number (null: none).
void SetCallObserver(void (*observer)(FsOp op, int callNo));
void ClearFaults();

// Sequential reader over bytes; reading past the end raises EInOutError naming
// the file with reason "unexpected end of file".
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, std::string fileName)
        : P(data), N(size), FileName(std::move(fileName)) {}
    void Read(void* dst, size_t n) {
        Need(n);
        std::memcpy(dst, P + Pos, n);
        Pos += n;
    }
    void Skip(size_t n) {
        Need(n);
        Pos += n;
    }
    template <class T> T Get() {
        T v;
        Read(&v, sizeof v);
        return v;
    }
    uint8_t Byte() { return Get<uint8_t>(); }
    uint16_t Word() { return Get<uint16_t>(); }
    size_t Position() const { return Pos; }
    size_t Remaining() const { return N - Pos; }
    bool AtEnd() const { return Pos == N; }
    const uint8_t* Data() const { return P; }
    const std::string& File() const { return FileName; }
    [[noreturn]] void Fail(const std::string& reason) const { throw EInOutError(FileName, reason); }

private:
    void Need(size_t n) const {
        if (n > N - Pos) Fail("unexpected end of file");
    }
    const uint8_t* P;
    size_t N;
    size_t Pos = 0;
    std::string FileName;
};

class ByteWriter {
public:
    void Write(const void* src, size_t n) {
        if (n == 0) return;
        size_t at = Buf.size();
        Buf.resize(at + n);
        std::memcpy(Buf.data() + at, src, n);
    }
    template <class T> void Put(const T& v) { Write(&v, sizeof v); }
    void Byte(uint8_t v) { Put(v); }
    void Word(uint16_t v) { Put(v); }
    const std::vector<uint8_t>& Bytes() const { return Buf; }
    std::vector<uint8_t>& Bytes() { return Buf; }

private:
    std::vector<uint8_t> Buf;
};

} // namespace tk
