#pragma once
// The user's event list: ordered insert, delete, replace, and the one question
// every view, the reminders and the search ask: does event i occur in a range.
// Recurring events stay one record each; they are never expanded into copies.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/UserData.h"

enum TRecurKind : uint8_t { rkNone, rkDaily, rkWeekly, rkTwoWeekly, rkMonthlyDate, rkMonthlyDay, rkYearly };

// The kind as the reminder window shows it ("Not Recurring" ... "Every Year");
// empty for an unknown kind.
std::string_view RecurKindText(uint8_t kind);

// Sets event.AlarmFrom, inserts a copy after every event with the same or an
// earlier DateTime, refreshes the calendar views and returns the copy's index.
// A full list refuses it with a message and returns 0 (nothing changed, the
// caller's record included).
uint16_t InsertEvent(TUserData& data, TEventRec& event);
// Frees the event at index (1..EventCount) and refreshes the calendar views.
void DeleteEvent(TUserData& data, uint16_t index);
// DeleteEvent then InsertEvent with one refresh; returns the new index.
uint16_t ReplaceEvent(TUserData& data, uint16_t index, TEventRec& event);
// True when some occurrence of event index lies in [from, to).
bool EventOccursIn(const TUserData& data, uint16_t index, TDateStamp from, TDateStamp to);
// The same question about a record outside the list.
bool EventRecOccursIn(const TEventRec& event, TDateStamp from, TDateStamp to);

// The same question for each of `days` (at most 64) consecutive days at once:
// bit d is set when EventOccursIn(data, index, first + d, first + d + 1) holds.
// A month grid asks this once per event instead of once per event and cell.
constexpr int MaxMaskDays = 64;
uint64_t EventDayMask(const TUserData& data, uint16_t index, TDateStamp first, int days);
uint64_t EventRecDayMask(const TEventRec& event, TDateStamp first, int days);

// Consecutive ranges [Bounds[r], Bounds[r + 1]) for r < Count (at most 64), with
// the months of each range's ends split once, so that a page of slots asks one
// question per event instead of one per event and slot.
struct TRangeSet {
    struct TMonths {
        bool InCalendar = false; // the range starts no later than December 9999
        int Year = 0;            // the month of its start (clamped to January of year 1)
        int FirstIndex = 0;      // that month as year * 12 + month - 1
        int32_t FirstDay = 0;    // day number of that month's 1st
        int Weekday = 0;         // and its weekday, 1 Sunday .. 7 Saturday
        int Len = 0;             // and its days
        int Last = -1;           // the month of its end, year * 12 + month - 1
    };
    // bounds must not descend; bounds.size() - 1 ranges, at most MaxMaskDays.
    explicit TRangeSet(std::span<const TDateStamp> bounds);
    int Count = 0;
    std::array<TDateStamp, MaxMaskDays + 1> Bounds{};
    std::array<TMonths, MaxMaskDays> Months{};
    int InCalendar = 0; // the ranges [0, InCalendar) start inside the calendar
    bool WholeDays = false; // each range is one whole day after the other
};
// Bit r is set when EventOccursIn(data, index, Bounds[r], Bounds[r + 1]) holds.
uint64_t EventRangeMask(const TUserData& data, uint16_t index, const TRangeSet& ranges);
uint64_t EventRecRangeMask(const TEventRec& event, const TRangeSet& ranges);

// The events a page shows, from the event index: each event that occurs in the
// page once, in list order, with the bits of its ranges (or days) and what the
// page needs to know of it without reading the record.
enum : uint8_t { hfUntimed = 1, hfBirthday = 2, hfRedLetter = 4 };
struct TEventHit {
    uint16_t Index;
    uint8_t Flags; // hf...
    uint64_t Mask;
};
// Exactly the events whose EventRangeMask is not 0, with that mask.
void EventsInRanges(const TUserData& data, const TRangeSet& ranges, std::vector<TEventHit>& out);
// Exactly the events whose EventDayMask over [first, first + days) is not 0.
void EventsInDays(const TUserData& data, TDateStamp first, int days, std::vector<TEventHit>& out);
// The index keeps, per event, its first date, kind and those flags, in buckets by
// where in a week, two weeks, month or year its occurrences fall, so that a page
// asks only the events that can occur in it. It is built again whenever the
// event table reports a change (TRecTable::ChangeCount): every insert, delete,
// move and load, and every edit in place, which must call NoteChange.
