// The reminder list and what feeds it, over a fixed clock: many due at once, the
// occurrence's date, snooze, dismiss all, the reminders missed while the program
// was closed, and what a restart keeps.
#include "Support.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "../app/TempDir.h"
#include "calendar/Holidays.h"
#include "data/Settings.h"
#include "scheduler/Alarms.h"
#include "scheduler/ReminderList.h"
#include "scheduler/ReminderQueue.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/Screen.h"

namespace {

// Seconds are left out, so comparisons through this text hold to the minute: a stamp of 10:04:58
// reads "10:04 AM".
std::string When(TDateStamp t) { return FormatStamp(t, "mmmm d, yyyy hh:mm AM/PM"); }

// What the list shows on each line: date and time, description.
std::vector<std::string> LinesOf(const TReminderList& list) {
    std::vector<std::string> out;
    for (uint32_t id : list.Lines()) {
        // The form gives ids alone; the text comes from the shared queue. Call this while the
        // reminders are still queued, before a button ends them. An id the queue no longer knows
        // becomes "?", which fails the comparison instead of following a null pointer.
        const TReminder* r = Reminders().Find(id);
        out.push_back(r ? When(r->Occurrence) + " " + r->Event.Descript.str() : "?");
    }
    return out;
}

// Saves a picture of the form under the artifacts directory. The pending events are processed
// between Show and grab so that layout and painting have taken place, and the form is hidden again
// before the caller goes on to press its buttons.
void Grab(tk::Form& f, const std::string& name) {
    f.Show();
    QApplication::processEvents();
    const std::string dir = std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler";
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(f.grab().save(QString::fromStdString(dir + "/" + name + ".png")));
    f.Hide();
}

// A user with a user file name of its own, so that its reminders are kept in a
// file of their own; the program directory (the settings) is a scratch one.
struct KeptUser : TestUser {
    // Constructed before the constructor body runs, which already takes a path from it.
    TempProgramDir Dir;
    std::string StateFile;
    KeptUser() {
        // The file name must be set first, because the name of the state file is derived from it.
        // The "ann" part also turns up in the settings key that holds the last exit.
        Data.FileName = Dir.Path("ann.ZEL");
        StateFile = ReminderStateFile(Data.FileName.view());
    }
    ~KeptUser() {
        // The state file lies under the user data home, so it is removed here by name. With the
        // error_code overload a file that is already gone, as after the last reminder is answered,
        // does not make the destructor throw.
        std::error_code ec;
        std::filesystem::remove(StateFile, ec);
    }
};

} // namespace

TEST(ReminderList, TwentyThreeDueAtOnceGiveOneListWithTheOccurrencesDates) {
    TestUser user;
    // Two seconds early is enough: a tick looks three seconds ahead, so at 9:59:58 it reaches to
    // 10:00:01 and takes what is due at 10:00.
    FixedClock clock(2027, 12, 25, 9, 59, 58);
    // Each due at 10:00 on 25 December 2027, most of them first dated long before.
    struct Case {
        TDateStamp First;
        uint8_t Kind;
    };
    // Each rule lands on the same moment: 18 December plus 7 days, 11 December plus 14 days, the
    // 25th of each month from January, and so on. The one-time event is dated on the day itself.
    const Case kinds[] = {{At(2026, 12, 25, 10), rkYearly}, {At(2020, 1, 1, 10), rkDaily},
                          {At(2027, 12, 18, 10), rkWeekly}, {At(2027, 12, 11, 10), rkTwoWeekly},
                          {At(2027, 1, 25, 10), rkMonthlyDate}, {At(2027, 12, 25, 10), rkNone}};
    for (int i = 0; i < 23; ++i) {
        // 23 events over 6 kinds: the first five kinds come up four times each, the one-time kind
        // three times.
        const Case& c = kinds[i % std::size(kinds)];
        Add(user.Data, MakeEvent(c.First, ("event " + std::to_string(i)).c_str(), c.Kind));
    }
    tk::ScriptedUi ui;
    std::vector<std::string> lines;
    ui.ExpectModal([&](tk::Form& f) -> int {
        // A lone reminder would open as a TEvMsg, so the cast is checked, and a wrong form is
        // cancelled rather than used.
        auto* list = dynamic_cast<TReminderList*>(&f);
        EXPECT_NE(list, nullptr) << "one list, not a window each";
        if (!list) return tk::mrCancel;
        EXPECT_EQ(list->Caption(), "Reminders");
        EXPECT_EQ(list->RemList->Count(), 23);
        EXPECT_EQ(list->CountLabel->Caption(), "23 reminders");
        // Read before the press below, since Dismiss All empties the queue that LinesOf looks the
        // ids up in.
        lines = LinesOf(*list);
        return Press(f, "DismissAllBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_EQ(lines.size(), 23u);
    // "December 25, 2027 10:00 AM" is 26 characters long; what follows is the description, which
    // differs from line to line.
    for (const std::string& l : lines) EXPECT_EQ(l.substr(0, 26), "December 25, 2027 10:00 AM") << l;
    EXPECT_TRUE(Reminders().Items.empty()) << "dismissed, all of them";
    // Nothing rings again on the following ticks.
    for (int i = 0; i < 20; ++i) {
        // Twenty ticks carry the clock from 9:59:58 to 10:00:58, past the due moment itself. No
        // answer is scripted for them, so the final check on the scripted windows also covers this
        // stretch.
        FixedClock::Shift(3);
        CheckAlarms(user.Data);
    }
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(ReminderList, ASingleRecurringReminderShowsTheOccurrenceNotTheFirstDate) {
    struct Case {
        const char* Comment;
        TDateStamp First;
        uint8_t Kind;
        TDateStamp Now; // two seconds before an occurrence
        const char* Shown;
    };
    const Case cases[] = {
        {"yearly, a year on", At(2026, 12, 25, 10), rkYearly, At(2027, 12, 25, 10), "December 25, 2027"},
        {"daily, years on", At(2020, 2, 29, 7, 30), rkDaily, At(2026, 3, 10, 7, 30), "March 10, 2026"},
        {"monthly on the 31st", At(2026, 1, 31, 9), rkMonthlyDate, At(2026, 3, 31, 9), "March 31, 2026"},
        {"one-time", At(2026, 3, 10, 10), rkNone, At(2026, 3, 10, 10), "March 10, 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Comment);
        TestUser user;
        tk::FixClock({2000, 1, 1, 0, 0, 0, 0});
        Add(user.Data, MakeEvent(c.First, "x", c.Kind));
        // For a recurring event the search starts one day before the wanted occurrence, so the
        // years since the first date are not gone through as due. Zero marks a one-time event that
        // has not rung yet.
        user.Event(1).AlarmFrom = c.Kind == rkNone ? 0.0 : c.Now - 1;
        FixedClock at(2000, 1, 1);
        // Now holds the occurrence itself, and the two seconds come off here. The difference of
        // two stamps is in days, while Shift takes seconds, hence the factor 86400.
        FixedClock::Shift((c.Now - MakeDate(2000, 1, 1)) * 86400 - 2);
        tk::ScriptedUi ui;
        std::string date;
        ui.ExpectModal([&](tk::Form& f) {
            // One due reminder opens in the reminder window and not in the list, so this form is a
            // TEvMsg.
            date = static_cast<TEvMsg&>(f).EvDate->Text();
            return tk::mrOk;
        });
        CheckAlarms(user.Data);
        EXPECT_EQ(date, c.Shown);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

TEST(ReminderList, SnoozedForFiveMinutesRingsAgainAloneAndNotBefore) {
    TestUser user;
    // Two events fall due together because a single one would not open the list, and the list is
    // where the choice of snooze times is tested.
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* text : {"Dentist", "Tea"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) -> int {
        auto& list = static_cast<TReminderList&>(f);
        EXPECT_EQ(list.SnoozeTime->Items(),
                  (std::vector<std::string>{"5 minutes", "10 minutes", "15 minutes", "30 minutes", "1 hour"}));
        list.RemList->SetItemIndex(0);
        EXPECT_EQ(Press(f, "SnoozeBtn"), tk::mrNone) << "Tea is left: the list stays";
        // OK ends the reminder on the line that is left, Tea, so Dentist's snoozed one is all the
        // queue still holds.
        return Press(f, "OKBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_EQ(Reminders().Items.size(), 1u);
    // The snooze runs from the moment of the press, not from the due time: 9:59:58 plus five
    // minutes is 10:04:58, shown without its seconds.
    EXPECT_EQ(When(Reminders().Items[0].SnoozedUntil), "March 10, 2026 10:04 AM");
    // Ticks up to a second before the end of the snooze: nothing.
    for (int i = 0; i < 99; ++i) {
        // 99 ticks of 3 seconds end at 10:04:55, and the one after this loop lands on 10:04:58,
        // the end of the snooze. The three-second look-ahead for due events must not apply to
        // snoozes, or the last tick here would already ring.
        FixedClock::Shift(3);
        CheckAlarms(user.Data);
    }
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    std::string rang;
    ui.ExpectModal([&](tk::Form& f) {
        auto* single = dynamic_cast<TEvMsg*>(&f);
        EXPECT_NE(single, nullptr) << "alone, in the reminder window";
        if (single) rang = single->EvScript->Text() + " " + single->EvDate->Text() + " " + single->EvTime->Text();
        return tk::mrOk;
    });
    FixedClock::Shift(3);
    CheckAlarms(user.Data);
    // The snooze changes when the reminder rings, not what it shows: the time stays 10:00, not
    // 10:04.
    EXPECT_EQ(rang, "Dentist March 10, 2026 10:00 AM") << "the occurrence it was snoozed from";
    EXPECT_TRUE(Reminders().Items.empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(ReminderList, ASnoozedReminderOfAnEventEditedMeanwhileNeverRings) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* text : {"Dentist", "Tea"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) { return Press(f, "SnoozeAllBtn"); });
    CheckAlarms(user.Data);
    ASSERT_EQ(Reminders().Items.size(), 2u);
    // A queued reminder carries its own copy of the event and is matched against the user's data
    // by content. Once the stored event has another date the copy matches nothing, so the snoozed
    // reminder lapses, while the event itself stays to ring on its new day.
    TEventRec moved = user.Event(1);
    moved.DateTime = At(2026, 3, 11, 10);
    ReplaceEvent(user.Data, 1, moved); // Dentist, a day later
    // Exactly the end of both snoozes, 10:04:58, so if Dentist's reminder were still alive the two
    // would open as a list.
    FixedClock::Shift(5 * 60);
    std::vector<std::string> rang;
    ui.ExpectModal([&](tk::Form& f) {
        auto* m = dynamic_cast<TEvMsg*>(&f);
        rang.push_back(m ? m->EvScript->Text() : "a list");
        return tk::mrOk;
    });
    CheckAlarms(user.Data);
    EXPECT_EQ(rang, std::vector<std::string>{"Tea"}) << "alone: Dentist's reminder is over";
    EXPECT_TRUE(Reminders().Items.empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(ReminderList, SnoozeAllAndLaterKeepTheRemindersDismissAllDropsThem) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* t : {"a", "b", "c"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), t));
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) {
        static_cast<TReminderList&>(f).SnoozeTime->SetItemIndex(4); // 1 hour
        return Press(f, "SnoozeAllBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_EQ(Reminders().Items.size(), 3u);
    // The index 4 chosen above stands for one hour: 9:59:58 becomes 10:59:58 for each of the
    // three, which reads 10:59.
    for (const TReminder& r : Reminders().Items) EXPECT_EQ(When(r.SnoozedUntil), "March 10, 2026 10:59 AM");
    // An hour on, all three ring together: the list again; Later keeps them.
    FixedClock::Shift(3600);
    ui.ExpectModal([&](tk::Form& f) {
        EXPECT_EQ(static_cast<TReminderList&>(f).RemList->Count(), 3);
        return Press(f, "LaterBtn");
    });
    CheckAlarms(user.Data);
    // Later sets no new time. The reminders stay in the queue as waiting, and the next tick must
    // not open a window for them by itself.
    EXPECT_EQ(Reminders().Waiting().size(), 3u);
    FixedClock::Shift(3);
    CheckAlarms(user.Data); // deferred: no window until something new rings
    // Something new joins the deferred ones in one list; Dismiss All ends them all.
    Add(user.Data, MakeEvent(NowStamp() + 2.0 / 86400, "d"));
    // Stamps count in days, so 2.0 / 86400 puts "d" two seconds ahead, inside the look-ahead. The
    // next check therefore rings without moving the clock, and the list has the three deferred
    // lines and the new one.
    ui.ExpectModal([&](tk::Form& f) {
        EXPECT_EQ(static_cast<TReminderList&>(f).RemList->Count(), 4);
        return Press(f, "DismissAllBtn");
    });
    CheckAlarms(user.Data);
    EXPECT_TRUE(Reminders().Items.empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(ReminderList, NewDueRemindersJoinTheOpenList) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* text : {"a", "b"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10, 1), "c"));
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) {
        auto& list = static_cast<TReminderList&>(f);
        EXPECT_EQ(list.RemList->Count(), 2);
        // CheckAlarms is entered again here from inside the modal list that an outer CheckAlarms
        // opened. "c" is due at 10:01 and is taken on the twentieth tick, at 10:00:58; the
        // twenty-first shows that it is not added twice.
        for (int i = 0; i < 21; ++i) { // the timer goes on while the list is open
            FixedClock::Shift(3);
            CheckAlarms(user.Data);
        }
        EXPECT_EQ(list.RemList->Count(), 3);
        EXPECT_EQ(list.RemList->Item(2), "c");
        EXPECT_EQ(OpenReminderList(), &list) << "at most one list";
        return Press(f, "DismissAllBtn");
    });
    CheckAlarms(user.Data);
    // Closing the list must also clear the pointer to it, or a later tick would add lines to a
    // form that is gone.
    EXPECT_EQ(OpenReminderList(), nullptr);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(ReminderList, FiveHundredLinesScrollAndEveryButtonStaysOnTheScreen) {
    for (const int count : {3, 500}) {
        SCOPED_TRACE(count);
        TestUser user;
        FixedClock clock(2026, 3, 10, 9, 59, 58);
        // Set before the check that opens the list, so that the form is laid out for the small
        // screen.
        tk::Screen::SetSize(800, 600);
        for (int i = 0; i < count; ++i)
            Add(user.Data, MakeEvent(At(2026, 3, 10, 10), ("Reminder number " + std::to_string(i + 1)).c_str(),
                                     i % 3 == 1 ? rkDaily : rkNone));
        // The remainder keeps the icon numbers within 0 to 32. With 500 events each of the 33
        // values appears on some line; with three events they are 1, 2 and 3.
        for (int i = 1; i <= count; ++i) user.Event(i).IconNo = static_cast<uint8_t>(i % 33);
        tk::ScriptedUi ui;
        ui.ExpectModal([&](tk::Form& f) {
            auto& list = static_cast<TReminderList&>(f);
            EXPECT_EQ(list.RemList->Count(), count);
            const QRect screen(0, 0, 800, 600);
            EXPECT_TRUE(screen.contains(list.frameGeometry())) << "inside the screen";
            for (tk::Button* b : {list.OKBtn, list.SnoozeBtn, list.OpenBtn, list.RemoveBtn, list.DismissAllBtn,
                                  list.SnoozeAllBtn, list.LaterBtn}) {
                // A widget's own position is relative to its parent, which may be a panel inside
                // the form. Mapping the corner to the list puts the buttons in one coordinate
                // system before they are compared with its area.
                const QRect r(b->mapTo(&list, QPoint(0, 0)), b->size());
                EXPECT_TRUE(list.rect().contains(r)) << b->objectName().toStdString();
            }
            // The 10 merely separates the two cases, 3 lines without a scroll range and 500 with
            // one. It is not the number of rows that fit.
            EXPECT_EQ(list.RemList->verticalScrollBar()->maximum() > 0, count > 10) << "the list scrolls";
            Grab(list, "reminder_list_" + std::to_string(count));
            return Press(f, "DismissAllBtn");
        });
        CheckAlarms(user.Data);
        // The screen size is shared by the whole process, so it is reset before the next round and
        // before other tests lay out their forms.
        tk::Screen::SetSize(0, 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

// ---- missed while the program was closed ----

TEST(MissedReminders, OnlyWhatCameDueSinceTheLastExitAndAtMostSevenDaysBack) {
    struct Case {
        const char* Comment;
        TDateStamp First;
        uint8_t Kind;
        uint8_t Type;
        bool Alarm;
        std::vector<std::string> Listed; // occurrences, for an exit on 3/7 12:00 and a start on 3/10 12:00
    };
    // The window runs from the exit to the start, not by whole days. The daily 09:00 of 7 March
    // lies before the exit at noon and is left out, that of 10 March lies before the start and is
    // in. The weekly event reaches 9 March as 2 February plus 35 days. A moon phase is never
    // listed, even with its alarm set.
    const Case cases[] = {
        {"daily: each occurrence since the exit", At(2026, 1, 1, 9), rkDaily, 2, true,
         {"March 8, 2026 09:00 AM", "March 9, 2026 09:00 AM", "March 10, 2026 09:00 AM"}},
        {"weekly, once in the absence", At(2026, 2, 2, 18), rkWeekly, 2, true, {"March 9, 2026 06:00 PM"}},
        {"one-time in the absence", At(2026, 3, 8, 15), rkNone, 2, true, {"March 8, 2026 03:00 PM"}},
        {"one-time before the exit", At(2026, 3, 7, 11), rkNone, 2, true, {}},
        {"one-time still to come", At(2026, 3, 10, 13), rkNone, 2, true, {}},
        {"no alarm", At(2026, 3, 8, 15), rkNone, 2, false, {}},
        {"holiday with its alarm", MakeDate(1990, 3, 9), rkYearly, HolidayType, true, {"March 9, 2026 12:00 AM"}},
        {"holiday, alarm off", MakeDate(1990, 3, 9), rkYearly, HolidayType, false, {}},
        {"moon phase", MakeDate(2026, 3, 9), rkNone, MoonType, true, {}},
    };
    const TDateStamp exit = At(2026, 3, 7, 12), start = At(2026, 3, 10, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Comment);
        TestUser user;
        // The moment of entry matters: occurrences already past when an event is entered do not
        // ring, so entering it after the absence would leave nothing to miss.
        tk::FixClock({2026, 3, 7, 11, 0, 0, 0}); // entered before the exit
        TEventRec e = MakeEvent(c.First, c.Comment, c.Kind, c.Alarm);
        e.EventType = c.Type;
        Add(user.Data, e);
        // From here on the moments are passed as arguments, so the running clock has no part in
        // the results.
        tk::ReleaseClock();
        std::vector<std::string> listed;
        for (const TDueAlarm& d : TakeMissedAlarms(user.Data, exit, start)) listed.push_back(When(d.Occurrence));
        EXPECT_EQ(listed, c.Listed);
        // Nothing of the past rings on the ticks that follow.
        EXPECT_TRUE(TakeDueAlarms(user.Data, start).empty());
        // Same window and same data as the first call, so the empty result rests on what that call
        // recorded in the events.
        EXPECT_TRUE(TakeMissedAlarms(user.Data, exit, start).empty()) << "taken once";
    }
    // After ten days away only the last seven count.
    TestUser user;
    tk::FixClock({2026, 2, 1, 0, 0, 0, 0});
    Add(user.Data, MakeEvent(At(2026, 1, 1, 9), "daily", rkDaily));
    tk::ReleaseClock();
    // The absence from 28 February to 10 March holds ten occurrences at 09:00. Seven days back
    // from the start is 3 March at noon, so the one of 3 March is just outside and those of 4 to
    // 10 March make seven.
    const auto missed = TakeMissedAlarms(user.Data, At(2026, 2, 28, 12), At(2026, 3, 10, 12));
    ASSERT_EQ(missed.size(), 7u);
    EXPECT_EQ(When(missed.front().Occurrence), "March 4, 2026 09:00 AM");
    EXPECT_EQ(When(missed.back().Occurrence), "March 10, 2026 09:00 AM");
}

TEST(MissedReminders, AThreeDayAbsenceShowsOneListAtTheFirstTick) {
    KeptUser user;
    FixedClock clock(2026, 3, 7, 12);
    Add(user.Data, MakeEvent(At(2026, 3, 1, 9), "Standup", rkDaily));
    Add(user.Data, MakeEvent(At(2026, 3, 8, 15), "Dentist"));
    Add(user.Data, MakeEvent(At(2026, 3, 12, 15), "Next week"));
    // A start and an exit on 7 March at noon record the last exit, from which the second start
    // below reckons the absence.
    StartReminders(user.Data);
    EndReminders(user.Data); // the exit, kept with the settings
    EXPECT_FALSE(Settings().ReadString("Reminders", "ann.LastExit", "").empty());
    FixedClock::Shift(3 * 86400.0);
    StartReminders(user.Data);
    // No window is scripted until now, because StartReminders only gathers what was missed; the
    // list opens on the first CheckAlarms.
    tk::ScriptedUi ui;
    std::vector<std::string> lines;
    ui.ExpectModal([&](tk::Form& f) {
        lines = LinesOf(static_cast<TReminderList&>(f));
        return Press(f, "DismissAllBtn");
    });
    CheckAlarms(user.Data);
    // Sorted by occurrence and not grouped by event: Dentist at 15:00 falls between two Standups.
    // The event of 12 March is still to come and is absent.
    EXPECT_EQ(lines, (std::vector<std::string>{"March 8, 2026 09:00 AM Standup", "March 8, 2026 03:00 PM Dentist",
                                                "March 9, 2026 09:00 AM Standup", "March 10, 2026 09:00 AM Standup"}));
    for (int i = 0; i < 20; ++i) {
        FixedClock::Shift(3);
        CheckAlarms(user.Data);
    }
    EndReminders(user.Data);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// ---- what a restart keeps ----

TEST(KeptReminders, AFileThatCannotBeReadIsNotWrittenOver) {
    KeptUser user;
    FixedClock clock(2026, 3, 10, 9, 0, 0);
    Add(user.Data, MakeEvent(At(2026, 3, 9, 10), "missed yesterday"));
    // An output stream does not create missing directories, so the folder has to exist before the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(user.StateFile).parent_path());
    const std::string kept = "S 46091.4 5 0123456789abcdef\n";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before StartReminders tries to read it.
    std::ofstream(user.StateFile, std::ios::binary) << kept;
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrOk);
    // The fault covers StartReminders alone. It is cleared before EndReminders, so a write at the
    // exit would succeed, and the file can stay unchanged only if the failed read is remembered.
    tk::InjectFault(tk::FsOp::Read, 1, EIO, true);
    StartReminders(user.Data);
    tk::ClearFaults();
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtWarning);
    EXPECT_NE(boxes.Calls[0].Text.find(user.StateFile), std::string::npos) << boxes.Calls[0].Text;
    EndReminders(user.Data);
    std::ifstream in(user.StateFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
}


TEST(KeptReminders, SnoozedAndUnansweredSurviveARestartInAPrivateFile) {
    KeptUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* text : {"Dentist", "Tea", "Edited later"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    StartReminders(user.Data);
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) {
        static_cast<TReminderList&>(f).RemList->SetItemIndex(0);
        Press(f, "SnoozeBtn"); // Dentist, 5 minutes
        // Later leaves Tea and the third event unanswered, so the queue now has one snoozed
        // reminder and two waiting ones.
        return Press(f, "LaterBtn");
    });
    CheckAlarms(user.Data);
    struct stat st {};
    // Checked before EndReminders: the file is written as soon as the answers are given, so it
    // does not depend on an orderly exit.
    ASSERT_EQ(::stat(user.StateFile.c_str(), &st), 0) << user.StateFile;
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::path(user.StateFile).parent_path().string() + "/",
              tk::UserDataHome() + "reminders/");
    EndReminders(user.Data);
    // The exit empties the queue in memory, so whatever is found after the next start was read
    // from the file.
    EXPECT_TRUE(Reminders().Items.empty());

    // Meanwhile one event was edited: its reminder goes. A damaged line is skipped.
    user.Event(3).Notes = "changed";
    // Appended, so the good lines stay in front. The first line has a date far out of range and a
    // key that is not hexadecimal. In the second, nan is false in every ordered comparison, so a
    // test for "too small or too large" would let it through.
    std::ofstream(user.StateFile, std::ios::app) << "W 1e308 0 zz\nS nan 5 0123456789abcdef\n";
    FixedClock::Shift(60);
    StartReminders(user.Data);
    ASSERT_EQ(Reminders().Items.size(), 2u);
    EXPECT_EQ(Reminders().Items[0].Event.Descript.str(), "Dentist");
    EXPECT_NE(+Reminders().Items[0].SnoozedUntil, 0.0);
    EXPECT_EQ(Reminders().Items[1].Event.Descript.str(), "Tea");
    // Tea, unanswered, shows at the first tick, alone; Dentist when its snooze ends.
    std::vector<std::string> rang;
    auto answer = [&](tk::Form& f) {
        auto* m = dynamic_cast<TEvMsg*>(&f);
        rang.push_back(m ? m->EvScript->Text() : "not a single reminder");
        return tk::mrOk;
    };
    ui.ExpectModal(answer);
    CheckAlarms(user.Data);
    // The clock stood at 10:00:58 after the restart; four more minutes bring it to 10:04:58, the
    // end of the snooze set before the exit. The snooze keeps its moment and does not start
    // afresh.
    FixedClock::Shift(4 * 60);
    ui.ExpectModal(answer);
    CheckAlarms(user.Data);
    EXPECT_EQ(rang, (std::vector<std::string>{"Tea", "Dentist"}));
    EXPECT_TRUE(Reminders().Items.empty());
    // The file goes with the last answer, before EndReminders, and is not left behind empty.
    EXPECT_FALSE(std::filesystem::exists(user.StateFile)) << "nothing left to keep";
    EndReminders(user.Data);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(KeptReminders, TheFileReadsBackWhatWasWrittenAndNothingElse) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 10);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "a"));
    Add(user.Data, MakeEvent(At(2026, 3, 1, 8), "b", rkDaily));
    TReminderQueue q;
    q.AddDue(user.Data, {{1, At(2026, 3, 10, 10)}, {2, At(2026, 3, 9, 8)}});
    // One reminder is snoozed and the other not, so SnoozedUntil has to survive both as a moment
    // and as zero.
    q.Snooze(q.Items[1].Id, At(2026, 3, 10, 11));
    TReminderQueue back;
    back.Parse(user.Data, q.Serialize());
    ASSERT_EQ(back.Items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(SameEvent(back.Items[i].Event, q.Items[i].Event));
        // An exact comparison of the numbers, so the text must carry enough digits to give back
        // the same value. The unary plus passes a plain value instead of a reference to the field.
        EXPECT_EQ(+back.Items[i].Occurrence, +q.Items[i].Occurrence);
        EXPECT_EQ(+back.Items[i].SnoozedUntil, +q.Items[i].SnoozedUntil);
    }
    // An empty text, a first line with another number, and a reminder line with no header before
    // it: without the expected first line nothing is read.
    const std::string bad[] = {"", "ZeltaReminders 2\nW 46000 0 0000000000000000\n", "W 46000 0 0000000000000000\n"};
    for (const std::string& text : bad) {
        // Parse replaces what the queue held: the two reminders read above must be gone after the
        // first of these texts.
        back.Parse(user.Data, text);
        EXPECT_TRUE(back.Items.empty()) << text;
    }
    // Lines that do not parse are left out, the good ones kept.
    const std::string good = q.Serialize();
    // Four broken lines go between the header and the good lines, so reading has to carry on past
    // them. The third ends in the last field of a real line, newline included, so its key alone
    // must not be enough to accept it.
    const std::string mixed = good.substr(0, good.find('\n') + 1) + "W\nX 1 0 abc\nS 46000 0 " + good.substr(good.rfind(' ') + 1) +
                              "W -5 0 0123\n" + good.substr(good.find('\n') + 1);
    back.Parse(user.Data, mixed);
    EXPECT_EQ(back.Items.size(), 2u);
}

TEST(KeptReminders, DamagedFilesNeverGiveAnEntryThatNamesNoEventOrNoDate) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 10);
    for (const char* text : {"a", "b", "c"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    TReminderQueue q;
    q.AddDue(user.Data, {{1, At(2026, 3, 10, 10)}, {2, At(2026, 3, 10, 10)}, {3, At(2026, 3, 10, 10)}});
    q.Snooze(q.Items[2].Id, At(2026, 3, 10, 11));
    const std::string good = q.Serialize();
    // A fixed seed and plain remainders instead of library distributions give the same texts on
    // every run, so a failing case can be repeated.
    std::mt19937 rng(30);
    // Made of characters the format itself uses, with the line break and the letters of nan and
    // inf, so that much of the damage still looks like a line or a number.
    const std::string alphabet = "WS 0123456789abcdefxe.-+\nnaninf";
    int kept = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text = good;
        for (int k = 1 + n % 4; k > 0; --k) {
            // The position may be one past the end, which insert and resize accept; the cases that
            // touch a character test for it. The added 1 also keeps the divisor from being zero
            // once resize has emptied the text.
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
            case 0: if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()]; break;
            case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            case 2: if (at < text.size()) text.erase(at, 1 + rng() % 8); break;
            default: text.resize(at); break;
            }
        }
        TReminderQueue back;
        back.Parse(user.Data, text);
        ASSERT_LE(back.Items.size(), 3u + 3u) << text; // a line may be cut in two, never more than that
        for (const TReminder& r : back.Items) {
            // Event numbers start at 1 and zero means not found, so an entry that matches no event
            // of the user fails here.
            ASSERT_NE(FindEventLike(user.Data, r.Event, r.Hint), 0) << text;
            // Written as "inside the range", so that nan fails as well.
            ASSERT_TRUE(r.Occurrence >= 1 && r.Occurrence < 3652060) << text;
            ASSERT_TRUE(r.SnoozedUntil == 0 || (r.SnoozedUntil >= 1 && r.SnoozedUntil < 3652060)) << text;
        }
        kept += static_cast<int>(back.Items.size());
    }
    // Guards against an empty proof: if Parse rejected everything, the loop over the entries would
    // check nothing and pass. Undamaged texts would give 60000 entries.
    EXPECT_GT(kept, 10000) << "the damage leaves good lines often enough to reach them";
}

TEST(LatestOccurrence, TheLastOccurrenceInTheWindowForEachKind) {
    struct Case {
        const char* Comment;
        TDateStamp First;
        uint8_t Kind;
        TDateStamp From, To;
        const char* Expected; // "" for none
    };
    // Worked cases: 5 January plus 56 days is 2 March, and the next step, 16 March, is past the
    // end. From the 31st of January a window up to 30 May gives 31 March, as April has no 31st and
    // that of May is a day too late.
    const Case cases[] = {
        {"daily, a week", At(2026, 1, 1, 8), rkDaily, At(2026, 3, 1), At(2026, 3, 8), "March 7, 2026 08:00 AM"},
        {"daily, end before the time", At(2026, 1, 1, 8), rkDaily, At(2026, 3, 1), At(2026, 3, 8, 7), "March 7, 2026 08:00 AM"},
        {"weekly, years back", At(2001, 1, 1, 8), rkWeekly, At(2001, 1, 1), At(2026, 3, 10), "March 9, 2026 08:00 AM"},
        {"two-weekly", At(2026, 1, 5, 8), rkTwoWeekly, At(2026, 1, 1), At(2026, 3, 10), "March 2, 2026 08:00 AM"},
        {"monthly on the 31st skips short months", At(2026, 1, 31, 9), rkMonthlyDate, At(2026, 1, 1),
         At(2026, 5, 30), "March 31, 2026 09:00 AM"},
        {"yearly", At(2026, 12, 25, 10), rkYearly, At(2026, 12, 26), At(2027, 12, 25, 10, 1), "December 25, 2027 10:00 AM"},
        {"yearly, none in the window", At(2026, 12, 25, 10), rkYearly, At(2027, 1, 1), At(2027, 12, 1), ""},
        {"one-time inside", At(2026, 3, 10, 10), rkNone, At(2026, 3, 1), At(2026, 3, 11), "March 10, 2026 10:00 AM"},
        {"one-time before", At(2026, 3, 10, 10), rkNone, At(2026, 3, 11), At(2026, 3, 12), ""},
        {"not yet begun", At(2026, 3, 10, 10), rkDaily, At(2026, 3, 1), At(2026, 3, 10, 9), ""},
    };
    for (const Case& c : cases) {
        TEventRec e = MakeEvent(c.First, "x", c.Kind);
        const TDateStamp t = LatestOccurrence(e, c.From, c.To);
        // Zero stands for no occurrence. It is turned into an empty text here, since formatting it
        // would give a date.
        EXPECT_EQ(t == 0.0 ? std::string() : When(t), c.Expected) << c.Comment;
    }
}
