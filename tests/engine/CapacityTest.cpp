// The tables at their largest: 65535 records, the most a file's count word holds.
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "address/AddressList.h"
#include "calendar/Events.h"
#include "scheduler/EventTypes.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Dialogs.h"

using namespace enginetest;

namespace {

// This is the largest uint16_t value, so the casts below keep it whole. The fill loops count in
// size_t because a 16-bit counter would wrap from 65535 to 0 and never pass n.
constexpr size_t Full = MaxTableItems;
constexpr const char* FullText = "The list is full: no more entries can be added.";

class Capacity : public ::testing::Test {
protected:
    void SetUp() override { ClearData(Data); }
    void TearDown() override { ClearData(Data); }

    // n main items "1".."n", numbered in order.
    void FillToDos(size_t n) {
        for (size_t i = 1; i <= n; ++i) {
            TToDoRec r{};
            r.ItemNo = static_cast<uint16_t>(i);
            r.Text = std::to_string(i);
            Data.ToDos.InsertCopy(i, r);
        }
        Data.ToDoCount = static_cast<uint16_t>(n);
    }
    // n events a day apart, every one of the first user type.
    void FillEvents(size_t n) {
        for (size_t i = 1; i <= n; ++i) {
            // Ascending dates keep the table in the date order that InsertEvent relies on to find
            // a position.
            TEventRec e = Event(At("2025-01-01") + static_cast<double>(i), 0, std::to_string(i), 18);
            // Differs from the icon 8 set later, so an event that was missed shows up.
            e.IconNo = 27;
            Data.Events.InsertCopy(i, e);
        }
        Data.EventCount = static_cast<uint16_t>(n);
    }
    void FillAddresses(size_t n) {
        for (size_t i = 1; i <= n; ++i) {
            TAddressRec a{};
            // Identical names that sort before "Zoe", so the entry added last belongs at the very
            // end.
            a.FirstName = "Ann";
            Data.Addresses.InsertCopy(i, a);
        }
        Data.AddrCount = static_cast<uint16_t>(n);
    }

    TUserData Data;
    RefreshLog Log;
    // InsertEvent derives AlarmFrom from the current time; a fixed clock keeps that independent of
    // the day of the run.
    FixedClock Clock{{2025, 1, 1, 12, 0, 0, 0}};
};

} // namespace

TEST_F(Capacity, TheLastToDoItemFitsAndTheNextIsRefused) {
    FillToDos(Full - 1);
    TToDoRec last{};
    last.ItemNo = static_cast<uint16_t>(Full);
    last.Text = "last";
    tk::ScriptedMessages script;
    // The result is the position of the new item, or 0 when the insert is refused.
    EXPECT_EQ(InsertToDo(Data, last), Full);
    EXPECT_EQ(Data.ToDoCount, Full);
    EXPECT_EQ(Data.ToDos[Full]->Text.str(), "last");
    EXPECT_EQ(Data.ToDos[Full]->ItemNo, Full);
    // Filling the last free place raises no message: the limit itself is still allowed.
    EXPECT_TRUE(script.Calls.empty());

    script.Answer(tk::mrOk);
    EXPECT_EQ(InsertToDo(Data, last), 0);
    // An ASSERT, because the next line reads Calls[0] and must not run on an empty list.
    ASSERT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(script.Calls[0].Text, FullText);
    EXPECT_EQ(Data.ToDoCount, Full);
    EXPECT_EQ(Data.ToDos.Size(), Full);

    // A subitem of the first item at a full table is refused too; deleting the
    // first item renumbers every later one down to the end.
    last.ItemNo = 1;
    last.SubNo = 1;
    script.Answer(tk::mrOk);
    EXPECT_EQ(InsertToDo(Data, last), 0);
    DeleteToDo(Data, 1);
    // Items 2 to 65535 become 1 to 65534, so "last" now carries number 65534 at position 65534.
    EXPECT_EQ(Data.ToDoCount, Full - 1);
    EXPECT_EQ(Data.ToDos[Full - 1]->ItemNo, Full - 1);
    EXPECT_EQ(Data.ToDos[Full - 1]->Text.str(), "last");
}

TEST_F(Capacity, TheLastEventFitsAndTheNextIsRefused) {
    FillEvents(Full - 1);
    // The 65534 filler events end in the year 2204, so this date sorts behind them and takes the
    // last position.
    TEventRec last = Event(At("2300-01-01"), 0, "last", 18);
    tk::ScriptedMessages script;
    EXPECT_EQ(InsertEvent(Data, last), Full);
    EXPECT_EQ(Data.EventCount, Full);
    EXPECT_EQ(Data.Events[Full]->Descript.str(), "last");

    script.Answer(tk::mrOk);
    // Dated before the whole table: had anything been inserted, "more" would stand at position 1,
    // where the check below still finds "1".
    TEventRec more = Event(At("2024-01-01"), 0, "more", 18);
    EXPECT_EQ(InsertEvent(Data, more), 0);
    ASSERT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(script.Calls[0].Text, FullText);
    EXPECT_EQ(Data.Events.Size(), Full);
    EXPECT_EQ(Data.Events[1]->Descript.str(), "1");

    // Replacing in a full table makes its own room.
    TEventRec moved = Event(At("2024-06-01"), 0, "moved", 18);
    // Position 65535 is removed first, which frees one place; the June 2024 date then precedes the
    // first filler and returns 1.
    EXPECT_EQ(ReplaceEvent(Data, static_cast<uint16_t>(Full), moved), 1);
    EXPECT_EQ(Data.EventCount, Full);
    EXPECT_EQ(Data.Events[1]->Descript.str(), "moved");
}

TEST_F(Capacity, AUserTypeIconReachesEveryEventOfAFullTable) {
    FillEvents(Full);
    // User type 1 is event type 18 and uses slot 0 of UserTypeIcon. Checking the first and the
    // last event shows that the walk covers both ends of a full table.
    SetUserTypeIcon(Data, 1, 8);
    EXPECT_EQ(Data.Events[1]->IconNo, 8);
    EXPECT_EQ(Data.Events[Full]->IconNo, 8);
    EXPECT_EQ(Data.Prefs.UserTypeIcon[0], 8);
}

TEST_F(Capacity, TheLastAddressFitsAndTheNextIsRefused) {
    FillAddresses(Full - 1);
    TAddressRec last{};
    last.FirstName = "Zoe";
    tk::ScriptedMessages script;
    AddAddress(Data, last);
    EXPECT_EQ(Data.AddrCount, Full);
    // Reached through AddAddress, so the ordering step also has to cope with a table that has just
    // become full.
    EXPECT_EQ(Data.Addresses[Full]->FirstName.str(), "Zoe");
    EXPECT_TRUE(script.Calls.empty());

    script.Answer(tk::mrOk);
    AddAddress(Data, last);
    ASSERT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(script.Calls[0].Text, FullText);
    // The second "Zoe" was refused before the table changed.
    EXPECT_EQ(Data.Addresses.Size(), Full);
}
