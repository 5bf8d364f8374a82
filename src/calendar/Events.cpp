// How the occurrence test works: the day-based kinds (daily, weekly, two-weekly)
// step from the first occurrence S by whole periods, so the first occurrence at
// or after `from` is S + period * ceil((from - S) / period). The month-based kinds
// (monthly on a date, monthly on a weekday, yearly) try one candidate per month
// or year that the range touches. Candidates before S are not excluded: a range
// that holds one and ends after S holds S as well, so the answer is the same.
#include "calendar/Events.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <cassert>
#include <cmath>

#include "data/Changes.h"

namespace {

constexpr int LastMonth = 9999 * 12 + 11; // December 9999, as year * 12 + month - 1

bool InRange(TDateStamp c, TDateStamp from, TDateStamp to) { return from <= c && c < to; }

// The day-based kinds: is S + period * n in [from, to) for the first n with
// S + period * n >= from? (S < to is known.)
// The first S + period * n at or after `from`, as computed (rounding may put it a
// hair before `from`). Nondecreasing in `from`.
TDateStamp PeriodicNext(TDateStamp s, double period, TDateStamp from) {
    int32_t n = CeilWhole((from - s) / period);
    return s + period * n;
}
bool PeriodicOccursIn(TDateStamp s, double period, TDateStamp from, TDateStamp to) {
    return PeriodicNext(s, period, from) < to;
}

double PeriodOf(uint8_t kind) { return kind == rkDaily ? 1 : kind == rkWeekly ? 7 : 14; }

TSplitFirstDate SplitFirstDate(TDateStamp s) {
    TSplitFirstDate f;
    f.Stamp = s;
    f.Kept = true;
    uint16_t y, m, d;
    SplitDate(s, y, m, d);
    f.Year = y;
    if (y == 0) return f; // no calendar date
    f.Month = static_cast<uint8_t>(m);
    f.Day = static_cast<uint8_t>(d);
    f.Weekday = static_cast<uint8_t>(DayOfWeekOf(s));
    // The time of day of every occurrence, taken from the day SplitDate gave, so
    // that the candidate of S's own month is S itself.
    f.Time = s - std::trunc(s + HalfMs);
    return f;
}

// The split first date of event index, kept between questions.
[[gnu::always_inline]] inline const TSplitFirstDate& KeptFirstDate(const TUserData& data, uint16_t index) {
    std::vector<TSplitFirstDate>& kept = data.EventFirstDates;
    if (kept.size() <= index) kept.resize(std::max<size_t>(data.EventCount, index) + 1u);
    TSplitFirstDate& f = kept[index];
    const TDateStamp s = data.Events[index]->DateTime;
    if (!f.Kept || !(f.Stamp == s)) f = SplitFirstDate(s);
    return f;
}

// The month of a range's start, clamped to January of year 1. False when the
// range starts after December 9999.
struct TMonthStart {
    int Year, Month;   // [1, 9999], [1, 12]
    int32_t FirstDay;  // day number of the month's 1st
    int Weekday;       // [1, 7], the weekday of the 1st
    int Len;           // [28, 31], its days
};
bool StartMonth(TDateStamp from, TMonthStart& out) {
    uint16_t y, m, d;
    SplitDate(from, y, m, d);
    if (y == 0) {
        if (from >= 1) return false;
        out = {1, 1, 1, DayOfWeekOf(1), 31};
        return true;
    }
    // The day SplitDate placed `from` on, minus the days before it in its month.
    const int32_t first = static_cast<int32_t>(std::trunc(from + HalfMs)) - (d - 1);
    out = {y, m, first, DayOfWeekOf(first), DaysInMonth(y, m)};
    return true;
}

// year * 12 + month - 1 of a range's end, clamped to December 9999; -1 before year 1.
int EndMonth(TDateStamp to) {
    uint16_t y, m, d;
    SplitDate(to, y, m, d);
    if (y == 0) return to < 1 ? -1 : LastMonth;
    return y * 12 + (m - 1);
}

// The views ask about one range for every event in turn, so the split range
// ends are kept for the next question.
struct TRangeMonths {
    TDateStamp From = std::nan(""), To = std::nan(""); // NaN: nothing kept yet
    bool StartsInCalendar = false;
    TMonthStart First{};
    int Last = -1;
};

[[gnu::always_inline]] inline const TRangeMonths& RangeMonths(TDateStamp from, TDateStamp to) {
    thread_local TRangeMonths kept;
    if (from != kept.From) {
        kept.From = from;
        kept.StartsInCalendar = StartMonth(from, kept.First);
    }
    if (to != kept.To) {
        kept.To = to;
        kept.Last = EndMonth(to);
    }
    return kept;
}


// Calls take(c, tag) for the candidate occurrence c of each month (or year) from
// `first` to month index `last` (year * 12 + month - 1) of a month-based event,
// in order, until take returns true; returns whether it did. The tag is the
// month index the candidate belongs to (the year, for a yearly event).
template <class Take>
bool ForEachMonthlyCandidate(const TSplitFirstDate& f, uint8_t kind, const TMonthStart& first, int last, Take take) {
    if (f.Year == 0) return false; // no calendar date
    const TDateStamp t = f.Time;
    const int ms = f.Month, ds = f.Day;

    if (kind == rkYearly) {
        // One candidate per year of the range: Ms/Ds of that year, if it has the day.
        // A candidate inside a range lies in one of the range's months (the date
        // helpers round a moment to its day the same way), so the years whose
        // month Ms the range does not touch are left out.
        const int from = first.Year + (ms < first.Month ? 1 : 0);
        const int to = last / 12 - (ms - 1 > last % 12 ? 1 : 0);
        for (int y = from; y <= to; ++y) { // [1, 9999]
            // The range's first month is split already: its days follow its 1st.
            if (y == first.Year && ms == first.Month) {
                if (ds <= first.Len && take(first.FirstDay + (ds - 1) + t, y)) return true;
                continue;
            }
            TDateStamp c;
            if (TryMakeDate(y, ms, ds, c) && take(c + t, y)) return true;
        }
        return false;
    }

    // One candidate per month touched, walking the months by their lengths.
    const int w = f.Weekday;                      // [1, 7]
    const int k = (ds - 1) / 7;                   // [0, 4]: which of the month's weekdays w
    int y = first.Year, m = first.Month;
    int32_t firstDay = first.FirstDay;
    int fw = first.Weekday;                       // [1, 7], weekday of the 1st
    for (int mi = y * 12 + m - 1; mi <= last; ++mi) {
        const int len = firstDay == first.FirstDay ? first.Len : DaysInMonth(y, m); // [28, 31]
        // A month without that day has no occurrence; it is never moved to the month's end.
        const int d = kind == rkMonthlyDay ? (w - fw + 7) % 7 + 7 * k + 1 : ds; // [1, 35]
        if (d <= len && take(firstDay + (d - 1) + t, mi)) return true;
        firstDay += len;
        fw = (fw - 1 + len) % 7 + 1;
        if (++m > 12) m = 1, ++y;
    }
    return false;
}

// EventOccursIn for a record whose split first date comes from split().
template <class Split>
bool OccursIn(const TEventRec& event, TDateStamp from, TDateStamp to, Split split) {
    const TDateStamp s = event.DateTime;
    if (s >= to) return false; // nothing before the first occurrence
    const uint8_t kind = event.Recurrence;
    // Two tests instead of a jump per kind: a list mixes the kinds at random.
    if (kind < rkMonthlyDate) {
        static constexpr double Periods[] = {0, 1, 7, 14};
        return kind == rkNone ? from <= s : PeriodicOccursIn(s, Periods[kind], from, to);
    }
    if (kind > rkYearly) return false; // an unknown kind occurs nowhere

    const TRangeMonths& range = RangeMonths(from, to);
    if (!range.StartsInCalendar) return false;
    return ForEachMonthlyCandidate(split(), event.Recurrence, range.First, range.Last,
                                   [from, to](TDateStamp c, int) { return InRange(c, from, to); });
}

[[gnu::always_inline]] inline int64_t FloorMod(int64_t a, int64_t p) { return (a % p + p) % p; }

// A daily, weekly or two-weekly event on a grid of whole days, when no
// occurrence can come near a day's edge: the occurrence days are those of S + P n
// exactly (an untimed S is a whole day and adds exactly; any other time keeps
// far more than the rounding away from the edges), so the mask is every P-th day
// from S's day on. False when the loop below must decide.
bool WholeDayPeriodicMask(TDateStamp s, int period, TDateStamp first, int days, uint64_t& mask) {
    constexpr double Near = 1e7, Edge = 1e-6;
    if (!(first == std::floor(first) && std::fabs(first) < Near && std::fabs(s) < Near)) return false;
    const double sDay = std::floor(s), frac = s - sDay;
    if (!(frac == 0 || (frac >= Edge && frac <= 1 - Edge))) return false;
    int64_t d = static_cast<int64_t>(sDay) - static_cast<int64_t>(first); // S's day on the grid
    // Bits 0, P, 2P, ... (constant periods: no division per event).
    constexpr auto every = [](int p) {
        uint64_t bits = 0;
        for (int b = 0; b < MaxMaskDays; b += p) bits |= uint64_t{1} << b;
        return bits;
    };
    uint64_t bits;
    switch (period) {
    case 1: bits = every(1), d = std::max<int64_t>(d, 0); break;
    case 7: bits = every(7), d = d < 0 ? FloorMod(d, 7) : d; break;   // the first occurrence day on the grid
    case 14: bits = every(14), d = d < 0 ? FloorMod(d, 14) : d; break;
    default: return false;
    }
    mask = d >= days ? 0 : (bits << d) & (days >= MaxMaskDays ? ~uint64_t{0} : (uint64_t{1} << days) - 1);
    return true;
}

// EventRangeMask for a record whose split first date comes from split().
template <class Split>
uint64_t RangeMask(TDateStamp s, uint8_t kind, const TRangeSet& set, Split split) {
    const int n = set.Count;
    const TDateStamp* b = set.Bounds.data();
    if (n == 0 || s >= b[n]) return 0;
    // The range holding c by value: the first whose end lies after it, if it
    // starts at or before it; -1 for none.
    auto rangeOf = [b](TDateStamp c, int count) {
        const int r = static_cast<int>(std::upper_bound(b + 1, b + count + 1, c) - (b + 1));
        return r < count && b[r] <= c ? r : -1;
    };
    uint64_t mask = 0;
    switch (kind) {
    case rkNone: {
        if (s < b[0]) return 0; // most of a big list lies before the page
        const int r = rangeOf(s, n);
        return r < 0 ? 0 : uint64_t{1} << r;
    }
    case rkDaily:
    case rkWeekly:
    case rkTwoWeekly: {
        // Range r holds one when S < its end and the next occurrence from its
        // start comes before its end. That next occurrence never falls as the
        // start moves on: ranges ending at or before the one from the first
        // start hold none, and once it reaches the last end no later range can.
        const double period = PeriodOf(kind);
        // On whole days the next occurrence from a day's start falls in that day
        // exactly when one of S + P n does, as on a month grid.
        if (set.WholeDays && WholeDayPeriodicMask(s, static_cast<int>(period), b[0], n, mask)) return mask;
        const TDateStamp end = b[n];
        const TDateStamp c0 = PeriodicNext(s, period, b[0]);
        if (!(c0 < end)) return 0;
        for (int r = static_cast<int>(std::upper_bound(b + 1, b + n + 1, c0) - (b + 1)); r < n; ++r) {
            const TDateStamp c = r == 0 ? c0 : PeriodicNext(s, period, b[r]);
            if (!(c < end)) break;
            if (s < b[r + 1] && c < b[r + 1]) mask |= uint64_t{1} << r;
        }
        return mask;
    }
    case rkMonthlyDate:
    case rkMonthlyDay:
    case rkYearly: break;
    default: return 0; // an unknown kind occurs nowhere
    }

    // Every candidate of the months the ranges touch, each counted for the one
    // range that holds it by value if that range's own months include it.
    const int in = set.InCalendar;
    if (in == 0) return 0;
    const TRangeSet::TMonths& first = set.Months[0];
    const TMonthStart start{first.Year, first.FirstIndex % 12 + 1, first.FirstDay, first.Weekday, first.Len};
    const bool yearly = kind == rkYearly;
    ForEachMonthlyCandidate(split(), kind, start, set.Months[static_cast<size_t>(in - 1)].Last,
                            [&](TDateStamp c, int tag) {
                                const int r = rangeOf(c, in);
                                if (r < 0 || !(s < b[r + 1])) return false;
                                const TRangeSet::TMonths& m = set.Months[static_cast<size_t>(r)];
                                const bool inMonths = yearly ? m.Year <= tag && tag <= m.Last / 12
                                                             : m.FirstIndex <= tag && tag <= m.Last;
                                if (inMonths) mask |= uint64_t{1} << r;
                                return false;
                            });
    return mask;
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
    size_t pos = data.Events.Size() + 1;
    for (size_t i = 1; i <= data.EventCount; ++i) {
        if (event.DateTime < data.Events[i]->DateTime) {
            pos = i;
            break;
        }
    }
    data.Events.InsertCopy(pos, event);
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    AnnounceChanges(chEvents, data);
    return static_cast<uint16_t>(pos);
}

void DeleteEvent(TUserData& data, uint16_t index) {
    assert(index >= 1 && index <= data.EventCount);
    data.Events.Erase(index);
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    AnnounceChanges(chEvents, data);
}

uint16_t ReplaceEvent(TUserData& data, uint16_t index, TEventRec& event) {
    TChangeBatch batch(data);
    // An edited event is the same event: its identity moves to its new place.
    TRecordId id = data.Events.Id(index);
    DeleteEvent(data, index);
    uint16_t pos = InsertEvent(data, event); // the delete made room
    if (pos != 0) data.Events.Id(pos) = std::move(id);
    batch.End(chEvents);
    return pos;
}

bool EventOccursIn(const TUserData& data, uint16_t index, TDateStamp from, TDateStamp to) {
    assert(index >= 1 && index <= data.EventCount);
    return OccursIn(*data.Events[index], from, to, [&]() -> const TSplitFirstDate& { return KeptFirstDate(data, index); });
}

bool EventRecOccursIn(const TEventRec& event, TDateStamp from, TDateStamp to) {
    return OccursIn(event, from, to, [&] { return SplitFirstDate(event.DateTime); });
}

TRangeSet::TRangeSet(std::span<const TDateStamp> bounds) {
    assert(!bounds.empty() && bounds.size() <= Bounds.size());
    Count = static_cast<int>(bounds.size()) - 1;
    std::copy(bounds.begin(), bounds.end(), Bounds.begin());
    for (int r = 0; r < Count; ++r) {
        assert(!(Bounds[static_cast<size_t>(r) + 1] < Bounds[static_cast<size_t>(r)]));
        TMonths& m = Months[static_cast<size_t>(r)];
        TMonthStart first{};
        m.InCalendar = StartMonth(Bounds[static_cast<size_t>(r)], first);
        m.Year = first.Year;
        m.FirstIndex = first.Year * 12 + first.Month - 1;
        m.FirstDay = first.FirstDay;
        m.Weekday = first.Weekday;
        m.Len = first.Len;
        m.Last = EndMonth(Bounds[static_cast<size_t>(r) + 1]);
        // Starts past the calendar's end stay past it for every later range.
        if (m.InCalendar) InCalendar = r + 1;
    }
    WholeDays = Count > 0 && Bounds[0] == std::floor(Bounds[0]);
    for (int r = 0; r < Count && WholeDays; ++r)
        WholeDays = Bounds[static_cast<size_t>(r) + 1] == Bounds[0] + (r + 1);
}

uint64_t EventRangeMask(const TUserData& data, uint16_t index, const TRangeSet& ranges) {
    assert(index >= 1 && index <= data.EventCount);
    const TEventRec& event = *data.Events[index];
    return RangeMask(event.DateTime, event.Recurrence, ranges,
                     [&]() -> const TSplitFirstDate& { return KeptFirstDate(data, index); });
}

uint64_t EventRecRangeMask(const TEventRec& event, const TRangeSet& ranges) {
    return RangeMask(event.DateTime, event.Recurrence, ranges, [&] { return SplitFirstDate(event.DateTime); });
}

namespace {

// Collects the day bits of one event's occurrences over [first, first + days).
struct TDayMarks {
    TDateStamp First, End, Start; // Start: the event's first occurrence
    int Days;
    uint64_t Mask = 0;

    // Day d is [first + d, first + d + 1), the range a caller asking day by day
    // would pass; the floor is only a first guess that the comparisons correct.
    TDateStamp DayFrom(int d) const { return First + d; }
    // The day [first + d, first + d + 1) holding c, for First <= c < End.
    int DayOf(TDateStamp c) const {
        int d = std::min(static_cast<int>(c - First), Days - 1); // c - First >= 0: truncation is the floor
        while (d > 0 && c < DayFrom(d)) --d;
        while (d + 1 < Days && c >= DayFrom(d) + 1) ++d;
        return d;
    }
    void Mark(TDateStamp c) {
        if (!(c >= First && c < End)) return;
        const int d = DayOf(c);
        if (InRange(c, DayFrom(d), DayFrom(d) + 1)) Mask |= uint64_t{1} << d;
    }
    // No day that ends at or before the first occurrence holds one: a candidate
    // before it in its own day stands for the first occurrence itself.
    uint64_t Result() const {
        int d = Start < First ? 0 : DayOf(Start);
        while (d > 0 && Start < DayFrom(d - 1) + 1) --d;
        while (d < Days && !(Start < DayFrom(d) + 1)) ++d;
        return d >= MaxMaskDays ? 0 : Mask & (~uint64_t{0} << d);
    }
};


// EventDayMask for a record whose split first date comes from split().
template <class Split>
uint64_t DayMask(TDateStamp s, uint8_t kind, TDateStamp first, int days, Split split) {
    assert(days >= 0 && days <= MaxMaskDays);
    if (days <= 0 || s >= first + days) return 0;
    TDayMarks marks{first, first + days, s, days};
    switch (kind) {
    case rkNone: marks.Mark(s); return marks.Result();
    case rkDaily:
    case rkWeekly:
    case rkTwoWeekly: {
        const double period = PeriodOf(kind);
        if (uint64_t mask; WholeDayPeriodicMask(s, static_cast<int>(period), first, days, mask)) return mask;
        // The occurrences from the first at or after the grid's start, as the
        // day-by-day question finds them; one more before it in case rounding
        // put that one inside the first day.
        for (int32_t n = std::max(0, CeilWhole((first - s) / period) - 1);; ++n) {
            const TDateStamp c = s + period * n;
            if (c >= marks.End) break;
            marks.Mark(c);
        }
        return marks.Result();
    }
    case rkMonthlyDate:
    case rkMonthlyDay:
    case rkYearly: break;
    default: return 0;
    }

    // A grid asks about every event in turn: the split ends are kept.
    const TRangeMonths& range = RangeMonths(first, marks.End);
    if (!range.StartsInCalendar) return 0;
    ForEachMonthlyCandidate(split(), kind, range.First, range.Last, [&marks](TDateStamp c, int) {
        marks.Mark(c);
        return false;
    });
    return marks.Result();
}

} // namespace

uint64_t EventDayMask(const TUserData& data, uint16_t index, TDateStamp first, int days) {
    assert(index >= 1 && index <= data.EventCount);
    const TEventRec& event = *data.Events[index];
    return DayMask(event.DateTime, event.Recurrence, first, days,
                   [&]() -> const TSplitFirstDate& { return KeptFirstDate(data, index); });
}

uint64_t EventRecDayMask(const TEventRec& event, TDateStamp first, int days) {
    return DayMask(event.DateTime, event.Recurrence, first, days, [&] { return SplitFirstDate(event.DateTime); });
}

// The event index (see Events.h). Its buckets only narrow down which events are
// asked; each one asked gets the same mask as EventRangeMask or EventDayMask, so
// a bucket that holds too much costs time but never changes an answer.
struct TEventIndex {
    struct TEntry {
        TSplitFirstDate First;
        uint16_t Index;
        uint8_t Kind;
    };
    uint64_t Built = ~uint64_t{0}; // the table's change count when built
    std::vector<TEntry> Entries;    // by bucket, each bucket by first date
    std::vector<uint32_t> Start;    // bucket b is Entries[Start[b], Start[b + 1])
    std::vector<uint8_t> Flags;     // by list index
    std::vector<uint64_t> Seen, Masks; // a query's answers, by list index
};

namespace {

// Bucket numbers: anything the others cannot place (asked always), one-time
// events by date, daily ones, weekly and two-weekly ones by day number modulo
// their period, monthly ones by day of month or by weekday and its week, yearly
// ones by month and day.
constexpr int BOther = 0, BNone = 1, BDaily = 2, BWeekly = 3, BTwoWeekly = BWeekly + 7,
              BMonthDate = BTwoWeekly + 14, BMonthDay = BMonthDate + 31, BYearly = BMonthDay + 35,
              BucketCount = BYearly + 12 * 31;
using TBuckets = std::array<uint64_t, (BucketCount + 63) / 64>;

// Day numbers this far out are left to the bucket that is always asked.
constexpr double FarDay = 1e8;

int BucketOf(uint8_t kind, const TSplitFirstDate& f) {
    const TDateStamp s = f.Stamp;
    if (!(std::fabs(s) < FarDay)) return BOther; // NaN and the far ones as well
    const auto day = static_cast<int64_t>(std::floor(s));
    switch (kind) {
    case rkNone: return BNone;
    case rkDaily: return BDaily;
    case rkWeekly: return BWeekly + static_cast<int>(FloorMod(day, 7));
    case rkTwoWeekly: return BTwoWeekly + static_cast<int>(FloorMod(day, 14));
    case rkMonthlyDate:
    case rkMonthlyDay:
    case rkYearly:
        if (f.Year == 0 || f.Day < 1 || f.Day > 31 || f.Month < 1 || f.Month > 12 || f.Weekday < 1 || f.Weekday > 7)
            return BOther;
        if (kind == rkMonthlyDate) return BMonthDate + f.Day - 1;
        if (kind == rkMonthlyDay) return BMonthDay + (f.Weekday - 1) * 5 + (f.Day - 1) / 7;
        return BYearly + (f.Month - 1) * 31 + f.Day - 1;
    default: return BOther; // occurs nowhere; asked, so that the answer stays the engine's
    }
}

void Select(TBuckets& set, int b) { set[static_cast<size_t>(b) / 64] |= uint64_t{1} << (b % 64); }
bool Selected(const TBuckets& set, int b) { return (set[static_cast<size_t>(b) / 64] >> (b % 64)) & 1; }

// The buckets whose events can occur in [from, to). A weekly or two-weekly
// occurrence S + P n, as computed, lies within a day of the day number
// floor(S) + P n its bucket is keyed by, so the day numbers from one before
// `from` to one after `to` are taken; a monthly or yearly candidate is its day
// plus the time of day (which is less than a day either way), so for those two.
TBuckets BucketsFor(TDateStamp from, TDateStamp to) {
    TBuckets set{};
    if (!(to - from <= 400) || !(std::fabs(from) < FarDay) || !(std::fabs(to) < FarDay)) {
        set.fill(~uint64_t{0});
        return set;
    }
    Select(set, BOther);
    Select(set, BNone);
    Select(set, BDaily);
    bool allMonthly = false;
    const auto first = static_cast<int64_t>(std::floor(from)), last = static_cast<int64_t>(std::floor(to));
    for (auto d = first - 2; d <= last + 2; ++d) {
        if (first - 1 <= d && d <= last + 1) {
            Select(set, BWeekly + static_cast<int>(FloorMod(d, 7)));
            Select(set, BTwoWeekly + static_cast<int>(FloorMod(d, 14)));
        }
        if (allMonthly) continue;
        uint16_t y, m, dd;
        SplitDate(static_cast<TDateStamp>(d), y, m, dd);
        if (y == 0) {
            allMonthly = true;
            for (int b = BMonthDate; b < BucketCount; ++b) Select(set, b);
            continue;
        }
        Select(set, BMonthDate + dd - 1);
        Select(set, BMonthDay + (DayOfWeekOf(static_cast<TDateStamp>(d)) - 1) * 5 + (dd - 1) / 7);
        Select(set, BYearly + (m - 1) * 31 + dd - 1);
    }
    return set;
}

TEventIndex& IndexOf(const TUserData& data) {
    std::shared_ptr<TEventIndex>& kept = data.EventIndex;
    if (!kept) kept = std::make_shared<TEventIndex>();
    TEventIndex& x = *kept;
    const size_t n = data.Events.Size();
    if (x.Built == data.Events.ChangeCount() && x.Flags.size() == n + 1) return x;

    std::vector<std::pair<uint16_t, TEventIndex::TEntry>> placed;
    placed.reserve(n);
    x.Flags.assign(n + 1, 0);
    std::vector<uint32_t> count(BucketCount + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        const TEventRec& e = *data.Events[i];
        // Only the month-based kinds use the split date; the others need the stamp alone.
        const bool byMonth = e.Recurrence >= rkMonthlyDate && e.Recurrence <= rkYearly;
        TSplitFirstDate first;
        if (byMonth) first = SplitFirstDate(e.DateTime);
        else first.Stamp = e.DateTime;
        TEventIndex::TEntry entry{first, static_cast<uint16_t>(i), e.Recurrence};
        const int b = BucketOf(e.Recurrence, entry.First);
        placed.emplace_back(static_cast<uint16_t>(b), entry);
        ++count[static_cast<size_t>(b) + 1];
        x.Flags[i] = static_cast<uint8_t>((e.Untimed ? hfUntimed : 0) | (e.EventType == 3 ? hfBirthday : 0) |
                                          (e.RedLetter ? hfRedLetter : 0));
    }
    x.Start.assign(BucketCount + 1, 0);
    for (int b = 0; b < BucketCount; ++b) x.Start[static_cast<size_t>(b) + 1] = x.Start[static_cast<size_t>(b)] + count[static_cast<size_t>(b) + 1];
    x.Entries.resize(n);
    std::vector<uint32_t> at(x.Start.begin(), x.Start.end() - 1);
    for (const auto& [b, entry] : placed) x.Entries[at[b]++] = entry;
    // The list is kept by date, so the buckets mostly come out sorted already.
    auto byDate = [](const TEventIndex::TEntry& a, const TEventIndex::TEntry& b) { return a.First.Stamp < b.First.Stamp; };
    for (int b = BOther + 1; b < BucketCount; ++b) {
        auto first = x.Entries.begin() + x.Start[static_cast<size_t>(b)], last = x.Entries.begin() + x.Start[static_cast<size_t>(b) + 1];
        if (!std::is_sorted(first, last, byDate)) std::sort(first, last, byDate);
    }
    x.Seen.assign(n / 64 + 1, 0);
    x.Masks.assign(n + 1, 0);
    x.Built = data.Events.ChangeCount();
    return x;
}

// Asks every event of the buckets that can occur in [from, to) for its mask
// and gives those with one in list order. No event at or after `to` has one.
template <class MaskOf>
void Query(const TUserData& data, TDateStamp from, TDateStamp to, MaskOf maskOf, std::vector<TEventHit>& out) {
    out.clear();
    assert(data.EventCount == data.Events.Size());
    TEventIndex& x = IndexOf(data);
    const TBuckets set = BucketsFor(from, to);
    auto ask = [&](const TEventIndex::TEntry& e) {
        const uint64_t m = maskOf(e);
        if (m == 0) return;
        x.Seen[e.Index / 64] |= uint64_t{1} << (e.Index % 64);
        x.Masks[e.Index] = m;
    };
    const TEventIndex::TEntry* entries = x.Entries.data();
    for (int b = 0; b < BucketCount; ++b) {
        if (!Selected(set, b)) continue;
        const TEventIndex::TEntry* e = entries + x.Start[static_cast<size_t>(b)];
        const TEventIndex::TEntry* end = entries + x.Start[static_cast<size_t>(b) + 1];
        if (b == BOther) {
            for (; e != end; ++e) ask(*e);
            continue;
        }
        if (b == BNone)
            e = std::lower_bound(e, end, from, [](const TEventIndex::TEntry& a, TDateStamp v) { return a.First.Stamp < v; });
        for (; e != end && e->First.Stamp < to; ++e) ask(*e);
    }
    for (size_t w = 0; w < x.Seen.size(); ++w) {
        for (uint64_t bits = x.Seen[w]; bits != 0; bits &= bits - 1) {
            const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
            out.push_back({static_cast<uint16_t>(i), x.Flags[i], x.Masks[i]});
        }
        x.Seen[w] = 0;
    }
}

} // namespace

void EventsInRanges(const TUserData& data, const TRangeSet& ranges, std::vector<TEventHit>& out) {
    if (ranges.Count == 0) {
        out.clear();
        return;
    }
    Query(data, ranges.Bounds[0], ranges.Bounds[static_cast<size_t>(ranges.Count)],
          [&](const TEventIndex::TEntry& e) {
              return RangeMask(e.First.Stamp, e.Kind, ranges, [&]() -> const TSplitFirstDate& { return e.First; });
          },
          out);
}

void EventsInDays(const TUserData& data, TDateStamp first, int days, std::vector<TEventHit>& out) {
    assert(days >= 0 && days <= MaxMaskDays);
    if (days <= 0) {
        out.clear();
        return;
    }
    Query(data, first, first + days,
          [&](const TEventIndex::TEntry& e) {
              return DayMask(e.First.Stamp, e.Kind, first, days, [&]() -> const TSplitFirstDate& { return e.First; });
          },
          out);
}
