/*
 * Holds rules that work on plain values passed in: a 3:2 client size, the enabled and checked
 * states of the menu, and the weekly offer of a new image. Only WeeklyImageCheck has effects
 * beyond its result: it updates data.Prefs, may ask the user and may call changeImage.
 */
#include "main/MainRules.h"

#include "dates/Dates.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"

TClientSize AspectClientSize(int width, int height, int lastWidth, int maxWidth, int maxHeight) {
    auto byWidth = [](int w) { return TClientSize{w, static_cast<int>(RoundEven(w * 512.0 / 768.0))}; };
    auto byHeight = [](int h) { return TClientSize{static_cast<int>(RoundEven(h * 768.0 / 512.0)), h}; };
    // An unchanged width means the height leads; otherwise the width does.
    TClientSize s = width == lastWidth ? byHeight(height) : byWidth(width);
    // A limit of 0 or less is ignored. With limits 1200 x 600, a width of 1500 gives 1500 x 1000,
    // then 1200 x 800, then 900 x 600; the second cut only narrows the width, so both limits hold.
    if (maxWidth > 0 && s.Width > maxWidth) s = byWidth(maxWidth);
    if (maxHeight > 0 && s.Height > maxHeight) s = byHeight(maxHeight);
    return s;
}

TMenuState ComputeMenuState(const TMenuInputs& in) {
    TMenuState s;
    bool user = in.UserLoaded;
    s.FindEnabled = user && in.HaveFind;
    s.FindNextEnabled = s.FindEnabled && !in.FindText.empty();
    s.ScheduleEnabled = user && in.HaveSchedule;
    s.PreferencesEnabled = user && in.HavePreferences;
    s.PrintEnabled = user && in.HavePrint;
    // An image absent from the catalogue has index -1: Next is then enabled if the catalogue holds
    // anything, and Previous is not.
    s.NextImageEnabled = in.CatalogIndex < in.CatalogCount - 1;
    s.PreviousImageEnabled = in.CatalogIndex > 0;
    s.RemoveWallpaperEnabled = tk::AsciiUpper(in.WallPaper).find("ZELWALLP.BMP") != std::string::npos;
    for (size_t k = 0; k < 6; ++k) {
        s.ViewEnabled[k] = user && in.ToolWinAvailable[k];
        s.ViewChecked[k] = in.ToolWinOpen[k];
    }
    s.PuzzleEnabled = s.ViewEnabled[2];
    return s;
}

int WeeklyImageCheck(TUserData& data, TDateStamp now, int catalogIndex, const std::function<void(int)>& changeImage) {
    int w = WeekOfYear(now, data.Prefs.WeekStart);
    if (w == data.Prefs.ImageWeek) return 0;
    // Remembered before asking, so the question comes once per change of week.
    data.Prefs.ImageWeek = static_cast<uint8_t>(w);
    // The index is 0-based, so week 5 matches index 4 and needs no question.
    if (w == catalogIndex + 1) return 0;
    if (tk::MessageDlg(NewWeekQuestion, tk::mtConfirmation, tk::mbYesNo) == tk::mrYes && changeImage) changeImage(w);
    // Returned after a No as well; 0 means nothing was asked.
    return w;
}
