#pragma once
// What the user file on disk was when this program last read or wrote it, to
// see a change made behind its back (another computer, a restore from a
// backup): size, modification time and file identity first, and only when
// those differ, the hash of the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TDiskStamp {
    bool Known = false;
    int64_t Size = -1;
    int64_t MtimeNs = 0;
    uint64_t Inode = 0;
    size_t Hash = 0;
};

// The bytes' xxHash (XXH3, 64 bits).
size_t BytesHash(const std::vector<uint8_t>& bytes);
// The file as it is now, whose bytes are `bytes` (or hash to `hash`); not
// Known when it does not exist.
TDiskStamp StampFile(const std::string& path, const std::vector<uint8_t>& bytes);
TDiskStamp StampFile(const std::string& path, size_t hash);
// The file as it is now, read to hash it.
TDiskStamp StampFile(const std::string& path);
// True when the file is no longer the one stamped: it is gone, or its bytes
// differ. A file only touched (same bytes) is stamped anew and is not changed.
bool ChangedOnDisk(const std::string& path, TDiskStamp& stamp);
// "<file>.~changed-YYYY-MM-DD-HHMMSS~": where the other file is kept.
std::string ChangedCopyPath(const std::string& file);
