// Saving and loading a user data file with 1024 and with 65535 records in each
// table, next to plain copies of the same number of bytes: in memory, and
// through a file that is written, fsynced and read back the simple way. At the
// end the load and save times are printed as ratios to the plain read (into a
// buffer kept between runs, and into a new one), to the plain write + fsync,
// and to the safe replace of the user file and its identity file done by hand
// (temporary file, write, fsync, rename, fsync of the folder). A load leaves
// the identities due; the load with them attached and the attach alone are
// printed beside it (medians over the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchRecords.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Dialogs.h"

namespace {

struct Fixture {
    explicit Fixture(int count) {
        Dir = (std::filesystem::temp_directory_path() /
               ("zelta-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count)))
                  .string() +
              "/";
        std::filesystem::create_directories(Dir);
        Path = Dir + "bench.zel";
        Data.FileName = Path;
        Data.UserPuzzle = NewUserPuzzle();
        SetNewUserDefaults(Data);
        FillBenchTables(Data, static_cast<size_t>(count));
        SaveUserData(Data);
        Size = std::filesystem::file_size(Path);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    // One record edited and the file saved: the identity file is then written
    // and names the user file as it is.
    void SaveAnEdit() {
        TEventRec& e = *Data.Events[1];
        e.Descript = e.Descript == "first" ? "First" : "first";
        SaveUserData(Data);
    }
    // Saved with no identity to change: the identity file is left naming the
    // user file of the save before, and a load hashes the records to know them.
    void SaveNoEdit() {
        SaveAnEdit();
        SaveUserData(Data);
    }
    std::string Dir, Path;
    TUserData Data;
    size_t Size = 0;
};

Fixture& F(int64_t count) {
    static std::map<int64_t, std::unique_ptr<Fixture>> made;
    auto& f = made[count];
    if (!f) f = std::make_unique<Fixture>(static_cast<int>(count));
    return *f;
}

// Seconds per iteration of each run, by benchmark and size; the ratios at exit.
struct TTimes {
    std::map<std::string, std::map<int64_t, std::vector<double>>> Runs;
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Of(const std::string& name, int64_t n) { return Median(Runs[name][n]); }
    ~TTimes() {
        for (int64_t n : {1024, 65535}) {
            const double load = Of("load", n), read = Of("read", n), save = Of("save", n), write = Of("write", n);
            const double fresh = Of("fresh read", n);
            if (load > 0 && read > 0)
                std::printf("3 x %lld records: load %.0f us / plain read %.0f us = %.2f\n", static_cast<long long>(n),
                            load * 1e6, read * 1e6, load / read);
            if (load > 0 && fresh > 0)
                std::printf("3 x %lld records: load %.0f us / plain read into a new buffer %.0f us = %.2f\n",
                            static_cast<long long>(n), load * 1e6, fresh * 1e6, load / fresh);
            const double withIds = Of("load and identities", n);
            if (withIds > 0 && read > 0)
                std::printf("3 x %lld records: load and the identities attached %.0f us / plain read = %.2f\n",
                            static_cast<long long>(n), withIds * 1e6, withIds / read);
            const double same = Of("load same records", n);
            if (same > 0 && read > 0)
                std::printf("3 x %lld records: load and the identities, the identity file of the save before %.0f "
                            "us / plain read = %.2f\n",
                            static_cast<long long>(n), same * 1e6, same / read);
            const double edit = Of("save one edit", n), safe = Of("safe by hand", n), safeUser = Of("safe user file", n);
            for (const auto& [what, t] : {std::pair<const char*, double>{"save, no record changed", save},
                                          std::pair<const char*, double>{"save, one record edited", edit}}) {
                if (t > 0 && write > 0)
                    std::printf("3 x %lld records: %s %.0f us / plain write + fsync %.0f us = %.2f\n",
                                static_cast<long long>(n), what, t * 1e6, write * 1e6, t / write);
            }
            // What the safe steps cost by themselves: where they pass 1.3x the bare write, no save can be under it.
            if (safeUser > 0 && safe > 0 && write > 0)
                std::printf("3 x %lld records: the safe steps by hand / plain write + fsync: the user file %.2f, both "
                            "files %.2f\n",
                            static_cast<long long>(n), safeUser / write, safe / write);
            if (save > 0 && safeUser > 0)
                std::printf("3 x %lld records: save, no record changed / the user file's safe steps by hand %.0f us = "
                            "%.2f\n",
                            static_cast<long long>(n), safeUser * 1e6, save / safeUser);
            if (edit > 0 && safe > 0)
                std::printf("3 x %lld records: save, one record edited / the safe steps of both files by hand %.0f us "
                            "= %.2f\n",
                            static_cast<long long>(n), safe * 1e6, edit / safe);
            const double idsLoad = Of("identities load", n), idsSave = Of("identities save", n);
            if (idsLoad > 0 && read > 0)
                std::printf("3 x %lld records: the identities attached alone %.0f us / plain read = %.2f\n",
                            static_cast<long long>(n), idsLoad * 1e6, idsLoad / read);
            if (idsSave > 0)
                std::printf("3 x %lld records: the identity file's save %.0f us\n", static_cast<long long>(n),
                            idsSave * 1e6);
        }
    }
} Times;

template <class Body> void Timed(benchmark::State& state, const std::string& name, Body body) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Times.Runs[name][state.range(0)].push_back(s / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(F(state.range(0)).Size));
}

// A save of the records as they were: only the user file is written.
void BM_SaveUserData(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    Timed(state, "save", [&] { SaveUserData(f.Data); });
}

// A save after one record changed, as the autosave most often finds: the
// identity file is written too.
void BM_SaveUserDataOneEdit(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    Timed(state, "save one edit", [&] { f.SaveAnEdit(); });
}

// The load leaves the identities due; `attach` takes them in too, as the
// first look at a UID does.
void LoadBench(benchmark::State& state, const char* name, bool current, bool attach) {
    Fixture& f = F(state.range(0));
    if (current)
        f.SaveAnEdit();
    else
        f.SaveNoEdit();
    tk::ScriptedMessages quiet;
    TUserData data;
    Timed(state, name, [&] {
        LoadUserData(data, f.Path);
        if (attach) EnsureIdentities(data);
        benchmark::DoNotOptimize(data.EventCount);
    });
    if (!attach && !data.IdentitiesDue.Pending()) state.SkipWithError("identities not left due");
    if (data.Events.Id(1).Uid != f.Data.Events.Id(1).Uid) state.SkipWithError("identities not taken");
}
// The identity file names the user file as it is.
void BM_LoadUserData(benchmark::State& state) { LoadBench(state, "load", true, false); }
void BM_LoadUserDataAndIdentities(benchmark::State& state) { LoadBench(state, "load and identities", true, true); }
// The identity file names the user file of the save before, with the same records.
void BM_LoadUserDataSameRecords(benchmark::State& state) { LoadBench(state, "load same records", false, true); }

void BM_PlainFileWrite(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    std::vector<char> bytes(f.Size, 'x');
    std::string path = f.Dir + "plain.bin";
    Timed(state, "write", [&] {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("write");
        ::fsync(fd);
        ::close(fd);
    });
}

void BM_PlainFileRead(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    std::vector<char> bytes(f.Size);
    Timed(state, "read", [&] {
        int fd = ::open(f.Path.c_str(), O_RDONLY);
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("read");
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    });
}

// The same read into a buffer made for it, as a load must: the first touch of
// that much new memory is part of any load's time.
void BM_PlainFileReadFresh(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    Timed(state, "fresh read", [&] {
        std::unique_ptr<char[]> bytes(new char[f.Size]);
        int fd = ::open(f.Path.c_str(), O_RDONLY);
        if (::read(fd, bytes.get(), f.Size) != static_cast<ssize_t>(f.Size)) state.SkipWithError("read");
        ::close(fd);
        benchmark::DoNotOptimize(bytes.get());
    });
}

// What a safe save cannot do without, by hand on the bytes the save writes:
// for the user file and then its identity file, a new file beside it, write,
// fsync, rename over the old one, fsync of the folder.
void BM_SafeStepsByHand(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    const std::vector<uint8_t> file = tk::ReadWholeFile(f.Path), ids = tk::ReadWholeFile(IdentityFilePath(f.Path));
    const std::string plain = f.Dir + "plain.bin";
    auto replace = [&](const std::string& path, const std::vector<uint8_t>& bytes) {
        const std::string tmp = path + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write");
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), path.c_str());
        int dir = ::open(f.Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    };
    const bool both = state.range(1) != 0;
    Timed(state, both ? "safe by hand" : "safe user file", [&] {
        replace(plain, file);
        if (both) replace(plain + ".ids", ids);
    });
}

// The identity file's share of a load (the tables' identities from it, the
// user file as loaded) and of a save (the changed records stamped, the rows
// taken, the file finished and written the safe way).
void BM_IdentitiesLoad(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    f.SaveAnEdit();
    const tk::TFileStamp stamp = tk::FileStampOf(f.Path);
    const std::vector<uint8_t> bytes = tk::ReadWholeFile(f.Path);
    tk::ScriptedMessages quiet;
    double seconds = 0;
    // Each time into tables just read, as a load gives them; only the identities are timed.
    for (auto _ : state) {
        state.PauseTiming();
        TUserData data;
        ParseUserFile(data, bytes, f.Path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        TIdentityLoad load = AttachIdentities(data, stamp, IdentityFilePath(f.Path));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!load.Current) state.SkipWithError("not current");
        state.PauseTiming();
        FreeUserData(data);
        state.ResumeTiming();
    }
    Times.Runs["identities load"][state.range(0)].push_back(seconds / static_cast<double>(state.iterations()));
}

void BM_IdentitiesSave(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    const tk::TFileStamp stamp = tk::FileStampOf(f.Path);
    const std::string path = f.Dir + "plain.bin.ids";
    Timed(state, "identities save", [&] {
        const std::vector<uint8_t> ids = IdentityFileBytes(StampedIdentities(f.Data), stamp);
        tk::SafeWriteFile(path, ids.data(), ids.size());
    });
}

void BM_Memcpy(benchmark::State& state) {
    Fixture& f = F(state.range(0));
    std::vector<char> from(f.Size, 'x'), to(f.Size);
    Timed(state, "memcpy", [&] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    });
}

} // namespace

BENCHMARK(BM_SaveUserData)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUserDataOneEdit)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileWrite)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
// Both files (1), the user file alone (0).
BENCHMARK(BM_SafeStepsByHand)->ArgsProduct({{1024, 65535}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentitiesSave)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserData)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserDataAndIdentities)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserDataSameRecords)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentitiesLoad)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileRead)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFileReadFresh)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(65535)->Unit(benchmark::kMicrosecond);
