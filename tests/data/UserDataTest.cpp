/*
 * Checks the building blocks of the user data without touching a file: week numbers, the limit on
 * list entries, strings of fixed capacity and record tables counted from 1. The week tests work
 * through single dates first and then compare four centuries of days with a simple stepping rule.
 * The other tests go to the edges where a count, a text or a table reaches its limit.
 */
#include "data/UserData.h"

#include <gtest/gtest.h>

#include "toolkit/core/Dialogs.h"

namespace {

TEST(WeekOfYear, FirstWeekOfAYearStartingOnWednesday) {
    // 1 January 2025 is a Wednesday: with Sunday as week start F is 5 January.
    ASSERT_EQ(DayOfWeekOf(MakeDate(2025, 1, 1)), 4);
    // Days before F belong to week 1 as well, so week 2 starts at F + 7 = 12 January. The time of
    // day must not round up: 11 January + 0.999 is still week 1.
    struct Case {
        int day;
        double time;
        int week;
    } cases[] = {{1, 0, 1},      {4, 0.99, 1}, {5, 0, 1},    {11, 0, 1},
                 {11, 0.999, 1}, {12, 0, 2},   {18, 0.5, 2}, {19, 0, 3}};
    for (auto& c : cases)
        EXPECT_EQ(WeekOfYear(MakeDate(2025, 1, c.day) + c.time, 1), c.week)
            << "January " << c.day << " + " << c.time;
}

TEST(WeekOfYear, WeekStartShiftsTheChange) {
    // With Monday (2) as week start, F is 6 January 2025.
    EXPECT_EQ(WeekOfYear(MakeDate(2025, 1, 12), 2), 1);
    EXPECT_EQ(WeekOfYear(MakeDate(2025, 1, 13), 2), 2);
    // A year whose 1 January is the week start day: week 2 starts on 8 January.
    ASSERT_EQ(DayOfWeekOf(MakeDate(2023, 1, 1)), 1);
    EXPECT_EQ(WeekOfYear(MakeDate(2023, 1, 7), 1), 1);
    EXPECT_EQ(WeekOfYear(MakeDate(2023, 1, 8), 1), 2);
    EXPECT_EQ(WeekOfYear(MakeDate(2023, 12, 31), 1), 53);
}

TEST(WeekOfYear, EveryDayOfFourCenturiesStaysIn1To53AndStepsByOneWeek) {
    for (int ws = 1; ws <= 7; ++ws) {
        for (int year = 1900; year < 2300; ++year) {
            TDateStamp jan1 = MakeDate(year, 1, 1), next = MakeDate(year + 1, 1, 1);
            int prev = 1;
            // The condition d - jan1 >= 7 skips the first week start day. With Sunday in 2025, 5
            // January is 4 days in and stays in week 1, while 12 January is 11 days in and gives
            // week 2.
            for (TDateStamp d = jan1; d < next; d += 1) {
                int w = WeekOfYear(d, ws);
                ASSERT_GE(w, 1);
                ASSERT_LE(w, 53);
                // The number moves on exactly on the week start day.
                ASSERT_EQ(w, DayOfWeekOf(d) == ws && d - jan1 >= 7 ? prev + 1 : prev)
                    << FormatStamp(d, "yyyy-mm-dd") << " week start " << ws;
                prev = w;
            }
        }
    }
}

TEST(WeekOfYear, NoDateGivesWeekOne) {
    EXPECT_EQ(WeekOfYear(0, 1), 1);
}

TEST(RoomForOneMore, RefusesPastTheLargestCount) {
    tk::ScriptedMessages script;
    script.Answer(tk::mrOk);
    EXPECT_TRUE(RoomForOneMore(0));
    EXPECT_TRUE(RoomForOneMore(MaxListItems));
    EXPECT_TRUE(RoomForOneMore(MaxTableItems - 1));
    EXPECT_TRUE(script.Calls.empty());
    // The largest count itself is refused, since one more would pass it; only this call may use
    // the scripted answer.
    EXPECT_FALSE(RoomForOneMore(MaxTableItems));
    ASSERT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(script.Calls[0].Text, "The list is full: no more entries can be added.");
    EXPECT_EQ(script.Calls[0].Type, tk::mtWarning);
    EXPECT_EQ(script.Calls[0].Buttons, tk::mbOK);
}

TEST(ShortString, AssignmentCutsToTheCapacity) {
    ShortString<15> s;
    s = "exactly fifteen";
    EXPECT_EQ(s.Len, 15);
    EXPECT_EQ(s.str(), "exactly fifteen");
    s = "sixteen letters!";
    EXPECT_EQ(s.Len, 15);
    EXPECT_EQ(s.str(), "sixteen letters");
    s = "ab";
    EXPECT_EQ(s.str(), "ab");
    // Equal texts give equal bytes, whatever was there before.
    ShortString<15> t("ab");
    // The object held 15 letters before "ab", so the bytes behind the text must have been cleared
    // for this to match.
    EXPECT_EQ(std::memcmp(&s, &t, sizeof s), 0);
    EXPECT_EQ(sizeof s, 16u);
}

TEST(ShortString, AssigningAPartOfItselfKeepsTheText) {
    ShortString<63> s("  dentist at ten");
    // The source lies inside the destination's own buffer, so an assignment that cleared the
    // buffer before copying would lose the text.
    s = s.view().substr(2);
    EXPECT_EQ(s.str(), "dentist at ten");
    s = s.view();
    EXPECT_EQ(s.str(), "dentist at ten");
}

TEST(RecTable, GrowsPast1024AndKeepsOrder) {
    TRecTable<TToDoRec> table;
    TToDoRec rec{};
    for (int i = 1; i <= 1500; ++i) {
        rec.ItemNo = static_cast<uint16_t>(i);
        table.InsertCopy(table.Size() + 1, rec);
    }
    ASSERT_EQ(table.Size(), 1500u);
    // 9999 lies outside 1 to 1500, so the inserted record can't be mistaken for a shifted one.
    rec.ItemNo = 9999;
    table.InsertCopy(1, rec);
    EXPECT_EQ(table[1]->ItemNo, 9999);
    EXPECT_EQ(table[2]->ItemNo, 1);
    EXPECT_EQ(table[1501]->ItemNo, 1500);
    table.Erase(1);
    EXPECT_EQ(table[1]->ItemNo, 1);
    EXPECT_EQ(table.Size(), 1500u);
}

} // namespace
