#include "calendar/Holidays.h"

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/Events.h"
#include "data/Settings.h"
#include "data/Changes.h"

namespace {

constexpr size_t MaxLineChars = 127;
constexpr size_t MaxSectionChars = 51;
constexpr long MaxIcon = 40;

// A decimal integer, blanks around it allowed; false for anything else (empty,
// letters, a second number, a value that does not fit).
bool ParseDecimal(std::string_view s, long& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    if (s.empty() || s.size() > 9) return false; // nine digits cannot overflow
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// The text before the first comma; s keeps what follows it. False without a comma.
bool SplitField(std::string_view& s, std::string_view& field) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    field = s.substr(0, comma);
    s.remove_prefix(comma + 1);
    return true;
}

void DeleteEventsOfType(TUserData& data, uint8_t type) {
    for (size_t i = data.EventCount; i >= 1; --i)
        if (data.Events[i]->EventType == type) DeleteEvent(data, i);
}

size_t CountOfType(const TUserData& data, uint8_t type) {
    size_t n = 0;
    for (size_t i = 1; i <= data.EventCount; ++i) n += data.Events[i]->EventType == type;
    return n;
}

// Reads the new entries before the old ones go, so that a settings file that
// cannot be read, or a list that cannot take them, leaves the old entries.
void Generate(TUserData& data, int kind) {
    tk::IniFile& ini = Settings();
    std::string section;
    uint8_t type;
    if (kind == gkMoons) {
        section = "MOONS";
        type = MoonType;
        if (!data.Prefs.ShowMoons) {
            DeleteEventsOfType(data, type);
            return;
        }
    } else {
        if (data.Prefs.HolidaySet.empty() && ini.ReadInteger("Holidays", "Count", 0) > 0)
            data.Prefs.HolidaySet = ini.ReadString("Holidays", "1", "");
        section = data.Prefs.HolidaySet.str().substr(0, MaxSectionChars);
        type = HolidayType;
    }
    std::vector<TEventRec> entries;
    if (!section.empty()) {
        long n = ini.ReadInteger(section, "Count", 0);
        for (long i = 1; i <= n && i <= MaxTableItems; ++i) {
            std::string line = ini.ReadString(section, std::to_string(i), "");
            if (line.empty()) continue;
            TEventRec event;
            if (ParseGeneratedLine(std::string_view(line).substr(0, MaxLineChars), type, event)) entries.push_back(event);
        }
    }
    if (data.EventCount - CountOfType(data, type) + entries.size() > MaxTableItems) {
        RoomForOneMore(MaxTableItems); // says that the list is full
        return;
    }
    DeleteEventsOfType(data, type);
    for (TEventRec& event : entries) InsertEvent(data, event);
}

} // namespace

bool ParseMDY(std::string_view text, TDateStamp& date) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    long month, day, year;
    if (!ParseDecimal(text.substr(0, slash), month)) return false;
    std::string_view rest = text.substr(slash + 1, 15);
    slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    if (!ParseDecimal(rest.substr(0, slash), day) || !ParseDecimal(rest.substr(slash + 1), year)) return false;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return TryMakeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), date);
}

bool ParseGeneratedLine(std::string_view line, uint8_t type, TEventRec& event) {
    std::string_view dateField, descript, recurField;
    if (!SplitField(line, dateField) || !SplitField(line, descript) || !SplitField(line, recurField)) return false;
    std::string_view iconField = line; // the rest after the third comma
    TDateStamp date;
    long recur, icon;
    if (!ParseMDY(dateField, date)) return false;
    if (!ParseDecimal(recurField, recur) || (recur != rkNone && recur != rkYearly)) return false;
    if (!ParseDecimal(iconField, icon) || icon < 0 || icon > MaxIcon) return false;

    event = TEventRec{};
    event.DateTime = date;
    event.EventType = type;
    event.Descript = descript;
    event.Untimed = 1;
    event.Alarm = type == HolidayType ? 1 : 0;
    event.FiveMinEarly = 0;
    event.RedLetter = 0;
    event.Recurrence = static_cast<uint8_t>(recur);
    event.AlarmFrom = NowStamp();
    event.IconNo = static_cast<uint8_t>(icon);
    return true;
}

void RebuildGenerated(TUserData& data, int kind) {
    if (kind != gkHolidays && kind != gkMoons) return;
    TChangeBatch batch(data); // puts ViewsLive back even if reading the settings fails
    Generate(data, kind);
    batch.End(chEvents);
}
