#pragma once
// The reminder check without its window: which event rings on this tick, and
// finding an event again after a nested window may have changed the list.
#include <cstdint>

#include "data/UserData.h"

// One timer period ahead, and the five minutes of an early reminder.
constexpr double AlarmLookAhead = 3.0 / 86400.0;
constexpr double EarlyReminder = 5.0 / (24.0 * 60.0);
constexpr double AlarmRearm = 1.0 / 24.0; // AlarmFrom := now + 1 hour once it rang

// Reminder windows open at the moment.
extern uint16_t OpenReminders;

// The first event, in list order, with the alarm on whose occurrence falls in
// its window (from its AlarmFrom, or the beginning of time for a one-time event
// that has not rung, to now + 3 s, or 5 minutes more when FiveMinEarly). Its
// AlarmFrom becomes now + 1 hour. Returns its index, 0 when none is due.
uint16_t TakeDueAlarm(TUserData& data, TDateStamp now);

// True when the two records are the same event: every field but AlarmFrom
// (which the reminder check changes) is equal.
bool SameEvent(const TEventRec& a, const TEventRec& b);
// The index of the event that is `event`: `hint` when it still is, else the
// first that is; 0 when it is gone.
uint16_t FindEventLike(const TUserData& data, const TEventRec& event, uint16_t hint);
