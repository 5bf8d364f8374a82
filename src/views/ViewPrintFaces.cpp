#include "views/ViewPrintFaces.h"

#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"

namespace {

// A fresh view that nobody else sees: built, shown on the date in its print
// face and grabbed. The date preferences are put back as found.
template <class W, class Show>
tk::Bitmap FaceOf(TUserData& data, Show show) {
    const TPrefsBlock saved = data.Prefs;
    W win(data, false);
    show(win);
    win.SetPrintFace(true);
    tk::Bitmap face = win.GetFormImage();
    data.Prefs.DailyDate = saved.DailyDate;
    data.Prefs.WeeklyDate = saved.WeeklyDate;
    data.Prefs.MonthlyDate = saved.MonthlyDate;
    return face;
}

} // namespace

tk::Bitmap PrintFaceOf(TToolWinKind view, TDateStamp date, TUserData& data) {
    switch (view) {
    case twDaily:
        return FaceOf<TDailyWin>(data, [date](TDailyWin& w) { w.ShowDay(date); });
    case twWeekly:
        return FaceOf<TWeeklyWin>(data, [date](TWeeklyWin& w) { w.ShowWeek(date); });
    case twMonthly:
        return FaceOf<TMonthlyWin>(data, [date](TMonthlyWin& w) { w.ShowMonthOf(date); });
    default:
        return {};
    }
}
