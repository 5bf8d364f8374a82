/*
 * Checks the shared bookkeeping of the tool windows: which kinds have a window, what runs when
 * their data changes, how records and open or close requests are routed, and in what front-to-back
 * order windows stand. Reactions, routines and factories are registered per kind in a registry
 * outside the fixture, and refreshes and ranks work on the TUserData passed in. An announced
 * change becomes a refresh of the windows showing it, unless ViewsLive is off; a TChangeBatch
 * turns that flag off and gathers changes until it ends. The tests record calls in local
 * containers and compare their order as well as their number.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "data/Changes.h"
#include "windows/ToolWins.h"

using namespace enginetest;

namespace {

class ToolWinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolWinRegistry();
        // Rank 0 is the front. Starting with rank equal to kind gives the distinct ranks 0 to 5
        // that the rank tests count from.
        for (int k = 0; k < ToolWinKindCount; ++k) Data.Prefs.WinRank[k] = static_cast<uint8_t>(k);
        Data.ViewsLive = true;
    }
    // The registered lambdas capture test locals by reference, so they must not stay in the
    // registry once the test is over.
    void TearDown() override { ResetToolWinRegistry(); }
    TUserData Data;
    // Just its address matters, as a non-null window pointer.
    int Window = 0;
};

} // namespace

TEST_F(ToolWinsTest, RefreshRunsExistingWindowsInFixedOrder) {
    std::vector<TToolWinKind> calls;
    for (int k = 0; k < ToolWinKindCount; ++k) {
        auto kind = static_cast<TToolWinKind>(k);
        SetRefreshReaction(kind, [&calls, kind] { calls.push_back(kind); });
    }
    RefreshViews(0xFF, Data);
    EXPECT_TRUE(calls.empty()); // no window exists

    for (int k = 0; k < ToolWinKindCount; ++k) SetToolWin(static_cast<TToolWinKind>(k), &Window);
    // One mask can reach several windows: rmEvents names three, rmWeekly one. Calls come in kind
    // order, to-do first and monthly last.
    struct {
        uint8_t Mask;
        std::vector<TToolWinKind> Expected;
    } cases[] = {
        {0x3F, {twToDo, twAddress, twDaily, twWeekly, twMonthly}}, // the puzzle has no reaction
        {rmEvents, {twDaily, twWeekly, twMonthly}},
        {rmToDos, {twToDo, twDaily, twWeekly}},
        {rmWeekly, {twWeekly}},
        {rmAddress | rmPuzzle, {twAddress}},
        {0, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        RefreshViews(c.Mask, Data);
        EXPECT_EQ(calls, c.Expected) << "mask " << int(c.Mask);
    }

    calls.clear();
    // The reaction stays registered; the null pointer alone takes the window out of the refresh.
    SetToolWin(twWeekly, nullptr); // closed
    RefreshViews(rmEvents, Data);
    EXPECT_EQ(calls, (std::vector<TToolWinKind>{twDaily, twMonthly}));

    calls.clear();
    Data.ViewsLive = false;
    RefreshViews(0x3F, Data);
    EXPECT_TRUE(calls.empty());
}

// A change announced on the data floor refreshes the windows that show it, as the
// models' refresh masks did before they announced changes.
TEST_F(ToolWinsTest, AnnouncedChangesRefreshTheWindowsThatShowThem) {
    std::vector<TToolWinKind> calls;
    for (int k = 0; k < ToolWinKindCount; ++k) {
        auto kind = static_cast<TToolWinKind>(k);
        SetToolWin(kind, &Window);
        SetRefreshReaction(kind, [&calls, kind] { calls.push_back(kind); });
    }
    // Masks are merged before windows are refreshed. Events, to-dos and addresses announced singly
    // would make 3 + 3 + 1 = 7 calls; together they make 5, since the daily and weekly windows
    // show both events and to-dos.
    struct {
        uint8_t Changes;
        std::vector<TToolWinKind> Expected;
    } cases[] = {
        {chEvents, {twDaily, twWeekly, twMonthly}},
        {chToDos, {twToDo, twDaily, twWeekly}},
        {chAddresses, {twAddress}},
        {chSettings, {twMonthly}},  // the event types' icons
        {chPuzzle, {}},             // the puzzle window has no reaction
        {chEvents | chToDos | chAddresses, {twToDo, twAddress, twDaily, twWeekly, twMonthly}},
        {0, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        AnnounceChanges(c.Changes, Data);
        EXPECT_EQ(calls, c.Expected) << "changes " << int(c.Changes);
    }
    calls.clear();
    {
        TChangeBatch batch(Data);
        AnnounceChanges(chEvents, Data); // held back by the batch
        AnnounceChanges(chToDos, Data);
        // These bits repeat what was already announced, and still each window is refreshed once:
        // four calls, not the six of two separate announcements.
        batch.End(chEvents | chToDos);
    }
    EXPECT_EQ(calls, (std::vector<TToolWinKind>{twToDo, twDaily, twWeekly, twMonthly})) << "one refresh per window";
}

TEST_F(ToolWinsTest, ShowRecordGoesToTheRoutineOfItsKind) {
    std::vector<std::pair<TToolWinKind, int>> shown;
    // The result tells whether a routine was found. No window is set in this test, so routing
    // depends on the registration alone.
    EXPECT_FALSE(ShowRecord(twToDo, 3)); // nothing registered
    SetShowRecord(twToDo, [&](int i) { shown.push_back({twToDo, i}); });
    SetShowRecord(twAddress, [&](int i) { shown.push_back({twAddress, i}); });
    EXPECT_TRUE(ShowRecord(twAddress, 2));
    EXPECT_TRUE(ShowRecord(twToDo, 7));
    EXPECT_EQ(shown, (std::vector<std::pair<TToolWinKind, int>>{{twAddress, 2}, {twToDo, 7}}));
    ResetToolWinRegistry();
    EXPECT_FALSE(ShowRecord(twToDo, 7));
}

TEST_F(ToolWinsTest, ExistenceAndFactory) {
    std::vector<std::pair<bool, bool>> factoryCalls;
    SetToolWinFactory(twDaily, [&](bool open, bool visible) {
        factoryCalls.push_back({open, visible});
        // The factory itself records or clears the window pointer, and the existence checks below
        // rely on that.
        SetToolWin(twDaily, open ? &Window : nullptr);
    });
    EXPECT_FALSE(ToolWinExists(twDaily));
    // A request that matches the present state returns false without reaching the factory, so the
    // four requests for twDaily leave two entries in factoryCalls.
    EXPECT_FALSE(CallToolWinFactory(twDaily, false, false)); // already closed
    EXPECT_TRUE(CallToolWinFactory(twDaily, true, true));
    EXPECT_TRUE(ToolWinExists(twDaily));
    EXPECT_EQ(ToolWinOf(twDaily), &Window);
    EXPECT_FALSE(CallToolWinFactory(twDaily, true, true)); // already open: nothing
    EXPECT_TRUE(CallToolWinFactory(twDaily, false, false));
    EXPECT_FALSE(ToolWinExists(twDaily));
    EXPECT_EQ(factoryCalls, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
    EXPECT_FALSE(CallToolWinFactory(twWeekly, true, true)); // nothing registered
}

TEST_F(ToolWinsTest, BatchPutsTheFlagBack) {
    std::vector<TToolWinKind> calls;
    SetToolWin(twMonthly, &Window);
    SetRefreshReaction(twMonthly, [&] { calls.push_back(twMonthly); });
    {
        TChangeBatch batch(Data);
        EXPECT_FALSE(Data.ViewsLive);
        // The batch has switched the flag off, so this runs no reaction at once; the count after
        // the block is one, not two.
        RefreshViews(rmMonthly, Data);
        batch.End(chSettings);
    }
    EXPECT_TRUE(Data.ViewsLive);
    EXPECT_EQ(calls.size(), 1u);
    try {
        TChangeBatch batch(Data);
        // Leaving the scope without End still restores the flag, through the batch's destructor
        // during unwinding.
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Data.ViewsLive);
    EXPECT_EQ(calls.size(), 1u); // no refresh for an interrupted batch
    // A batch puts back the value it found, not simply true: opened with the views off, it leaves
    // them off and its End refreshes nothing.
    Data.ViewsLive = false;
    {
        TChangeBatch batch(Data);
        batch.End(chSettings);
    }
    EXPECT_FALSE(Data.ViewsLive);
    EXPECT_EQ(calls.size(), 1u);
}

// Changes announced while a batch is open (a reminder's removal under a
// dialog's batch, a batch inside another) go out with the outer batch's end;
// held changes of an interrupted batch go out with the next announcement.
TEST_F(ToolWinsTest, ChangesDuringABatchGoOutAtItsEnd) {
    // Each window's refreshes, as the letters of the changes they show.
    std::string heard;
    SetToolWin(twMonthly, &Window);
    SetRefreshReaction(twMonthly, [&] { heard += "e"; }); // events (and settings)
    SetToolWin(twAddress, &Window);
    SetRefreshReaction(twAddress, [&] { heard += "a"; });
    SetToolWin(twToDo, &Window);
    SetRefreshReaction(twToDo, [&] { heard += "t"; });
    {
        TChangeBatch outer(Data);
        AnnounceChanges(chEvents, Data);
        {
            TChangeBatch inner(Data);
            // The outer batch still holds the views off, so the inner end adds its addresses to
            // the held changes instead of refreshing.
            inner.End(chAddresses);
        }
        EXPECT_EQ(heard, "");
        // End adds no change of its own here; the held events and addresses go out. The address
        // window comes before the monthly one in kind order, hence "ae" although events were
        // announced first.
        outer.End(0);
    }
    EXPECT_EQ(heard, "ae") << "once, at the outer end";
    heard.clear();
    try {
        TChangeBatch batch(Data);
        AnnounceChanges(chToDos, Data);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(heard, "");
    AnnounceChanges(chEvents, Data);
    EXPECT_EQ(heard, "te") << "the held change goes out with the next one";
    heard.clear();
    // Outside any batch with the views off (loading), nothing is kept.
    Data.ViewsLive = false;
    // This change is dropped, not held, so the next announcement gives "t" and not "te".
    AnnounceChanges(chEvents, Data);
    Data.ViewsLive = true;
    AnnounceChanges(chToDos, Data);
    EXPECT_EQ(heard, "t");
}

TEST_F(ToolWinsTest, MarkActiveMovesToFront) {
    uint8_t* rank = Data.Prefs.WinRank;
    MarkToolWinActive(twMonthly, Data);
    EXPECT_EQ(std::vector<int>(rank, rank + 6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    // The address window goes from rank 2 to 0. Those that were in front of it move back by one
    // (monthly 0 to 1, to-do 1 to 2), while ranks 3 to 5 stay, so the ranks remain distinct.
    MarkToolWinActive(twAddress, Data);
    EXPECT_EQ(std::vector<int>(rank, rank + 6), (std::vector<int>{2, 0, 3, 4, 5, 1}));
    MarkToolWinActive(twAddress, Data); // already in front
    EXPECT_EQ(std::vector<int>(rank, rank + 6), (std::vector<int>{2, 0, 3, 4, 5, 1}));
    // While this global is set, marking changes no rank; otherwise the puzzle would go from 3 to
    // 0. It is cleared again below because it outlives the test's Data.
    RestoringWins = true;
    MarkToolWinActive(twPuzzle, Data);
    EXPECT_EQ(std::vector<int>(rank, rank + 6), (std::vector<int>{2, 0, 3, 4, 5, 1}));
    RestoringWins = false;
}

TEST_F(ToolWinsTest, RestoreOpensBackToFront) {
    // Indexed by kind. The open windows have ranks 3, 0, 2 and 4 and are opened from the highest
    // down, so the front one comes last; the puzzle has rank 5 but is closed and left out.
    const uint8_t ranks[6] = {3, 0, 5, 1, 2, 4};
    std::copy(ranks, ranks + 6, Data.Prefs.WinRank);
    const TBool open[6] = {1, 1, 0, 0, 1, 1};
    EXPECT_EQ(RestoreOrder(Data, open), (std::vector<TToolWinKind>{twMonthly, twToDo, twWeekly, twAddress}));

    // Equal ranks (a damaged file) open in kind order within the rank.
    const uint8_t tied[6] = {2, 2, 2, 0, 0, 0};
    std::copy(tied, tied + 6, Data.Prefs.WinRank);
    const TBool all[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(RestoreOrder(Data, all),
              (std::vector<TToolWinKind>{twToDo, twAddress, twPuzzle, twDaily, twWeekly, twMonthly}));

    // The windows opening mark themselves active; the ranks stay as saved.
    std::copy(ranks, ranks + 6, Data.Prefs.WinRank);
    std::vector<TToolWinKind> opened;
    std::vector<bool> restoringSeen;
    // RestoringWins has to be on during each callback. Without it, the four marks would push the
    // closed daily window from rank 1 to 4 and overwrite the saved order.
    RestoreToolWindows(Data, open, [&](TToolWinKind k) {
        opened.push_back(k);
        restoringSeen.push_back(RestoringWins);
        MarkToolWinActive(k, Data);
    });
    EXPECT_EQ(opened, (std::vector<TToolWinKind>{twMonthly, twToDo, twWeekly, twAddress}));
    EXPECT_EQ(restoringSeen, std::vector<bool>(4, true));
    EXPECT_FALSE(RestoringWins);
    EXPECT_EQ(std::vector<int>(Data.Prefs.WinRank, Data.Prefs.WinRank + 6), (std::vector<int>{3, 0, 5, 1, 2, 4}));
}
