#pragma once
// The user data file <user>.ZEL: load (registering a new user when there is no
// file), save, free. Input/output failures raise tk::EInOutError naming the file.
#include <functional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "storage/Identities.h"

constexpr uint16_t UserFileVersion = 327;

// False when a message was shown (wrong magic or version) or registration was
// declined; DataValid stays false then. Raises tk::EInOutError on a damaged or
// unreadable file, unless a dated copy of it reads and the user takes that
// instead (the damaged file is then kept as "<file>.damaged" and the copy saved
// as the file). An existing file whose name differs only in letter case is
// the one loaded (and later saved).
bool LoadUserData(TUserData& data, const std::string& path);
// Writes the whole file anew, safely (the old file survives any failure); the
// first save of a day keeps the file as it was as a dated copy first.
bool SaveUserData(TUserData& data);
// A save in two halves, the second of which may run on another thread: on the
// data's thread the bytes of the user file (UserFileBytes) and the identities
// (the changed records stamped first); then today's dated copy (date
// "YYYY-MM-DD"), the safe replace of the file and that of its identity file.
TIdentitySnapshot StampedIdentities(TUserData& data);
void WriteUserFile(const std::string& path, const std::vector<uint8_t>& bytes, TIdentitySnapshot ids,
                   const std::string& date);
// The first half in one pass: the user file's bytes into `bytes` (which keeps
// its room from the last time), each run of records stamped just before it is
// copied; returns the bytes' BytesHash (storage/DiskStamp.h), made as they are
// copied. SnapshotIdentities then takes the identities.
size_t StampedUserFileBytes(TUserData& data, std::vector<uint8_t>& bytes);
// The same with the identities taken into `ids` meanwhile, on another thread.
size_t StampedUserFileBytes(TUserData& data, std::vector<uint8_t>& bytes, TIdentitySnapshot& ids);
// What runs after each successful load and after each save (a subsystem that
// keeps something in step with the user file installs it), and how a save is
// made while the program runs (its autosave; empty: SaveUserData).
struct TUserFileHooks {
    std::function<void(TUserData&)> AfterLoad, AfterSave;
    std::function<bool(TUserData&)> SaveNow;
};
TUserFileHooks& UserFileHooks();
// A save now through SaveNow, or SaveUserData; false when it failed.
bool SaveUserDataNow(TUserData& data);
void FreeUserData(TUserData& data);
// The reading and writing of LoadUserData and SaveUserData without the file:
// the whole file's bytes in memory (name for errors). ParseUserFile empties the
// tables and the puzzle first; it shows the same messages and raises the same
// errors as the load, and leaves the view dates and DataValid alone.
bool ParseUserFile(TUserData& data, const std::vector<uint8_t>& bytes, const std::string& name);
std::vector<uint8_t> UserFileBytes(const TUserData& data);
std::string UserNameOfFile(const std::string& path);

// The new-user values of the preferences and search blocks; empties the tables.
void SetNewUserDefaults(TUserData& data);
