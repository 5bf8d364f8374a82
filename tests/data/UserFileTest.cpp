/*
 * Checks how a user file is registered, loaded, parsed and saved, largely by comparing whole files
 * byte for byte. The tests run in a scratch program directory with a fixed clock. Most let
 * SavedFile register and fill smith.zel, then change its bytes or arm a system call to fail, and
 * load it again. A wrong magic or version ends in a message box and a false result, while damage
 * and system errors end in an EInOutError naming the file. Saves leave a dated copy behind, so
 * tests that expect a damaged file to fail must remove it first.
 */
#include "storage/UserFile.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include "../core/TempDir.h"
#include "ScratchProgramDir.h"
#include "../core/InstalledLayout.h"
#include "data/Settings.h"
#include "storage/Backups.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

// Layout offsets of the file, counted here independently of the records.
constexpr size_t PrefsAt = 8, FindAt = PrefsAt + 230, CountsAt = FindAt + 37; // 275
// Three words stand between the search block and the first address: the address count is the
// second, at 277, and AddrCurrent the third, at 279. With empty tables the to-do and event counts
// follow at 281 and 283, so the puzzle block starts at 285.
constexpr size_t AddrRecsAt = CountsAt + 6;                                   // 281

// Low byte first, as the file stores its words: 40 becomes 28 00 in hex. The vector must already
// reach past at + 1, since nothing is appended.
void PutWord(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Copied as raw bytes because the target need not be aligned for a double: the first view date
// sits at file offset 78.
void PutDouble(std::vector<uint8_t>& b, size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
}

// The cut of a 2 x 1 puzzle after the block's first eight bytes: columns and
// rows, no horizontal line, one vertical line of one side (84 bytes, kept as
// they are without the puzzle engine).
std::vector<uint8_t> CutOfTwoCells() {
    std::vector<uint8_t> b = {2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The filler runs from 0xC0 to 0xFB and then repeats. None of it is zero, so bytes that were
    // dropped, moved or cleared show up in a comparison.
    for (int i = 0; i < 84; ++i) b.push_back(static_cast<uint8_t>(0xC0 + i % 60));
    return b;
}
// Eight leading bytes, then the 16 of the grid and the 84 of filler.
constexpr size_t CutBlockSize = 8 + 100;

// Without the day's copy that the saves made: with one, a damaged file's load
// offers it instead of failing.
void RemoveCopies(const std::string& file) {
    for (const std::string& d : BackupDates(file)) std::filesystem::remove(BackupPath(file, d));
}

class UserFile : public ::testing::Test {
protected:
    // A program directory without a settings file: no holiday sets, no moons.
    void SetUp() override {
        tk::FixClock({2025, 1, 12, 10, 30, 15, 250}); // a Sunday: week 2 with Sunday start
    }
    // The clock, the faults and the two puzzle hooks are shared by the whole test program. The
    // hooks must go in particular because a test may install lambdas that refer to its own local
    // variables, which are gone by the next test.
    void TearDown() override {
        tk::ClearFaults();
        tk::ReleaseClock();
        SetPuzzleFactory(nullptr);
        SetInvalidateMainWindow(nullptr);
    }

    // Registers a user at `path`, answering Yes.
    void Register(TUserData& data, const std::string& path) {
        // The file must not exist yet, because the question answered here is asked only for an
        // unknown user. The registration writes the file at once, before any save.
        tk::ScriptedMessages script;
        script.Answer(tk::mrYes);
        ASSERT_TRUE(LoadUserData(data, path));
    }

    // A user with records in every table, reserved bytes and a cut puzzle.
    void Populate(TUserData& data, int addresses, int todos, int events) {
        // The pattern 0xA0 to 0xBF lands at file offset 170, after the first 162 bytes of the
        // preferences, so a load that drops or clears the reserved bytes is noticed.
        for (int i = 0; i < 32; ++i)
            data.Prefs.Reserved[i] = static_cast<uint8_t>(0xA0 + i);
        data.Prefs.HolidaySet = "USA";
        data.Find.FindText = "dentist";
        data.AddrSortKey = 1;
        for (int i = 1; i <= addresses; ++i) {
            TAddressRec a{};
            a.FirstName = "First" + std::to_string(i);
            a.LastName = "Last";
            a.Notes = std::string(250, static_cast<char>('a' + i % 26));
            data.Addresses.InsertCopy(i, a);
        }
        // The counts are kept apart from the tables and are set by hand after the records are in.
        // Records are numbered from 1, so AddrCurrent is 1 when there is an address and 0 when
        // there is none.
        data.AddrCount = static_cast<uint16_t>(addresses);
        data.AddrCurrent = addresses ? 1 : 0;
        for (int i = 1; i <= todos; ++i) {
            TToDoRec t{};
            // Numbered in list order as main items, which is what a load would make of them
            // anyway. Other numbers would be corrected at load, and the tests that save back and
            // compare bytes would fail.
            t.ItemNo = static_cast<uint16_t>(i);
            t.Text = "todo " + std::to_string(i);
            // The day runs from 1 to 28, so the date exists in February 2025 whatever the number
            // of items.
            t.DueDate = MakeDate(2025, 2, 1 + i % 28);
            t.Done = static_cast<uint8_t>(i % 3);
            data.ToDos.InsertCopy(i, t);
        }
        data.ToDoCount = static_cast<uint16_t>(todos);
        for (int i = 1; i <= events; ++i) {
            TEventRec e{};
            // Events lie six hours apart: event 5 is 1.25 days after 1 January, at 06:00 on 2
            // January. Quarters are exact in a double, so the times can be compared for equality.
            e.DateTime = MakeDate(2025, 1, 1) + i * 0.25;
            e.EventType = static_cast<uint8_t>(i % 24);
            e.Descript = "event " + std::to_string(i);
            e.AlarmFrom = e.DateTime - 1;
            e.IconNo = 27;
            data.Events.InsertCopy(i, e);
        }
        data.EventCount = static_cast<uint16_t>(events);
        // With no puzzle factory installed, a registered user holds the plain block, whose fields
        // can be set directly. The cast checks that before they are used.
        auto* puzzle = dynamic_cast<TPlainPuzzleBlock*>(data.UserPuzzle.get());
        ASSERT_NE(puzzle, nullptr);
        puzzle->PuzzleOpen = 1;
        puzzle->State = pzCut;
        puzzle->SavedWinOpen[3] = 1;
        puzzle->Rest = CutOfTwoCells();
    }

    // Writes the file twice, once by registering and once by saving. The save therefore finds a
    // file to copy and leaves the day's copy and the identity file beside smith.zel. Call it only
    // while smith.zel does not exist.
    std::vector<uint8_t> SavedFile(int addresses, int todos, int events) {
        TUserData data;
        Register(data, Dir.File("smith.zel"));
        Populate(data, addresses, todos, events);
        SaveUserData(data);
        return ReadBytes(Dir.File("smith.zel"));
    }

    ScratchProgramDir Program;
    TempDir& Dir = Program.Dir;
};

TEST_F(UserFile, ANewUserGetsTheRegistrationFileByteForByte) {
    TUserData data;
    tk::ScriptedMessages script;
    tk::RecordingCursor cursor;
    script.Answer(tk::mrYes);
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    ASSERT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(script.Calls[0].Text, "Smith is not registered.\rRegister Smith as a new user ?");
    EXPECT_EQ(script.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(script.Calls[0].Buttons, tk::mbYesNo);
    EXPECT_EQ(cursor.Current, tk::crHourGlass);
    EXPECT_TRUE(data.DataValid);
    EXPECT_TRUE(data.ViewsLive);

    // Starts from zeros, so any byte not set below is required to be zero. The 285 bytes cover
    // everything up to the puzzle block, and the last 8 are the block of a user without a puzzle.
    std::vector<uint8_t> expected(285 + 8, 0);
    // The length 5, the five letters, then the version word 0x0147, which is 327, low byte first.
    const uint8_t head[] = {5, 'Z', 'E', 'L', 'T', 'A', 0x47, 0x01};
    std::copy(std::begin(head), std::end(head), expected.begin());
    size_t p = PrefsAt;
    for (int i = 64; i <= 68; ++i)
        expected[p + i] = 1; // colours, moons, sound, week start Sunday
    expected[p + 69] = 2;    // week of 12 January 2025
    double today = 739263;   // 12 January 2025
    ASSERT_EQ(MakeDate(2025, 1, 12), today);
    // The three view dates follow one another as doubles, 8 bytes apart, and start out as today.
    for (size_t at : {70, 78, 86})
        PutDouble(expected, p + at, today);
    for (int i = 0; i < 4; ++i)
        expected[p + 158 + i] = 27;
    const int16_t pos[6][2] = {{32, 64}, {64, 96}, {96, 128}, {96, 128}, {96, 128}, {96, 128}};
    // Six pairs of words fill bytes 200 to 223 of the preferences, and six single bytes numbered 0
    // to 5 fill 224 to 229, which is the end of the 230-byte block.
    for (int k = 0; k < 6; ++k) {
        PutWord(expected, p + 200 + 4 * k, static_cast<uint16_t>(pos[k][0]));
        PutWord(expected, p + 202 + 4 * k, static_cast<uint16_t>(pos[k][1]));
        expected[p + 224 + k] = static_cast<uint8_t>(k);
    }
    expected[FindAt] = 7; // then 36 zero bytes
    EXPECT_EQ(ReadBytes(Dir.File("smith.zel")), expected);
}

TEST_F(UserFile, DecliningRegistrationCreatesNothing) {
    TUserData data;
    tk::ScriptedMessages script;
    script.Answer(tk::mrNo);
    EXPECT_FALSE(LoadUserData(data, Dir.File("jones.ZEL")));
    EXPECT_EQ(script.Calls.at(0).Text, "Jones is not registered.\rRegister Jones as a new user ?");
    EXPECT_FALSE(data.DataValid);
    // Not even an identity file or a temporary may be left behind by a refusal.
    EXPECT_TRUE(Dir.Names().empty());
}

TEST_F(UserFile, TheQuestionUsesAtMostEightLetters) {
    TUserData data;
    tk::ScriptedMessages script;
    script.Answer(tk::mrNo);
    LoadUserData(data, Dir.File("abcdefghij.zel"));
    EXPECT_EQ(script.Calls.at(0).Text, "Abcdefgh is not registered.\rRegister Abcdefgh as a new user ?");
}

TEST_F(UserFile, LoadAndSaveGiveTheSameFileButForTheViewDates) {
    std::vector<uint8_t> first = SavedFile(3, 4, 5);
    // Moves the clock by 259,200,000 milliseconds, to 15 January. That is still in the week that
    // began on Sunday the 12th, so the week number in the preferences stays 2 and the three view
    // dates are the only bytes expected to change.
    tk::ShiftClock(3 * 86400000LL); // three days later
    TUserData data;
    tk::ScriptedMessages script; // no box expected
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    EXPECT_TRUE(script.Calls.empty());
    EXPECT_EQ(data.AddrCount, 3);
    EXPECT_EQ(data.Addresses[2]->FirstName.str(), "First2");
    EXPECT_EQ(data.ToDos[4]->Text.str(), "todo 4");
    EXPECT_EQ(data.Events[5]->Descript.str(), "event 5");
    const TDateStamp daily = data.Prefs.DailyDate; // a packed field: no reference to it
    EXPECT_EQ(daily, MakeDate(2025, 1, 15));
    SaveUserData(data);
    std::vector<uint8_t> second = ReadBytes(Dir.File("smith.zel"));
    ASSERT_EQ(second.size(), first.size());
    std::vector<uint8_t> expected = first;
    for (size_t at : {70, 78, 86})
        PutDouble(expected, PrefsAt + at, MakeDate(2025, 1, 15));
    EXPECT_EQ(second, expected);
    // The reserved bytes came back exactly.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(second[PrefsAt + 162 + i], 0xA0 + i);
}

TEST_F(UserFile, DamagedToDoNumbersAreMadeConsistentAtLoad) {
    std::vector<uint8_t> bytes = SavedFile(0, 3, 0);
    // The first to-do record starts at 283: the 281 bytes before the tables and the to-do count
    // itself.
    const size_t recs = AddrRecsAt + 2; // no addresses; then the to-do count word
    // Item and sub-item numbers that cannot stand in a list: 4.5, 9.0 and 1.7. The first record
    // cannot be a sub-item, so it becomes 1. The second is a main item and becomes 2. The third
    // keeps being a sub-item, now the first one of item 2, hence 2.1.
    const struct { uint16_t item; uint8_t sub; } damaged[3] = {{4, 5}, {9, 0}, {1, 7}};
    for (size_t i = 0; i < 3; ++i) {
        PutWord(bytes, recs + 76 * i, damaged[i].item);
        bytes[recs + 76 * i + 2] = damaged[i].sub;
    }
    WriteBytes(Dir.File("smith.zel"), bytes);
    TUserData data;
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    ASSERT_EQ(data.ToDoCount, 3);
    // First record a main item, then numbering in list order: 1, 2, 2.1.
    const uint16_t item[3] = {1, 2, 2};
    const uint8_t sub[3] = {0, 0, 1};
    for (uint16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(data.ToDos[i]->ItemNo, item[i - 1]) << "record " << i;
        EXPECT_EQ(data.ToDos[i]->SubNo, sub[i - 1]) << "record " << i;
        EXPECT_EQ(data.ToDos[i]->Text.str(), "todo " + std::to_string(i));
    }
}

TEST_F(UserFile, TheFileSizeFollowsTheCounts) {
    std::vector<uint8_t> bytes = SavedFile(2, 3, 4);
    // Here that is 285 + 1298 + 228 + 1352 + 108 = 3271 bytes: 649 for an address, 76 for a to-do
    // item and 338 for an event.
    EXPECT_EQ(bytes.size(), 285u + 649 * 2 + 76 * 3 + 338 * 4 + CutBlockSize);
}

TEST_F(UserFile, MagicAndVersionAreChecked) {
    std::vector<uint8_t> good = SavedFile(1, 1, 1);
    // Each case changes one byte of a good file. Bytes 6 and 7 are the version word, so 0x46 in
    // the low byte reads as 326, and 0x02 in the high byte reads as 0x0247, or 583.
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        const char* message;
    } cases[] = {
        {"first byte not 5", 0, 4, "This is not corect ZELTA file format"},
        {"small letters", 2, 'e', "This is not corect ZELTA file format"},
        {"version 326", 6, 0x46, "This is an obsolete file format that is now not supported by ZELTA!"},
        {"version 328", 6, 0x48,
         "Your version of ZELTA is too old!\rUse a newer version to correctly open this file!"},
        {"version 583", 7, 0x02,
         "Your version of ZELTA is too old!\rUse a newer version to correctly open this file!"},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        WriteBytes(Dir.File("smith.zel"), bad);
        TUserData data;
        tk::ScriptedMessages script;
        script.Answer(tk::mrOk);
        // A foreign or unsupported file is a refusal told to the user, so the load returns false
        // and does not throw as it does for a damaged one.
        EXPECT_FALSE(LoadUserData(data, Dir.File("smith.zel"))) << c.name;
        ASSERT_EQ(script.Calls.size(), 1u) << c.name;
        EXPECT_EQ(script.Calls[0].Text, c.message) << c.name;
        EXPECT_EQ(script.Calls[0].Type, tk::mtError);
        EXPECT_EQ(script.Calls[0].Buttons, tk::mbOK);
        EXPECT_FALSE(data.DataValid);
        EXPECT_EQ(data.AddrCount + data.ToDoCount + data.EventCount, 0) << c.name;
        EXPECT_EQ(ReadBytes(Dir.File("smith.zel")), bad) << c.name;
    }
}

TEST_F(UserFile, DamagedFilesEndTheLoadWithAnErrorNamingTheFile) {
    std::vector<uint8_t> good = SavedFile(2, 2, 2);
    // With two records in each table the to-do count is at 1579, the event count at 1733 and the
    // puzzle block at 2411, and the file ends at 2519. The assertion below ties these figures to
    // what was really written.
    const size_t todoCountAt = AddrRecsAt + 2 * 649, eventCountAt = todoCountAt + 2 + 2 * 76;
    const size_t puzzleAt = eventCountAt + 2 + 2 * 338;
    ASSERT_EQ(good.size(), puzzleAt + CutBlockSize);
    // A case either cuts the file at length or, when length is npos, keeps it whole and overwrites
    // the count word at countAt.
    struct Case {
        const char* name;
        size_t length;      // cut the file here (npos: keep)
        size_t countAt = 0; // or set a count word
        uint16_t count = 0;
    } cases[] = {
        {"empty file", 0},
        {"inside the magic", 3},
        {"inside the version", 7},
        {"inside the preferences", PrefsAt + 100},
        {"inside the search block", FindAt + 20},
        {"before the address count", CountsAt + 2},
        {"before AddrCurrent", CountsAt + 4},
        {"inside an address", AddrRecsAt + 649 + 300},
        {"before the to-do count", todoCountAt},
        {"inside a to-do record", todoCountAt + 2 + 76 + 10},
        {"inside the event count", eventCountAt + 1},
        {"inside an event", eventCountAt + 2 + 337},
        {"no puzzle block", puzzleAt},
        {"puzzle block ends early", puzzleAt + 5},
        {"address count too large", std::string::npos, CountsAt + 2, 4},
        {"address count 65535", std::string::npos, CountsAt + 2, 65535},
        {"to-do count too large", std::string::npos, todoCountAt, 40},
        {"to-do count 65535", std::string::npos, todoCountAt, 65535},
        {"event count too large", std::string::npos, eventCountAt, 3},
        {"event count 65535", std::string::npos, eventCountAt, 65535},
    };
    // SavedFile left a good copy of the day. With it in place the load would ask a question, which
    // no case here answers.
    RemoveCopies(Dir.File("smith.zel"));
    for (auto& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.length != std::string::npos)
            bad.resize(c.length);
        else
            PutWord(bad, c.countAt, c.count);
        std::string path = Dir.File("smith.zel");
        WriteBytes(path, bad);
        TUserData data;
        tk::ScriptedMessages script;
        try {
            LoadUserData(data, path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const tk::EInOutError& e) {
            EXPECT_EQ(e.File, path) << c.name;
            // The text shown to the user must carry the path too, not just the File field.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.name;
            // The load reads the file as it goes; the bytes in memory give the same reason.
            TUserData parsed;
            try {
                ParseUserFile(parsed, bad, path);
                ADD_FAILURE() << c.name << ": parsed";
            } catch (const tk::EInOutError& p) {
                // Comparing the reasons keeps the two ways of reading in step: damage found while
                // reading from disk is described as it is when found in memory.
                EXPECT_EQ(e.Reason, p.Reason) << c.name;
            }
        }
        EXPECT_TRUE(script.Calls.empty()) << c.name;
        EXPECT_FALSE(data.DataValid) << c.name;
        // A load that fails halfway must also drop the records it had already read. With the file
        // cut inside an event, for example, both addresses were complete by then.
        EXPECT_EQ(data.Addresses.Size() + data.ToDos.Size() + data.Events.Size(), 0u) << c.name;
        EXPECT_EQ(ReadBytes(path), bad) << c.name << ": the file was touched";
    }
}

// What a loader must do with a damaged file: raise an input error naming it,
// keep nothing and leave the file as it is.
#define EXPECT_DAMAGED(path, bytes, what)                                                                    \
    do {                                                                                                     \
        RemoveCopies(path);                                                                                  \
        TUserData data_;                                                                                     \
        tk::ScriptedMessages script_;                                                                        \
        try {                                                                                                \
            LoadUserData(data_, path);                                                                       \
            ADD_FAILURE() << what << ": loaded as " << data_.AddrCount << " addresses, " << data_.ToDoCount  \
                          << " to-do items, " << data_.EventCount << " events";                              \
        } catch (const tk::EInOutError& e) {                                                                 \
            EXPECT_EQ(e.File, path) << what;                                                                 \
        }                                                                                                    \
        EXPECT_TRUE(script_.Calls.empty()) << what;                                                          \
        EXPECT_FALSE(data_.DataValid) << what;                                                               \
        EXPECT_EQ(data_.Addresses.Size() + data_.ToDos.Size() + data_.Events.Size(), 0u) << what;            \
        EXPECT_EQ(ReadBytes(path), bytes) << what << ": the file was touched";                               \
    } while (0)

TEST_F(UserFile, BytesAfterThePuzzleBlockMakeADamagedFile) {
    std::vector<uint8_t> good = SavedFile(1, 1, 1);
    // Takes off the puzzle block, so the cases can put their own after the same three tables.
    good.resize(good.size() - CutBlockSize);
    const std::vector<uint8_t> none = {0, 0, 0, 0, 0, 0, 0, 0};
    // The leading eight bytes as Populate sets them: the open flag, the state, and the 1 of
    // SavedWinOpen[3] at byte 5.
    std::vector<uint8_t> cut = {1, pzCut, 0, 0, 0, 1, 0, 0};
    for (uint8_t b : CutOfTwoCells()) cut.push_back(b);
    std::vector<uint8_t> playing = cut;
    playing[1] = pzPlaying;
    // A piece record is 12 bytes and starts with its column and row. The grid has two cells, so a
    // game may carry both pieces, or one when the other was being dragged; none or three make the
    // file damaged.
    const std::vector<uint8_t> piece = {0, 0, 10, 0, 20, 0, 1, 0, 1, 1, 1, 1}; // column 0, row 0
    const std::vector<uint8_t> piece2 = {1, 0, 30, 0, 20, 0, 1, 0, 1, 1, 1, 1};
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Byte 4 of the cut, after the block's first eight, counts the horizontal lines. Two columns
    // and one row have a single vertical line between them and no horizontal one.
    std::vector<uint8_t> badLines = cut;
    badLines[8 + 4] = 1; // one horizontal line in a grid of one row
    std::vector<uint8_t> badState = none;
    badState[1] = 3;
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        bool loads;
    } cases[] = {
        {"no puzzle", none, true},
        {"no puzzle, one byte more", join({none, {0}}), false},
        {"no puzzle, then a second block", join({none, none}), false},
        {"a cut puzzle", cut, true},
        {"a cut puzzle, one byte more", join({cut, {0}}), false},
        {"a cut puzzle, a piece record more", join({cut, piece}), false},
        {"a game with every piece", join({playing, piece, piece2}), true},
        {"a game saved during a drag", join({playing, piece2}), true},
        {"a game, one byte more", join({playing, piece, piece2, {0}}), false},
        {"a game, a record more than cells", join({playing, piece, piece2, piece}), false},
        {"a game without pieces", playing, false},
        {"a line count the grid does not have", badLines, false},
        {"an unknown state", badState, false},
    };
    const std::string path = Dir.File("smith.zel");
    RemoveCopies(path);
    for (auto& c : cases) {
        std::vector<uint8_t> bytes = join({good, c.block});
        WriteBytes(path, bytes);
        if (!c.loads) {
            EXPECT_DAMAGED(path, bytes, c.name);
            continue;
        }
        TUserData data;
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(data, path)) << c.name;
        EXPECT_EQ(data.AddrCount + data.ToDoCount + data.EventCount, 3) << c.name;
        // Without the puzzle engine the block comes back as it was.
        SaveUserData(data);
        // The clock stands still between writing and saving, so not even the view dates may
        // differ.
        EXPECT_EQ(ReadBytes(path), bytes) << c.name;
    }
}

// One flipped bit in the address count (200 -> 72): the addresses after the
// 72nd then read as empty to-do and event tables and no puzzle.
TEST_F(UserFile, AFlippedAddressCountIsNotReadAsAShorterFile) {
    TUserData data;
    Register(data, Dir.File("smith.zel"));
    for (int i = 1; i <= 200; ++i) {
        // The first names are left empty on purpose: the record that follows the 72nd must begin
        // with zero bytes for the false reading to look like a complete file.
        TAddressRec a{};
        a.LastName = "Last" + std::to_string(i);
        data.Addresses.InsertCopy(static_cast<size_t>(i), a);
    }
    data.AddrCount = 200;
    SaveUserData(data);
    std::vector<uint8_t> bytes = ReadBytes(Dir.File("smith.zel"));
    ASSERT_EQ(bytes[CountsAt + 2], 200);
    // The count 200 is 0xC8, and without its top bit it is 0x48, or 72. Reading would then finish
    // at byte 47021 of 130093, so the bytes left over are what gives the damage away.
    bytes[CountsAt + 2] ^= 0x80;
    WriteBytes(Dir.File("smith.zel"), bytes);
    EXPECT_DAMAGED(Dir.File("smith.zel"), bytes, "address count 72");
}

// Every table holds up to 65535 records; a file with that many loads back and
// saves to the same bytes.
TEST_F(UserFile, EachTableRoundTripsAtItsFullSize) {
    // 65535 is the largest number a count word can hold. One table at a time is filled to it, and
    // the other two keep one record.
    struct Case {
        const char* name;
        int addresses, todos, events;
    } cases[] = {
        {"addresses", 65535, 1, 1},
        {"to-do items", 1, 65535, 1},
        {"events", 1, 1, 65535},
    };
    for (auto& c : cases) {
        // Without the file SavedFile registers the user anew. Left in place, the previous case's
        // records would be loaded and the new ones inserted among them.
        std::filesystem::remove(Dir.File("smith.zel"));
        std::vector<uint8_t> first = SavedFile(c.addresses, c.todos, c.events);
        ASSERT_EQ(first.size(), 285u + 649u * c.addresses + 76u * c.todos + 338u * c.events + CutBlockSize);
        TUserData data;
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel"))) << c.name;
        EXPECT_EQ(data.AddrCount, c.addresses) << c.name;
        EXPECT_EQ(data.ToDoCount, c.todos) << c.name;
        EXPECT_EQ(data.EventCount, c.events) << c.name;
        // The item number is a 16-bit word as well, so the last item reaches its limit without
        // wrapping to 0.
        EXPECT_EQ(data.ToDos[data.ToDoCount]->ItemNo, c.todos) << c.name;
        SaveUserData(data);
        EXPECT_TRUE(ReadBytes(Dir.File("smith.zel")) == first) << c.name << ": saved back differently";
    }
}

TEST_F(UserFile, AnUnreadableFileIsAnInputError) {
    SavedFile(0, 0, 0);
    // The file itself is sound and the day's copy is there, yet the system's refusal to open it
    // must come out as it is.
    tk::InjectFault(tk::FsOp::Open, 1, EACCES);
    TUserData data;
    try {
        LoadUserData(data, Dir.File("smith.zel"));
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, Dir.File("smith.zel"));
        EXPECT_EQ(e.Reason, std::strerror(EACCES));
    }
}

// A disk that fails in the middle of the file is not a damaged file: the error
// is the system's, and no copy is offered in its place.
TEST_F(UserFile, AReadFailingMidwayIsAnInputErrorWithoutACopyOffered) {
    SavedFile(300, 300, 300);
    const std::string path = Dir.File("smith.zel");
    // Without a copy there would be nothing to offer, and the absence of a question would prove
    // nothing.
    ASSERT_FALSE(BackupDates(path).empty());
    // The file is about 319,000 bytes, long enough for the ninth read to take place. If a load got
    // by with fewer, the fault would not strike and the case would report a failure.
    for (int nth : {1, 2, 5, 9}) {
        tk::InjectFault(tk::FsOp::Read, nth, EIO);
        TUserData data;
        tk::ScriptedMessages script; // a question would be unexpected
        try {
            LoadUserData(data, path);
            ADD_FAILURE() << nth;
        } catch (const tk::EInOutError& e) {
            EXPECT_EQ(e.File, path) << nth;
            EXPECT_EQ(e.Reason, std::strerror(EIO)) << nth;
        }
        EXPECT_TRUE(script.Calls.empty()) << nth;
        EXPECT_EQ(data.Addresses.Size() + data.ToDos.Size() + data.Events.Size(), 0u) << nth;
        tk::ClearFaults();
    }
    // Once the disk answers again the same file loads whole, 300 records from each table, so the
    // failures left it untouched.
    TUserData data;
    EXPECT_TRUE(LoadUserData(data, path));
    EXPECT_EQ(data.AddrCount + data.ToDoCount + data.EventCount, 900);
}

TEST_F(UserFile, ASaveFailureLeavesTheOldFileAndNamesIt) {
    std::vector<uint8_t> old = SavedFile(2, 2, 2);
    // One failure for each step of writing the file. The day's copy was already made by SavedFile,
    // so this save makes none and the first open, write, flush, close and rename are those of the
    // save itself.
    struct Case {
        tk::FsOp op;
        int err;
    } cases[] = {{tk::FsOp::Open, EACCES},
                 {tk::FsOp::Write, ENOSPC},
                 {tk::FsOp::Fsync, EIO},
                 {tk::FsOp::Close, EDQUOT},
                 {tk::FsOp::Rename, EBUSY}};
    TUserData data;
    {
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    }
    data.Addresses[1]->FirstName = "Changed";
    for (auto& c : cases) {
        tk::InjectFault(c.op, 1, c.err);
        try {
            SaveUserData(data);
            ADD_FAILURE() << "no error for op " << int(c.op);
        } catch (const tk::EInOutError& e) {
            // The error names the user file, though the step that failed may have worked on a
            // temporary.
            EXPECT_EQ(e.File, Dir.File("smith.zel"));
            EXPECT_EQ(e.Reason, std::strerror(c.err));
        }
        tk::ClearFaults();
        EXPECT_EQ(ReadBytes(Dir.File("smith.zel")), old) << "op " << int(c.op);
        // No temporary is left; the identity file of the last good save and the
        // day's copy that an earlier save kept stay.
        EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"smith.zel", "smith.zel.ids", "smith.zel.~2025-01-12~"}))
            << "op " << int(c.op);
    }
    // The same data saves once the faults are gone: five failed attempts have not spoilt what is
    // in memory.
    SaveUserData(data);
    EXPECT_NE(ReadBytes(Dir.File("smith.zel")), old);
}

TEST_F(UserFile, TablesGrowPast1024Records) {
    std::vector<uint8_t> bytes = SavedFile(1100, 1500, 2000);
    EXPECT_EQ(bytes.size(), 285u + 649 * 1100 + 76 * 1500 + 338 * 2000 + CutBlockSize);
    TUserData data;
    tk::ScriptedMessages script;
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    EXPECT_EQ(data.AddrCount, 1100);
    EXPECT_EQ(data.Addresses.Size(), 1100u);
    EXPECT_EQ(data.ToDoCount, 1500);
    EXPECT_EQ(data.ToDos[1500]->ItemNo, 1500);
    EXPECT_EQ(data.EventCount, 2000);
    EXPECT_EQ(data.Events[2000]->Descript.str(), "event 2000");
    // The plus sign turns the packed field into a plain value, because the comparison takes its
    // arguments by reference and a packed field cannot be bound to one. Event 1025 lies 256.25
    // days after 1 January, at 06:00 on 14 September.
    EXPECT_EQ(+data.Events[1025]->DateTime, MakeDate(2025, 1, 1) + 1025 * 0.25);
}

TEST_F(UserFile, ThePuzzleBlockGoesThroughTheInstalledPuzzle) {
    // Written before the factory is installed, so that the count of created blocks starts with the
    // load under test.
    SavedFile(0, 0, 0); // a cut puzzle
    int created = 0, invalidated = 0;
    // Stands in for the puzzle engine: the load must get its block from here, once, and read the
    // file's puzzle into it.
    SetPuzzleFactory([&] {
        ++created;
        return std::make_unique<TPlainPuzzleBlock>();
    });
    SetInvalidateMainWindow([&] { ++invalidated; });
    TUserData data;
    tk::ScriptedMessages script;
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(data.UserPuzzle->StateOf(), pzCut);
    EXPECT_TRUE(data.UserPuzzle->IsOpen());
    auto* block = dynamic_cast<TPlainPuzzleBlock*>(data.UserPuzzle.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->SavedWinOpen[3], 1);
    EXPECT_EQ(block->Rest, CutOfTwoCells());

    // With no puzzle the main window is left alone.
    FreeUserData(data);
    TUserData fresh;
    Register(fresh, Dir.File("jones.zel"));
    // The new user has no puzzle, so the count stays at the 1 of the first load. The file is then
    // the smallest there is after a registration, 285 bytes and the 8 of an empty block.
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(ReadBytes(Dir.File("jones.zel")).size(), 293u);
}

TEST_F(UserFile, FreeUserDataEmptiesEverything) {
    TUserData data;
    Register(data, Dir.File("smith.zel"));
    Populate(data, 2, 2, 2);
    FreeUserData(data);
    EXPECT_FALSE(data.DataValid);
    EXPECT_EQ(data.AddrCount + data.ToDoCount + data.EventCount, 0);
    EXPECT_EQ(data.Addresses.Size() + data.ToDos.Size() + data.Events.Size(), 0u);
    // The puzzle object goes as well, so UserPuzzle may not be used again until the next load has
    // made one.
    EXPECT_EQ(data.UserPuzzle, nullptr);
}

TEST_F(UserFile, ALoadReplacesWhateverWasLoadedBefore) {
    SavedFile(2, 2, 2);
    TUserData data;
    tk::ScriptedMessages script;
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    // Loading into data that is already filled must replace it: records added to the old ones
    // would give four events here.
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.zel")));
    EXPECT_EQ(data.Events.Size(), 2u);
    EXPECT_EQ(data.EventCount, 2);
}

TEST_F(UserFile, AnExistingFileIsFoundWhateverTheCaseOfTheName) {
    SavedFile(1, 0, 0);
    std::filesystem::rename(Dir.File("smith.zel"), Dir.File("SMITH.ZEL"));
    // The identity file is found by the user file's name with .ids added, so it is renamed along
    // with it.
    std::filesystem::rename(Dir.File("smith.zel.ids"), Dir.File("SMITH.ZEL.ids"));
    TUserData data;
    tk::ScriptedMessages script; // no registration question
    ASSERT_TRUE(LoadUserData(data, Dir.File("smith.ZEL")));
    // The name found on disk replaces the one asked for. Otherwise the save below would create a
    // second file, smith.ZEL, beside the first.
    EXPECT_EQ(data.FileName.str(), Dir.File("SMITH.ZEL"));
    EXPECT_EQ(data.AddrCount, 1);
    SaveUserData(data);
    // The day's copy is the found file's (the other one was kept before the rename).
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"SMITH.ZEL", "SMITH.ZEL.ids", "SMITH.ZEL.~2025-01-12~",
                                                     "smith.zel.~2025-01-12~"}));
}

TEST_F(UserFile, APathTooLongForTheRecordIsRefused) {
    TUserData data;
    // The file name alone has 264 characters. The load must refuse it, since a path cut to fit
    // would point to a different file.
    std::string path = Dir.File(std::string(260, 'a') + ".zel");
    EXPECT_THROW(LoadUserData(data, path), tk::EInOutError);
}

// The folder may end in a slash, a backslash or a drive colon, and the last dot of the name alone
// starts the extension: "a.b.zel" gives "A.b", and the dot in "/opt/z.d/jones" is not one. The
// first letter is raised and the rest lowered, while a digit, an underscore or the byte C9 in
// front stays as it is.
TEST(UserNameOfFile, Cases) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\ZELTA\\SMITH.ZEL", "Smith"},
                 {"/opt/zelta/smith.zel", "Smith"},
                 {"/opt/zelta/McDonald.ZEL", "Mcdonald"},
                 {"/opt/z.d/jones", "Jones"},
                 {"D:brown.zel", "Brown"},
                 {"a.b.zel", "A.b"},
                 {"/x/_under.zel", "_under"},
                 {"/x/9lives.zel", "9lives"},
                 {"/x/\xC9MILE.ZEL", "\xC9mile"},
                 {"", ""}};
    for (auto& c : cases)
        EXPECT_EQ(UserNameOfFile(c.path), c.name) << c.path;
}

} // namespace

namespace {

// A person's addresses and appointments are theirs alone: a new user file is
// made 0600, and a file that exists keeps the mode its owner gave it.
TEST_F(UserFile, ANewFileIsPrivateAndAnOldOneKeepsItsMode) {
    TUserData data;
    Register(data, Dir.File("smith.ZEL"));
    EXPECT_EQ(InstalledLayout::ModeOf(Dir.File("smith.ZEL")), 0600u);
    ASSERT_TRUE(SaveUserData(data));
    EXPECT_EQ(InstalledLayout::ModeOf(Dir.File("smith.ZEL")), 0600u);
    ::chmod(Dir.File("smith.ZEL").c_str(), 0640);
    // A save puts a new file in place of the old one by renaming, so the owner's mode does not
    // carry over by itself: the save has to give 0640 to the new file.
    ASSERT_TRUE(SaveUserData(data));
    EXPECT_EQ(InstalledLayout::ModeOf(Dir.File("smith.ZEL")), 0640u);
    FreeUserData(data);
}

} // namespace
