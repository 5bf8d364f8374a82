#pragma once
// The Schedule Event dialog: the one window in which an event is created or
// edited. It works on its own copy of the event; the opener (EventOpener.h)
// decides what happens to that copy from the dialog's result.
#include "data/UserData.h"
#include "scheduler/DateEntryControls.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

inline constexpr const char* TimeInvalidText = "Time is invalid";

// One press of the hidden time spin: half-hour steps that stay within the half
// of the day that pm selects; seconds and milliseconds are kept. The date part
// of the result is MakeDate(year, month, day).
TDateStamp StepTime(TDateStamp dateTime, bool pm, bool forward, int year, int month, int day);
// The first five characters of "hh:mm AM/PM": "09:30", "12:00".
std::string ShownTime(TDateStamp dateTime);

class TScheduleDlg : public tk::Form {
public:
    explicit TScheduleDlg(TUserData& data = UserData);

    // The working event; the opener presets it before ShowModal.
    TEventRec Event;
    bool AddMode = false;

    tk::Image* Image1;
    tk::Panel *zPanel1, *Panel1, *Panel2;
    tk::ComboBox* Month;
    tk::SpinEdit *EdDay, *Year, *SpinTime;
    tk::MaskEdit* EdTime;
    tk::RadioButton *AM, *PM, *AlarmOn, *AlarmOff;
    tk::Button* Recurring;
    tk::CheckBox *UTEvent, *FiveMin, *RedDay;
    tk::Edit* EdDescript;
    tk::Memo* EdNotes;
    tk::ComboBox* TypeEvent;
    tk::BitBtn *OkBtn, *CancelBtn, *RemoveBtn;

    void FormCreate();
    void FormShow();
    void MonthChange();
    void EdDayChange();
    void YearChange();
    void YearExit();
    void EdTimeChange();
    // False (after the warning) when the typed time cannot be read.
    bool EdTimeExit();
    bool TakeTypedTime();
    void UTEventClick();
    void AMClick();
    void PMClick();
    void SpinTimeChange();
    void EdDescriptChange();
    void EdNotesChange();
    void TypeEventChange();
    void TypeEventDrawItem(int index, const tk::Rect& rect, tk::TOwnerDrawState state, tk::Canvas& canvas);
    void RecurringClick();
    void OkBtnClick();
    void RemoveBtnClick();

private:
    void ShowTime();
    // DateTime := the group's date plus the time of day it has.
    void TakeDate();
    void SetDayTime(int h, int m, int s, int ms);
    TUserData& Data;
    TDateEntryGroup Entry{true};
    TDateEntryControls Controls() { return {Entry, Month, EdDay, Year}; }
    int SpinPos = 3;
    bool Showing = false;
};
