/*
 * Checks the to-do list in the user data: where a record lands, how items and subitems stay
 * numbered without gaps, how a main item's done state follows from its subitems, and when the
 * views are refreshed. The records lie in one flat list, each main item (SubNo 0) directly
 * followed by its subitems. Tests fill it through InsertToDo, change it, and often compare the
 * whole list as one string. Refreshes are logged only while ViewsLive is set, so the tests that
 * expect them set that flag first.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Dialogs.h"

using namespace enginetest;

namespace {

// The numbers are a request: InsertToDo uses them to pick a place and then renumbers, so the
// stored record may carry others.
TToDoRec Item(uint16_t itemNo, uint8_t subNo, const char* text, uint8_t done = 0) {
    TToDoRec r{};
    r.ItemNo = itemNo;
    r.SubNo = subNo;
    r.Text = text;
    r.Done = done;
    return r;
}

// Positions in the list start at 1, which leaves 0 free as InsertToDo's result for a refused
// record.
class ToDoListTest : public ::testing::Test {
protected:
    void SetUp() override { ClearData(Data); }
    void TearDown() override { ClearData(Data); }

    // "text:item.sub:done" of every record, in list order.
    std::string Dump() const {
        std::string s;
        for (size_t i = 1; i <= Data.ToDoCount; ++i) {
            const TToDoRec& r = *Data.ToDos[i];
            if (!s.empty()) s += ' ';
            s += r.Text.str() + ":" + std::to_string(r.ItemNo) + "." + std::to_string(r.SubNo) + ":" +
                 std::to_string(r.Done);
        }
        EXPECT_EQ(Data.ToDoCount, Data.ToDos.Size());
        return s;
    }
    // Three items, the second with three subitems (the first of them done).
    void Build() {
        InsertToDo(Data, Item(1, 0, "a"));
        InsertToDo(Data, Item(2, 0, "b"));
        InsertToDo(Data, Item(3, 0, "c"));
        // The subitems come after c is in place, so each one lands mid-list and c moves from
        // position 3 to 6. b went in with 0 and ends as 2, because only one of its three subitems
        // is done.
        InsertToDo(Data, Item(2, 1, "b1", 1));
        InsertToDo(Data, Item(2, 2, "b2"));
        InsertToDo(Data, Item(2, 3, "b3"));
    }

    TUserData Data;
    RefreshLog Log;
};

} // namespace

TEST_F(ToDoListTest, BuildsInOrderWithDerivedState) {
    Build();
    EXPECT_EQ(Dump(), "a:1.0:0 b:2.0:2 b1:2.1:1 b2:2.2:0 b3:2.3:0 c:3.0:0");
}

TEST_F(ToDoListTest, MainItemNumberOneGoesFirst) {
    Build();
    EXPECT_EQ(InsertToDo(Data, Item(1, 0, "new")), 1);
    EXPECT_EQ(Dump(), "new:1.0:0 a:2.0:0 b:3.0:2 b1:3.1:1 b2:3.2:0 b3:3.3:0 c:4.0:0");
}

TEST_F(ToDoListTest, LargeNumberAppends) {
    Build();
    // Build leaves six records and three main items, so 40 is past the end: the record goes to
    // position 7 and is stored as item 4.
    EXPECT_EQ(InsertToDo(Data, Item(40, 0, "last")), 7);
    EXPECT_EQ(Data.ToDos[7]->ItemNo, 4);
}

TEST_F(ToDoListTest, SubitemGoesBeforeTheSiblingWithItsNumber) {
    Build();
    // b2 stood at position 4; bx takes its place, and b2 and b3 become 2.3 and 2.4. b stays 2 with
    // two of four done.
    EXPECT_EQ(InsertToDo(Data, Item(2, 2, "bx", 1)), 4);
    EXPECT_EQ(Dump(), "a:1.0:0 b:2.0:2 b1:2.1:1 bx:2.2:1 b2:2.3:0 b3:2.4:0 c:3.0:0");
}

TEST_F(ToDoListTest, FirstRecordIsAlwaysAMainItem) {
    // With no main item to belong to, 0.3 is turned into item 1 with SubNo 0.
    EXPECT_EQ(InsertToDo(Data, Item(0, 3, "orphan")), 1);
    EXPECT_EQ(Dump(), "orphan:1.0:0");
}

TEST_F(ToDoListTest, DeleteMainItemTakesItsSubitems) {
    Build();
    InsertToDo(Data, Item(4, 0, "d"));
    Log.Calls.clear();
    // Position 2 is b, so records 2 to 5 go, and c and d drop from items 3 and 4 to 2 and 3.
    DeleteToDo(Data, 2);
    EXPECT_EQ(Dump(), "a:1.0:0 c:2.0:0 d:3.0:0");
    EXPECT_EQ(Log.Calls, std::vector<TToolWinKind>{}); // not live
    Data.ViewsLive = true;
    DeleteToDo(Data, 3);
    EXPECT_EQ(Dump(), "a:1.0:0 c:2.0:0");
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twToDo, twDaily, twWeekly}));
}

TEST_F(ToDoListTest, DeleteSubitemRenumbersAndRederives) {
    Build();
    Data.ViewsLive = true;
    Log.Calls.clear();
    DeleteToDo(Data, 4); // b2
    EXPECT_EQ(Dump(), "a:1.0:0 b:2.0:2 b1:2.1:1 b3:2.2:0 c:3.0:0");
    // One set of three, although the deletion also renumbers and derives again: the inner steps
    // must not refresh on their own.
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twToDo, twDaily, twWeekly}));
    EXPECT_TRUE(Data.ViewsLive);
    // b3 slid into position 4 when b2 left. With only b1 remaining, every subitem is done and b
    // goes from 2 to 1.
    DeleteToDo(Data, 4); // b3: the one left is done
    EXPECT_EQ(Dump(), "a:1.0:0 b:2.0:1 b1:2.1:1 c:3.0:0");
    DeleteToDo(Data, 3); // the last subitem: the main item keeps its state
    EXPECT_EQ(Dump(), "a:1.0:0 b:2.0:1 c:3.0:0");
}

TEST_F(ToDoListTest, DerivedStates) {
    // Expected is 0 with no subitem done, 1 with all done and 2 in between. Only a state of
    // exactly 1 counts, so {2, 1} is one of two and gives 2.
    struct {
        const char* Name;
        std::vector<uint8_t> SubDone;
        uint8_t Expected;
    } cases[] = {
        {"none done", {0, 0}, 0},
        {"one of two", {1, 0}, 2},
        {"both", {1, 1}, 1},
        {"partly done subitems do not count", {2, 1}, 2},
        {"single done", {1}, 1},
    };
    for (const auto& c : cases) {
        ClearData(Data);
        // The main item starts as done, so the cases expecting 0 or 2 prove that its state is
        // overwritten.
        InsertToDo(Data, Item(1, 0, "m", 1));
        for (size_t k = 0; k < c.SubDone.size(); ++k)
            InsertToDo(Data, Item(1, static_cast<uint8_t>(k + 1), "s", c.SubDone[k]));
        InsertToDo(Data, Item(2, 0, "alone", 1));
        DeriveDoneStates(Data);
        EXPECT_EQ(Data.ToDos[1]->Done, c.Expected) << "case: " << c.Name;
        EXPECT_EQ(Data.ToDos[Data.ToDoCount]->Done, 1) << "case: " << c.Name; // no subitems: kept
    }
}

TEST_F(ToDoListTest, SubitemInsertRefreshesOnceMainInsertNotAtAll) {
    Data.ViewsLive = true;
    InsertToDo(Data, Item(1, 0, "m"));
    EXPECT_TRUE(Log.Calls.empty());
    InsertToDo(Data, Item(1, 1, "s"));
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twToDo, twDaily, twWeekly}));
    EXPECT_TRUE(Data.ViewsLive);
    Log.Calls.clear();
    Data.ViewsLive = false;
    // The insert puts back the flag's earlier value instead of setting it to true.
    InsertToDo(Data, Item(1, 2, "t"));
    EXPECT_TRUE(Log.Calls.empty());
    EXPECT_FALSE(Data.ViewsLive);
}

TEST_F(ToDoListTest, EmptyListDeriveStillRefreshes) {
    Data.ViewsLive = true;
    DeriveDoneStates(Data);
    EXPECT_EQ(Data.ToDoCount, 0);
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twToDo, twDaily, twWeekly}));
}

TEST_F(ToDoListTest, CountAndMainItem) {
    Build();
    // Position 2 is b; 3 and 5 are its subitems b1 and b3, which lead back to 2; 6 is c, its own
    // main item.
    struct {
        uint16_t Index;
        uint8_t Count;
        uint16_t Main;
    } cases[] = {{1, 0, 1}, {2, 3, 2}, {3, 0, 2}, {5, 0, 2}, {6, 0, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(CountSubitems(Data, c.Index), c.Count) << "index " << c.Index;
        EXPECT_EQ(MainItemOf(Data, c.Index), c.Main) << "index " << c.Index;
    }
}

TEST_F(ToDoListTest, FullListAndFullItemRefuse) {
    tk::ScriptedMessages msgs;
    // 255 subitems is the most a byte can number.
    InsertToDo(Data, Item(1, 0, "m"));
    // 255 lies past the last sibling until the final round, so each insert appends; in that round
    // 254 exist and 255 is the number really given.
    for (int k = 1; k <= 255; ++k) ASSERT_NE(InsertToDo(Data, Item(1, 255, "s")), 0);
    EXPECT_EQ(CountSubitems(Data, 1), 255);
    msgs.Answer(tk::mrOk);
    EXPECT_EQ(InsertToDo(Data, Item(1, 255, "one too many")), 0);
    EXPECT_EQ(Data.ToDoCount, 256);
    EXPECT_EQ(msgs.Calls.size(), 1u);
    // A new main item is still fine.
    EXPECT_EQ(InsertToDo(Data, Item(2, 0, "next")), 257);

    ClearData(Data);
    TToDoRec r = Item(1, 0, "x");
    for (size_t i = 1; i <= MaxTableItems; ++i) Data.ToDos.InsertCopy(i, r);
    Data.ToDoCount = MaxTableItems;
    msgs.Answer(tk::mrOk);
    EXPECT_EQ(InsertToDo(Data, Item(1, 0, "full")), 0);
    EXPECT_EQ(Data.ToDoCount, MaxTableItems);
    EXPECT_EQ(Data.ToDos.Size(), MaxTableItems);
    // Calls adds up over the whole test: one message for the full item, one for the full list.
    EXPECT_EQ(msgs.Calls.size(), 2u);
    EXPECT_TRUE(msgs.Unexpected.empty());
}
