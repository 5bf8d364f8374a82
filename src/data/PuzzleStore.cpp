/*
 * Reads, checks and writes the puzzle block of the user data, and holds two replaceable hooks: one
 * creates the puzzle object, the other repaints the main window. NewUserPuzzle falls back to the
 * plain block, whose Load checks the layout and keeps the bytes that Save later writes back.
 */
#include "data/PuzzleStore.h"

#include <string>

namespace {

// A local static is built on first use, so a factory can be set even during static initialization
// elsewhere.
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

namespace {

void Bad(const tk::ByteReader& r, const char* what) { r.Fail(std::string("damaged puzzle block: ") + what); }

// Steps over one direction of the cut: a line count, then for each line a side count and its side
// records. A grid of 4 columns and 3 rows has 2 lines of 4 sides, then 3 lines of 3.
void SkipLines(tk::ByteReader& r, int lineCount, int sideCount) {
    if (r.Get<int32_t>() != lineCount) Bad(r, "line count does not match the grid");
    for (int i = 0; i < lineCount; ++i) {
        if (r.Get<int32_t>() != sideCount) Bad(r, "side count does not match the grid");
        r.Skip(static_cast<size_t>(sideCount) * SideRecordSize);
    }
}

} // namespace

void TPlainPuzzleBlock::Load(tk::ByteReader& r) {
    PuzzleOpen = r.Byte();
    uint8_t state = r.Byte();
    r.Read(SavedWinOpen, sizeof SavedWinOpen);
    if (state > pzPlaying) Bad(r, "unknown state");
    State = state;
    Rest.clear();
    if (State == pzNone) return;
    // Without the puzzle engine the cut and the pieces are kept as bytes, but
    // their sizes are checked as the engine checks them.
    size_t start = r.Position();
    int cols = r.Get<int16_t>(), rows = r.Get<int16_t>();
    if (cols < 1 || cols > MaxGrid || rows < 1 || rows > MaxGrid) Bad(r, "grid size out of range");
    SkipLines(r, rows - 1, cols);
    SkipLines(r, cols - 1, rows);
    if (State == pzPlaying) {
        // One record per cell; a save during a drag has one fewer.
        size_t n = static_cast<size_t>(cols) * static_cast<size_t>(rows);
        // The pieces take up all remaining input, so the block must come last. A 4 by 3 grid
        // accepts 12 or 11 records, which is 144 or 132 bytes.
        if (r.Remaining() % PieceRecordSize != 0) r.Fail("unexpected end of file");
        if (r.Remaining() / PieceRecordSize > n) Bad(r, "more piece records than cells");
        if (r.Remaining() / PieceRecordSize + 1 < n) r.Fail("unexpected end of file");
        r.Skip(r.Remaining());
    }
    size_t end = r.Position();
    Rest.assign(r.Data() + start, r.Data() + end);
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

// Does nothing until a hook is set, as calling an empty std::function would throw.
void InvalidateMainWindow() {
    if (InvalidateHook()) InvalidateHook()();
}
