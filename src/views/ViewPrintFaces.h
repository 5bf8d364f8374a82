#pragma once
// The printed pages of the three calendar views. A view prints as it looks on
// the screen, but on its black-and-white background: the printing code asks for
// the picture of one view on one date and puts it on the paper.
#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/Bitmap.h"
#include "windows/ToolWins.h"

// The client area of the daily (twDaily), weekly (twWeekly) or monthly
// (twMonthly) view showing `date` (its day, its week, its month) in its print
// face: white background, black title bands, the small pictures that stay
// visible in their black-and-white versions, the pop-up list hidden. The view is
// built off-screen for it; a view that is open stays as it was (its date, its
// place, its pop-up list). The date preferences (DailyDate, WeeklyDate,
// MonthlyDate) are not changed. Any other kind gives an empty bitmap.
// Sizes: daily 285 x 436, weekly 477 x 326, monthly 561 x 395 (six rows) or
// 561 x 345 (a month that needs at most five rows).
tk::Bitmap PrintFaceOf(TToolWinKind view, TDateStamp date, TUserData& data = UserData);
