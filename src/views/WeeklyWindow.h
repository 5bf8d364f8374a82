#pragma once
// The weekly view: one week from Monday to Sunday as seven boxes of a diary
// spread, each listing the to-do items due that day, its untimed events and its
// timed events, through the slot layout the daily view uses.
#include <array>
#include <memory>
#include <vector>

#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"
#include "views/PickUpList.h"
#include "views/SlotLayout.h"
#include "windows/ToolWin.h"

class TWeeklyWin : public TToolWin {
public:
    // live = false: a window for printing only, not entered anywhere.
    explicit TWeeklyWin(TUserData& data = UserData, bool live = true);
    ~TWeeklyWin() override;

    tk::Image* WeeklyBMP;
    tk::Image* BlackRect;
    tk::Label* MonthWeek;
    tk::Label* Label1; // drag handle
    tk::Image* WeeklyIcon;
    tk::Image* SatRedImage;
    tk::Image* SunRedImage;
    tk::Image* PrevWeek;
    tk::Image* NextWeek;
    tk::StringGrid* PickUpGrid;
    tk::Image* TmpImage;
    tk::Image* TmpImage1;
    std::array<TSlot, 8> Days{}; // 1 Monday .. 7 Sunday
    std::unique_ptr<TPickUpList> PickUp;
    TDateStamp Monday = 0.0;
    TDateStamp SeenToday = 0.0; // today when the page was last drawn

    // Shows the week holding date (0.0: the current week again) and remembers its
    // Monday in WeeklyDate.
    void ShowWeek(TDateStamp date);
    void DaysDblClick(int day);
    void DateDblClick(int day);
    void TextDblClick(int day, int line);
    void ArrowClick(int day);
    void PrevWeekClick();
    void NextWeekClick();
    void SetPrintFace(bool on);

private:
    TUserData& Data;
    bool Live;
    std::vector<TSlotEvents> SlotEvents; // the page's events by slot, kept for their capacity
};

// The week's caption: "Week of May 6 - 12, 1996" and its two longer forms.
std::string WeekCaption(TDateStamp monday);
// The Monday on or before date.
TDateStamp MondayOf(TDateStamp date);

TWeeklyWin* WeeklyWin();
