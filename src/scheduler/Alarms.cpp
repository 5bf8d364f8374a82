#include "scheduler/Alarms.h"

#include "calendar/Events.h"

uint16_t OpenReminders = 0;

uint16_t TakeDueAlarm(TUserData& data, TDateStamp now) {
    const TDateStamp now1 = now + AlarmLookAhead, now2 = now1 + EarlyReminder;
    for (size_t i = 1; i <= data.EventCount; ++i) {
        TEventRec& e = *data.Events[i];
        // The list is in date order: nothing later can be due.
        if (e.DateTime > now2) break;
        if (!e.Alarm) continue;
        TDateStamp start;
        if (e.Recurrence == rkNone) {
            if (e.AlarmFrom != 0.0) continue; // rang already
            start = 1;
        } else {
            start = e.AlarmFrom;
        }
        const TDateStamp end = e.FiveMinEarly ? now2 : now1;
        if (EventOccursIn(data, static_cast<uint16_t>(i), start, end)) {
            e.AlarmFrom = now + AlarmRearm;
            return static_cast<uint16_t>(i);
        }
    }
    return 0;
}

bool SameEvent(const TEventRec& a, const TEventRec& b) {
    return a.DateTime == b.DateTime && a.EventType == b.EventType && a.Descript.view() == b.Descript.view() &&
           a.Notes.view() == b.Notes.view() && a.Untimed == b.Untimed && a.Alarm == b.Alarm &&
           a.FiveMinEarly == b.FiveMinEarly && a.RedLetter == b.RedLetter && a.Recurrence == b.Recurrence &&
           a.IconNo == b.IconNo;
}

uint16_t FindEventLike(const TUserData& data, const TEventRec& event, uint16_t hint) {
    if (hint >= 1 && hint <= data.EventCount && SameEvent(*data.Events[hint], event)) return hint;
    for (size_t i = 1; i <= data.EventCount; ++i)
        if (SameEvent(*data.Events[i], event)) return static_cast<uint16_t>(i);
    return 0;
}
