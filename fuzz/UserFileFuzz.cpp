// The user data file from any bytes: an input error or a load, never a crash.
// A load is kept whole: saving it gives the bytes read (the to-do numbers aside,
// which the load makes consistent) and loading that again gives the same save.
// Built twice: with the plain puzzle block and with the puzzle engine.
#include <cstdio>
#include <cstring>

#include "FuzzSupport.h"
#include "storage/UserFile.h"
#include "toolkit/core/Errors.h"
#ifdef ZELTA_FUZZ_PUZZLE_ENGINE
#include <QGuiApplication>

#include "BoardHost.h"
#include "puzzle/Puzzle.h"
#endif

namespace {

// Where the address records start, and the record sizes.
constexpr size_t AddressesAt = 281, AddressSize = 649, ToDoSize = 76;

bool Load(TUserData& data, const std::vector<uint8_t>& bytes) {
    try {
        return ParseUserFile(data, bytes, "fuzz.ZEL");
    } catch (const tk::EInOutError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Quiet();
#ifdef ZELTA_FUZZ_PUZZLE_ENGINE
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static fuzz::BoardHost host;
    SetPuzzleHost(&host);
    InstallPuzzleEngine();
#else
    (void)argc, (void)argv;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    const std::vector<uint8_t> input = fuzz::Bytes(in, size);
    TUserData data;
    if (!Load(data, input)) {
        fuzz::Check(data.Addresses.Size() + data.ToDos.Size() + data.Events.Size() == 0,
                    "a refused file left records behind");
        return 0;
    }
    fuzz::Check(data.AddrCount == data.Addresses.Size() && data.ToDoCount == data.ToDos.Size() &&
                    data.EventCount == data.Events.Size(),
                "counts differ from the tables");
    const std::vector<uint8_t> saved = UserFileBytes(data);
#ifdef ZELTA_FUZZ_PUZZLE_ENGINE
    // The engine writes the open flag as 0 or 1 and adds the piece a save during
    // a drag left out: only the tables are compared.
    const size_t tables = AddressesAt + AddressSize * data.AddrCount + 2 + ToDoSize * data.ToDoCount + 2 +
                          sizeof(TEventRec) * data.EventCount;
    fuzz::Check(saved.size() >= tables && saved.size() <= input.size() + 12, "the save has another size");
#else
    const size_t tables = input.size();
    fuzz::Check(saved.size() == input.size(), "the save has another size");
#endif
    const size_t todosAt = AddressesAt + AddressSize * data.AddrCount + 2;
    for (size_t i = 0; i < tables; ++i) {
        bool numbering = i >= todosAt && i < todosAt + ToDoSize * data.ToDoCount && (i - todosAt) % ToDoSize < 3;
        if (!numbering && saved[i] != input[i]) {
            std::fprintf(stderr, "byte %zu of %zu: read %u, saved %u\n", i, tables, input[i], saved[i]);
            fuzz::Finding("the save differs from what was loaded");
        }
    }
    TUserData again;
    fuzz::Check(Load(again, saved), "a saved file does not load");
    fuzz::Check(UserFileBytes(again) == saved, "load, save, load, save is not stable");
    FreeUserData(again);
    FreeUserData(data);
    return 0;
}
