#pragma once
// The to-do item dialog: priority (the item's number), text, due date and up to
// 25 subitems, four rows at a time under a scroll bar. It works on a copy of the
// item with its subitems and saves by deleting the old item and inserting the
// new records; the caller learns from ResultCode what happened.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

constexpr int ToDoSubitemSlots = 25;
constexpr int ToDoSubitemRows = 4;

class TToDoItemDlg : public tk::Form {
public:
    enum { rcSaved = 0, rcCancelled = 1, rcRemoved = 2, rcAddAnother = 3 };

    explicit TToDoItemDlg(TUserData& data = UserData);
    ~TToDoItemDlg() override;

    tk::SpinEdit* PrioritySpinEdit;
    tk::Edit* ItemEdit;
    tk::MaskEdit* DateMaskEdit;
    tk::Panel* SubitemsPanel;
    std::array<tk::CheckBox*, ToDoSubitemRows + 1> CheckBoxes{};     // 1..4
    std::array<tk::Edit*, ToDoSubitemRows + 1> SubitemsEdits{};      // 1..4
    std::array<tk::MaskEdit*, ToDoSubitemRows + 1> SDateMaskEdits{}; // 1..4
    tk::ScrollBar* ScrollBar;
    tk::BitBtn* OKBtn;
    tk::BitBtn* CancelBtn;
    tk::BitBtn* RemoveBtn;

    // Set by the caller before each ShowModal: the list index to edit (any record
    // of the item), 0 for a new item.
    uint16_t EditIndex = 0;
    // What the last showing did: rcSaved, rcCancelled, rcRemoved or rcAddAnother.
    int ResultCode = rcCancelled;
    // Slot 0 the main item, slots 1..25 its subitems.
    std::array<TToDoRec, ToDoSubitemSlots + 1> Slots{};
    // -1 a new item, 0 the main item, k subitem k: the row that gets the focus.
    int FocusRow = -1;

    void FormShow();
    void ScrollBarScroll();
    void OKBtnClick();
    void RemoveBtnClick();
    void CancelBtnClick();
    void ItemEditChange();

private:
    bool Adding() const { return EditIndex == 0; }
    void ResetSlots();
    void SetLastPlace(int last);
    void ShowRows();
    int SlotOfRow(int row) const { return ShownPosition + row; }
    // Leaving a field keeps its value in the working copy; a date that is not a
    // date is refused: the message, the focus back, false.
    bool StoreText(tk::Edit* edit);
    bool StoreDate(tk::MaskEdit* edit);
    bool StoreField(QWidget* field);
    bool StoreAll();
    void FieldExit(QWidget* field);
    // Up and Down in the subitem columns (and Down from the item's fields).
    void FieldKeyDown(QWidget* field, int& key);
    void Save(int code);

    TUserData& Data;
    std::unique_ptr<TMonthDayYearScope> DateFormat;
    // Subitems past the 25 the dialog shows: kept and saved after them.
    std::vector<TToDoRec> Extra;
    bool Scrolling = false;
    int ShownPosition = 0;
};
