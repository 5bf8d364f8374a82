#include "data/UserData.h"

#include <cmath>

#include "toolkit/core/Dialogs.h"

TUserData UserData;

uint8_t WeekOfYear(TDateStamp date, int weekStart) {
    uint16_t year, month, day;
    SplitDate(date, year, month, day);
    if (year == 0) return 1; // no valid date: the first week rather than a failure
    TDateStamp jan1 = MakeDate(year, 1, 1);
    int d = DayOfWeekOf(jan1);                           // [1, 7]
    TDateStamp first = jan1 + ((weekStart + 7 - d) % 7); // first week start day of the year
    // Days of early January before `first` give a quotient in (-1, 0): week 1.
    double weeks = std::trunc((date - first) / 7.0); // [-0, 52]
    return static_cast<uint8_t>(weeks + 1);
}

bool RoomForOneMore(uint16_t count) {
    if (count < MaxTableItems) return true;
    tk::MessageDlg("The list is full: no more entries can be added.", tk::mtWarning, tk::mbOK);
    return false;
}
