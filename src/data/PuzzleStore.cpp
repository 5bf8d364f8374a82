#include "data/PuzzleStore.h"

namespace {

TPuzzleFactory& Factory() {
    static TPuzzleFactory f;
    return f;
}

std::function<void()>& InvalidateHook() {
    static std::function<void()> f;
    return f;
}

} // namespace

void TPlainPuzzleBlock::Save(tk::ByteWriter& w) const {
    w.Byte(PuzzleOpen);
    w.Byte(State);
    w.Write(SavedWinOpen, sizeof SavedWinOpen);
    if (State != pzNone) w.Write(Rest.data(), Rest.size());
}

void TPlainPuzzleBlock::Load(tk::ByteReader& r) {
    PuzzleOpen = r.Byte();
    State = r.Byte();
    r.Read(SavedWinOpen, sizeof SavedWinOpen);
    Rest.clear();
    // Without the puzzle engine the cut and the pieces are kept as bytes; the
    // block is the last thing in the file, so they run to its end.
    if (State != pzNone) {
        Rest.resize(r.Remaining());
        if (!Rest.empty()) r.Read(Rest.data(), Rest.size());
    }
}

void TPlainPuzzleBlock::FreeState() {
    PuzzleOpen = 0;
    State = pzNone;
    for (auto& b : SavedWinOpen)
        b = 0;
    Rest.clear();
}

void SetPuzzleFactory(TPuzzleFactory f) {
    Factory() = std::move(f);
}

std::unique_ptr<TPuzzleStore> NewUserPuzzle() {
    if (Factory()) return Factory()();
    return std::make_unique<TPlainPuzzleBlock>();
}

void SetInvalidateMainWindow(std::function<void()> f) {
    InvalidateHook() = std::move(f);
}

void InvalidateMainWindow() {
    if (InvalidateHook()) InvalidateHook()();
}
