#include "scheduler/Alarms.h"

#include <cmath>
#include <cstddef>

#include "calendar/Events.h"

uint16_t OpenReminders = 0;

namespace {

// Every occurrence of an event falls at its time of day on some day. A tick's
// window is seconds or minutes long, so for most events no day has that time in
// it, and the full occurrence test (month walks and all) can be skipped. The
// slack of a millisecond on both ends keeps the skip on the safe side of the
// rounding of the sums the full test makes.
bool TimeOfDayIn(TDateStamp s, TDateStamp start, TDateStamp end) {
    constexpr double slack = 1.0 / MsPerDay;
    const double t = s - std::trunc(s + HalfMs);           // [-HalfMs, 1)
    const double first = std::ceil(start - slack - t) + t; // the first day + t at or after start
    return first < end + slack;
}

} // namespace

uint16_t TakeDueAlarm(TUserData& data, TDateStamp now) {
    const TDateStamp now1 = now + AlarmLookAhead, now2 = now1 + EarlyReminder;
    constexpr size_t ahead = 16;
    for (size_t i = 1; i <= data.EventCount; ++i) {
        // Each record is a block of its own: ask for the ones a few steps on now,
        // so that a long list is read at the memory's pace, not one miss at a time.
        if (i + ahead <= data.EventCount) {
            const char* next = reinterpret_cast<const char*>(data.Events[i + ahead]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + offsetof(TEventRec, Untimed));
        }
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
        if (!TimeOfDayIn(e.DateTime, start, end)) continue;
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
