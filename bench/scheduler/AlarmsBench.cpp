// One tick of the reminder check over a long event list: mixed recurrence, dates
// spread over 1990-2027 so that most lie in the past, three in four with the
// alarm on, each event's alarm reference as the list operations and earlier
// ticks leave it. Nothing is due at the measured moment, so the tick walks the
// whole past part of the list and opens no window; the period it must stay far
// below is the timer's 3 seconds.
#include <benchmark/benchmark.h>

#include <random>

#include "calendar/Events.h"
#include "scheduler/Alarms.h"
#include "scheduler/ReminderWindow.h"
#include "toolkit/core/Clock.h"

namespace {

const tk::LocalTime Now{2026, 6, 15, 12, 0, 30, 0};

void Fill(TUserData& data, int count) {
    const TDateStamp now = MakeDate(Now.Year, Now.Month, Now.Day) + MakeTime(Now.Hour, Now.Minute, Now.Second, 0);
    std::mt19937 rng(2026);
    const int first = static_cast<int>(MakeDate(1990, 1, 1)), last = static_cast<int>(MakeDate(2027, 12, 31));
    std::uniform_int_distribution<int> day(first, last), minute(0, 1439), kind(rkNone, rkYearly);
    std::vector<TDateStamp> dates(static_cast<size_t>(count));
    for (TDateStamp& d : dates) {
        int m = minute(rng);
        if (m >= 715 && m <= 730) m += 20; // nothing rings at the measured moment, 12:00:30
        d = day(rng) + m / 1440.0;
    }
    std::sort(dates.begin(), dates.end()); // the list's order, without inserting one by one
    for (int i = 0; i < count; ++i) {
        TEventRec e{};
        e.DateTime = dates[static_cast<size_t>(i)];
        e.Recurrence = static_cast<uint8_t>(kind(rng));
        e.Alarm = i % 4 != 0;
        e.FiveMinEarly = i % 3 == 0;
        // A one-time event in the future has not rung; one in the past rang or was
        // entered late; a recurring one was checked up to now.
        if (e.Recurrence != rkNone) e.AlarmFrom = now;
        else e.AlarmFrom = e.DateTime > now ? 0.0 : e.DateTime;
        data.Events.InsertCopy(data.Events.Size() + 1, e);
    }
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    data.DataValid = true;
}

void BM_CheckAlarms(benchmark::State& state) {
    TUserData data;
    Fill(data, static_cast<int>(state.range(0)));
    tk::FixClock(Now);
    if (!TakeDueAlarms(data, NowStamp()).empty()) state.SkipWithError("an event is due: the tick would open a reminder");
    for (auto _ : state) CheckAlarms(data);
    tk::ReleaseClock();
    state.counters["events"] = static_cast<double>(data.EventCount);
}
BENCHMARK(BM_CheckAlarms)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);

// The scan at start after a week or more away: every event with the alarm on
// whose reminder fell in the last 7 days is listed, each occurrence of it. The
// alarm references stand where a program closed 8 days ago left them, and are
// put back before each pass (the scan moves them on).
void BM_MissedAtStart(benchmark::State& state) {
    TUserData data;
    Fill(data, static_cast<int>(state.range(0)));
    const TDateStamp now = MakeDate(Now.Year, Now.Month, Now.Day) + MakeTime(Now.Hour, Now.Minute, Now.Second, 0);
    std::vector<TDateStamp> from(data.EventCount + 1u);
    for (size_t i = 1; i <= data.EventCount; ++i) {
        TEventRec& e = *data.Events[i];
        if (e.Recurrence != rkNone) e.AlarmFrom = now - 8;
        else if (e.DateTime > now - 8) e.AlarmFrom = 0.0; // had not rung at the exit
        from[i] = e.AlarmFrom;
    }
    size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 1; i <= data.EventCount; ++i) data.Events[i]->AlarmFrom = from[i];
        state.ResumeTiming();
        listed = TakeMissedAlarms(data, now - 8, now).size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["events"] = static_cast<double>(data.EventCount);
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_MissedAtStart)->Arg(1024)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace
