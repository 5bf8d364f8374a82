#pragma once
// Holidays and moon phases: entries of the settings file turned into events of
// the reserved types 22 (holiday) and 23 (moon phase).
#include <string_view>

#include "data/UserData.h"

constexpr int gkHolidays = 0;
constexpr int gkMoons = 1;
constexpr uint8_t HolidayType = 22;
constexpr uint8_t MoonType = 23;

// Replaces the generated entries of one kind (gkHolidays or gkMoons) with those of
// the settings file; one refresh at the end when ViewsLive was set. ViewsLive is
// left as found on every path.
void RebuildGenerated(TUserData& data, int kind);

// "month/day/year" in decimal numbers to a date (midnight); false, without a
// message, when a part is not a number or the date does not exist.
bool ParseMDY(std::string_view text, TDateStamp& date);

// One settings line "m/d/y,description,recurrence,icon" as an event; false when
// the line is to be skipped (missing comma, bad date, recurrence other than 0 or
// 6, icon above 40 or not a number).
bool ParseGeneratedLine(std::string_view line, uint8_t type, TEventRec& event);
