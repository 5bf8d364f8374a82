/*
 * Turns an event's type number into its icon and display name: types 0 to 17 come from a constant
 * table, types 18 to 21 from the user's preferences. Each event also stores its own icon number,
 * so giving a user type a new icon rewrites the events of that type too.
 */
#include "scheduler/EventTypes.h"

#include <cassert>

#include "data/Changes.h"

namespace {

struct TFixedType {
    const char* Name;
    uint8_t Icon;
};

// Indexed directly by type number, so the order is fixed: type 3 gives "Birthday" with icon 3,
// type 4 "Class" with icon 22.
constexpr TFixedType FixedTypes[FixedTypeCount] = {
    {"(None)", 0},      {"Anniversary", 21}, {"Appointment", 2}, {"Birthday", 3},   {"Class", 22},
    {"Dentist", 23},    {"Doctor", 24},      {"Due Date", 5},    {"Graduation", 26}, {"Holiday", 6},
    {"Idea", 27},       {"Meeting", 1},      {"Party", 4},       {"Phone", 28},      {"Trip", 29},
    {"Vacation", 19},   {"Vote", 13},        {"Wedding", 20},
};

} // namespace

uint8_t IconForType(int type) { return IconForType(UserData, type); }

uint8_t IconForType(const TUserData& data, int type) {
    if (type >= 0 && type < FixedTypeCount) return FixedTypes[type].Icon;
    if (type >= FirstUserType && type <= LastUserType) {
        // A stored 0 means that no icon was chosen, and the default stands in for it.
        uint8_t icon = data.Prefs.UserTypeIcon[type - FirstUserType];
        return icon != 0 ? icon : DefaultUserTypeIcon;
    }
    return 0;
}

std::string EventTypeName(const TUserData& data, int type) {
    if (type >= 0 && type < FixedTypeCount) return FixedTypes[type].Name;
    if (type >= FirstUserType && type <= LastUserType) {
        int k = type - FirstUserType + 1; // [1, 4]
        const auto& name = data.Prefs.UserTypeName[k - 1];
        if (name.empty()) return "User Event " + std::to_string(k);
        return std::to_string(k) + ". " + name.str();
    }
    if (type == 22) return "FixedHoliday";
    return {};
}

void SetUserTypeIcon(TUserData& data, int k, uint8_t icon) {
    assert(k >= 1 && k <= 4);
    if (k < 1 || k > 4) return;
    uint8_t& current = data.Prefs.UserTypeIcon[k - 1];
    if (current == icon) return;
    current = icon;
    bool changed = false;
    for (size_t i = 1; i <= data.EventCount; ++i) {
        TEventRec& e = *data.Events[i];
        if (e.EventType == 17 + k) {
            e.IconNo = icon;
            changed = true;
        }
    }
    // Announced once after the walk, not once per event.
    if (changed) AnnounceChanges(chSettings, data);
}
