/*
 * Stamps a file with its stat data and a hash of its bytes, then compares a later state against
 * that stamp. The StampFile overloads end in the one that takes a hash, which sets Known only if
 * stat succeeds.
 */
#include "storage/DiskStamp.h"

#include <cstdio>
#include <sys/stat.h>

#include "storage/FastHash.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"

namespace {

// Leaves Known and Hash to the caller, and s untouched on failure.
bool StatOf(const std::string& path, TDiskStamp& s) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    s.Size = st.st_size;
    // Widened before multiplying, so the nanosecond count is computed in 64 bits.
    s.MtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.Inode = st.st_ino;
    return true;
}

} // namespace

size_t BytesHash(const std::vector<uint8_t>& bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

TDiskStamp StampFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return StampFile(path, BytesHash(bytes));
}

TDiskStamp StampFile(const std::string& path, size_t hash) {
    TDiskStamp s;
    if (!StatOf(path, s)) return s;
    s.Known = true;
    s.Hash = hash;
    return s;
}

TDiskStamp StampFile(const std::string& path) {
    TDiskStamp s;
    try {
        return StampFile(path, tk::ReadWholeFile(path));
    } catch (const tk::EInOutError&) {
        return s;
    }
}

bool ChangedOnDisk(const std::string& path, TDiskStamp& stamp) {
    // Without an earlier stamp there is nothing to compare, so no change is reported.
    if (!stamp.Known) return false;
    TDiskStamp now;
    if (!StatOf(path, now)) return true;
    if (now.Size == stamp.Size && now.MtimeNs == stamp.MtimeNs && now.Inode == stamp.Inode) return false;
    TDiskStamp read = StampFile(path);
    if (!read.Known) return true;
    if (read.Hash != stamp.Hash || read.Size != stamp.Size) return true;
    // Keeps the new times, so the next call can return before reading the file.
    stamp = read;
    return false;
}

// At 14:07:09 on 5 March 2024, "a" gives "a.~changed-2024-03-05-140709~".
std::string ChangedCopyPath(const std::string& file) {
    const tk::LocalTime t = tk::NowLocal();
    char buf[40];
    std::snprintf(buf, sizeof buf, ".~changed-%04d-%02d-%02d-%02d%02d%02d~", t.Year % 10000, t.Month % 100,
                  t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100);
    return file + buf;
}
