#pragma once
// The daily view: one day as a page of a diary, with twelve hour slots from
// early morning to night. Double-click a slot to schedule at that hour, an event
// to edit it; a slot with more events than lines shows an arrow to the pop-up list.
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

constexpr int FirstHour = 7, LastHour = 18;

class TDailyWin : public TToolWin {
public:
    // live = false: a window for printing only, not entered anywhere.
    explicit TDailyWin(TUserData& data = UserData, bool live = true);
    ~TDailyWin() override;

    tk::Image* DailyBMP;
    tk::Label* WeekDayLabel;
    tk::Label* MoveLabel;
    tk::Label* MonthDay;
    tk::Label* Year;
    tk::Image* DayIcon;
    tk::Image* PrevDay;
    tk::Image* NextDay;
    tk::Label* NewButton;
    tk::StringGrid* PickUpGrid;
    tk::Image* TmpImage;  // the print background
    tk::Image* TmpImage1; // the screen background while printing
    std::array<TSlot, LastHour + 1> Slots{}; // 7..18
    std::unique_ptr<TPickUpList> PickUp;
    TDateStamp CurrentDay = 0.0;
    TDateStamp SeenToday = 0.0; // today when the page was last drawn

    // Shows the day (0.0: the current day again) and remembers it in DailyDate.
    void ShowDay(TDateStamp date);
    // The range of a slot on the current day.
    void SlotRange(int hour, TDateStamp& from, TDateStamp& to) const;
    void HoursDblClick(int hour);
    void EventDblClick(int hour, int line);
    void ArrowClick(int hour);
    void PrevDayClick();
    void NextDayClick();
    // The black-and-white face for printing, and back.
    void SetPrintFace(bool on);

private:
    TUserData& Data;
    bool Live;
    std::vector<TSlotEvents> SlotEvents; // the page's events by slot, kept for their capacity
};

// The daily view while it is open, else null.
TDailyWin* DailyWin();
