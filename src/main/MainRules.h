#pragma once
// The main window's rules that need no window: the 3:2 client size, which menu
// items are enabled or checked, and the weekly photograph check.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/UserData.h"

struct TClientSize {
    int Width, Height;
    friend bool operator==(const TClientSize&, const TClientSize&) = default;
};

// The client size after a resize of a window that is not maximised: when the
// width is the one seen at the last resize the user changed the height, and the
// width follows (h * 768 / 512); otherwise the height follows (w * 512 / 768).
// Rounded halves to even. A size larger than the room there is (maxWidth,
// maxHeight; 0 when unknown) shrinks to it, keeping the 3:2 shape, so the window
// and the toolbar at its right stay on the screen.
TClientSize AspectClientSize(int width, int height, int lastWidth, int maxWidth = 0, int maxHeight = 0);

// What the menus' enabling depends on.
struct TMenuInputs {
    std::string FindText;                // UserData.Find.FindText
    std::array<bool, 6> ToolWinOpen{};   // a window of that kind exists
    std::array<bool, 6> ToolWinAvailable{}; // the kind's window can be made
    int CatalogCount = 0;                // photographs in the program directory
    int CatalogIndex = -1;               // position of the current one, -1 absent
    std::string WallPaper;               // WIN.INI [Desktop] WallPaper
    bool UserLoaded = false;
    // Dialogs that come with their own units; false until they are there.
    bool HaveSchedule = false, HaveFind = false, HavePreferences = false, HavePrint = false;
};

struct TMenuState {
    bool FindEnabled = false, FindNextEnabled = false;
    bool ScheduleEnabled = false, PreferencesEnabled = false, PrintEnabled = false;
    bool NextImageEnabled = false, PreviousImageEnabled = false, RemoveWallpaperEnabled = false;
    bool PuzzleEnabled = false;
    std::array<bool, 6> ViewEnabled{};  // the View items and toolbar hot spots per kind
    std::array<bool, 6> ViewChecked{};
};

TMenuState ComputeMenuState(const TMenuInputs& in);

inline constexpr const char* NewWeekQuestion = "New week has started.\rDo you want to install new desktop image?";

// One weekly check: when the week of `now` differs from ImageWeek, remembers it and,
// unless the week's photograph is already current (week = catalogue index + 1),
// asks and on Yes calls changeImage(week). Returns the week asked about, or 0.
int WeeklyImageCheck(TUserData& data, TDateStamp now, int catalogIndex, const std::function<void(int)>& changeImage);
