// Redrawing each calendar view (ShowDay, ShowWeek, ShowMonth with the layout of
// their labels, and the month once more as the first page after a change, when
// the event index is built again) over 1024 and 65535 events of every recurrence
// kind, first dates spread over 1990-2026, shown on a day in June 2026.
// Offscreen windows. At the end each view's time at 65535 events is printed
// against its time at 1024 (medians over the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <random>
#include <vector>

#include <QApplication>

#include "calendar/Events.h"
#include "storage/UserFile.h"
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"

namespace {

// Times what a user waits for when a calendar view is drawn again with a short or a very long
// event list. Each benchmark makes sure the application object exists, fetches the shared table
// for its size, builds one window over it and then repeats the show call for this one date.
// Application, table and window are all ready before the loop, so only the redraw is measured.
const TDateStamp Shown = MakeDate(2026, 6, 17);


// There are only two tables, and the first request fills each: a later call with 500 would get the
// 1024 events already there.
TUserData& DataWith(int count) {
    static TUserData small, large;
    TUserData& data = count <= 1024 ? small : large;
    if (data.EventCount != 0) return data;
    SetNewUserDefaults(data);
    std::mt19937 rng(1990);
    const int first = static_cast<int>(MakeDate(1990, 1, 1)), last = static_cast<int>(MakeDate(2026, 12, 31));
    std::uniform_int_distribution<int> day(first, last), minute(0, 1439), kind(rkNone, rkYearly), type(0, 5);
    std::vector<TEventRec> events(static_cast<size_t>(count));
    for (size_t i = 0; i < events.size(); ++i) {
        TEventRec& e = events[i];
        e = TEventRec{};
        const bool untimed = i % 4 == 0;
        e.DateTime = day(rng) + (untimed ? 0 : minute(rng) / 1440.0);
        e.Recurrence = static_cast<uint8_t>(kind(rng));
        e.Untimed = untimed;
        e.EventType = static_cast<uint8_t>(type(rng));
        // Type 0 has icon 0 and the others are shifted by one, so type 3 gets icon 4 and icon 1 is
        // not used.
        e.IconNo = static_cast<uint8_t>(e.EventType == 0 ? 0 : e.EventType + 1);
        e.Descript = "Event " + std::to_string(i);
    }
    // In date order, as the list is kept.
    std::stable_sort(events.begin(), events.end(),
                     [](const TEventRec& a, const TEventRec& b) { return a.DateTime < b.DateTime; });
    // Positions start at 1, so size + 1 appends; the sorted order carries over and nothing has to
    // move.
    for (const TEventRec& e : events) data.Events.InsertCopy(data.Events.Size() + 1, e);
    // 65535 is the most this count can hold; 65536 would wrap to 0, which also means "not built
    // yet" above.
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    return data;
}

// Seconds per redraw of each run, by view and event count; the ratios at exit.
struct TTimes {
    std::map<std::string, std::map<int64_t, std::vector<double>>> Runs;
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    ~TTimes() {
        for (auto& [view, bySize] : Runs) {
            const double small = Median(bySize[1024]), large = Median(bySize[65535]);
            if (small > 0 && large > 0)
                std::printf("%s: 1024 events %.3f ms, 65535 events %.3f ms, 65535 / 1024 = %.1f\n", view.c_str(),
                            small * 1e3, large * 1e3, large / small);
        }
    }
} Times;

template <class Body> void Timed(benchmark::State& state, const char* view, Body body) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Times.Runs[view][state.range(0)].push_back(s / static_cast<double>(state.iterations()));
}

void BM_ShowDay(benchmark::State& state) {
    TUserData& data = DataWith(static_cast<int>(state.range(0)));
    TDailyWin win(data, false);
    Timed(state, "ShowDay", [&] { win.ShowDay(Shown); });
}

void BM_ShowWeek(benchmark::State& state) {
    TUserData& data = DataWith(static_cast<int>(state.range(0)));
    TWeeklyWin win(data, false);
    Timed(state, "ShowWeek", [&] { win.ShowWeek(Shown); });
}

void BM_ShowMonth(benchmark::State& state) {
    TUserData& data = DataWith(static_cast<int>(state.range(0)));
    TMonthlyWin win(data, false);
    Timed(state, "ShowMonth", [&] { win.ShowMonthOf(Shown); });
}

// The first page after any change to the list: the event index is built again.
void BM_ShowMonthAfterChange(benchmark::State& state) {
    TUserData& data = DataWith(static_cast<int>(state.range(0)));
    TMonthlyWin win(data, false);
    Timed(state, "ShowMonth after a change", [&] {
        data.Events.NoteChange();
        win.ShowMonthOf(Shown);
    });
}

} // namespace

BENCHMARK(BM_ShowDay)->Arg(1024)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowWeek)->Arg(1024)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMonth)->Arg(1024)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMonthAfterChange)->Arg(1024)->Arg(65535)->Unit(benchmark::kMillisecond);

// The application lives in main: one held in a static would be destroyed after
// Qt's own statics at exit, and the program would crash after its results.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
