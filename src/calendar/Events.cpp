// How the occurrence test works: the day-based kinds (daily, weekly, two-weekly)
// step from the first occurrence S by whole periods, so the first occurrence at
// or after `from` is S + period * ceil((from - S) / period). The month-based kinds
// (monthly on a date, monthly on a weekday, yearly) try one candidate per month
// or year that the range touches. Candidates before S are not excluded: a range
// that holds one and ends after S holds S as well, so the answer is the same.
#include "calendar/Events.h"

#include <cassert>
#include <cmath>

#include "views/ToolWins.h"

namespace {

constexpr int FirstMonth = 1 * 12;          // January of year 1, as year * 12 + month - 1
constexpr int LastMonth = 9999 * 12 + 11;   // December 9999

// year * 12 + month - 1 of a date; dates outside years 1..9999 give `outside`
// (the caller chooses the clamp for its end of the range).
int MonthIndex(TDateStamp t, int below, int above) {
    uint16_t y, m, d;
    SplitDate(t, y, m, d);
    if (y == 0) return t < 1 ? below : above;
    return y * 12 + (m - 1);
}

bool InRange(TDateStamp c, TDateStamp from, TDateStamp to) { return from <= c && c < to; }

// The day-based kinds: is S + period * n in [from, to) for the first n with
// S + period * n >= from? (S < to is known.)
bool PeriodicOccursIn(TDateStamp s, double period, TDateStamp from, TDateStamp to) {
    int32_t n = CeilWhole((from - s) / period);
    return s + period * n < to;
}

} // namespace

std::string_view RecurKindText(uint8_t kind) {
    static constexpr std::string_view Texts[] = {"Not Recurring",       "Every Day",          "Every Week",
                                                 "Every Two Week",      "Every Month On Date", "Every Month On Day",
                                                 "Every Year"};
    return kind <= rkYearly ? Texts[kind] : std::string_view{};
}

uint16_t InsertEvent(TUserData& data, TEventRec& event) {
    assert(data.EventCount == data.Events.Size());
    if (!RoomForOneMore(data.EventCount)) return 0;
    TDateStamp now = NowStamp();
    // A one-time event in the future rings once; anything else rings only for
    // occurrences after now.
    event.AlarmFrom = (event.Recurrence == rkNone && event.DateTime > now) ? 0.0 : now;
    uint16_t pos = data.EventCount + 1;
    for (uint16_t i = 1; i <= data.EventCount; ++i) {
        if (event.DateTime < data.Events[i]->DateTime) {
            pos = i;
            break;
        }
    }
    data.Events.InsertCopy(pos, event);
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    RefreshViews(rmEvents, data);
    return pos;
}

void DeleteEvent(TUserData& data, uint16_t index) {
    assert(index >= 1 && index <= data.EventCount);
    data.Events.Erase(index);
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    RefreshViews(rmEvents, data);
}

uint16_t ReplaceEvent(TUserData& data, uint16_t index, TEventRec& event) {
    TViewsBatch batch(data);
    DeleteEvent(data, index);
    uint16_t pos = InsertEvent(data, event); // the delete made room
    batch.End(rmEvents);
    return pos;
}

bool EventOccursIn(const TUserData& data, uint16_t index, TDateStamp from, TDateStamp to) {
    assert(index >= 1 && index <= data.EventCount);
    return EventRecOccursIn(*data.Events[index], from, to);
}

bool EventRecOccursIn(const TEventRec& event, TDateStamp from, TDateStamp to) {
    const TDateStamp s = event.DateTime;
    if (s >= to) return false; // nothing before the first occurrence
    switch (event.Recurrence) {
    case rkNone: return from <= s;
    case rkDaily: return PeriodicOccursIn(s, 1, from, to);
    case rkWeekly: return PeriodicOccursIn(s, 7, from, to);
    case rkTwoWeekly: return PeriodicOccursIn(s, 14, from, to);
    case rkMonthlyDate:
    case rkMonthlyDay:
    case rkYearly: break;
    default: return false; // an unknown kind occurs nowhere
    }

    uint16_t ys, ms, ds;
    SplitDate(s, ys, ms, ds);
    if (ys == 0) return false; // no calendar date
    const TDateStamp t = s - std::floor(s); // time of day of every occurrence
    const int first = MonthIndex(from, FirstMonth, LastMonth + 1);
    const int last = MonthIndex(to, FirstMonth - 1, LastMonth);

    if (event.Recurrence == rkYearly) {
        // One candidate per year of the range: Ms/Ds of that year, if it has the day.
        for (int y = first / 12; y <= last / 12; ++y) { // [1, 9999]
            TDateStamp c;
            if (TryMakeDate(y, ms, ds, c) && InRange(c + t, from, to)) return true;
        }
        return false;
    }

    const int w = DayOfWeekOf(s);    // [1, 7]
    const int k = (ds - 1) / 7;      // [0, 4]: which of the month's weekdays w
    for (int mi = first; mi <= last; ++mi) { // one candidate per month touched
        const int y = mi / 12, m = mi % 12 + 1;
        int d = ds;
        if (event.Recurrence == rkMonthlyDay) {
            int f = DayOfWeekOf(MakeDate(y, m, 1));  // [1, 7]
            d = (w - f + 7) % 7 + 7 * k + 1;         // [1, 35]
        }
        if (d > DaysInMonth(y, m)) continue; // the month lacks that day; never moved to its end
        if (InRange(MakeDate(y, m, d) + t, from, to)) return true;
    }
    return false;
}
