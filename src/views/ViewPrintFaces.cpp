#include "views/ViewPrintFaces.h"

#include "views/DailyWindow.h"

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
    default:
        return {};
    }
}
