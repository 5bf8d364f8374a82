#pragma once
// Event types: 0..17 fixed, 18..21 the user's own types 1..4, 22 holiday entries,
// 23 moon-phase entries; their names and the icon each type gets.
#include <cstdint>
#include <string>

#include "data/UserData.h"

constexpr int FixedTypeCount = 18;
constexpr int FirstUserType = 18;  // user type k is 17 + k
constexpr int LastUserType = 21;
constexpr int IconCount = 33;      // icons 0..32 have pictures
constexpr uint8_t DefaultUserTypeIcon = 27;

// The icon of types 0..21 for the current user (UserData); 0 for other types,
// which carry their own icon.
uint8_t IconForType(int type);
uint8_t IconForType(const TUserData& data, int type);
// "Anniversary", "2. Gym", "User Event 3", "FixedHoliday"; empty for type 23
// (no name: the caller keeps its text) and for unknown types.
std::string EventTypeName(const TUserData& data, int type);
// Gives user type k (1..4) a new icon and every event of that type with it; one
// monthly refresh when an event changed.
void SetUserTypeIcon(TUserData& data, int k, uint8_t icon);
