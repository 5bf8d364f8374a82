#pragma once
// The one way every window adds or edits events: the main window's Schedule
// button, the daily, weekly and monthly views, their pop-up lists and the search.
// Each opens the Schedule Event dialog through these routines and leaves what
// happens to the list on its closing to them. The list operations (InsertEvent,
// ReplaceEvent, DeleteEvent) send the calendar views' refresh (rmEvents) after
// every change, so callers refresh nothing themselves.
#include "data/UserData.h"

// The Schedule Event dialog's closings.
constexpr int srOk = 1, srCancel = 2, srRemove = 3, srAddAnother = 8;

// What a new event starts from: zero-filled, DateTime now, type, icon and
// recurrence 0. Callers change the fields they preset (date and time of a
// clicked slot, Untimed, Alarm) and pass it to AddEvents.
TEventRec NewEventPresets();

// Opens the Schedule Event dialog in add mode on `presets`, inserting on OK and
// on Add Another and opening again with the same presets while the result is Add
// Another. Returns how many events were inserted.
int AddEvents(TUserData& data, const TEventRec& presets);

// The main window's Schedule button and Edit menu item: AddEvents with a new
// untimed event, alarm on, dated now.
int ScheduleNewEvent(TUserData& data);

// False for the entries made from the holiday and moon settings (types 22 and
// 23): the dialog never opens them.
bool IsEditableEvent(const TEventRec& event);

// Opens event `index` (1-based) for editing: OK replaces, Remove deletes, Cancel
// nothing. Returns the dialog's result (srOk, srCancel, srRemove), or 0 without
// opening anything for an index out of range or a holiday or moon entry. If a
// reminder removed or moved the event while the dialog was open, the event is
// found again by its contents; OK on an event that is gone asks whether to keep
// the edited copy (Yes inserts it), Remove on it does nothing.
int EditEvent(TUserData& data, int index);
