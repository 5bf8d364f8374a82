// Saving and loading a user data file with 1024 records in each table, next to
// plain copies of the same number of bytes: in memory, and through a file that
// is written, fsynced and read back the simple way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "BenchRecords.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"

namespace {

struct Fixture {
    Fixture() {
        Dir = (std::filesystem::temp_directory_path() / ("zelta-bench-" + std::to_string(::getpid())))
                  .string() +
              "/";
        std::filesystem::create_directories(Dir);
        Path = Dir + "bench.zel";
        Data.FileName = Path;
        Data.UserPuzzle = NewUserPuzzle();
        SetNewUserDefaults(Data);
        FillBenchTables(Data, 1024);
        SaveUserData(Data);
        Size = std::filesystem::file_size(Path);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    std::string Dir, Path;
    TUserData Data;
    size_t Size = 0;
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_SaveUserData(benchmark::State& state) {
    for (auto _ : state)
        SaveUserData(F().Data);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

void BM_LoadUserData(benchmark::State& state) {
    tk::ScriptedMessages quiet;
    TUserData data;
    for (auto _ : state) {
        LoadUserData(data, F().Path);
        benchmark::DoNotOptimize(data.EventCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

void BM_PlainFileWrite(benchmark::State& state) {
    std::vector<char> bytes(F().Size, 'x');
    std::string path = F().Dir + "plain.bin";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("write");
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

void BM_PlainFileRead(benchmark::State& state) {
    std::vector<char> bytes(F().Size);
    for (auto _ : state) {
        int fd = ::open(F().Path.c_str(), O_RDONLY);
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("read");
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<char> from(F().Size, 'x'), to(F().Size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * F().Size));
}

} // namespace

BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
