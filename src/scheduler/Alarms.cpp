#include "scheduler/Alarms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "calendar/Events.h"
#include "calendar/Holidays.h"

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

void Prefetch(const TUserData& data, size_t i) {
    // Each record is a block of its own: ask for the ones a few steps on now,
    // so that a long list is read at the memory's pace, not one miss at a time.
    constexpr size_t ahead = 16;
    if (i + ahead <= data.EventCount) {
        const char* next = reinterpret_cast<const char*>(data.Events[i + ahead]);
        __builtin_prefetch(next);
        __builtin_prefetch(next + offsetof(TEventRec, Untimed));
    }
}

// The time of day of every occurrence, as a fraction of a day.
TDateStamp TimeOfDay(const TEventRec& e) { return e.DateTime - std::floor(e.DateTime); }

// The window in which an event may ring on a tick.
struct TWindow {
    TDateStamp Start, End;
};

// The first event from index `i` on that is due (its window in `w`), else 0.
// One loop that stops at the first hit: almost no tick has anything due, and
// this keeps the walk over the whole past of the list tight.
size_t NextDue(const TUserData& data, size_t i, TDateStamp now, TWindow& w) {
    const TDateStamp now1 = now + AlarmLookAhead, now2 = now1 + EarlyReminder;
    for (; i <= data.EventCount; ++i) {
        Prefetch(data, i);
        const TEventRec& e = *data.Events[i];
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
            w = {start, end};
            return i;
        }
    }
    return 0;
}

} // namespace

std::vector<TDueAlarm> TakeDueAlarms(TUserData& data, TDateStamp now) {
    std::vector<TDueAlarm> due;
    TWindow w{};
    for (size_t i = NextDue(data, 1, now, w); i != 0; i = NextDue(data, i + 1, now, w)) {
        TEventRec& e = *data.Events[i];
        // The occurrence that rings is the latest in the window: after a long
        // pause the earlier ones are not worth a reminder of their own.
        TDateStamp occurrence = LatestOccurrence(e, w.Start, w.End);
        if (occurrence == 0.0) occurrence = e.DateTime;
        e.AlarmFrom = now + AlarmRearm;
        due.push_back({static_cast<uint16_t>(i), occurrence});
    }
    return due;
}

std::vector<TDueAlarm> TakeMissedAlarms(TUserData& data, TDateStamp from, TDateStamp now) {
    const TDateStamp oldest = std::max(from, now - MissedDaysBack);
    std::vector<TDueAlarm> missed;
    for (size_t i = 1; i <= data.EventCount; ++i) {
        Prefetch(data, i);
        TEventRec& e = *data.Events[i];
        // Later events have not come due yet, even five minutes early.
        if (e.DateTime > now + EarlyReminder) break;
        if (!e.Alarm) continue;
        const bool counts = e.EventType != MoonType;
        const TDateStamp lead = e.FiveMinEarly ? EarlyReminder : 0.0;
        const auto index = static_cast<uint16_t>(i);
        if (e.Recurrence == rkNone) {
            if (e.AlarmFrom != 0.0) continue;   // rang already
            if (e.DateTime - lead >= now) continue; // comes due on a tick
            if (counts && e.DateTime - lead >= oldest) missed.push_back({index, e.DateTime});
            e.AlarmFrom = now;
            continue;
        }
        // Occurrences in [start, end) had their reminder moment in [oldest, now).
        const TDateStamp start = std::max(e.AlarmFrom, oldest + lead), end = now + lead;
        if (counts && start < end) {
            const TDateStamp first = std::floor(start);
            const int days = static_cast<int>(std::floor(end) - first) + 1; // [1, 9]
            const TDateStamp tod = TimeOfDay(e);
            for (uint64_t mask = EventRecDayMask(e, first, days); mask != 0; mask &= mask - 1) {
                const TDateStamp occurrence = first + __builtin_ctzll(mask) + tod;
                if (occurrence >= start && occurrence < end) missed.push_back({index, occurrence});
            }
        }
        // The tick's window goes on where this one ended.
        e.AlarmFrom = std::max(+e.AlarmFrom, end);
    }
    std::stable_sort(missed.begin(), missed.end(),
                     [](const TDueAlarm& a, const TDueAlarm& b) { return a.Occurrence < b.Occurrence; });
    return missed;
}

TDateStamp LatestOccurrence(const TEventRec& e, TDateStamp from, TDateStamp to) {
    if (!(from < to) || e.DateTime >= to) return 0.0;
    if (e.Recurrence == rkNone) return e.DateTime >= from ? +e.DateTime : 0.0;
    const TDateStamp lowest = std::max(from, +e.DateTime), tod = TimeOfDay(e);
    // Blocks of 64 days from the one ending with the day of `to` backwards; 64
    // blocks (11 years) hold an occurrence of every kind that occurs at all.
    TDateStamp blockEnd = std::floor(to) + 1;
    for (int block = 0; block < 64 && blockEnd > std::floor(lowest); ++block) {
        const TDateStamp first = blockEnd - MaxMaskDays;
        for (uint64_t mask = EventRecDayMask(e, first, MaxMaskDays); mask != 0;) {
            const int d = 63 - __builtin_clzll(mask);
            const TDateStamp occurrence = first + d + tod;
            if (occurrence < from) return 0.0;
            if (occurrence < to) return occurrence;
            mask &= ~(uint64_t{1} << d);
        }
        blockEnd = first;
    }
    return 0.0;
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
