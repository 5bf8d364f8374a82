#pragma once
// The "Reminders" list: every reminder that came due together (after time away,
// a suspend, several in one tick) in one window instead of one window each.
// A line per occurrence with its date, time, icon and description; the buttons
// act on the selected line or on all. The window stays open while lines are
// left; new due reminders join it. Its size does not depend on the count: the
// list scrolls, the buttons stay where they are.
#include <cstdint>
#include <functional>
#include <vector>

#include "data/UserData.h"
#include "scheduler/ReminderQueue.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

// Snooze choices, in minutes, as the combo box lists them.
constexpr int SnoozeMinutes[] = {5, 10, 15, 30, 60};

class TReminderList : public tk::Form {
public:
    TReminderList(TUserData& data, TReminderQueue& queue);

    tk::Label *DateHead, *TimeHead, *TextHead, *CountLabel;
    tk::ListBox* RemList;
    tk::Bevel* Bevel1;
    tk::Button *OKBtn, *SnoozeBtn, *OpenBtn, *RemoveBtn, *DismissAllBtn, *SnoozeAllBtn, *LaterBtn;
    tk::ComboBox* SnoozeTime;

    // The queue's waiting entries not shown yet join the list.
    void Refill();
    // The entries shown, in line order.
    const std::vector<uint32_t>& Lines() const { return Ids; }
    // After every change of the queue (to keep its file up to date).
    std::function<void()> OnChanged;

    void OKBtnClick();
    void SnoozeBtnClick();
    void OpenBtnClick();
    void RemoveBtnClick();
    void DismissAllBtnClick();
    void SnoozeAllBtnClick();
    void RemListClick();
    void RemListDrawItem(int index, const tk::Rect& rect, tk::TOwnerDrawState state, tk::Canvas& canvas);

private:
    TUserData& Data;
    TReminderQueue& Queue;
    std::vector<uint32_t> Ids;

    uint32_t Selected() const;
    void Drop(uint32_t id);
    void Changed();
    // The result stays 0 while lines are left, so the window stays open.
    void StayOpenWhileLines();
    TDateStamp SnoozeEnd() const;
    void UpdateButtons();
};
