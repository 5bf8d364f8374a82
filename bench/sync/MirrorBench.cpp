// The mirror folder at the size of a long-used organiser (10,000 events and
// 2,000 addresses) and at the largest lists (65,535 events, to-do items and
// addresses). The first write (every item a file), the write after one edit,
// the read of a folder another device filled (every item new), the read at a
// start when nothing changed, and the read after one item changed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "storage/Identities.h"
#include "sync/Mirror.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"

namespace fs = std::filesystem;

namespace {

std::string Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "zelta-bench-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

void Fill(TUserData& d, int events, int cards, int todos = 0) {
    for (int i = 0; i < events; ++i) {
        TEventRec e{};
        e.DateTime = MakeDate(2027, 1 + i % 12, 1 + i % 28) + MakeTime(8 + i % 10, 0, 0, 0);
        e.Descript = "Meeting " + std::to_string(i);
        e.Notes = "Room " + std::to_string(i % 40);
        d.Events.InsertCopy(d.Events.Size() + 1, e);
    }
    d.EventCount = static_cast<uint16_t>(d.Events.Size());
    for (int i = 0; i < cards; ++i) {
        TAddressRec a{};
        a.FirstName = "Person";
        a.LastName = std::to_string(i);
        a.EMail = "p" + std::to_string(i) + "@example.org";
        d.Addresses.InsertCopy(d.Addresses.Size() + 1, a);
    }
    d.AddrCount = static_cast<uint16_t>(d.Addresses.Size());
    for (int i = 0; i < todos; ++i) {
        TToDoRec t{};
        t.ItemNo = static_cast<uint16_t>(i + 1);
        t.Text = "Task " + std::to_string(i);
        d.ToDos.InsertCopy(d.ToDos.Size() + 1, t);
    }
    d.ToDoCount = static_cast<uint16_t>(d.ToDos.Size());
}

void Fill(TUserData& d, const benchmark::State& state) {
    Fill(d, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
         state.range(2) > 0 ? static_cast<int>(state.range(2)) : 0);
}

void FirstWrite(benchmark::State& state) {
    tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
    TUserData d;
    Fill(d, state);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = Scratch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(WriteMirror(d, dir + "/m.sync"));
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
}

void WriteAfterOneEdit(benchmark::State& state) {
    tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
    TUserData d;
    Fill(d, state);
    const std::string dir = Scratch();
    WriteMirror(d, dir + "/m.sync");
    int n = 0;
    for (auto _ : state) {
        d.Events[1]->Notes = "edit " + std::to_string(++n);
        if (WriteMirror(d, dir + "/m.sync").Written != 1) state.SkipWithError("not one file written");
    }
    fs::remove_all(dir);
}

void ReadAllNew(benchmark::State& state) {
    tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
    TUserData source;
    Fill(source, state);
    const std::string dir = Scratch();
    WriteMirror(source, dir + "/a.sync");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir + "/b.sync");
        fs::copy(dir + "/a.sync", dir + "/b.sync", fs::copy_options::recursive);
        fs::remove(dir + "/b.sync/.state");
        TUserData d;
        state.ResumeTiming();
        const TMirrorReport r = ReadMirror(d, dir + "/b.sync");
        if (r.Added != state.range(0) + state.range(1)) state.SkipWithError("not every item read");
    }
    fs::remove_all(dir);
}

// The lists written to a mirror and read back once, as at the start after the
// save that wrote it (the files a save wrote are read once).
struct TKeptMirror {
    explicit TKeptMirror(const benchmark::State& state) {
        tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
        Fill(d, state);
        WriteMirror(d, folder);
        ReadMirror(d, folder);
    }
    ~TKeptMirror() { fs::remove_all(dir); }
    TUserData d;
    const std::string dir = Scratch(), folder = dir + "/m.sync";
};

// A start: the folder is as this program left it.
void ReadUnchanged(benchmark::State& state) {
    TKeptMirror m(state);
    for (auto _ : state)
        if (ReadMirror(m.d, m.folder).Changes() != 0) state.SkipWithError("a change read");
}

void ReadAfterOneChange(benchmark::State& state) {
    TKeptMirror m(state);
    TUserData& d = m.d;
    const std::string& folder = m.folder;
    const std::string path = folder + "/events/" + MirrorFileName(RecordUid(d, TTableKind::Events, 1), ".ics");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string changed = text;
        changed.replace(changed.find("SUMMARY:"), 8, "SUMMARY:v" + std::to_string(++n) + " ");
        std::ofstream(path) << changed;
        state.ResumeTiming();
        if (ReadMirror(d, folder).Updated != 1) state.SkipWithError("not one item updated");
    }
}

} // namespace

// Arguments: events, addresses, to-do items.
BENCHMARK(FirstWrite)->Args({10000, 2000, 0})->Args({1000, 200, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteAfterOneEdit)
    ->Args({65535, 65535, 65535})
    ->Args({10000, 2000, 0})
    ->Args({1000, 200, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllNew)->Args({10000, 2000, 0})->Args({1000, 200, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadUnchanged)
    ->Args({65535, 65535, 65535})
    ->Args({10000, 2000, 0})
    ->Args({1000, 200, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAfterOneChange)
    ->Args({65535, 65535, 65535})
    ->Args({10000, 2000, 0})
    ->Args({1000, 200, 0})
    ->Unit(benchmark::kMillisecond);
