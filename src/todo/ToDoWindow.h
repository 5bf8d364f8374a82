#pragma once
// The To Do notebook: a borderless, stay-on-top notebook page showing 20 rows of
// the to-do list (number, check picture, text, due date). The window holds the
// controls; TToDoBox, which the window owns, manages the rows: which record is
// in row 1, which one is selected, and what a click or a key does to them.
#include <array>
#include <cstdint>
#include <memory>

#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWin.h"

constexpr int ToDoRows = 20;

class TToDoWin;

class TToDoBox {
public:
    TToDoBox(TToDoWin& win, TUserData& data);

    // Row r (1..20) shows list index Top + r - 1.
    std::array<tk::Label*, ToDoRows + 1> NumberLabels{};
    std::array<tk::Label*, ToDoRows + 1> ToDoLabels{};
    std::array<tk::Label*, ToDoRows + 1> DateLabels{};
    std::array<tk::Image*, ToDoRows + 1> CheckImages{};
    uint16_t Selected = 0; // list index, 0 none
    uint16_t Top = 0;      // list index in row 1, 0 while the list is empty

    // Redraws the 20 rows from Top, keeping the page full.
    void ShowToDoPage();
    // Moves the highlight to list index (0: none).
    void SelectRow(uint16_t index);
    // Scrolls the record into view and selects it; 0 or past the end selects nothing.
    void SelectItem(uint16_t index);
    // Runs the item dialog on the record at index (0: a new item) until it is
    // closed with something other than "Add Another".
    void EditItem(uint16_t index);
    // Ticks or unticks the record in row r and offers to delete a completed item.
    void ToggleCheck(int row);
    // Asks, then deletes the selected record (a main item with its subitems).
    void DeleteSelected();
    void UpArrowClick();
    void DnArrowClick();

private:
    bool OnPage(uint16_t index) const;
    void Highlight(uint16_t index, bool on);
    void ShowCheck(int row, bool done);
    TToDoWin& Win;
    TUserData& Data;
};

class TToDoWin : public TToolWin {
public:
    explicit TToDoWin(TUserData& data = UserData);
    ~TToDoWin() override;

    tk::Image* Image1;
    tk::Image* CheckedImage;
    tk::Image* UncheckedImage;
    tk::Label* Label11;    // drag handle
    tk::Label* CloseLabel; // closes the window
    tk::Label* Label1;     // new item
    tk::Label* Label2;     // edit the selected item
    tk::Image* UpArrow;
    tk::Image* DnArrow;
    tk::Shape* Shape;
    std::unique_ptr<TToDoBox> Box;

    void FormShow();
    void FormKeyDown(int& key, tk::TShiftState shift);
    // The reaction to a refresh: the page drawn again and the arrows.
    void Refreshed();
    // The arrows, shown above 20 records.
    void ShowArrows();

private:
    TUserData& Data;
};

// The notebook while it is open, else null.
TToDoWin* ToDoWin();

// Opens the notebook (if it is not open), brings it to the front and selects the
// record at list index `item` in it (scrolled into view). An index of 0 or past
// the end of the list opens it with nothing selected. For the weekly view's to-do
// lines and for search.
void ShowToDoItem(int item);
