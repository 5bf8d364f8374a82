// Reminders over a fixed clock: when each kind of event rings, once per
// occurrence, and what Remove on a reminder deletes.
#include "Support.h"

#include <random>

#include "scheduler/Alarms.h"
#include "scheduler/ReminderList.h"
#include "scheduler/ReminderWindow.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/Sound.h"

namespace {

// Runs timer ticks of 3 seconds from the clock's moment for `seconds`, answering
// every reminder with OK; keeps the moments and descriptions of the reminders
// that opened.
struct Ticker {
    TUserData& Data;
    tk::ScriptedUi Ui;
    std::vector<std::pair<TDateStamp, std::string>> Rang;
    explicit Ticker(TUserData& data) : Data(data) {}

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 3) {
            bool opened = false;
            Ui.ExpectModal([&](tk::Form& f) {
                opened = true;
                auto& m = static_cast<TEvMsg&>(f);
                Rang.emplace_back(NowStamp(), m.EvScript->Text());
                return tk::mrOk;
            });
            CheckAlarms(Data);
            if (!opened) Ui.Scripts.clear();
            FixedClock::Shift(3);
        }
    }
};

// The reminders rang in this order, each on the tick at which now + 3 s reached its
// due moment: between 3 seconds before it and the moment itself (which tick of
// the two at the edges is left to the rounding of the sum).
void ExpectRang(const Ticker& t, const std::vector<std::pair<TDateStamp, std::string>>& due) {
    ASSERT_EQ(t.Rang.size(), due.size());
    constexpr double second = 1.0 / 86400, slack = 0.001 / 86400;
    for (size_t i = 0; i < due.size(); ++i) {
        SCOPED_TRACE(due[i].second);
        EXPECT_EQ(t.Rang[i].second, due[i].second);
        EXPECT_GE(t.Rang[i].first, due[i].first - 3 * second - slack) << FormatStamp(t.Rang[i].first, "dd hh:nn:ss");
        EXPECT_LE(t.Rang[i].first, due[i].first + slack) << FormatStamp(t.Rang[i].first, "dd hh:nn:ss");
    }
}

} // namespace

TEST(Reminders, OneTimeEventRingsOnceAtItsTimeOrFiveMinutesEarly) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 50);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "on time"));
    TEventRec early = MakeEvent(At(2026, 3, 10, 10, 1), "early");
    early.FiveMinEarly = true;
    Add(user.Data, early);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10, 2), "no alarm", rkNone, false));
    const int beeps = tk::BeepCount();
    Ticker t(user.Data);
    t.Run(20 * 60);
    ExpectRang(t, {{At(2026, 3, 10, 9, 56), "early"}, {At(2026, 3, 10, 10), "on time"}});
    EXPECT_EQ(tk::BeepCount() - beeps, 2);
    EXPECT_NE(+user.Event(1).AlarmFrom, 0.0);
    EXPECT_TRUE(t.Ui.Clean()) << t.Ui.Problems();
}

TEST(Reminders, UntimedEventRingsAtTheStartOfItsDayShowingMidnight) {
    TestUser user;
    FixedClock clock(2026, 3, 9, 23, 58);
    TEventRec e = MakeEvent(MakeDate(2026, 3, 10), "all day");
    e.Untimed = true;
    Add(user.Data, e);
    std::string shownTime;
    tk::ScriptedUi ui;
    for (int i = 0; i < 60; ++i) {
        if (ui.Scripts.empty())
            ui.ExpectModal([&](tk::Form& f) {
                shownTime = static_cast<TEvMsg&>(f).EvTime->Text();
                return tk::mrOk;
            });
        CheckAlarms(user.Data);
        FixedClock::Shift(3);
    }
    ui.Scripts.clear();
    EXPECT_EQ(shownTime, "12:00 AM");
}

TEST(Reminders, DailyRingsOnceADayAndWeeklyNeverForPastOccurrences) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 7, 59);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 8), "daily", rkDaily));
    // Entered now with a first date two weeks back (and today's 07:00 gone by):
    // those occurrences never ring, the one of next week does.
    Add(user.Data, MakeEvent(At(2026, 2, 24, 7), "weekly", rkWeekly));
    Ticker t(user.Data);
    t.Run(3 * 60);                                   // to 03-10 08:02
    tk::ShiftClock((24LL * 3600 - 3 * 60) * 1000);   // 03-11 07:59
    t.Run(3 * 60);
    tk::ShiftClock((6LL * 24 * 3600 - 63 * 60) * 1000); // 03-17 06:59
    t.Run(3 * 60);
    ExpectRang(t, {{At(2026, 3, 10, 8), "daily"},
                   {At(2026, 3, 11, 8), "daily"},
                   // The days missed in between ring once, on the first tick.
                   {At(2026, 3, 17, 6, 59), "daily"},
                   {At(2026, 3, 17, 7), "weekly"}});
    EXPECT_TRUE(t.Ui.Clean()) << t.Ui.Problems();
}

TEST(Reminders, MoonPhasesNeverRingHolidaysRingYearlyWithoutRemove) {
    TestUser user;
    FixedClock clock(2026, 3, 9, 23, 59, 50);
    TEventRec moon = MakeEvent(MakeDate(2026, 3, 10), "Full moon", rkNone, false);
    moon.EventType = 23;
    moon.IconNo = 16;
    Add(user.Data, moon);
    TEventRec holiday = MakeEvent(MakeDate(1990, 3, 10), "Founders Day", rkYearly);
    holiday.EventType = 22;
    holiday.Untimed = true;
    holiday.IconNo = 6;
    Add(user.Data, holiday);
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& m = static_cast<TEvMsg&>(f);
        EXPECT_EQ(m.EvScript->Text(), "Founders Day");
        EXPECT_EQ(m.EvType->Text(), "FixedHoliday");
        EXPECT_EQ(m.EvRecurring->Text(), "Every Year");
        EXPECT_FALSE(m.RemoveBtn->Visible());
        EXPECT_EQ(m.OKBtn->Left(), 98);
        return tk::mrOk;
    });
    for (int i = 0; i < 40; ++i) {
        CheckAlarms(user.Data);
        FixedClock::Shift(3);
    }
    EXPECT_EQ(ui.ModalForms.size(), 1u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(Reminders, ASecondDueWhileOneIsOpenMovesBothIntoTheList) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "first"));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10, 0) + 2.0 / 86400, "second"));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 11), "later", rkNone, false));
    tk::ScriptedUi ui;
    // "first" rings alone; on the next tick "second" comes due while it is open:
    // the single window closes unanswered and both go on in the list, where each
    // is removed; "later" stays.
    ui.ExpectModal([&](tk::Form& f) {
        auto& m = static_cast<TEvMsg&>(f);
        EXPECT_EQ(m.EvScript->Text(), "first");
        EXPECT_EQ(OpenReminders, 1);
        FixedClock::Shift(3);
        CheckAlarms(user.Data);
        EXPECT_TRUE(m.MovedToList);
        return tk::mrCancel;
    });
    ui.ExpectModal([&](tk::Form& f) -> int {
        auto* list = dynamic_cast<TReminderList*>(&f);
        EXPECT_NE(list, nullptr);
        if (!list) return tk::mrCancel;
        EXPECT_EQ(list->RemList->Count(), 2);
        EXPECT_EQ(list->RemList->Item(0), "first");
        EXPECT_EQ(Press(f, "RemoveBtn"), tk::mrNone) << "a line is left: the list stays";
        EXPECT_EQ(list->RemList->Item(0), "second");
        return Press(f, "RemoveBtn");
    });
    CheckAlarms(user.Data);
    EXPECT_EQ(OpenReminders, 0);
    EXPECT_TRUE(Reminders().Items.empty());
    ASSERT_EQ(user.Data.EventCount, 1);
    EXPECT_EQ(user.Event(1).Descript.str(), "later");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(Reminders, OuterRemoveAfterTheListMovedDeletesItsOwnEventOrNothing) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 9, 0), "before", rkNone, false));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "shown"));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10, 30), "after", rkNone, false));
    tk::ScriptedUi ui;
    // While "shown" (index 2) is open, "before" goes: Remove must delete
    // "shown" (now index 1), not "after" (now index 2).
    ui.ExpectModal([&](tk::Form& f) {
        DeleteEvent(user.Data, 1);
        return Press(f, "RemoveBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_EQ(user.Data.EventCount, 1);
    EXPECT_EQ(user.Event(1).Descript.str(), "after");

    // And when its own event is gone already, nothing is deleted.
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "gone"));
    ui.ExpectModal([&](tk::Form& f) {
        DeleteEvent(user.Data, 1); // "gone" sorts first
        return Press(f, "RemoveBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_EQ(user.Data.EventCount, 1);
    EXPECT_EQ(user.Event(1).Descript.str(), "after");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(Reminders, ReminderFieldsAndNothingWithoutLoadedData) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    TEventRec e = MakeEvent(At(2026, 3, 10, 10), "Dentist");
    e.EventType = 5;
    e.IconNo = 23;
    e.Notes = "Bring the card";
    Add(user.Data, e);
    user.Data.DataValid = false;
    tk::ScriptedUi ui;
    CheckAlarms(user.Data);
    EXPECT_TRUE(ui.ModalForms.empty());
    user.Data.DataValid = true;
    ui.ExpectModal([](tk::Form& f) {
        auto& m = static_cast<TEvMsg&>(f);
        EXPECT_EQ(m.Caption(), "Reminder");
        EXPECT_EQ(m.EvDate->Text(), "March 10, 2026");
        EXPECT_EQ(m.EvTime->Text(), "10:00 AM");
        EXPECT_EQ(m.EvType->Text(), "Dentist");
        EXPECT_EQ(m.EvRecurring->Text(), "Not Recurring");
        EXPECT_EQ(m.EvNotes->Text(), "Bring the card");
        EXPECT_TRUE(m.RemoveBtn->Visible());
        EXPECT_TRUE(m.EvScript->ReadOnly());
        return tk::mrOk;
    });
    CheckAlarms(user.Data);
    EXPECT_EQ(user.Data.EventCount, 1) << "OK keeps the event";
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(Reminders, TheQuickTimeOfDaySkipNeverHidesADueEvent) {
    // Single events against the plain rule, over windows that end just before, at and
    // just after an occurrence (times of day on whole minutes and odd milliseconds).
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> day(static_cast<int>(MakeDate(2020, 1, 1)), static_cast<int>(MakeDate(2026, 12, 31)));
    std::uniform_int_distribution<int> ms(0, 86399999), kind(rkNone, rkYearly), edge(-3, 3);
    int due = 0;
    for (int n = 0; n < 20000; ++n) {
        TUserData data;
        TEventRec e = MakeEvent(day(rng) + (n % 2 ? ms(rng) : ms(rng) / 60000 * 60000) / MsPerDay, "x",
                                static_cast<uint8_t>(kind(rng)));
        e.FiveMinEarly = n % 3 == 0;
        // "now" near a later occurrence's ring moment, give or take a few milliseconds.
        const double lead = AlarmLookAhead + (e.FiveMinEarly ? EarlyReminder : 0);
        const TDateStamp now = e.DateTime + (n % 5) * 7 - lead + edge(rng) / MsPerDay;
        e.AlarmFrom = e.Recurrence == rkNone ? 0.0 : now - (n % 4) / 86400.0;
        data.Events.InsertCopy(1, e);
        data.EventCount = 1;
        const TDateStamp start = e.Recurrence == rkNone ? 1 : e.AlarmFrom;
        const TDateStamp now1 = now + AlarmLookAhead, end = e.FiveMinEarly ? now1 + EarlyReminder : now1;
        const bool expected = e.DateTime <= now1 + EarlyReminder && EventOccursIn(data, 1, start, end);
        ASSERT_EQ(TakeDueAlarms(data, now).size() == 1, expected)
            << "expected " << expected << ", case " << n << " kind " << int(e.Recurrence) << " at " << FormatStamp(e.DateTime, "yyyy-mm-dd hh:nn:ss");
        due += expected;
    }
    EXPECT_GT(due, 2000) << "the cases reach the edges";
}
