/*
 * Checks on which dates a recurring event occurs and how the event list reacts to changes. A table
 * of worked cases and a separate day-by-day walker test the single-range question
 * EventRecOccursIn. The day and range masks are then compared with that question bit by bit, so
 * their tests depend on its answers. The random tests also count the positive answers, so that
 * agreement on almost nothing but "no" fails. The list tests share a fixture with the data, a log
 * of window refreshes and a fixed clock, and their list indexes start at 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "EngineSupport.h"
#include "calendar/Events.h"
#include "toolkit/core/Dialogs.h"

using namespace enginetest;

namespace {

// One line per case: what it shows, the first occurrence, the kind, the range
// [from, to) and the answer. Times are "HH:MM"; a range end without a time is
// midnight.
struct TOccursCase {
    const char* Name;
    const char* Start;
    // A plain byte rather than a checked kind, so that the table can also hold values such as 7
    // and 255, which must give no occurrence.
    uint8_t Kind;
    const char* From;
    const char* To;
    bool Expected;
};

// Many cases come in pairs on both sides of a boundary. The monthly weekday rule counts weeks as
// (day - 1) / 7: Friday 1996-03-29 gives 28 / 7 = 4, the fifth Friday, so 31 May (30 / 7 = 4)
// matches, 24 May (23 / 7 = 3) does not, and April, whose last Friday is the 26th, has no
// occurrence. The day 31 and 29 February are likewise skipped in months or years that lack them,
// not moved to a nearby day.
const TOccursCase OccursCases[] = {
    {"one-time, its day", "1996-01-15 10:00", rkNone, "1996-01-15", "1996-01-16", true},
    {"one-time, from its time", "1996-01-15 10:00", rkNone, "1996-01-15 10:00", "1996-01-16", true},
    {"one-time, end exclusive", "1996-01-15 10:00", rkNone, "1996-01-15", "1996-01-15 10:00", false},
    {"one-time, next day", "1996-01-15 10:00", rkNone, "1996-01-16", "1996-01-17", false},
    {"one-time, day before", "1996-01-15 10:00", rkNone, "1996-01-14", "1996-01-15", false},
    {"empty range at the event", "1996-01-15 00:00", rkNone, "1996-01-15", "1996-01-15", false},
    {"reversed range", "1996-01-15 10:00", rkDaily, "1996-01-20", "1996-01-18", false},
    {"daily, first day", "1996-01-15 09:00", rkDaily, "1996-01-15", "1996-01-16", true},
    {"daily, 100 days on", "1996-01-15 09:00", rkDaily, "1996-04-24", "1996-04-25", true},
    {"daily, day before", "1996-01-15 09:00", rkDaily, "1996-01-14", "1996-01-15", false},
    {"daily, after the day's time", "1996-01-20 09:00", rkDaily, "1996-01-20 09:30", "1996-01-21", false},
    {"daily, ends at first time", "1996-01-15 09:00", rkDaily, "1996-01-05", "1996-01-15 09:00", false},
    {"daily, ends just after", "1996-01-15 09:00", rkDaily, "1996-01-05", "1996-01-15 09:01", true},
    {"weekly, +7", "1996-01-01 08:00", rkWeekly, "1996-01-08", "1996-01-09", true},
    {"weekly, +3", "1996-01-01 08:00", rkWeekly, "1996-01-04", "1996-01-05", false},
    {"two-weekly, +14", "1996-01-01 08:00", rkTwoWeekly, "1996-01-15", "1996-01-16", true},
    {"two-weekly, +7", "1996-01-01 08:00", rkTwoWeekly, "1996-01-08", "1996-01-09", false},
    {"two-weekly, +21", "1996-01-01 08:00", rkTwoWeekly, "1996-01-22", "1996-01-23", false},
    {"two-weekly, +28", "1996-01-01 08:00", rkTwoWeekly, "1996-01-29", "1996-01-30", true},
    {"monthly date 31st, March", "1996-01-31 12:00", rkMonthlyDate, "1996-03-31", "1996-04-01", true},
    {"monthly date 31st, February", "1996-01-31 12:00", rkMonthlyDate, "1996-02-01", "1996-03-01", false},
    {"monthly date 31st, April", "1996-01-31 12:00", rkMonthlyDate, "1996-04-01", "1996-05-01", false},
    {"monthly date 31st, not moved to 30th", "1996-01-31 12:00", rkMonthlyDate, "1996-04-30", "1996-05-01", false},
    {"monthly date 31st, May", "1996-01-31 12:00", rkMonthlyDate, "1996-05-31", "1996-06-01", true},
    {"monthly date, across a year", "1996-01-15 00:00", rkMonthlyDate, "1996-12-20", "1997-01-16", true},
    {"monthly date, across a year, before", "1996-01-15 00:00", rkMonthlyDate, "1996-12-16", "1997-01-15", false},
    {"monthly date, candidate before start", "1996-01-31 00:00", rkMonthlyDate, "1995-12-31", "1996-02-01", true},
    {"monthly date, range before start", "1996-01-31 00:00", rkMonthlyDate, "1995-12-31", "1996-01-01", false},
    {"monthly weekday, own date", "1995-10-07 18:00", rkMonthlyDay, "1995-10-07", "1995-10-08", true},
    {"monthly weekday, first Sat Nov", "1995-10-07 18:00", rkMonthlyDay, "1995-11-04", "1995-11-05", true},
    {"monthly weekday, second Sat Nov", "1995-10-07 18:00", rkMonthlyDay, "1995-11-11", "1995-11-12", false},
    {"monthly weekday, first Sat Dec", "1995-10-07 18:00", rkMonthlyDay, "1995-12-02", "1995-12-03", true},
    {"monthly weekday, fifth Fri, April none", "1996-03-29 00:00", rkMonthlyDay, "1996-04-01", "1996-05-01", false},
    {"monthly weekday, fifth Fri, May 31", "1996-03-29 00:00", rkMonthlyDay, "1996-05-31", "1996-06-01", true},
    {"monthly weekday, fifth Fri, May 24", "1996-03-29 00:00", rkMonthlyDay, "1996-05-24", "1996-05-25", false},
    {"yearly 29 Feb, 2000", "1996-02-29 00:00", rkYearly, "2000-02-29", "2000-03-01", true},
    {"yearly 29 Feb, 1997-1999", "1996-02-29 00:00", rkYearly, "1997-01-01", "2000-01-01", false},
    {"yearly 29 Feb, not 28 Feb", "1996-02-29 00:00", rkYearly, "1997-02-28", "1997-03-02", false},
    {"yearly, across a year", "1995-12-31 00:00", rkYearly, "1996-12-30", "1997-01-02", true},
    {"yearly, next year's day before", "1995-12-31 00:00", rkYearly, "1996-01-01", "1996-12-31", false},
    {"unknown kind 7", "1996-01-01 00:00", 7, "1990-01-01", "2020-01-01", false},
    {"unknown kind 255", "1996-01-01 00:00", 255, "1996-01-01", "1996-01-02", false},
};

// Ranges exclude their end, so a To of "1996-01-16" covers the 15th up to midnight and nothing of
// the 16th.
TDateStamp RangeEnd(const char* text) { return At(text); }

} // namespace

TEST(EventOccursIn, TableOfCases) {
    for (const TOccursCase& c : OccursCases) {
        TEventRec e = Event(At(c.Start), c.Kind);
        // EXPECT lets the loop go on after a mismatch, so one run reports every failing case by
        // name.
        EXPECT_EQ(EventRecOccursIn(e, RangeEnd(c.From), RangeEnd(c.To)), c.Expected) << "case: " << c.Name;
    }
}

TEST(EventOccursIn, RangesPastTheCalendar) {
    // Ranges that start before year 1 or end after 9999 are clamped, not refused.
    const TDateStamp past = -10.0, future = 5.0e6;
    // The kinds differ in what they must find: from 2000-01-02 on, the monthly weekday rule next
    // hits the first Saturday of February, 2000-02-05, while a yearly event has no occurrence in a
    // range that lies wholly after 9999.
    struct {
        const char* Name;
        uint8_t Kind;
        TDateStamp From, To;
        bool Expected;
    } cases[] = {
        {"monthly date, from before year 1", rkMonthlyDate, past, At("2000-01-02"), true},
        {"monthly weekday, to after 9999", rkMonthlyDay, At("2000-01-02"), future, true},
        {"yearly, whole time line", rkYearly, past, future, true},
        {"yearly, both after 9999", rkYearly, 4.0e6, future, false},
        {"daily, to after 9999", rkDaily, At("9999-12-31"), future, true},
    };
    // One record serves all the cases and only its kind changes, so the first occurrence stays
    // Saturday 2000-01-01 at 10:00.
    TEventRec e = Event(At("2000-01-01 10:00"));
    for (const auto& c : cases) {
        e.Recurrence = c.Kind;
        EXPECT_EQ(EventRecOccursIn(e, c.From, c.To), c.Expected) << "case: " << c.Name;
    }
}

namespace {

// Day-by-day expansion written independently of the engine: it walks the calendar
// from the first occurrence with its own month lengths and decides for each day
// whether the rule puts an occurrence there.
class DayWalker {
public:
    // Takes a whole day, without a time; BruteForceOccurs passes the floor and adds the time back
    // itself. The date helpers supply only this starting point, and later days come from Next
    // alone, so an error in the helpers' month arithmetic is not copied into the expected answers.
    explicit DayWalker(TDateStamp day) : Day(day) {
        uint16_t y, m, d;
        SplitDate(day, y, m, d);
        Y = y, M = m, D = d;
        Weekday = DayOfWeekOf(day);
    }
    // Moves the day number, the weekday and the split date forward together; they must stay in
    // step because the rules read all of them. The weekday runs from 1 to 7, with 7 % 7 + 1 = 1 as
    // the wrap. From 1996-12-31, D becomes 32, which exceeds 31, so D is 1; M becomes 13, so M is
    // 1 and Y is 1997.
    void Next() {
        ++Day;
        Weekday = Weekday % 7 + 1;
        if (++D > Length(Y, M)) {
            D = 1;
            if (++M > 12) M = 1, ++Y;
        }
    }
    // Expects m from 1 to 12. 1996 and 2000 are leap years, the latter through the 400 rule, while
    // 1900 is not.
    static int Length(int y, int m) {
        static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : len[m - 1];
    }
    double Day;
    int Y, M, D, Weekday;
};

// Answers for the half-open range [from, to) by trying each day from the first occurrence on. Time
// before the first occurrence is never visited, so it cannot produce a hit, and an event that
// starts after the range leaves the loop at once. The cost grows with the distance from the event
// to the end of the range.
bool BruteForceOccurs(const TEventRec& e, TDateStamp from, TDateStamp to) {
    if (e.Recurrence > rkYearly) return false;
    const double sDay = std::floor(e.DateTime), t = e.DateTime - sDay;
    DayWalker first(sDay);
    DayWalker w = first;
    // The day that contains the range's end must still be visited, since an event at 08:00 counts
    // when the range ends at noon that day. The exact comparison with the time below rejects what
    // lies at or after the end.
    for (; w.Day <= to; w.Next()) {
        const auto n = static_cast<long>(w.Day - sDay); // days since the first occurrence
        bool on = false;
        switch (e.Recurrence) {
        case rkNone: on = n == 0; break;
        case rkDaily: on = true; break;
        case rkWeekly: on = n % 7 == 0; break;
        case rkTwoWeekly: on = n % 14 == 0; break;
        case rkMonthlyDate: on = w.D == first.D; break;
        // Same weekday and same week number within the month. Day 7 gives 6 / 7 = 0 and day 8
        // gives 7 / 7 = 1, so the number changes every seven days from the first of the month,
        // whatever weekday that is.
        case rkMonthlyDay: on = w.Weekday == first.Weekday && (w.D - 1) / 7 == (first.D - 1) / 7; break;
        case rkYearly: on = w.M == first.M && w.D == first.D; break;
        }
        if (on && from <= w.Day + t && w.Day + t < to) return true;
        // A one-time event can only match on the first day walked, so the rest of the range need
        // not be visited.
        if (e.Recurrence == rkNone) break;
    }
    return false;
}

} // namespace

TEST(EventOccursIn, AgreesWithDayByDayExpansion) {
    // Times are whole multiples of 1/64 day and range ends of 1/8 day, so every sum
    // is exact and ties at the range ends are tested, not rounded away.
    std::mt19937 rng(20240611);
    const int firstDay = static_cast<int>(At("1990-01-01")), lastDay = static_cast<int>(At("2030-12-31"));
    std::uniform_int_distribution<int> day(firstDay, lastDay), slot64(0, 63), slot8(0, 7);
    std::uniform_int_distribution<int> offset(-400, 1500), shortLen(0, 45), longLen(0, 800);
    int checked = 0, positives = 0;
    // Runs one past the last known kind, so the unknown value 7 is compared too; both sides must
    // answer false for it.
    for (uint8_t kind = rkNone; kind <= rkYearly + 1; ++kind) {
        for (int round = 0; round < 3000; ++round) {
            TEventRec e = Event(day(rng) + slot64(rng) / 64.0, kind);
            // Day-aligned ranges half of the time, as the views ask.
            bool aligned = round % 2 == 0;
            // Starts reach from 400 days before the event to 1500 after it, which covers ranges
            // before the first occurrence as well as several yearly repeats.
            double from = std::floor(e.DateTime) + offset(rng) + (aligned ? 0 : slot8(rng) / 8.0);
            double len = (round % 10 == 0 ? longLen(rng) : shortLen(rng)) + (aligned ? 0 : slot8(rng) / 8.0);
            // Round 21 starts exactly at the event's time, round 7 one day before it and round 14
            // two days before. This hits the inclusive start, which random offsets would seldom
            // do. The values are still multiples of 1/64 day, so the sums stay exact.
            if (round % 7 == 0) from = e.DateTime - (round % 3); // ranges that start at the event's time
            double to = from + len;
            bool expected = BruteForceOccurs(e, from, to);
            ASSERT_EQ(EventRecOccursIn(e, from, to), expected)
                << "kind " << int(kind) << " start " << FormatStamp(e.DateTime, "yyyy-mm-dd hh:nn") << " range "
                << FormatStamp(from, "yyyy-mm-dd hh:nn") << " .. " << FormatStamp(to, "yyyy-mm-dd hh:nn");
            ++checked;
            positives += expected;
        }
    }
    // Eight kinds, 0 to 7, with 3000 rounds each.
    EXPECT_EQ(checked, 8 * 3000);
    // Both answers must be common, or the comparison proves little.
    EXPECT_GT(positives, checked / 5);
    // With 24000 comparisons the positives must lie between 4800 and 19200. The unknown kind adds
    // 3000 negatives by itself.
    EXPECT_LT(positives, checked * 4 / 5);
}

// Gives each list test an empty list, live views and a known time. The log must exist before the
// first change to the list, since it installs the reactions that record refreshes.
class EventListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearData(Data);
        // Must follow ClearData, which switches the flag off; with it off, list changes announce
        // nothing and the refresh tests would see an empty log.
        Data.ViewsLive = true;
    }
    void TearDown() override { ClearData(Data); }
    TUserData Data;
    RefreshLog Log;
    // Noon on 1 June 1996 is the "now" that AlarmFromFollowsTheRule expects to find in AlarmFrom.
    FixedClock Clock{{1996, 6, 1, 12, 0, 0, 0}};
};

// The returned value is the index at the time of the insert, and later inserts can shift it: "a"
// goes in at 1, then the earlier "b" takes 1 and pushes "a" to 2. "c" has the same time as "a" and
// lands behind it at 3.
TEST_F(EventListTest, InsertKeepsDateOrderAndEqualTimesGoLast) {
    TEventRec a = Event(At("1996-03-01 10:00"), rkNone, "a"), b = Event(At("1996-01-01 10:00"), rkNone, "b"),
              c = Event(At("1996-03-01 10:00"), rkNone, "c"), d = Event(At("1997-01-01"), rkNone, "d");
    EXPECT_EQ(InsertEvent(Data, a), 1);
    EXPECT_EQ(InsertEvent(Data, b), 1);
    EXPECT_EQ(InsertEvent(Data, c), 3); // after the equal "a"
    EXPECT_EQ(InsertEvent(Data, d), 4);
    ASSERT_EQ(Data.EventCount, 4);
    ASSERT_EQ(Data.Events.Size(), 4u);
    std::string order;
    for (size_t i = 1; i <= Data.EventCount; ++i) order += Data.Events[i]->Descript.str();
    EXPECT_EQ(order, "bacd");
}

// AlarmFrom becomes 0 only for a one-time event still to come. One-time events in the past and
// recurring events, wherever they start, get the current time.
TEST_F(EventListTest, AlarmFromFollowsTheRule) {
    const TDateStamp now = At("1996-06-01 12:00");
    struct {
        const char* Name;
        const char* When;
        uint8_t Kind;
        TDateStamp Expected;
    } cases[] = {
        {"one-time future", "1996-06-02 09:00", rkNone, 0.0},
        {"one-time past", "1996-05-01 09:00", rkNone, now},
        {"recurring future", "1996-06-02 09:00", rkWeekly, now},
        {"recurring past", "1990-01-01 09:00", rkYearly, now},
    };
    for (const auto& c : cases) {
        TEventRec e = Event(At(c.When), c.Kind);
        // A marker value that no case expects, so an insert that left the field alone would fail.
        e.AlarmFrom = 12345.0;
        // The list grows from case to case and stays sorted, so the index differs: the four
        // inserts land at 1, 1, 3 and 1. The stored record must therefore be looked up by the
        // returned index.
        uint16_t i = InsertEvent(Data, e);
        EXPECT_DOUBLE_EQ(double{e.AlarmFrom}, c.Expected) << "case: " << c.Name; // the caller's record
        EXPECT_DOUBLE_EQ(double{Data.Events[i]->AlarmFrom}, c.Expected) << "case: " << c.Name;
    }
}

// The log hooks a reaction to every kind of tool window, so comparing the whole call list also
// proves that no other window was refreshed. The order daily, weekly, monthly is part of the
// check.
TEST_F(EventListTest, ChangesRefreshTheCalendarViewsOnly) {
    TEventRec e = Event(At("1996-01-01"));
    InsertEvent(Data, e);
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twDaily, twWeekly, twMonthly}));
    Log.Calls.clear();
    DeleteEvent(Data, 1);
    EXPECT_EQ(Data.EventCount, 0);
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twDaily, twWeekly, twMonthly}));
}

TEST_F(EventListTest, DeleteClosesTheGap) {
    for (const char* d : {"1996-01-01", "1996-01-02", "1996-01-03"}) {
        TEventRec e = Event(At(d), rkNone, d);
        InsertEvent(Data, e);
    }
    DeleteEvent(Data, 2);
    ASSERT_EQ(Data.EventCount, 2);
    EXPECT_EQ(Data.Events[1]->Descript.str(), "1996-01-01");
    EXPECT_EQ(Data.Events[2]->Descript.str(), "1996-01-03");
}

// A replace removes the event before it inserts the new one, so the returned index counts the list
// without the old entry. Moving the first of three events to the end gives 3, not 4.
TEST_F(EventListTest, ReplaceMovesTheEventAndRefreshesOnce) {
    for (const char* d : {"1996-01-01", "1996-01-02", "1996-01-03"}) {
        TEventRec e = Event(At(d), rkNone, d);
        InsertEvent(Data, e);
    }
    Log.Calls.clear();
    TEventRec moved = *Data.Events[1];
    moved.DateTime = At("1996-02-01");
    EXPECT_EQ(ReplaceEvent(Data, 1, moved), 3);
    EXPECT_EQ(Data.EventCount, 3);
    // The unary plus makes a temporary value, because the comparison macro takes references and
    // the field is packed.
    EXPECT_EQ(+Data.Events[3]->DateTime, At("1996-02-01"));
    // Three calls, not six: the removal and the insert inside one replace must share a single
    // round of refreshes, and the live flag must be on again afterwards.
    EXPECT_EQ(Log.Calls, (std::vector<TToolWinKind>{twDaily, twWeekly, twMonthly}));
    EXPECT_TRUE(Data.ViewsLive);

    // During a batch nothing is announced and the flag stays cleared.
    Log.Calls.clear();
    Data.ViewsLive = false;
    moved.DateTime = At("1995-01-01");
    // The flag was off before the call and must come back off. A replace that simply switched it
    // on at the end would start announcing changes in the middle of a batch.
    EXPECT_EQ(ReplaceEvent(Data, 3, moved), 1);
    EXPECT_TRUE(Log.Calls.empty());
    EXPECT_FALSE(Data.ViewsLive);
}

TEST_F(EventListTest, OccursInByIndex) {
    TEventRec e = Event(At("1996-01-31 08:00"), rkMonthlyDate);
    uint16_t i = InsertEvent(Data, e);
    EXPECT_TRUE(EventOccursIn(Data, i, At("1996-03-31"), At("1996-04-01")));
    EXPECT_FALSE(EventOccursIn(Data, i, At("1996-02-29"), At("1996-03-01")));
}

// A refused insert must leave everything as it was: the count, the table, the caller's record and
// the views. The user gets exactly one warning, and the returned 0 cannot be mistaken for a
// position because indexes start at 1.
TEST_F(EventListTest, FullListRefusesAndChangesNothing) {
    TEventRec filler = Event(At("1996-01-01"));
    // Fills the table directly, which bypasses InsertEvent and its refreshes. EventCount is a
    // separate field and has to be set by hand to match.
    for (size_t i = 1; i <= MaxTableItems; ++i) Data.Events.InsertCopy(i, filler);
    Data.EventCount = MaxTableItems;
    tk::ScriptedMessages msgs;
    msgs.Answer(tk::mrOk);
    TEventRec e = Event(At("1996-07-01"));
    e.AlarmFrom = 42.0;
    Log.Calls.clear();
    EXPECT_EQ(InsertEvent(Data, e), 0);
    EXPECT_EQ(Data.EventCount, MaxTableItems);
    EXPECT_EQ(Data.Events.Size(), MaxTableItems);
    EXPECT_EQ(double{e.AlarmFrom}, 42.0); // a packed field: copied, not bound
    EXPECT_TRUE(Log.Calls.empty());
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtWarning);
    EXPECT_TRUE(msgs.Unexpected.empty());

    // A replace in a full list has the room its delete made.
    TEventRec r = Event(At("1997-01-01"));
    // The removal leaves MaxTableItems - 1 events, all from 1996, so the 1997 event goes to the
    // last place.
    EXPECT_EQ(ReplaceEvent(Data, 1, r), MaxTableItems);
    EXPECT_EQ(Data.EventCount, MaxTableItems);
}

TEST(RecurKindText, Names) {
    EXPECT_EQ(RecurKindText(rkNone), "Not Recurring");
    EXPECT_EQ(RecurKindText(rkTwoWeekly), "Every Two Week");
    EXPECT_EQ(RecurKindText(rkMonthlyDay), "Every Month On Day");
    EXPECT_EQ(RecurKindText(rkYearly), "Every Year");
    // An unknown kind gives an empty text rather than an error.
    EXPECT_EQ(RecurKindText(7), "");
}

TEST(EventOccursIn, FirstOccurrenceAlwaysCounts) {
    // Whatever the time of day (also a hair before midnight, which the date
    // helpers round to the next day), every kind occurs at its own first moment.
    for (double time : {0.0, 0.5, 1.0 - 1e-9}) {
        for (uint8_t kind = rkNone; kind <= rkYearly; ++kind) {
            TEventRec e = Event(At("1996-01-31") + time, kind);
            // The range begins at the event itself and is about 0.09 seconds long. For the time
            // just before midnight it runs over into the next day, so the event's own day must not
            // be rounded up.
            EXPECT_TRUE(EventRecOccursIn(e, e.DateTime, e.DateTime + 1e-6)) << "kind " << int(kind) << " time " << time;
        }
    }
}

TEST(EventDayMask, SameAnswersAsDayByDay) {
    // Each bit must be the single-day question's answer, for times at the
    // program's millisecond steps, a hair before midnight, arbitrary fractions,
    // far dates and grids starting before, at and long after the first date.
    std::mt19937 rng(19960115);
    const int firstDay = static_cast<int>(At("1890-01-01")), lastDay = static_cast<int>(At("2060-12-31"));
    std::uniform_int_distribution<int> day(firstDay, lastDay), ms(0, 86399999), offset(-70, 4000), len(0, MaxMaskDays);
    std::uniform_real_distribution<double> frac(0.0, 1.0);
    int checked = 0, bits = 0;
    for (uint8_t kind = rkNone; kind <= rkYearly + 1; ++kind) {
        for (int round = 0; round < 4000; ++round) {
            double time = round % 4 == 0 ? 0.0 : round % 4 == 1 ? ms(rng) / 86400000.0
                        : round % 4 == 2 ? 1.0 - 1e-10 : frac(rng);
            TEventRec e = Event(day(rng) + time, kind);
            // Many of these grids reach beyond 31 December 9999, where the mask and the single-day
            // question must still agree.
            if (round % 50 == 0) e.DateTime = At("9999-12-20") + time; // the calendar's end
            double first = std::floor(e.DateTime) + offset(rng);
            // Rounds with remainder 1 here also have remainder 1 modulo 4, so the event has a
            // random millisecond time and the grid's days usually start away from midnight.
            if (round % 40 == 1) first = e.DateTime; // a grid starting at the first moment
            if (round % 40 == 2) first += frac(rng); // and off midnight
            const int days = len(rng);
            const uint64_t mask = EventRecDayMask(e, first, days);
            // Checks all the bits, not just the first days of them: bits from days upward must be
            // clear, and a grid of 0 days must give an empty mask.
            for (int d = 0; d < MaxMaskDays; ++d) {
                const bool expected = d < days && EventRecOccursIn(e, first + d, first + d + 1);
                ASSERT_EQ((mask >> d & 1) != 0, expected)
                    << "kind " << int(kind) << " start " << FormatStamp(e.DateTime, "yyyy-mm-dd hh:nn:ss")
                    << " grid " << FormatStamp(first, "yyyy-mm-dd hh:nn") << " day " << d << " of " << days;
                bits += expected;
            }
            ++checked;
        }
    }
    // Enough set and clear bits that agreeing means something.
    EXPECT_GT(bits, checked * 3);
    // On average a mask must have more than 3 bits set but fewer than half of MaxMaskDays, so a
    // mask that is always empty or always full cannot pass.
    EXPECT_LT(bits, checked * MaxMaskDays / 2);
}

TEST(EventRangeMask, SameAnswersAsRangeByRange) {
    // Each bit must be the question about that one range, for the pages the views
    // show (hour slots of a day, the days of a week or a month grid), for ranges of
    // random lengths, and for bounds that sit exactly on an occurrence.
    std::mt19937 rng(20260617);
    const int firstDay = static_cast<int>(At("1890-01-01")), lastDay = static_cast<int>(At("2060-12-31"));
    std::uniform_int_distribution<int> day(firstDay, lastDay), ms(0, 86399999), offset(-70, 4000), count(1, 64);
    std::uniform_int_distribution<int> minute(0, 1439), page(0, 4);
    std::uniform_real_distribution<double> frac(0.0, 1.0), len(0.0, 3.0);
    int checked = 0, bits = 0;
    for (uint8_t kind = rkNone; kind <= rkYearly + 1; ++kind) {
        for (int round = 0; round < 3000; ++round) {
            const double time = round % 4 == 0 ? 0.0 : round % 4 == 1 ? ms(rng) / 86400000.0
                              : round % 4 == 2 ? minute(rng) / 1440.0 : frac(rng);
            TEventRec e = Event(day(rng) + time, kind);
            if (round % 50 == 0) e.DateTime = At("9999-12-20") + time; // the calendar's end
            const double from = std::floor(e.DateTime) + offset(rng);
            std::vector<TDateStamp> bounds;
            switch (page(rng)) {
            // These 13 bounds make 12 ranges, two long ones around ten single hours. Neighbouring
            // ranges share a bound, so an event exactly at 9:00 belongs to the slot that starts
            // there and not to the one before.
            case 0: // the daily view's slots: midnight to 8, each hour to 18, 18 to midnight
                bounds.push_back(from);
                for (int h = 8; h <= 18; ++h) bounds.push_back(from + h / 24.0);
                bounds.push_back(from + 1);
                break;
            case 1: // a week
                for (int d = 0; d <= 7; ++d) bounds.push_back(from + d);
                break;
            case 2: // a month grid
                for (int d = 0; d <= 42; ++d) bounds.push_back(from + d);
                break;
            case 3: { // random lengths, some empty, starting on the event itself
                TDateStamp b = round % 3 == 0 ? e.DateTime : from + frac(rng);
                bounds.push_back(b);
                // Each length is added to the last bound, so the bounds never decrease. In every
                // fifth round they are all equal, which makes each range empty, and no bit may be
                // set even when they sit on the event.
                for (int r = count(rng); r > 0; --r) bounds.push_back(b += round % 5 == 0 ? 0.0 : len(rng));
                break;
            }
            default: { // every bound on an occurrence the day-by-day question finds
                bounds.push_back(from);
                for (int d = 1; d <= 20; ++d) {
                    const TDateStamp dayStart = from + d - 1;
                    // A day with an occurrence gets its bound at the event's time, any other day
                    // at noon. For a daily event at 10:00 that has already begun, range 0 runs
                    // from midnight to 10:00 and misses it, while range 1 starts at 10:00 and
                    // contains it.
                    bounds.push_back(EventRecOccursIn(e, dayStart, dayStart + 1)
                                         ? dayStart + (e.DateTime - std::floor(e.DateTime))
                                         : dayStart + 0.5);
                }
            }
            }
            const TRangeSet set(bounds);
            const uint64_t mask = EventRecRangeMask(e, set);
            for (int r = 0; r < MaxMaskDays; ++r) {
                // The test on Count comes first because bounds[r + 1] exists only for real ranges.
                // The bits beyond Count must be clear.
                const bool expected = r < set.Count && EventRecOccursIn(e, bounds[r], bounds[r + 1]);
                ASSERT_EQ((mask >> r & 1) != 0, expected)
                    << "kind " << int(kind) << " start " << FormatStamp(e.DateTime, "yyyy-mm-dd hh:nn:ss")
                    << " range " << r << " of " << set.Count << " from "
                    << FormatStamp(bounds[r], "yyyy-mm-dd hh:nn:ss");
                bits += expected;
            }
            ++checked;
        }
    }
    EXPECT_GT(bits, checked);
    EXPECT_LT(bits, checked * 16);
}

TEST_F(EventListTest, AnEventChangedInPlaceIsAskedAboutAnew) {
    // The engine keeps each event's split first date between questions; a record
    // edited in place (or another record at that index) must not get the old answer.
    TEventRec e = Event(At("1996-01-31 10:00"), rkMonthlyDate);
    const uint16_t i = InsertEvent(Data, e);
    EXPECT_TRUE(EventOccursIn(Data, i, At("1996-03-31"), At("1996-04-01")));
    // Only the record changes; the table is not told. The questions by index must notice the new
    // date on their own.
    Data.Events[i]->DateTime = At("1996-01-30 10:00");
    EXPECT_FALSE(EventOccursIn(Data, i, At("1996-03-31"), At("1996-04-01")));
    EXPECT_TRUE(EventOccursIn(Data, i, At("1996-03-30"), At("1996-03-31")));
    const TDateStamp days[] = {At("1996-04-29"), At("1996-04-30"), At("1996-05-01")};
    // Three bounds make two ranges, 29 April and 30 April. The event now falls on the 30th, so
    // only bit 1 is set, and the day mask below must give the same value.
    EXPECT_EQ(EventRangeMask(Data, i, TRangeSet(days)), 0b10u);
    EXPECT_EQ(EventDayMask(Data, i, At("1996-04-29"), 2), 0b10u);
    DeleteEvent(Data, i);
    TEventRec yearly = Event(At("1996-02-29 00:00"), rkYearly);
    const uint16_t j = InsertEvent(Data, yearly);
    // The new event has to land on the deleted one's index, or the two checks that follow would
    // not show whether an answer kept for that index was reused.
    EXPECT_EQ(j, i);
    EXPECT_TRUE(EventOccursIn(Data, j, At("2000-02-29"), At("2000-03-01")));
    // The deleted event, monthly on the 30th, would have occurred here; the yearly one on 29
    // February does not.
    EXPECT_FALSE(EventOccursIn(Data, j, At("2000-01-30"), At("2000-01-31")));
}
