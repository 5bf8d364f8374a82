#pragma once
// Regional settings for date and time texts. English defaults; dialogs may switch
// the separators and the short date pattern while they are open and restore them.
#include <array>
#include <string>

namespace tk {

struct FormatSettings {
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::string TimeAMString = "am";
    std::string TimePMString = "pm";
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "m/d/yy";
};

// The process-wide settings (one UI thread).
FormatSettings& Formats();

// Switches settings for a scope and puts the old ones back.
class FormatSettingsScope {
public:
    FormatSettingsScope() : Saved(Formats()) {}
    ~FormatSettingsScope() { Formats() = Saved; }
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    FormatSettings Saved;
};

} // namespace tk
