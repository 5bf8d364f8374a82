/*
 * Tests how date and event lines are read from text, and how the holiday and moon entries of a
 * user's list are rebuilt from the settings file. The rebuild tests write an ini file into a
 * temporary program folder, set the chosen holiday set and the moon switch in Data.Prefs, call
 * RebuildGenerated for one kind and read the list back by event type. The program folder, the
 * settings and the message box handler are shared by the whole process, so helper objects install
 * them for the length of a test. A refresh log and a fixed clock make announcements and alarm
 * times predictable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineSupport.h"
#include "calendar/Events.h"
#include "calendar/Holidays.h"
#include "data/Settings.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

using namespace enginetest;

TEST(ParseMDY, Cases) {
    // The two cases with many zeros sit on either side of the length limit. After the month,
    // "1/0000000001996" is exactly 15 characters and keeps its year; with one more zero the text
    // has 16, so the final 6 is dropped and the year reads as 199.
    struct {
        const char* Text;
        bool Ok;
        const char* Date; // when Ok
    } cases[] = {
        {"1/1/1996", true, "1996-01-01"},
        {"12/31/9999", true, "9999-12-31"},
        {"2/29/1996", true, "1996-02-29"},
        {"1/1/96", true, "0096-01-01"},      // the year is taken as written
        {"1/2/1996 ", true, "1996-01-02"},   // blanks around a number
        {"1/1/0000000001996", true, "1996-01-01"},
        {"1/1/00000000001996", true, "0199-01-01"}, // the rest after the month is cut to 15 characters
        {"2/30/1996", false, nullptr},
        {"2/29/1997", false, nullptr},
        {"13/1/1996", false, nullptr},
        {"0/1/1996", false, nullptr},
        {"1/1/0", false, nullptr},
        {"1/1/10000", false, nullptr},
        {"1/1/", false, nullptr},
        {"1//1996", false, nullptr},
        {"/1/1996", false, nullptr},
        {"a/1/1996", false, nullptr},
        {"1/1/19x6", false, nullptr},
        {"1/1/1996/2", false, nullptr},
        {"1-1-1996", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        // Set afresh for each case, so a date left over from the case before cannot pass as the
        // result. After a failed parse the value of d is not checked.
        TDateStamp d = -1;
        ASSERT_EQ(ParseMDY(c.Text, d), c.Ok) << "text: \"" << c.Text << "\"";
        if (c.Ok) {
            EXPECT_EQ(d, At(c.Date)) << "text: \"" << c.Text << "\"";
        }
    }
}

// The fields are date, description, recurrence and icon. Recurrence 6 becomes rkYearly and 0
// becomes rkNone; the type comes from the caller, not from the line.
TEST(ParseGeneratedLine, HolidayLine) {
    TEventRec e;
    ASSERT_TRUE(ParseGeneratedLine("1/1/1996,New Year's Day,6,6", HolidayType, e));
    // The unary plus makes a temporary copy, because the gtest macros take their arguments by
    // reference and a packed field cannot be bound to one.
    EXPECT_EQ(+e.DateTime, At("1996-01-01"));
    EXPECT_EQ(e.EventType, HolidayType);
    EXPECT_EQ(e.Descript.str(), "New Year's Day");
    EXPECT_TRUE(e.Notes.empty());
    EXPECT_EQ(e.Untimed, 1);
    EXPECT_EQ(e.Alarm, 1);
    EXPECT_EQ(e.FiveMinEarly, 0);
    EXPECT_EQ(e.RedLetter, 0);
    EXPECT_EQ(e.Recurrence, rkYearly);
    EXPECT_EQ(e.IconNo, 6);

    // The same record is used again on purpose: Alarm must go from 1 to 0 and Recurrence from
    // yearly to none, so the parser has to overwrite what an earlier line left there.
    ASSERT_TRUE(ParseGeneratedLine("3/5/1996,Full Moon,0,30", MoonType, e));
    EXPECT_EQ(e.EventType, MoonType);
    EXPECT_EQ(e.Alarm, 0);
    EXPECT_EQ(e.Recurrence, rkNone);
}

// Each rejected line breaks one rule of the format. The limits are tested from both sides: icon 40
// passes, while 41 and -1 fail.
TEST(ParseGeneratedLine, SkippedLines) {
    struct {
        const char* Line;
        bool Ok;
    } cases[] = {
        {"1/1/1996,X,0,40", true},
        {"1/1/1996,,0,0", true},          // an empty description is a description
        {"2/30/1996,X,0,1", false},       // no such date
        {"1/1/1996,X,3,1", false},        // recurrence 3
        {"1/1/1996,X,0,41", false},       // icon above 40
        {"1/1/1996,X,0,-1", false},
        {"1/1/1996,X,0", false},          // a comma missing
        {"1/1/1996 X 0 1", false},
        {"1/1/1996,X,six,1", false},      // fields that are not numbers
        {"1/1/1996,X,0,one", false},
        {"1/1/1996,X,0,", false},
        {"1/1/1996,X,0,1,2", false},      // the rest after the third comma is the icon
    };
    for (const auto& c : cases) {
        TEventRec e;
        EXPECT_EQ(ParseGeneratedLine(c.Line, HolidayType, e), c.Ok) << "line: " << c.Line;
    }
    TEventRec e;
    // A description that is too long is shortened, not rejected: 70 characters go in and 63 are
    // kept.
    ASSERT_TRUE(ParseGeneratedLine("1/1/1996," + std::string(70, 'd') + ",0,1", HolidayType, e));
    EXPECT_EQ(e.Descript.length(), 63u);
}

namespace {

// [Holidays] lists the names of the sets, and each name is the title of a section with the lines
// of that set. Two lines are invalid on purpose: the third of USA has an impossible date and the
// second of Canada has recurrence 3, so the sets give three and two entries. The first moon shares
// its date with New Year's Day, which the tests of ordering rely on.
const char* const TwoSetsIni =
    "[Desktop]\n"
    "User_Name=tester\n"
    "[Holidays]\n"
    "Count=2\n"
    "1=USA\n"
    "2=Canada\n"
    "[USA]\n"
    "Count=4\n"
    "1=1/1/1996,New Year's Day,6,6\n"
    "2=7/4/1996,Independence Day,6,6\n"
    "3=2/30/1996,Bad date,0,1\n"
    "4=11/28/1996,Thanksgiving,0,7\n"
    "[Canada]\n"
    "Count=3\n"
    "1=7/1/1996,Canada Day,6,6\n"
    "2=1/1/1996,X,3,1\n"
    "3=12/26/1996,Boxing Day,6,8\n"
    "[MOONS]\n"
    "Count=3\n"
    "1=1/1/1996,New Moon,0,30\n"
    "2=1/16/1996,Full Moon,0,31\n"
    "3=1/24/1996,Last Quarter,0,32\n";

// A program folder of its own with a settings file; restores the defaults after.
class SettingsDir {
public:
    explicit SettingsDir(const std::string& ini) {
        // mkdtemp writes the final name over the X characters, so the template must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/zelta-engine-XXXXXX";
        // The slash at the end is needed because file names are appended to Dir directly.
        Dir = std::string(mkdtemp(tmpl)) + "/";
        tk::SetProgramDir(Dir);
        tk::SetExePath(Dir + "zelta");
        ResetSettings();
        Write(ini);
    }
    ~SettingsDir() {
        ResetSettings();
        std::filesystem::remove_all(Dir);
    }
    // Opening the stream empties an existing file, so each call replaces the settings as a whole.
    // The temporary stream is closed at the end of the statement, which puts the text in the file
    // before the caller goes on.
    void Write(const std::string& ini) { std::ofstream(Dir + "zelta.INI", std::ios::binary) << ini; }
    std::string Dir;
};

// The list counts from 1, so the loop runs up to and including EventCount. Names come back in list
// order, which means that comparing the result also checks the order of the entries.
std::vector<std::string> Descriptions(const TUserData& d, uint8_t type) {
    std::vector<std::string> out;
    for (size_t i = 1; i <= d.EventCount; ++i)
        if (d.Events[i]->EventType == type) out.push_back(d.Events[i]->Descript.str());
    return out;
}

// The members are built before SetUp runs and destroyed after TearDown, so the settings folder,
// the log and the clock are in place during both. The clock stands at noon on 1 June 1996, after
// New Year's Day and before the other USA holidays.
class RebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearData(Data);
        Data.Prefs = TPrefsBlock{};
        Data.Prefs.ShowMoons = 1;
    }
    void TearDown() override { ClearData(Data); }
    TUserData Data;
    SettingsDir Dir{TwoSetsIni};
    RefreshLog Log;
    FixedClock Clock{{1996, 6, 1, 12, 0, 0, 0}};
};

using Names = std::vector<std::string>;

} // namespace

// With no set chosen, the rebuild takes the first name under [Holidays] and also stores it in the
// preferences.
TEST_F(RebuildTest, FirstSetWhenNoneChosen) {
    RebuildGenerated(Data, gkHolidays);
    EXPECT_EQ(Data.Prefs.HolidaySet.str(), "USA");
    EXPECT_EQ(Descriptions(Data, HolidayType), (Names{"New Year's Day", "Independence Day", "Thanksgiving"}));
    const TEventRec& ny = *Data.Events[1];
    EXPECT_EQ(ny.Recurrence, rkYearly);
    EXPECT_EQ(ny.IconNo, 6);
    EXPECT_EQ(ny.Alarm, 1);
    EXPECT_EQ(ny.Untimed, 1);
    // Set again by InsertEvent: a recurring entry rings from now on, a future one-time entry once.
    EXPECT_EQ(double{ny.AlarmFrom}, At("1996-06-01 12:00")); // packed fields: copied, not bound
    // Entry 3 is Thanksgiving, which has recurrence 0 and lies after the fixed clock, so it has no
    // starting time for its alarm.
    EXPECT_EQ(double{Data.Events[3]->AlarmFrom}, 0.0);
}

// A rebuild replaces the entries of its own kind only. The user's entry falls on the same day as
// Canada Day, so a removal by date instead of by type would show here.
TEST_F(RebuildTest, AnotherSetReplacesOnlyHolidays) {
    TEventRec mine = Event(At("1996-07-01 09:00"), rkNone, "Mine");
    InsertEvent(Data, mine);
    RebuildGenerated(Data, gkHolidays);
    RebuildGenerated(Data, gkMoons);
    Data.Prefs.HolidaySet = "Canada";
    RebuildGenerated(Data, gkHolidays);
    EXPECT_EQ(Descriptions(Data, HolidayType), (Names{"Canada Day", "Boxing Day"}));
    EXPECT_EQ(Descriptions(Data, MoonType), (Names{"New Moon", "Full Moon", "Last Quarter"}));
    EXPECT_EQ(Descriptions(Data, 0), (Names{"Mine"}));
    // Still in date order.
    for (size_t i = 2; i <= Data.EventCount; ++i) EXPECT_LE(Data.Events[i - 1]->DateTime, +Data.Events[i]->DateTime);
}

TEST_F(RebuildTest, MoonsOffRemovesThemAndOnRestoresThem) {
    RebuildGenerated(Data, gkHolidays);
    RebuildGenerated(Data, gkMoons);
    ASSERT_EQ(Descriptions(Data, MoonType).size(), 3u);
    Data.Prefs.ShowMoons = 0;
    // With ShowMoons off, the same call only removes: the old moons go and no new ones are read
    // in.
    RebuildGenerated(Data, gkMoons);
    EXPECT_TRUE(Descriptions(Data, MoonType).empty());
    EXPECT_EQ(Descriptions(Data, HolidayType).size(), 3u);
    Data.Prefs.ShowMoons = 1;
    RebuildGenerated(Data, gkMoons);
    EXPECT_EQ(Descriptions(Data, MoonType), (Names{"New Moon", "Full Moon", "Last Quarter"}));
    const TEventRec& moon = *Data.Events[2]; // after New Year's Day, which was there first
    EXPECT_EQ(moon.Descript.str(), "New Moon");
    EXPECT_EQ(moon.Alarm, 0);
    EXPECT_EQ(moon.IconNo, 30);
}

TEST_F(RebuildTest, ViewsLiveLeftAsFoundOnEveryPath) {
    struct {
        const char* Name;
        const char* Ini;
        int Kind;
        bool Moons;
        const char* Set;
    } paths[] = {
        {"holidays", TwoSetsIni, gkHolidays, true, ""},
        {"moons", TwoSetsIni, gkMoons, true, ""},
        {"moons switched off", TwoSetsIni, gkMoons, false, ""},
        {"missing section", TwoSetsIni, gkHolidays, true, "Nowhere"},
        {"no settings file", "", gkHolidays, true, ""},
        {"fields that are not numbers", "[MOONS]\nCount=3\n1=1/1/1996,A,x,1\n2=1/2/1996,B,0,y\n3=z/1/1996,C,0,1\n",
         gkMoons, true, ""},
        {"count not a number", "[MOONS]\nCount=many\n1=1/1/1996,A,0,1\n", gkMoons, true, ""},
        {"keys missing", "[MOONS]\nCount=5\n3=1/1/1996,A,0,1\n", gkMoons, true, ""},
    };
    for (const auto& p : paths) {
        // Each path runs twice. With live views the rebuild ends with one refresh of the three
        // windows; with ViewsLive off it must stay silent and must not switch the views on by
        // itself.
        for (bool live : {true, false}) {
            Dir.Write(p.Ini);
            ClearData(Data);
            Data.Prefs.HolidaySet = p.Set;
            Data.Prefs.ShowMoons = p.Moons;
            Data.ViewsLive = live;
            // Cleared last, so that nothing announced during the preparation counts towards the
            // rebuild.
            Log.Calls.clear();
            RebuildGenerated(Data, p.Kind);
            EXPECT_EQ(Data.ViewsLive, live) << "path: " << p.Name;
            // One announcement at the end, or none during a batch.
            auto expected = live ? std::vector<TToolWinKind>{twDaily, twWeekly, twMonthly} : std::vector<TToolWinKind>{};
            EXPECT_EQ(Log.Calls, expected) << "path: " << p.Name << (live ? " (live)" : " (batch)");
        }
    }
    // The line with a good date and numbers is the only one of the "keys missing" file.
    EXPECT_EQ(Descriptions(Data, MoonType), (Names{"A"}));
}

TEST_F(RebuildTest, NewUserRegistrationGeneratesHolidaysThenMoons) {
    // A moon on a holiday's date comes after the holiday: holidays are generated first.
    Dir.Write(std::string(TwoSetsIni));
    tk::ScriptedMessages msgs;
    // The answer has to be queued before LoadUserData, which asks for confirmation because the
    // file does not exist yet.
    msgs.Answer(tk::mrYes);
    TUserData user;
    ASSERT_TRUE(LoadUserData(user, Dir.Dir + "Tester.ZEL"));
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtConfirmation);
    EXPECT_TRUE(msgs.Unexpected.empty());
    EXPECT_TRUE(user.ViewsLive);
    EXPECT_EQ(user.Prefs.HolidaySet.str(), "USA");
    EXPECT_EQ(Descriptions(user, HolidayType), (Names{"New Year's Day", "Independence Day", "Thanksgiving"}));
    EXPECT_EQ(Descriptions(user, MoonType), (Names{"New Moon", "Full Moon", "Last Quarter"}));
    ASSERT_GE(user.EventCount, 2);
    EXPECT_EQ(user.Events[1]->EventType, HolidayType);
    EXPECT_EQ(user.Events[2]->EventType, MoonType);
    EXPECT_EQ(+user.Events[1]->DateTime, +user.Events[2]->DateTime);
    // Nothing was announced while loading.
    EXPECT_TRUE(Log.Calls.empty());

    // The registered file holds them.
    TUserData again;
    // The second load reads the file that registration wrote; equal counts show that the generated
    // entries were saved and not only held in memory.
    ASSERT_TRUE(LoadUserData(again, Dir.Dir + "Tester.ZEL"));
    EXPECT_EQ(again.EventCount, user.EventCount);
    // Both records are local to this test, so TearDown does not release them.
    FreeUserData(user);
    FreeUserData(again);
}

TEST_F(RebuildTest, LongLinesAndSectionNamesAreCut) {
    // A line is read with at most 127 characters: one of 127 keeps its icon, one
    // of 128 loses the icon's last digit, a longer one its last comma. Only the
    // first 51 characters of the set's name name its section.
    const std::string set51 = std::string(51, 'S');
    auto line = [](size_t descLen, const char* tail) { return "1/1/1996," + std::string(descLen, 'd') + tail; };
    // The descriptions are sized to hit the limit: 9 + 113 + 5 = 127 characters, then 128, then 9
    // + 117 + 4 = 130. Cut to 127, the third line ends with the comma after its description, so it
    // lacks a field and is rejected. That leaves two entries, which share a date and stay in the
    // order of the file.
    std::string ini = "[" + set51 + "]\nCount=3\n1=" + line(113, ",6,12") + "\n2=" + line(114, ",6,12") +
                      "\n3=" + line(117, ",6,1") + "\n";
    ASSERT_EQ(line(113, ",6,12").size(), 127u);
    Dir.Write(ini);
    Data.Prefs.HolidaySet = set51 + "and more";
    RebuildGenerated(Data, gkHolidays);
    ASSERT_EQ(Data.EventCount, 2);
    EXPECT_EQ(Data.Events[1]->IconNo, 12);
    EXPECT_EQ(Data.Events[2]->IconNo, 1);
    EXPECT_EQ(Data.Prefs.HolidaySet.str(), set51 + "and more"); // the stored name stays whole
}

namespace {

// A message box that cannot be shown: the call fails with an exception.
class ThrowingMessages : public tk::IMessageUi {
public:
    // The previous handler is kept and put back by the destructor, so the replacement ends with
    // the scope, also when a check fails. Handlers that are nested must be destroyed in reverse
    // order.
    ThrowingMessages() : Previous(tk::MessageUi()) { tk::SetMessageUi(this); }
    ~ThrowingMessages() override { tk::SetMessageUi(Previous); }
    int MessageDlg(const std::string& text, tk::TMsgDlgType, unsigned) override { throw std::runtime_error(text); }

private:
    tk::IMessageUi* Previous;
};

// Fills the table directly instead of through InsertEvent, so EventCount has to be set by hand.
// The filler date of 1990 lies before all generated entries.
void FillEvents(TUserData& d) {
    TEventRec filler = Event(At("1990-01-01"));
    for (size_t i = d.Events.Size() + 1; i <= MaxTableItems; ++i) d.Events.InsertCopy(i, filler);
    d.EventCount = MaxTableItems;
}

} // namespace

// The set has three valid entries, but the user must see one message for the whole rebuild and not
// one for each entry.
TEST_F(RebuildTest, FullListStopsAfterOneMessage) {
    FillEvents(Data);
    tk::ScriptedMessages msgs;
    msgs.Answer(tk::mrOk);
    Data.ViewsLive = true;
    RebuildGenerated(Data, gkHolidays);
    EXPECT_EQ(msgs.Calls.size(), 1u);
    EXPECT_TRUE(msgs.Unexpected.empty());
    EXPECT_EQ(Data.EventCount, MaxTableItems);
    EXPECT_TRUE(Data.ViewsLive);
}

// The full list makes the rebuild show its message, and the handler throws from inside that call.
// ViewsLive must be restored while the exception passes through, and no refresh may be announced
// for the unfinished rebuild.
TEST_F(RebuildTest, InterruptedRebuildPutsViewsLiveBack) {
    FillEvents(Data);
    ThrowingMessages boom;
    Data.ViewsLive = true;
    Log.Calls.clear();
    EXPECT_THROW(RebuildGenerated(Data, gkMoons), std::runtime_error);
    EXPECT_TRUE(Data.ViewsLive);
    EXPECT_TRUE(Log.Calls.empty());
}

// A set that does not fit any more leaves the old holidays, says so once and puts
// ViewsLive back.
TEST_F(RebuildTest, ASetThatDoesNotFitLeavesTheOldEntries) {
    RebuildGenerated(Data, gkHolidays); // USA: three entries
    // The filler is dated before the holidays and goes in at position 1, which keeps the list in
    // date order. InsertCopy works on the table alone, so the loop raises EventCount itself.
    TEventRec filler = Event(At("1995-01-01 09:00"), rkNone, "Filler");
    while (Data.EventCount < MaxTableItems - 1) Data.Events.InsertCopy(1, filler), ++Data.EventCount;
    Data.ViewsLive = true;
    // Canada has two entries: 65534 - 3 + 2 fits; a set of five would not.
    Dir.Write(std::string(TwoSetsIni) + "[Big]\nCount=5\n1=1/1/1996,A,0,1\n2=1/2/1996,B,0,1\n3=1/3/1996,C,0,1\n"
                                        "4=1/4/1996,D,0,1\n5=1/5/1996,E,0,1\n");
    ResetSettings();
    Data.Prefs.HolidaySet = "Big";
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrOk);
    // Replacing three entries by five would need MaxTableItems - 1 - 3 + 5, which is one more than
    // the limit. The set is refused before the old entries are removed, so the USA holidays remain
    // although the preferences name another set.
    RebuildGenerated(Data, gkHolidays);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "The list is full: no more entries can be added.");
    EXPECT_EQ(Descriptions(Data, HolidayType), (Names{"New Year's Day", "Independence Day", "Thanksgiving"}));
    EXPECT_TRUE(Data.ViewsLive);
    Data.Prefs.HolidaySet = "Canada";
    RebuildGenerated(Data, gkHolidays);
    EXPECT_EQ(Descriptions(Data, HolidayType), (Names{"Canada Day", "Boxing Day"}));
    EXPECT_EQ(boxes.Calls.size(), 1u);
}
