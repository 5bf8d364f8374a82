#pragma once
// The user data file <user>.ZEL: load (registering a new user when there is no
// file), save, free. Input/output failures raise tk::EInOutError naming the file.
#include <string>

#include "data/UserData.h"

constexpr uint16_t UserFileVersion = 327;

// False when a message was shown (wrong magic or version) or registration was
// declined; DataValid stays false then. Raises tk::EInOutError on a damaged or
// unreadable file. An existing file whose name differs only in letter case is
// the one loaded (and later saved).
bool LoadUserData(TUserData& data, const std::string& path);
// Writes the whole file anew, safely (the old file survives any failure).
bool SaveUserData(TUserData& data);
void FreeUserData(TUserData& data);
std::string UserNameOfFile(const std::string& path);

// The new-user values of the preferences and search blocks; empties the tables.
void SetNewUserDefaults(TUserData& data);
