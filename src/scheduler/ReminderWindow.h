#pragma once
// The reminder window, and the check on every tick of the main window's timer
// that opens it when an event with the alarm on comes due.
#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TEvMsg : public tk::Form {
public:
    explicit TEvMsg(TUserData& data = UserData);

    // Its own copy of the due event; the opener copies the event over it.
    TEventRec Event;

    tk::Image* Image1;
    tk::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    tk::Edit *EvDate, *EvTime, *EvType, *EvRecurring, *EvScript;
    tk::Image* Icon;
    tk::Memo* EvNotes;
    tk::Bevel* Bevel1;
    tk::Button *OKBtn, *RemoveBtn;

    void FormShow();

private:
    TUserData& Data;
};

// Where the first reminder opens; each one open already moves the next by 32
// pixels right and down.
constexpr int ReminderLeft = 264, ReminderTop = 199, ReminderCascade = 32;

// The timer's reminder check: at most one reminder per call, with the beep; its
// "Remove this Event" deletes the event it shows (found again by its contents,
// since reminders opened meanwhile may have changed the list), or nothing when
// that event is gone. Does nothing while no user's data are loaded.
void CheckAlarms(TUserData& data);
