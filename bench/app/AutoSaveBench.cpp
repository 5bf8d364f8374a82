// How long the window does not answer while the idle save of a full user file
// (65,535 records in each table) runs: a 1 ms timer on the GUI thread notes the
// longest gap between its ticks from the change until the file is written. The
// same for the save made wholly on the GUI thread (SaveNow), for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <unistd.h>

#include "../data/BenchRecords.h"
#include "app/AutoSave.h"
#include "storage/UserFile.h"

namespace {

struct FullFile {
    FullFile() {
        Dir = (std::filesystem::temp_directory_path() / ("zelta-autosave-bench-" + std::to_string(::getpid())))
                  .string() +
              "/";
        std::filesystem::create_directories(Dir);
        Data.FileName = Dir + "full.zel";
        Data.UserPuzzle = NewUserPuzzle();
        SetNewUserDefaults(Data);
        FillBenchTables(Data, MaxTableItems);
        SaveUserData(Data);
        Data.DataValid = Data.ViewsLive = true;
    }
    ~FullFile() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    std::string Dir;
    TUserData Data;
};

FullFile& F() {
    static FullFile f;
    return f;
}

// The longest gap between the 1 ms ticks while `run` goes on and until `done`.
template <class Run, class Done> double LongestGapMs(Run run, Done done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    last = clock.nsecsElapsed();
    run();
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return static_cast<double>(longest) / 1e6;
}

void Touch() {
    // One changed record each time: the save always has something to write.
    F().Data.ToDos[1]->Done = F().Data.ToDos[1]->Done ? 0 : 1;
}

void BM_IdleSaveWindowNotAnswering(benchmark::State& state) {
    F();
    TAutoSave save(F().Data, 0);
    double worst = 0;
    for (auto _ : state) {
        const int before = save.Writes();
        const double gap = LongestGapMs([&] {
            Touch();
            save.Changed();
        }, [&] { return save.Writes() > before; });
        worst = std::max(worst, gap);
        state.SetIterationTime(gap / 1000);
    }
    state.counters["worst_ms"] = worst;
}

void BM_SaveOnTheWindowsThreadNotAnswering(benchmark::State& state) {
    F();
    TAutoSave save(F().Data, 1000000);
    double worst = 0;
    for (auto _ : state) {
        const double gap = LongestGapMs([&] {
            Touch();
            save.SaveNow();
        }, [] { return true; });
        worst = std::max(worst, gap);
        state.SetIterationTime(gap / 1000);
    }
    state.counters["worst_ms"] = worst;
}

} // namespace

BENCHMARK(BM_IdleSaveWindowNotAnswering)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveOnTheWindowsThreadNotAnswering)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
