#pragma once
// The monthly view: a month as six rows of seven day cells from the week's first
// day of the preferences. Each cell shows its number, up to two event-type icons
// (an icon collects the day's events of its type in its hint), two lines of text
// for events without an icon, a red ring for a red letter day, and an arrow to
// the pop-up list when not everything fits.
#include <array>
#include <memory>
#include <vector>

#include "calendar/Events.h"
#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"
#include "views/PickUpList.h"
#include "windows/ToolWin.h"

constexpr int MonthCells = 42;

class TMonthlyWin;

// One day cell; its number, text, ring and icons are made on first use.
struct TDayPanel {
    TDateStamp Date = 0.0; // 0.0: a cell outside the month
    uint16_t Day = 0, Month = 0, Year = 0;
    tk::Label* Cell = nullptr;
    tk::Image* Arrow = nullptr;
    tk::Label* Number = nullptr;
    tk::Label* Text = nullptr;
    tk::Shape* Circle = nullptr;
    std::array<tk::Image*, 2> Icons{};
    std::array<int, 2> IconTypes{-1, -1};
    int TextLines = 0;
};

class TMonthlyWin : public TToolWin {
public:
    explicit TMonthlyWin(TUserData& data = UserData, bool live = true);
    ~TMonthlyWin() override;

    tk::Image* Frame;
    tk::Image* BottomImage;
    tk::Label* MonthLabel;
    tk::Label* MoveLabel;
    tk::Label* YearLabel;
    tk::Image* CloseIcon;
    std::array<tk::Label*, 8> DayNames{}; // Label1 .. Label7
    tk::Image* LeftArrow;
    tk::Image* RightArrow;
    tk::StringGrid* PickUpGrid;
    std::array<TDayPanel, MonthCells + 1> Panels{}; // 1..42
    std::unique_ptr<TPickUpList> PickUp;
    TDateStamp FirstDay = 0.0;  // of the shown month
    TDateStamp SeenToday = 0.0; // today when the page was last drawn
    TDateStamp GridStart = 0.0; // the date of cell 1

    void ShowMonth();
    void ShowMonthOf(TDateStamp date);
    void ShowDayPanel(TDayPanel& panel, TDateStamp date);
    void DayDblClick(int cell);
    void NumberDblClick(int cell);
    void IconDblClick(int cell, int icon);
    void TextDblClick(int cell);
    void ArrowClick(int cell);
    void LeftArrowClick();
    void RightArrowClick();
    // The rows the shown month needs (4..6).
    int RowsNeeded() const;
    void SetPrintFace(bool on);

private:
    tk::Label* NumberOf(TDayPanel& p, int cell);
    tk::Label* TextOf(TDayPanel& p, int cell);
    tk::Shape* CircleOf(TDayPanel& p);
    tk::Image* IconOf(TDayPanel& p, int cell, int k);
    // Edits one of the day's events that pass `take`, letting the user choose
    // when several do.
    template <class Pred>
    void EditOneOf(TDateStamp date, Pred take);
    TUserData& Data;
    bool Live;
    bool PrintFace = false;
    // The grid's events in list order, with their day masks, from the event index.
    std::vector<TEventHit> GridHits;
    // Each cell's (1..42) first events, as places in GridHits: a cell rarely
    // needs more, and one that does finds the rest in GridHits.
    static constexpr size_t CellListed = 32;
    std::array<std::vector<uint32_t>, MonthCells + 1> CellEvents;
    uint64_t RedCells = 0; // the cells with a red-letter event
};

TMonthlyWin* MonthlyWin();
