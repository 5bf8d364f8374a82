#include "dates/DateEntry.h"

#include <gtest/gtest.h>

#include "toolkit/core/Dialogs.h"

namespace {

class DateEntry : public ::testing::Test {
protected:
    // Texts of the boxes shown since the last call.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (auto& c : Script.Calls) {
            // Kind and button are checked here for the whole fixture, so the tests compare texts
            // alone.
            EXPECT_EQ(c.Type, tk::mtWarning);
            EXPECT_EQ(c.Buttons, tk::mbOK);
            texts.push_back(c.Text);
        }
        // Without this, a later case in a loop would also see the boxes of the cases before it.
        Script.Calls.clear();
        return texts;
    }
    void SetUp() override { Script.AutoOk = true; }
    tk::ScriptedMessages Script;
    using Texts = std::vector<std::string>;
};

TEST_F(DateEntry, ShowingFillsTheFields) {
    TDateEntryGroup g;
    g.Show(MakeDate(1995, 9, 30));
    // The month is an index from 0, so September is 8, while MakeDate counts from 1.
    EXPECT_EQ(g.MonthIndex(), 8);
    EXPECT_EQ(g.DayText(), "30");
    EXPECT_EQ(g.YearText(), "1995");
    EXPECT_EQ(g.Value(), MakeDate(1995, 9, 30));
}

TEST_F(DateEntry, LeapDayIntoACommonYear) {
    TDateEntryGroup g;
    g.Show(MakeDate(2024, 1, 31));
    EXPECT_EQ(g.MonthChosen(1), "29"); // February of a leap year: silently the 29th
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g.Value(), MakeDate(2024, 2, 29));
    // Typed, the year makes no date yet; left, it cuts the day with a word.
    EXPECT_EQ(g.YearTyped("2023"), "2023");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g.DayText(), "29");
    EXPECT_FALSE(g.YearLeft());
    EXPECT_EQ(Boxes(), Texts{"Day is invalid"});
    EXPECT_EQ(g.DayText(), "28");
    EXPECT_EQ(g.Value(), MakeDate(2023, 2, 28));
}

// Each digit of a year typed over 29 February is a year of its own (2, 20,
// 202): none of them is questioned, and the whole year keeps the day.
TEST_F(DateEntry, TypingALeapYearKeepsTheLeapDay) {
    TDateEntryGroup g;
    g.SetYearRange(1, 2999);
    g.Show(MakeDate(2024, 2, 29));
    for (const char* typed : {"", "2", "20", "202", "2028"}) EXPECT_EQ(g.YearTyped(typed), typed);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g.DayText(), "29");
    EXPECT_TRUE(g.YearLeft());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g.Value(), MakeDate(2028, 2, 29));
}

TEST_F(DateEntry, DayTyped) {
    struct Case {
        const char* text;
        const char* shown; // what the Day spin must show afterwards
        int day;           // the day held afterwards
        bool warned;
    } cases[] = {
        {"31", "10", 10, false}, // April has 30 days: the old day comes back silently
        {"0", "10", 10, true},   {"-3", "10", 10, true},          {"abc", "10", 10, true},
        {"1x", "10", 10, true},  {"99999999999", "10", 10, true}, {"", "", 10, false}, // ignored
        {"3", "3", 3, false},    {"30", "30", 30, false},         {"07", "07", 7, false},
    };
    for (auto& c : cases) {
        TDateEntryGroup g;
        g.Show(MakeDate(2025, 4, 10));
        // The returned text is what was typed, not the number printed again: "07" stays "07" while
        // Day becomes 7. An emptied field stays empty and Day keeps 10.
        EXPECT_EQ(g.DayTyped(c.text), c.shown) << c.text;
        EXPECT_EQ(g.Day, c.day) << c.text;
        EXPECT_EQ(g.Value(), MakeDate(2025, 4, c.day)) << c.text;
        EXPECT_EQ(Boxes(), c.warned ? Texts{"Day is invalid"} : Texts{}) << c.text;
    }
}

// Typing never warns; leaving the field (and confirming) checks the year
// against the field's limits and puts the last good one back.
TEST_F(DateEntry, YearLeft) {
    struct Case {
        const char* text;
        const char* shown; // what the Year spin must show after leaving
        int year;
        bool warned;
    } cases[] = {
        {"2030", "2030", 2030, false}, {"1", "1", 1, false},          {"2999", "2999", 2999, false},
        {"", "", 1995, false},         {"0", "1995", 1995, true},     {"-5", "1995", 1995, true},
        {"3000", "1995", 1995, true},  {"9999", "1995", 1995, true},  {"10000", "1995", 1995, true},
        {"19x5", "1995", 1995, true},
    };
    for (auto& c : cases) {
        TDateEntryGroup g;
        g.SetYearRange(1, 2999);
        g.Show(MakeDate(1995, 9, 30));
        EXPECT_EQ(g.YearTyped(c.text), c.text);
        EXPECT_TRUE(Boxes().empty()) << c.text;
        EXPECT_EQ(g.YearLeft(), !c.warned) << c.text;
        EXPECT_EQ(g.YearText(), c.shown) << c.text;
        EXPECT_EQ(g.Year, c.year) << c.text;
        EXPECT_EQ(g.Value(), MakeDate(c.year, 9, 30)) << c.text;
        EXPECT_EQ(Boxes(), c.warned ? Texts{"Year is invalid"} : Texts{}) << c.text;
        // Confirming checks the same way: a refused year was put back, so
        // confirming now passes (unless the year is missing).
        EXPECT_EQ(g.Accept(true), c.text[0] != '\0') << c.text;
        Boxes();
    }
}

// Confirming without leaving the field (Alt+A, Enter) checks the year first.
TEST_F(DateEntry, AcceptingChecksTheTypedYear) {
    TDateEntryGroup g;
    g.SetYearRange(1, 2999);
    g.Show(MakeDate(2026, 5, 1));
    g.YearTyped("9999");
    EXPECT_FALSE(g.Accept(true));
    EXPECT_EQ(Boxes(), Texts{"Year is invalid"});
    EXPECT_EQ(g.YearText(), "2026");
    EXPECT_EQ(g.Value(), MakeDate(2026, 5, 1));
}

TEST_F(DateEntry, MonthChosenCutsTheDaySilently) {
    TDateEntryGroup g;
    g.Show(MakeDate(2025, 3, 31));
    EXPECT_EQ(g.MonthChosen(3), "30");
    EXPECT_EQ(g.Value(), MakeDate(2025, 4, 30));
    // December has 31 days, yet the day stays 30: the earlier cut is not undone.
    EXPECT_EQ(g.MonthChosen(11), "30");
    EXPECT_EQ(g.Value(), MakeDate(2025, 12, 30));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DateEntry, TheScheduleDialogKeepsTheTimeOfDay) {
    const double time = MakeTime(14, 30, 0, 0);
    TDateEntryGroup timed(true), plain(false);
    for (TDateEntryGroup* g : {&timed, &plain}) {
        g->Show(MakeDate(2025, 4, 10) + time);
        g->MonthChosen(4);
        g->DayTyped("12");
        g->YearTyped("2026");
    }
    // Month index 4 is May. The timed group still carries 14:30, while the plain one gives a whole
    // day number.
    EXPECT_DOUBLE_EQ(timed.Value(), MakeDate(2026, 5, 12) + time);
    EXPECT_EQ(plain.Value(), MakeDate(2026, 5, 12));
}

TEST_F(DateEntry, AcceptingNeedsDayAndYear) {
    struct Case {
        const char* day;
        const char* year;
        bool eventDialog;
        bool accepted;
        const char* message;
    } cases[] = {
        {"5", "2025", false, true, nullptr},
        {"", "2025", false, false, "You must specify day, month and year for this date!"},
        {"5", "", true, false, "You must specify day, month and year for this event!"},
        {"", "", true, false, "You must specify day, month and year for this event!"},
    };
    for (auto& c : cases) {
        TDateEntryGroup g;
        g.Show(MakeDate(2025, 4, 10));
        // An emptied field keeps its old number, so the refusal cannot come from Day or Year
        // alone.
        g.DayTyped(c.day);
        g.YearTyped(c.year);
        EXPECT_EQ(g.Accept(c.eventDialog), c.accepted);
        EXPECT_EQ(Boxes(), c.message ? Texts{c.message} : Texts{});
    }
}

} // namespace
