#pragma once
// The identity of every record (its UID and the time it last changed) and the
// file beside the user file that keeps them: "<user file>.ids", a small SQLite
// database. The user file's layout has no room for them and stays as it is.
//
// The identities live in the tables' slots (TRecTable::Id), so every insert,
// delete, sort and move keeps them with their records without any help. A record
// edited in place is noticed by its content hash: StampChanges, run before a save
// and an export, gives each changed record the current time.
//
// The file is written after the user file, whole, through the same safe replace,
// and names the user file's hash, so a load knows whether it is current. A
// missing, stale or damaged file never stops a load: identities are then matched
// by content (in order), an edited record by its position when the table kept its
// size, and every record left over gets a new identity.
//
// The database is the place for what a record's identity needs besides: sync
// state can be further tables in it.
#include <cstdint>
#include <string>
#include <vector>

#include "data/UserData.h"

enum class TTableKind : uint8_t { Events = 1, ToDos = 2, Addresses = 3 };

// The UID of record i (1-based) of a table.
const std::string& RecordUid(const TUserData& data, TTableKind table, size_t i);
// The time record i last changed (seconds since 1970, UTC): now when it changed
// after its last stamp.
int64_t RecordModified(const TUserData& data, TTableKind table, size_t i);
// Gives every record changed since its last stamp the current time.
void StampChanges(TUserData& data);

// The identity file of a user file.
std::string IdentityFilePath(const std::string& userFile);

struct TIdentityLoad {
    bool FileRead = false;   // the file was there and readable as a database
    bool Current = false;    // it named the user file as loaded: identities taken by position
    int ByContent = 0, ByPosition = 0, Made = 0;
};
// Gives the loaded tables their identities from the identity file (see above).
// `userFile` is the user file's bytes as read; never raises.
TIdentityLoad AttachIdentities(TUserData& data, const std::vector<uint8_t>& userFile, const std::string& idsPath);
// The identity file's bytes for the tables as they are and the user file's bytes.
std::vector<uint8_t> IdentityFileBytes(const TUserData& data, const std::vector<uint8_t>& userFile);
// The tables' identities taken as they are, so that the identity file's bytes
// can be made on another thread while the tables change.
struct TIdentitySnapshot {
    std::string FileName;
    std::vector<TRecordId> Events, ToDos, Addresses;
};
TIdentitySnapshot SnapshotIdentities(const TUserData& data);
std::vector<uint8_t> IdentityFileBytes(const TIdentitySnapshot& ids, const std::vector<uint8_t>& userFile);
