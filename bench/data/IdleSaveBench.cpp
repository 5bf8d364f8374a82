// The idle save of a full user file (65,535 records in each table): what the
// window waits for (the bytes made in the room of the last save's, hashed and
// the records stamped as they go, the identities taken), what the worker thread
// does with them (write, fsync, rename of both files), and the whole save on
// one thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "storage/Backups.h"
#include "storage/Identities.h"
#include "BenchRecords.h"
#include "storage/UserFile.h"

namespace {

struct FullFile {
    FullFile() {
        Dir = (std::filesystem::temp_directory_path() / ("zelta-idle-bench-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(Dir);
        Data.FileName = Dir + "full.zel";
        Data.UserPuzzle = NewUserPuzzle();
        SetNewUserDefaults(Data);
        FillBenchTables(Data, MaxTableItems);
        SaveUserData(Data); // the day's copy is made once, here
        Size = std::filesystem::file_size(Data.FileName.str());
    }
    ~FullFile() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    std::string Dir;
    TUserData Data;
    size_t Size = 0;
};

FullFile& F() {
    static FullFile f;
    return f;
}

// The GUI thread's part: the bytes and their hash (compared with the last
// write's), and meanwhile on another thread the records stamped and the
// identities taken.
void BM_IdleSaveOnTheWindowsThread(benchmark::State& state) {
    F(); // the file is made before the clock runs
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        TIdentitySnapshot ids;
        benchmark::DoNotOptimize(StampedUserFileBytes(F().Data, bytes, ids));
        benchmark::DoNotOptimize(ids);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

// Of which the identities stamped and taken on their own.
void BM_IdleSaveIdentities(benchmark::State& state) {
    F(); // the file is made before the clock runs
    for (auto _ : state) benchmark::DoNotOptimize(StampedIdentities(F().Data));
}

// The worker's part: the identity file's bytes, the write, fsync and rename of both files.
void BM_IdleSaveOnTheWorker(benchmark::State& state) {
    F(); // the file is made before the clock runs
    const std::vector<uint8_t> bytes = UserFileBytes(F().Data);
    const TIdentitySnapshot ids = StampedIdentities(F().Data);
    const std::string date = BackupDateToday();
    for (auto _ : state) WriteUserFile(F().Data.FileName.str(), bytes, ids, date);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

// The whole save as one thread would do it: what the window would wait for without the worker.
void BM_IdleSaveWhole(benchmark::State& state) {
    F(); // the file is made before the clock runs
    const std::string date = BackupDateToday();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        StampedUserFileBytes(F().Data, bytes);
        WriteUserFile(F().Data.FileName.str(), bytes, SnapshotIdentities(F().Data), date);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

} // namespace

BENCHMARK(BM_IdleSaveOnTheWindowsThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSaveIdentities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSaveOnTheWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSaveWhole)->Unit(benchmark::kMillisecond);
