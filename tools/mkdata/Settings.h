#pragma once
// The shared settings file of the installation (zelta.INI): the photograph shown,
// the holiday sets and the moon phases.
#include <string>
#include <vector>

namespace mk {

// The years the holiday and moon entries cover.
constexpr int FirstDataYear = 2026;
constexpr int LastDataYear = 2031;

struct HolidaySet {
    std::string Name;
    std::vector<std::string> Lines;   // "m/d/y,description,recurrence,icon"
};

// Easter Sunday of a Gregorian year.
void EasterDate(int year, int& month, int& day);
std::vector<HolidaySet> HolidaySets(int first = FirstDataYear, int last = LastDataYear);
std::vector<std::string> MoonLines(int first = FirstDataYear, int last = LastDataYear);
// The whole file, lines ended by CR LF.
std::string SettingsText(const std::string& imageFile);

} // namespace mk
