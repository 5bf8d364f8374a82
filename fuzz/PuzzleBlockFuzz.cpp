// The saved puzzle block alone, read by the puzzle engine from any bytes: an
// input error or a puzzle, never a crash; bytes after the block are refused as
// the user file refuses them. A loaded puzzle saves, loads and saves the same.
#include <QGuiApplication>

#include "FuzzSupport.h"
#include "BoardHost.h"
#include "puzzle/Puzzle.h"
#include "toolkit/core/Errors.h"

namespace {


std::vector<uint8_t> SaveOf(const GPuzzle& p) {
    tk::ByteWriter w;
    p.Save(w);
    return w.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Quiet();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static fuzz::BoardHost host;
    SetPuzzleHost(&host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    GPuzzle p;
    try {
        tk::ByteReader r(in, size, "fuzz.ZEL");
        p.Load(r);
        if (!r.AtEnd()) return 0; // the user file refuses this
    } catch (const tk::EInOutError&) {
        return 0;
    } catch (const EOutOfGDIResources&) {
        return 0;
    }
    const std::vector<uint8_t> saved = SaveOf(p);
    GPuzzle q;
    tk::ByteReader r(saved.data(), saved.size(), "again.ZEL");
    q.Load(r); // an error here is a finding too
    fuzz::Check(r.AtEnd(), "a saved block does not end where it is read");
    fuzz::Check(SaveOf(q) == saved, "load, save, load, save is not stable");
    return 0;
}
