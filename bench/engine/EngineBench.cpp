// The question a month view asks: for each of its 42 day cells, which of the
// events occur that day. 1024 events of every recurrence kind, first dates spread
// over 1990-2026, a grid in 2026. Asked two ways: one question per event and day
// (EventOccursIn), and one per event for the whole grid (EventDayMask, what the
// monthly view asks). The same grid is answered with libical (one
// iterator per event, started at the grid's first day, one sweep over the grid)
// when it is installed; both answers are compared before anything is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "calendar/Events.h"

#ifdef ZELTA_HAVE_LIBICAL
#include <libical/ical.h>
#endif

namespace {

// Times how fast a table of events by days can be filled, by up to three routes that must give
// identical tables. Events() supplies one shared, date-ordered list; EngineGrid, EngineMaskGrid
// and IcalGrid each turn it into a TGrid of 0 and 1 cells. EngineGrid is the reference: the mask
// and libical benchmarks first compare their grid with it and skip themselves on a difference.
// Each timed run leaves its nanoseconds per grid in Times, which prints the ratios when the
// program ends.
constexpr int GridDays = 42;
constexpr int EventCount = 1024;
// The grid ends before GridStart + 42, which is 12 July, so its last cell is 11 July.
const TDateStamp GridStart = MakeDate(2026, 5, 31); // the Sunday before June 2026

// Built on the first call and shared afterwards; a count of zero marks it as not yet built. The
// fixed seed gives the same events on every run of one build.
TUserData& Events() {
    static TUserData data;
    if (data.EventCount == 0) {
        std::mt19937 rng(1990);
        const int first = static_cast<int>(MakeDate(1990, 1, 1)), last = static_cast<int>(MakeDate(2026, 12, 31));
        std::uniform_int_distribution<int> day(first, last), minute(0, 1439), kind(rkNone, rkYearly);
        for (int i = 0; i < EventCount; ++i) {
            TEventRec e{};
            bool untimed = i % 4 == 0;
            // The whole part is the day and the fraction the time: minute 720 adds 0.5, noon.
            // Untimed events stay on a whole number.
            e.DateTime = day(rng) + (untimed ? 0 : minute(rng) / 1440.0);
            e.Recurrence = static_cast<uint8_t>(kind(rng));
            e.Untimed = untimed;
            // Kept in date order, as the list is.
            uint16_t pos = data.EventCount + 1;
            // Finds the first event that is strictly later, or leaves pos at the end. With stamps
            // 10, 20, 30 a new 20 gets position 3, after its equal.
            for (size_t j = 1; j <= data.EventCount; ++j)
                if (e.DateTime < data.Events[j]->DateTime) {
                    pos = j;
                    break;
                }
            data.Events.InsertCopy(pos, e);
            // Updated after every insert, because the next search runs up to this count.
            data.EventCount = static_cast<uint16_t>(data.Events.Size());
        }
    }
    return data;
}

// grid[day * EventCount + (i - 1)]
using TGrid = std::vector<uint8_t>;

void EngineGrid(const TUserData& data, TGrid& grid) {
    for (int d = 0; d < GridDays; ++d) {
        const TDateStamp from = GridStart + d;
        // Rows are days and columns events, whose numbers start at 1: day 2, event 5 is cell 2 *
        // 1024 + 4 = 2052.
        uint8_t* row = &grid[static_cast<size_t>(d) * EventCount];
        for (size_t i = 1; i <= data.EventCount; ++i) row[i - 1] = EventOccursIn(data, i, from, from + 1);
    }
}

void EngineMaskGrid(const TUserData& data, TGrid& grid) {
    // Only the ones are written below, so the last round's answers must be cleared first.
    std::fill(grid.begin(), grid.end(), 0);
    for (size_t i = 1; i <= data.EventCount; ++i) {
        // An event does not occur before its first date, so this one and all after it keep their
        // zeros. In an unsorted list the break would lose events.
        if (data.Events[i]->DateTime >= GridStart + GridDays) break; // the list is in date order
        // Bit d stands for day d, and 42 days fit in 64 bits. m &= m - 1 clears the lowest set
        // bit, so the loop runs once per occurrence: binary 10010 marks day 1, then day 4.
        for (uint64_t m = EventDayMask(data, static_cast<uint16_t>(i), GridStart, GridDays); m != 0; m &= m - 1)
            grid[static_cast<size_t>(std::countr_zero(m)) * EventCount + (i - 1)] = 1;
    }
}

// Zero means that a benchmark was filtered out or skipped, and a ratio that needs it is not
// printed. The benchmark library may call a function several times with growing iteration counts;
// the last call's figure stays.
struct TTimes {
    double EngineNs = 0, MaskNs = 0, LibicalNs = 0;
    ~TTimes() {
        if (EngineNs > 0 && MaskNs > 0)
            std::printf("\nwhole grid: day by day %.0f ns, masks %.0f ns, day by day / masks = %.1f\n", EngineNs,
                        MaskNs, EngineNs / MaskNs);
        if (LibicalNs > 0 && EngineNs > 0 && MaskNs > 0)
            std::printf("libical %.0f ns: libical / day by day = %.1f, libical / masks = %.1f\n", LibicalNs,
                        LibicalNs / EngineNs, LibicalNs / MaskNs);
    }
} Times;

// Per cell and per grid, shown with their SI prefix (n, u, m).
void GridCounters(benchmark::State& state, double questions) {
    // A rate turned upside down is time per item: two grids in 86.016 us are 86016 questions, so 1
    // ns per question and 43.008 us per grid.
    state.counters["question"] = benchmark::Counter(questions * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["grid"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MonthGrid_Engine(benchmark::State& state) {
    const TUserData& data = Events();
    TGrid grid(static_cast<size_t>(GridDays) * EventCount);
    // Started after the events and the grid exist, so building them is not in the figure kept for
    // Times.
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        EngineGrid(data, grid);
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    Times.EngineNs = ns / static_cast<double>(state.iterations());
    GridCounters(state, static_cast<double>(GridDays) * EventCount);
}
BENCHMARK(BM_MonthGrid_Engine)->Unit(benchmark::kMicrosecond);

void BM_MonthGrid_EngineMasks(benchmark::State& state) {
    const TUserData& data = Events();
    TGrid grid(static_cast<size_t>(GridDays) * EventCount), byDay(grid.size());
    EngineGrid(data, byDay);
    EngineMaskGrid(data, grid);
    // Compares all 43008 cells. Leaving here keeps MaskNs at zero, which silences both summary
    // lines.
    if (grid != byDay) {
        state.SkipWithError("the day masks and the day-by-day answers disagree");
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        EngineMaskGrid(data, grid);
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    Times.MaskNs = ns / static_cast<double>(state.iterations());
    GridCounters(state, static_cast<double>(GridDays) * EventCount);
}
BENCHMARK(BM_MonthGrid_EngineMasks)->Unit(benchmark::kMicrosecond);

#ifdef ZELTA_HAVE_LIBICAL

// The monthly and weekday texts share one static buffer, so a result must be used before the next
// call. Null means that the event does not recur.
const char* RuleText(uint8_t kind, int day, int weekday) {
    static char buf[64];
    static const char* const Days[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    switch (kind) {
    case rkDaily: return "FREQ=DAILY";
    case rkWeekly: return "FREQ=WEEKLY";
    case rkTwoWeekly: return "FREQ=WEEKLY;INTERVAL=2";
    case rkMonthlyDate: std::snprintf(buf, sizeof buf, "FREQ=MONTHLY;BYMONTHDAY=%d", day); return buf;
    case rkMonthlyDay:
        // Turns the date into the nth such weekday of its month: day 17 gives 16 / 7 + 1 = 3, and
        // weekday 4 is WE, so BYDAY=+3WE. Weekdays count from 1 for Sunday.
        std::snprintf(buf, sizeof buf, "FREQ=MONTHLY;BYDAY=+%d%s", (day - 1) / 7 + 1, Days[weekday - 1]);
        return buf;
    case rkYearly: return "FREQ=YEARLY";
    default: return nullptr;
    }
}

// Rule is meaningful only when Recurs is set. Stamp keeps the engine's own date, so comparisons
// with the grid need no conversion.
struct TIcalEvent {
    icaltimetype Start;
    icalrecurrencetype Rule;
    bool Recurs;
    TDateStamp Stamp;
};

// Converted once, in list order, so element i is column i of the grid. The check in Disagreements
// makes the first call, which keeps the conversion and rule parsing out of the timing.
std::vector<TIcalEvent>& IcalEvents() {
    static std::vector<TIcalEvent> events;
    if (events.empty()) {
        const TUserData& data = Events();
        for (size_t i = 1; i <= data.EventCount; ++i) {
            const TEventRec& e = *data.Events[i];
            uint16_t y, m, d, hh, mm, ss, ms;
            SplitDate(e.DateTime, y, m, d);
            SplitTime(e.DateTime, hh, mm, ss, ms);
            TIcalEvent ev{};
            ev.Start = icaltime_null_time();
            ev.Start.year = y, ev.Start.month = m, ev.Start.day = d;
            ev.Start.hour = hh, ev.Start.minute = mm, ev.Start.second = ss;
            ev.Stamp = e.DateTime;
            const char* rule = RuleText(e.Recurrence, d, DayOfWeekOf(e.DateTime));
            ev.Recurs = rule != nullptr;
            if (rule) ev.Rule = icalrecurrencetype_from_string(rule);
            events.push_back(ev);
        }
    }
    return events;
}

void IcalGrid(TGrid& grid) {
    std::fill(grid.begin(), grid.end(), 0);
    const TDateStamp gridEnd = GridStart + GridDays;
    icaltimetype sweepStart = icaltime_null_time();
    uint16_t gy, gm, gd;
    SplitDate(GridStart, gy, gm, gd);
    sweepStart.year = gy, sweepStart.month = gm, sweepStart.day = gd;
    const auto& events = IcalEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const TIcalEvent& ev = events[i];
        if (ev.Stamp >= gridEnd) continue;
        if (!ev.Recurs) {
            // The cast drops the time of day: 3.5 days after GridStart is row 3.
            if (ev.Stamp >= GridStart) grid[static_cast<size_t>(ev.Stamp - GridStart) * EventCount + i] = 1;
            continue;
        }
        icalrecur_iterator* it = icalrecur_iterator_new(ev.Rule, ev.Start);
        // Without this jump a daily event from January 1990 would step through more than 13,000
        // dates before reaching the grid.
        if (ev.Stamp < GridStart) icalrecur_iterator_set_start(it, sweepStart);
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
            TDateStamp day = MakeDate(t.year, t.month, t.day);
            // Dates come in ascending order and the rules have no end of their own, so this is
            // what stops the sweep.
            if (day >= gridEnd) break;
            if (day >= GridStart) grid[static_cast<size_t>(day - GridStart) * EventCount + i] = 1;
        }
        icalrecur_iterator_free(it);
    }
}

// The number of answers in which the two disagree; checked once.
size_t Disagreements() {
    // The static makes the comparison and its printout happen once, however often the benchmark
    // function is called.
    static const size_t differ = [] {
        TGrid mine(static_cast<size_t>(GridDays) * EventCount), theirs(mine.size());
        EngineGrid(Events(), mine);
        IcalGrid(theirs);
        size_t n = 0, hits = 0;
        for (size_t k = 0; k < mine.size(); ++k) {
            n += mine[k] != theirs[k];
            // Shows that the grids hold real occurrences; two empty grids would agree as well.
            hits += mine[k];
        }
        std::printf("grid check: %zu occurrences in %zu questions, %zu answers differ from libical\n", hits,
                    mine.size(), n);
        return n;
    }();
    return differ;
}

void BM_MonthGrid_Libical(benchmark::State& state) {
    if (Disagreements() != 0) {
        state.SkipWithError("libical and the engine disagree");
        return;
    }
    TGrid theirs(static_cast<size_t>(GridDays) * EventCount);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        IcalGrid(theirs);
        benchmark::DoNotOptimize(theirs.data());
        benchmark::ClobberMemory();
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    Times.LibicalNs = ns / static_cast<double>(state.iterations());
    state.counters["grid"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonthGrid_Libical)->Unit(benchmark::kMicrosecond);

#else

// Keeps the benchmark's name in the report, marked as skipped, in builds without libical.
void BM_MonthGrid_Libical(benchmark::State& state) {
    std::printf("libical is not installed (libical-dev): the comparison is skipped\n");
    state.SkipWithError("libical is not installed (libical-dev): comparison skipped");
}
BENCHMARK(BM_MonthGrid_Libical);

#endif

} // namespace
