/*
 * Tests the program's small helpers: fitting rectangles to the screen, copying files, drive
 * checks, number formatting, interpolation, waiting, tracing and beeping. Where a helper reaches
 * the outside world, the test installs a function of its own that records the call or fakes the
 * answer, and removes it with nullptr afterwards. These hooks and their records are shared by the
 * whole process, so a test clears its record first and must not leave its hook installed.
 */
#include "data/Helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../core/TempDir.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"

namespace {

TEST(KeepRectOnScreen, Cases) {
    struct Case {
        const char* name;
        TRect in, out;
    } cases[] = {
        {"off the left edge", {-20, 10, 180, 110}, {0, 10, 200, 110}},
        {"off the bottom right", {600, 400, 800, 500}, {440, 380, 640, 480}},
        {"inside stays", {10, 10, 100, 100}, {10, 10, 100, 100}},
        {"on the border stays", {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"off the top left", {-5, -7, 95, 93}, {0, 0, 100, 100}},
        {"wider than the screen", {-10, 0, 690, 100}, {-60, 0, 640, 100}},
        {"taller than the screen", {0, 20, 100, 520}, {0, -20, 100, 480}},
    };
    // The right and bottom edges win when a rectangle does not fit. One 700 wide on a screen of
    // 640 ends at 640 and starts at 640 - 700 = -60, so its left part is cut off.
    for (auto& c : cases)
        EXPECT_EQ(KeepRectOnScreen(c.in, 640, 480), c.out) << c.name;
}

std::vector<size_t> Blocks;
void RecordBlock(size_t n) {
    Blocks.push_back(n);
}

TEST(CopyFileTo, CopiesInBlocksOfAtMost32768Bytes) {
    TempDir dir;
    // One byte more than a full block, so the copy must take a second block of 1 byte.
    std::vector<uint8_t> data(32769);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31 + 7);
    WriteBytes(dir.File("img07.bmp"), data);
    WriteText(dir.File("zelta.bmp"), std::string(100000, 'x')); // truncated by the copy
    Blocks.clear();
    SetCopyBlockHook(RecordBlock);
    CopyFileTo(dir.File("img07.bmp"), dir.File("zelta.bmp"));
    SetCopyBlockHook(nullptr);
    EXPECT_EQ(Blocks, (std::vector<size_t>{32768, 1}));
    EXPECT_EQ(ReadBytes(dir.File("zelta.bmp")), data);
}

TEST(CopyFileTo, AMissingOrEmptySourceLeavesTheDestination) {
    TempDir dir;
    WriteText(dir.File("dest"), "keep");
    // The source has to be checked before the destination is opened for writing, since opening
    // would already empty it. An empty source is treated like a missing one.
    CopyFileTo(dir.File("missing"), dir.File("dest"));
    WriteText(dir.File("empty"), "");
    CopyFileTo(dir.File("empty"), dir.File("dest"));
    EXPECT_EQ(ReadBytes(dir.File("dest")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    CopyFileTo(dir.File("missing"), dir.File("new"));
    // No empty file may be left under the new name either.
    EXPECT_EQ(FileSizeOf(dir.File("new")), -1);
}

TEST(CopyFileTo, AFileCopiedOntoItselfSurvives) {
    TempDir dir;
    WriteText(dir.File("zelta.bmp"), "picture");
    // The "./" makes the two names differ as text, so comparing strings would not notice that they
    // are one file. Truncating the destination would then destroy the source.
    CopyFileTo(dir.File("zelta.bmp"), dir.File("./zelta.bmp"));
    EXPECT_EQ(FileSizeOf(dir.File("zelta.bmp")), 7);
}

TEST(CopyFileTo, AnUnwritableDestinationIsNotReported) {
    TempDir dir;
    WriteText(dir.File("src"), "abc");
    // The failure is silent: an exception here would fail the test.
    CopyFileTo(dir.File("src"), dir.File("no-folder/dest"));
    EXPECT_EQ(FileSizeOf(dir.File("no-folder/dest")), -1);
}

TEST(FileSizeOf, SizesAndMissingFiles) {
    TempDir dir;
    WriteText(dir.File("a"), std::string(1234, 'a'));
    EXPECT_EQ(FileSizeOf(dir.File("a")), 1234);
    EXPECT_EQ(FileSizeOf(dir.File("b")), -1);
}

TEST(DriveReady, FollowsTheDriveTable) {
    TempDir dir;
    auto saved = tk::DriveTable();
    // A drive is ready if it is in the table and its folder exists. E has an entry but its folder
    // was never made, Q has no entry, and the letter may be in lower case.
    tk::SetDriveTable(
        {{'C', "/", tk::dtFixed}, {'D', dir.Path, tk::dtCDRom}, {'E', dir.File("gone/"), tk::dtCDRom}});
    EXPECT_TRUE(DriveReady('C'));
    EXPECT_TRUE(DriveReady('d'));
    EXPECT_FALSE(DriveReady('E'));
    EXPECT_FALSE(DriveReady('Q'));
    tk::SetDriveTable(saved);
}

TEST(ZeroPadInt, Cases) {
    struct Case {
        int value, width;
        const char* text;
    } cases[] = {{7, 2, "07"}, {53, 2, "53"}, {123, 2, "123"}, {0, 3, "000"}, {5, 0, "5"}, {-7, 3, "0-7"}};
    // Zeros go in front of the finished text, sign included: "-7" has two characters, so width 3
    // gives "0-7". Longer numbers are not cut.
    for (auto& c : cases)
        EXPECT_EQ(ZeroPadInt(c.value, c.width), c.text) << c.value << " " << c.width;
}

TEST(Interpolate, Cases) {
    // The results follow d + (e - d) * (b - a) / (c - a): the falling line gives 100 - 100 * 5 /
    // 10 = 50. Nothing is clamped, so b = 20 beyond c = 10 gives 5 * 20 / 10 = 10. With a equal to
    // c the division is impossible and d is returned.
    struct Case {
        int a, b, c, d, e, result;
    } cases[] = {
        {0, 5, 10, 0, 100, 50},   // halfway
        {0, 0, 10, 3, 9, 3},      // at a: d
        {0, 10, 10, 3, 9, 9},     // at c: e
        {0, 1, 2, 0, 1, 0},       // 0.5 rounds to even 0
        {0, 1, 2, 0, 3, 2},       // 1.5 rounds to even 2
        {0, 1, 2, 0, 5, 2},       // 2.5 rounds to even 2
        {0, 1, 2, 10, 7, 8},      // 10 - 1.5 -> 8
        {10, 15, 20, 100, 0, 50}, // falling line
        {0, 20, 10, 0, 5, 10},    // beyond c
        {4, 4, 4, 17, 99, 17},    // no slope: stays at d
    };
    for (auto& c : cases)
        EXPECT_EQ(Interpolate(c.a, c.b, c.c, c.d, c.e), c.result)
            << c.a << "," << c.b << "," << c.c << "," << c.d << "," << c.e;
}

uint32_t FakeTicks = 0;
// Time moves by 3 with each reading, so a wait ends after a few calls without real delay.
uint32_t NextTick() {
    return FakeTicks += 3;
}

TEST(WaitMs, WaitsUntilTheCounterHasAdvanced) {
    // The counter reaches 0 after 16 more ticks, in the middle of the 30 waited for. Comparing
    // against a fixed end time would go wrong there; an unsigned difference still holds.
    FakeTicks = 0xFFFFFFF0u; // across the counter's wrap
    tk::SetTickSource(NextTick);
    WaitMs(30);
    uint32_t waited = FakeTicks - 0xFFFFFFF0u;
    tk::SetTickSource(nullptr);
    EXPECT_GE(waited, 33u); // first read at +3, then until 30 more have passed
    // Leaves room for one more reading, if the wait ends only after more than 30 ticks.
    EXPECT_LE(waited, 36u);
    WaitMs(0);
}

std::vector<std::string> Lines;
void RecordLine(const std::string& line) {
    Lines.push_back(line);
}

TEST(ScreenTrace, NumbersTheLinesAndWrapsAfter255) {
    Lines.clear();
    tk::SetTraceHandler(RecordLine);
    // The counter may have been moved by earlier traces, so it is driven round until it is back at
    // 0.
    while (ScreenTraceCounter() != 0)
        ScreenTrace(0, "");
    Lines.clear();
    ScreenTrace(42, "Error index");
    ScreenTrace(-1, "Error index");
    // The line shows the counter plus one, then the value, the text and five spaces.
    EXPECT_EQ(Lines[0], "1- 42 Error index     ");
    EXPECT_EQ(Lines[1], "2- -1 Error index     ");
    while (ScreenTraceCounter() != 255)
        ScreenTrace(0, "x");
    ScreenTrace(7, "last");
    // At 255 the line is numbered 256 and the counter returns to 0, so the next one is 1 again.
    EXPECT_EQ(Lines.back(), "256- 7 last     ");
    EXPECT_EQ(ScreenTraceCounter(), 0);
    ScreenTrace(1, std::string(500, 'm'));
    // The limit of 199 applies to the whole line, number and value included.
    EXPECT_EQ(Lines.back().size(), 199u);
    tk::SetTraceHandler(nullptr);
}

int Beeps = 0;
void CountBeep() {
    ++Beeps;
}

TEST(Beep, UsesTheSystemBeep) {
    tk::SetBeepHandler(CountBeep);
    Beep();
    Beep();
    tk::SetBeepHandler(nullptr);
    EXPECT_EQ(Beeps, 2);
}

} // namespace

namespace {

TEST(CopyFileTo, ANewCopyIsPrivateAnOldOneKeepsItsMode) {
    TempDir dir;
    WriteText(dir.File("img07.bmp"), "BMpicture");
    // Keeps the permission bits alone, without the file type that st_mode also holds.
    auto mode = [](const std::string& p) {
        struct stat st{};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    CopyFileTo(dir.File("img07.bmp"), dir.File("zelwallp.bmp"));
    EXPECT_EQ(mode(dir.File("zelwallp.bmp")), 0600u);
    WriteText(dir.File("zelta.bmp"), "old, and longer than the new one");
    ::chmod(dir.File("zelta.bmp").c_str(), 0644);
    CopyFileTo(dir.File("img07.bmp"), dir.File("zelta.bmp"));
    // An existing destination is emptied and filled again with its permissions unchanged; the 0600
    // is for new files. The old text had 32 characters, so a size of 9 proves that it was
    // truncated.
    EXPECT_EQ(mode(dir.File("zelta.bmp")), 0644u);
    EXPECT_EQ(ReadBytes(dir.File("zelta.bmp")).size(), 9u) << "the old contents are gone";
}

} // namespace
