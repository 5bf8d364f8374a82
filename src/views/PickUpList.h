#pragma once
// The pop-up list of a calendar view: when a slot or a day cell has more than its
// lines show, its arrow opens this list over it with every item of the slot
// (icon, time, text). A double-click edits the event; anything else hides it.
#include <array>
#include <functional>

#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

constexpr int PickUpRows = 32;

class TPickUpList {
public:
    enum TStyle { psSlot, psMonthly };
    TPickUpList(tk::Form& form, tk::StringGrid* grid, TUserData& data, TStyle style);
    // The grid outlives the list while its window is torn down: its events are let go.
    ~TPickUpList();

    tk::StringGrid* Grid;
    // Row r shows event RowMap[r] (> 0) or to-do item -RowMap[r] (< 0).
    std::array<int, PickUpRows> RowMap{};
    int Rows = 0;
    // A double-click on a to-do row (the weekly view opens the notebook on it).
    std::function<void(int toDoIndex)> OnToDoRow;

    // Daily and weekly views: the items of [from, to) (to-do items due on from's
    // day first when withToDo), placed over the slot label and shown.
    void ShowForSlot(TDateStamp from, TDateStamp to, bool withToDo, QWidget* slotLabel, QWidget* firstTimeLabel);
    // Monthly view: the events of one day, at (x, y) kept inside the window.
    void ShowForDay(TDateStamp date, int x, int y);
    void Hide();
    bool Showing() const { return Grid->Visible(); }
    // What a double-click on the current row does.
    void DblClick();

private:
    void Clear();
    void AddRow(const std::string& col1, const std::string& col2, int map);
    void DrawCell(int col, int row, const tk::Rect& rect, tk::Canvas& canvas);
    tk::Form& Form;
    TUserData& Data;
    TStyle Style;
};
