#pragma once
// The reminder window, and the check on every tick of the main window's timer
// that opens it when an event with the alarm on comes due: one due reminder in
// its own window, several at once (or one while another is open) in the one
// "Reminders" list. What is not answered yet or snoozed is kept across restarts.
#include <string>

#include "data/UserData.h"
#include "scheduler/ReminderQueue.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TEvMsg : public tk::Form {
public:
    explicit TEvMsg(TUserData& data = UserData);

    // Its own copy of the due event; the opener copies the event over it.
    TEventRec Event;
    // The occurrence that rang (0: the event's own date and time).
    TDateStamp Occurrence = 0;
    // Set when another reminder came due while this one was open: both go on in
    // the list window, this one closes unanswered.
    bool MovedToList = false;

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

// The timer's reminder check, with the beep. One reminder due (and no other
// shown) opens the reminder window; its "Remove this Event" deletes the event it
// shows (found again by its contents, since windows opened meanwhile may have
// changed the list), or nothing when that event is gone. More than one, or one
// while a reminder is open, go into the list window; while it is open, new ones
// join it. Snoozed reminders ring again, alone, when their time comes. With the
// program in the background the desktop is told too. Does nothing while no
// user's data are loaded.
void CheckAlarms(TUserData& data);

// The reminders waiting or snoozed, for every window that shows them.
TReminderQueue& Reminders();
// The list window while it is open, else null.
class TReminderList* OpenReminderList();

// At start, once the user's data are loaded: reads what was waiting or snoozed
// at the last exit, and adds the occurrences that came due while the program was
// closed (since the last exit, at most 7 days back). The next tick shows them.
void StartReminders(TUserData& data);
// At exit, before the user's data are saved: notes the moment of exit with the
// user's settings and keeps what is waiting or snoozed. Never raises.
void EndReminders(TUserData& data);
// The settings file's key for the user's last exit.
std::string LastExitKey(const TUserData& data);
