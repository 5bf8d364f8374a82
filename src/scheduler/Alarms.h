#pragma once
// The reminder check without its window: which events ring on this tick and on
// which of their occurrences, the occurrences missed while the program was
// closed, and finding an event again after a nested window may have changed the list.
#include <cstdint>
#include <vector>

#include "data/UserData.h"

// One timer period ahead, and the five minutes of an early reminder.
constexpr double AlarmLookAhead = 3.0 / 86400.0;
constexpr double EarlyReminder = 5.0 / (24.0 * 60.0);
constexpr double AlarmRearm = 1.0 / 24.0; // AlarmFrom := now + 1 hour once it rang
// How far back the scan at start looks for reminders missed while closed.
constexpr double MissedDaysBack = 7.0;

// Reminder windows open at the moment.
extern uint16_t OpenReminders;

// An event that came due, and the occurrence that made it.
struct TDueAlarm {
    uint16_t Index;
    TDateStamp Occurrence;
};

// Every event, in list order, with the alarm on whose occurrence falls in its
// window (from its AlarmFrom, or the beginning of time for a one-time event that
// has not rung, to now + 3 s, or 5 minutes more when FiveMinEarly). Each one's
// AlarmFrom becomes now + 1 hour. Empty when none is due.
std::vector<TDueAlarm> TakeDueAlarms(TUserData& data, TDateStamp now);

// The occurrences whose reminder moment (the occurrence, or 5 minutes before it
// with FiveMinEarly) fell in [from, now), from no earlier than 7 days before
// now, and after the event's AlarmFrom; in time order. Moon phases never count.
// Afterwards nothing before now is left to ring: every event with the alarm on
// gets the AlarmFrom a tick at `now` would leave it, so the next tick rings only
// what comes due from now on.
std::vector<TDueAlarm> TakeMissedAlarms(TUserData& data, TDateStamp from, TDateStamp now);

// The latest occurrence of the event in [from, to); 0.0 when there is none.
TDateStamp LatestOccurrence(const TEventRec& event, TDateStamp from, TDateStamp to);

// True when the two records are the same event: every field but AlarmFrom
// (which the reminder check changes) is equal.
bool SameEvent(const TEventRec& a, const TEventRec& b);
// The index of the event that is `event`: `hint` when it still is, else the
// first that is; 0 when it is gone.
uint16_t FindEventLike(const TUserData& data, const TEventRec& event, uint16_t hint);
