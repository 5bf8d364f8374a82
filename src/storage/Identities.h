#pragma once
// The identity of every record (its UID and the time it last changed) and the
// file beside the user file that keeps them: "<user file>.ids". The user file's
// layout has no room for them and stays as it is.
//
// The identities live in the tables' slots (TRecTable::Id), so every insert,
// delete, sort and move keeps them with their records without any help. A record
// edited in place is noticed by its content hash: StampChanges, run before a save
// and an export, gives each changed record the current time.
//
// The file is written after the user file, whole, through the same safe replace:
// a header naming the user file as written (its file identity, size and times)
// and the hash of its records, each table's rows in order (time, content hash,
// length, the record's bytes hash, UID), and a checksum. A load that finds the
// user file just so takes the identities by position without looking at a
// record; one that finds another user file with the same records (a copy, or a
// save that had no identity to change and left this file as it was) hashes the
// records to see it and does the same. A missing, stale or damaged file never
// stops a load: identities are then matched by content (in order), an edited
// record by its position when the table kept its size, and every record left
// over gets a new identity. The format before kept no hashes of bytes and is
// read as well. Earlier versions kept the file as a small SQLite database; one
// is still read (by content), and the next save writes it anew.
#include <cstdint>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "toolkit/core/FileIO.h"

enum class TTableKind : uint8_t { Events = 1, ToDos = 2, Addresses = 3 };

// The UID of record i (1-based) of a table.
const std::string& RecordUid(const TUserData& data, TTableKind table, size_t i);
// The time record i last changed (seconds since 1970, UTC): now when it changed
// after its last stamp.
int64_t RecordModified(const TUserData& data, TTableKind table, size_t i);
// Gives every record changed since its last stamp the current time.
void StampChanges(TUserData& data);
// The same for records first..last (1-based) of one table.
void StampChanges(TUserData& data, TTableKind table, size_t first, size_t last);

// The identity file of a user file.
std::string IdentityFilePath(const std::string& userFile);

struct TIdentityLoad {
    bool FileRead = false;   // the file was there and readable as one of ours
    bool Current = false;    // it named the user file as loaded: identities taken by position
    // Not the user file named, but its records were the same (hashed to see):
    // identities taken by position too.
    bool SameRecords = false;
    int ByContent = 0, ByPosition = 0, Made = 0;
};
// Gives the loaded tables their identities from the identity file (see above).
// `userFile` is the user file as the load found it (not Known: a copy of it, or
// unknown); never raises.
TIdentityLoad AttachIdentities(TUserData& data, const tk::TFileStamp& userFile, const std::string& idsPath);
// The same left due (TIdentitiesDue): done when an identity is first asked
// for or moved, or by EnsureIdentities. A new load or new user drops it.
void LeaveIdentitiesDue(TUserData& data, const tk::TFileStamp& userFile, const std::string& idsPath);
// Attaches the identities a load left due, if any.
void EnsureIdentities(TUserData& data);
// The same from the identity file's bytes (empty: no file).
TIdentityLoad AttachIdentities(TUserData& data, const tk::TFileStamp& userFile, const std::vector<uint8_t>& ids);
// The tables' identities taken as they are, as the identity file's rows, so
// that the file can be finished and written on another thread while the tables
// change.
struct TIdentitySnapshot {
    std::string FileName;
    std::vector<uint8_t> Bytes; // the file with its header still to fill
    // The hash of the rows, which says whether the file must be written; made
    // by HashIdentityRows (or at the write), so that another thread may make it.
    uint64_t Rows = 0;
    bool RowsHashed = false;
};
TIdentitySnapshot SnapshotIdentities(const TUserData& data);
void HashIdentityRows(TIdentitySnapshot& ids);
// The identity file's bytes for the user file as written (`userFile`: its stamp
// just after the write; not Known: the next load matches by content).
std::vector<uint8_t> IdentityFileBytes(TIdentitySnapshot ids, const tk::TFileStamp& userFile);
// Writes the identity file at `path` through the safe replace, unless it is as
// this program last wrote it there with the same rows and records (then only
// the user file it names is older, and a load finds the records the same by
// their hash): false when it was left as it was.
bool WriteIdentityFile(const std::string& path, TIdentitySnapshot ids, const tk::TFileStamp& userFile,
                       const tk::TSafeWrite& how = {});
