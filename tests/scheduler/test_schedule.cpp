// The Schedule Event dialog and the opener every window uses: time steps,
// AM/PM, the untimed field, validation, add / add another / edit / remove.
#include "Support.h"

#include "scheduler/EventOpener.h"
#include "scheduler/EventTypes.h"
#include "scheduler/RecurringDialog.h"
#include "scheduler/ScheduleDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// A dialog shown (its show handler run) on an event, not modal.
struct ShownDialog {
    TScheduleDlg Dlg;
    // The event and the add mode go in before Show, because the show handler fills the fields and
    // button captions from them. Setting them afterwards would leave the controls on the old
    // values.
    explicit ShownDialog(TUserData& data, const TEventRec& e, bool addMode = false) : Dlg(data) {
        Dlg.Event = e;
        Dlg.AddMode = addMode;
        Dlg.Show();
    }
    // Hiding in the destructor also covers an early return from a failed ASSERT, so the dialog is
    // hidden before its user data goes away.
    ~ShownDialog() { Dlg.Hide(); }
};

// Gives hours and minutes on the 24-hour clock ("nn" is minutes). Date and seconds are dropped, so
// a test that cares about them must check them separately.
std::string Clock(TDateStamp t) { return FormatStamp(t, "hh:nn"); }

} // namespace

TEST(ScheduleDlg, TimeStepsAndAmPmClicks) {
    // hh:mm, pm checked, action, expected hh:mm (24-hour)
    struct Case {
        const char* comment;
        // The starting time on the 24-hour clock, so 12, 30 is half past noon and 0, 30 is half
        // past midnight.
        int h, m;
        const char* action; // "up", "down", "am", "pm"
        const char* expected;
    } cases[] = {
        {"forward below 30 gives half past", 9, 45 - 30, "up", "09:30"},
        {"forward from 09:45 gives the next hour", 9, 45, "up", "10:00"},
        {"back from 09:45 gives half past", 9, 45, "down", "09:30"},
        {"back from 09:30 gives the hour", 9, 30, "down", "09:00"},
        {"back from 09:01 gives the hour", 9, 1, "down", "09:00"},
        {"back from the hour gives half past the previous", 9, 0, "down", "08:30"},
        {"11:30 am forward wraps to midnight of the same day", 11, 30, "up", "00:00"},
        {"00:00 am back wraps to 11:30 am", 0, 0, "down", "11:30"},
        {"12:00 pm back wraps to 23:30", 12, 0, "down", "23:30"},
        {"23:30 forward wraps to noon", 23, 30, "up", "12:00"},
        {"am click on 12:30 pm gives 00:30", 12, 30, "am", "00:30"},
        {"pm click on 00:30 gives 12:30", 0, 30, "pm", "12:30"},
        {"am click on a morning time changes nothing", 8, 15, "am", "08:15"},
    };
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    // Each case gets a new dialog on 10 March. A step goes to the nearest half-hour mark in its
    // direction, but wraps inside its own half of the day: 11:30 up gives 00:00 rather than 12:00,
    // and 23:30 up gives 12:00 rather than the next midnight.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        ShownDialog s(user.Data, MakeEvent(At(2026, 3, 10, c.h, c.m), "x"));
        TScheduleDlg& d = s.Dlg;
        const std::string a = c.action;
        if (a == "up") d.SpinTime->UpClick();
        else if (a == "down") d.SpinTime->DownClick();
        else if (a == "am") d.AM->Click();
        else d.PM->Click();
        EXPECT_EQ(Clock(d.Event.DateTime), c.expected);
        uint16_t y, mo, day;
        SplitDate(d.Event.DateTime, y, mo, day);
        EXPECT_EQ(day, 10) << "the steps never leave the day";
        // The spin control must read 3 after an up press, a down press and an am or pm click
        // alike. Its number therefore says nothing about the time, which has to be read from the
        // event.
        EXPECT_EQ(d.SpinTime->Value(), 3) << "every press is one step";
        // The field and the event are updated together; a step that changed only one of them would
        // fail here.
        EXPECT_EQ(d.EdTime->Text(), ShownTime(d.Event.DateTime));
    }
    // Seconds survive a step; the am/pm buttons never change by stepping.
    ShownDialog s(user.Data, MakeEvent(At(2026, 3, 10, 23, 30) + MakeTime(0, 0, 17, 0), "x"));
    // The start is 23:30:17. The step wraps the hour and minute to 12:00 and carries the 17
    // seconds over, and PM stays checked because the wrap never crosses into the morning.
    s.Dlg.SpinTime->UpClick();
    EXPECT_EQ(FormatStamp(s.Dlg.Event.DateTime, "hh:nn:ss"), "12:00:17");
    EXPECT_TRUE(s.Dlg.PM->Checked());
}

TEST(ScheduleDlg, UntimedFollowsTheTimeFieldBothWays) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    // The event is untimed but its stamp still holds 14:30. That hidden time is what unchecking
    // the box brings back.
    TEventRec e = MakeEvent(At(2026, 3, 10, 14, 30), "Meeting");
    e.Untimed = true;
    ShownDialog s(user.Data, e);
    TScheduleDlg& d = s.Dlg;
    EXPECT_TRUE(d.UTEvent->Checked());
    // A blank time field is not an empty string: it is two spaces, the colon and two spaces.
    // Comparing with "" would miss it.
    EXPECT_EQ(d.EdTime->Text(), "  :  ");

    // Unchecking refills the time from the event and clears the flag.
    d.UTEvent->SetChecked(false);
    EXPECT_FALSE(d.Event.Untimed);
    // 14:30 is shown on the 12-hour clock as 02:30, with the PM button carrying the other half of
    // the information.
    EXPECT_EQ(d.EdTime->Text(), "02:30");
    EXPECT_TRUE(d.PM->Checked());

    // Clearing the field checks the box; OK then keeps the date only.
    d.EdTime->SetText("  :  ");
    // Setting the text is enough to check the box; the field need not be left first.
    EXPECT_TRUE(d.UTEvent->Checked());
    EXPECT_TRUE(d.Event.Untimed);
    d.OkBtn->Click();
    EXPECT_TRUE(d.Event.Untimed);
    // The stamp must equal the bare date, so the 14:30 is really removed on OK and not just hidden
    // behind the untimed flag.
    EXPECT_EQ(+d.Event.DateTime, MakeDate(2026, 3, 10));

    // Typing into a blank field refills it first, keeping the digit typed.
    ShownDialog t(user.Data, e);
    t.Dlg.EdTime->SetText("1 :  ");
    EXPECT_FALSE(t.Dlg.UTEvent->Checked());
    // The refill from 14:30 gives 02:30, then the typed 1 replaces the leading 0, which makes
    // 12:30.
    EXPECT_EQ(t.Dlg.EdTime->Text(), "12:30");
}

TEST(ScheduleDlg, TypedTimesAndWrongOnes) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    const TEventRec e = MakeEvent(At(2026, 3, 10, 9, 0), "x");
    struct Case {
        const char* typed;
        // The text is read on a 12-hour clock together with this flag: 10:15 with pm is 22:15, and
        // 12:05 with am is 00:05. Hours 00 and 13 are refused although a 24-hour clock has them,
        // and so is a field with gaps such as "1 :2 ".
        bool pm;
        const char* expected; // "" = "Time is invalid" and the field is reset
    } cases[] = {
        {"10:15", false, "10:15"}, {"10:15", true, "22:15"}, {"12:05", false, "00:05"}, {"12:05", true, "12:05"},
        {"25:00", false, ""},      {"12:61", false, ""},     {"1 :2 ", false, ""},      {"00:30", true, ""},
        {"13:00", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tk::ScriptedUi ui;
        ShownDialog s(user.Data, e);
        (c.pm ? s.Dlg.PM : s.Dlg.AM)->SetChecked(true);
        // Read after the AM or PM choice, since that choice can itself move the event's time. A
        // refused entry must go back to the time as it stands here, not to the 09:00 the dialog
        // opened with.
        const TDateStamp before = s.Dlg.Event.DateTime;
        s.Dlg.EdTime->SetText(c.typed);
        // The answer is queued beforehand because the message comes up inside EdTimeExit, which
        // cannot go on without one.
        if (*c.expected == 0) ui.Messages.Answer(tk::mrOk);
        // The exit handler returns true when the typed time was taken over and false when it was
        // refused and reset.
        EXPECT_EQ(s.Dlg.EdTimeExit(), *c.expected != 0);
        if (*c.expected) {
            EXPECT_EQ(Clock(s.Dlg.Event.DateTime), c.expected);
        } else {
            // ASSERT rather than EXPECT, since the next lines read the first call and there must
            // be one.
            ASSERT_EQ(ui.Messages.Calls.size(), 1u);
            EXPECT_EQ(ui.Messages.Calls[0].Text, "Time is invalid");
            EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtWarning);
            EXPECT_EQ(+s.Dlg.Event.DateTime, before);
            EXPECT_EQ(s.Dlg.EdTime->Text(), ShownTime(before));
        }
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

TEST(ScheduleDlg, TypesIconsAndUserTypes) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    // Only user type 3 is named: 1 and 2 keep their places as "User Event k".
    user.Data.Prefs.UserTypeName[2] = "Gym";
    // The arrays count from 0, so index 2 is user type 3. Icon 0 means none was chosen, which
    // leads to icon 27 at the end of this test.
    user.Data.Prefs.UserTypeIcon[2] = 0;
    ShownDialog s(user.Data, MakeEvent(At(2026, 3, 10, 9), "x"));
    TScheduleDlg& d = s.Dlg;
    // The three user types take the last places, 18 to 20, even when unnamed. The position in the
    // list is stored as the event type, so leaving out unnamed ones would shift the numbers.
    ASSERT_EQ(d.TypeEvent->Count(), 21);
    EXPECT_EQ(d.TypeEvent->Item(15), "Vacation");
    EXPECT_EQ(d.TypeEvent->Item(18), "User Event 1");
    EXPECT_EQ(d.TypeEvent->Item(20), "3. Gym");
    d.TypeEvent->SetItemIndex(15);
    d.TypeEventChange();
    EXPECT_EQ(d.Event.EventType, 15);
    // Type and icon numbers are separate: type 15 has icon 19. The change handler must set both.
    EXPECT_EQ(d.Event.IconNo, 19);
    d.TypeEvent->SetItemIndex(20);
    d.TypeEventChange();
    EXPECT_EQ(d.Event.EventType, 20);
    EXPECT_EQ(d.Event.IconNo, 27) << "a user type without an icon draws icon 27";
}

TEST(ScheduleDlg, DescriptionEnablesBothAddButtonsAndTextsAreCut) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    ShownDialog s(user.Data, NewEventPresets(), true);
    TScheduleDlg& d = s.Dlg;
    EXPECT_EQ(d.Caption(), "Add Schedule Event");
    EXPECT_EQ(d.OkBtn->Caption(), "&Add");
    EXPECT_EQ(d.RemoveBtn->Caption(), "Add Anothe&r");
    // One button serves both modes. When adding, it closes with srAddAnother; when editing, the
    // same control is "Remove", so code must go by the modal result and not by the control's name.
    EXPECT_EQ(d.RemoveBtn->ModalResult(), srAddAnother);
    // The presets carry no description, and an event without one cannot be added.
    EXPECT_FALSE(d.OkBtn->Enabled());
    EXPECT_FALSE(d.RemoveBtn->Enabled());
    d.EdDescript->SetText("Dentist");
    EXPECT_TRUE(d.OkBtn->Enabled());
    EXPECT_TRUE(d.RemoveBtn->Enabled());
    d.EdDescript->SetText("");
    EXPECT_FALSE(d.RemoveBtn->Enabled());

    d.EdDescript->SetText(std::string(80, 'd'));
    // Texts are cut to what a record holds, 63 characters for the description and 250 for the
    // notes, without a message.
    EXPECT_EQ(d.Event.Descript.length(), 63u);
    d.EdNotes->SetText(std::string(300, 'n'));
    EXPECT_EQ(d.Event.Notes.length(), 250u);
    d.EdNotes->SetText("caf\xc3\xa9");
    // The two UTF-8 bytes c3 a9 become the single byte e9, so the stored length can be shorter
    // than the typed one.
    EXPECT_EQ(d.Event.Notes.str(), "caf\xe9") << "stored in the records' code page";
}

TEST(ScheduleDlg, MissingDayOrYearKeepsItOpen) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    for (const char* field : {"EdDay", "Year"}) {
        SCOPED_TRACE(field);
        tk::ScriptedUi ui;
        TEventRec e = MakeEvent(At(2026, 3, 10, 9), "x");
        int uses = 0;
        // Two scripts are queued for a single ShowModal. The first OK is refused, the dialog stays
        // open and the second script then acts on the same dialog.
        ui.ExpectModal([&](tk::Form& f) {
            ++uses;
            Ctl<tk::SpinEdit>(f, field)->SetText("");
            ui.Messages.Answer(tk::mrOk);
            return Press(f, "OkBtn"); // refused: stays open
        });
        ui.ExpectModal([&](tk::Form& f) {
            ++uses;
            // The second round fills in the missing field, a year for "Year" and a day for
            // "EdDay", so this OK is accepted.
            Ctl<tk::SpinEdit>(f, field)->SetText(std::string(field) == "Year" ? "2027" : "12");
            return Press(f, "OkBtn");
        });
        TScheduleDlg d(user.Data);
        d.Event = e;
        EXPECT_EQ(d.ShowModal(), srOk);
        // Both scripts must have run: a count of 1 would mean that the first OK closed the dialog
        // in spite of the blank field.
        EXPECT_EQ(uses, 2);
        ASSERT_EQ(ui.Messages.Calls.size(), 1u);
        EXPECT_EQ(ui.Messages.Calls[0].Text, "You must specify day, month and year for this event!");
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

TEST(ScheduleDlg, DateChangesKeepTheTimeOfDay) {
    TestUser user;
    FixedClock clock(2026, 1, 10, 8);
    tk::ScriptedUi ui;
    ShownDialog s(user.Data, MakeEvent(At(2024, 1, 31, 15, 45), "x"));
    TScheduleDlg& d = s.Dlg;
    // Month positions count from 0, so 1 is February. 31 January 2024 has no counterpart there,
    // and the day drops to 29 because 2024 is a leap year.
    d.Month->SetItemIndex(1);
    d.MonthChange();
    EXPECT_EQ(d.EdDay->Text(), "29");
    EXPECT_EQ(FormatStamp(d.Event.DateTime, "yyyy-mm-dd hh:nn"), "2024-02-29 15:45");
    ui.Messages.Answer(tk::mrOk);
    d.Year->SetText("2025");
    EXPECT_TRUE(ui.Messages.Calls.empty()) << "not while typing";
    // The year is judged only on leaving the field, since a half-typed year such as "20" would
    // otherwise bring up a message. 29 February does not exist in 2025, so the day becomes 28.
    d.YearExit();
    EXPECT_EQ(ui.Messages.Calls.back().Text, "Day is invalid");
    EXPECT_EQ(FormatStamp(d.Event.DateTime, "yyyy-mm-dd hh:nn"), "2025-02-28 15:45");
    ui.Messages.Answer(tk::mrOk);
    d.Year->SetText("0");
    d.YearExit();
    EXPECT_EQ(ui.Messages.Calls.back().Text, "Year is invalid");
    EXPECT_EQ(d.Year->Text(), "2025");
    ui.Messages.Answer(tk::mrOk);
    d.EdDay->SetText("0");
    // Unlike the year, the day is judged as soon as its text changes, with no exit call. The
    // refused 0 is replaced by the last good day, 28.
    EXPECT_EQ(ui.Messages.Calls.back().Text, "Day is invalid");
    EXPECT_EQ(d.EdDay->Text(), "28");
    // A time step after a date change stays on the new date.
    d.SpinTime->UpClick();
    EXPECT_EQ(FormatStamp(d.Event.DateTime, "yyyy-mm-dd hh:nn"), "2025-02-28 16:00");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(EventOpener, AddAnotherInsertsWithTheSamePresetsUntilAdd) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    tk::ScriptedUi ui;
    TEventRec presets = NewEventPresets();
    presets.DateTime = At(2026, 3, 12, 10);
    std::vector<std::string> captions;
    for (const char* text : {"first", "second", "third"}) {
        // The text is captured by value, because the scripts run later, inside AddEvents, when the
        // loop variable is gone.
        ui.ExpectModal([&, text](tk::Form& f) {
            auto& d = static_cast<TScheduleDlg&>(f);
            EXPECT_EQ(+d.Event.DateTime, +presets.DateTime) << "every dialog starts from the presets";
            EXPECT_EQ(d.EdDescript->Text(), "");
            d.EdDescript->SetText(text);
            // In add mode RemoveBtn means "Add Another", so the first two dialogs each store an
            // event and open the next one; OK on the third ends the chain.
            return Press(f, std::string(text) == "third" ? "OkBtn" : "RemoveBtn");
        });
    }
    // The result is the number of events added. Cancelling the first dialog therefore gives 0, as
    // checked below.
    EXPECT_EQ(AddEvents(user.Data, presets), 3);
    ASSERT_EQ(user.Data.EventCount, 3);
    EXPECT_EQ(user.Event(1).Descript.str(), "first");
    EXPECT_EQ(user.Event(3).Descript.str(), "third");
    // All three events share one stamp, and they stay in the order in which they were added.
    EXPECT_EQ(+user.Event(2).DateTime, +presets.DateTime);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();

    ui.ExpectModal([](tk::Form&) { return tk::mrCancel; });
    EXPECT_EQ(AddEvents(user.Data, presets), 0);
    EXPECT_EQ(user.Data.EventCount, 3);
}

TEST(EventOpener, ScheduleButtonPresetsAnUntimedEventWithTheAlarm) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8, 20);
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TScheduleDlg&>(f);
        EXPECT_EQ(d.Caption(), "Add Schedule Event");
        EXPECT_TRUE(d.UTEvent->Checked());
        EXPECT_EQ(d.EdTime->Text(), "  :  ");
        EXPECT_TRUE(d.AlarmOn->Checked());
        // Months count from 0 here, so 2 is March, while the day field shows the plain day number.
        EXPECT_EQ(d.Month->ItemIndex(), 2);
        EXPECT_EQ(d.EdDay->Text(), "10");
        d.EdDescript->SetText("Call Ann");
        return Press(f, "OkBtn");
    });
    EXPECT_EQ(ScheduleNewEvent(user.Data), 1);
    ASSERT_EQ(user.Data.EventCount, 1);
    const TEventRec& e = user.Event(1);
    EXPECT_TRUE(e.Untimed);
    EXPECT_TRUE(e.Alarm);
    // The clock stands at 08:20, yet the stored stamp is the bare date: an untimed event keeps no
    // trace of the hour it was entered.
    EXPECT_EQ(+e.DateTime, MakeDate(2026, 3, 10));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(EventOpener, EditReplacesRemoveDeletesCancelKeeps) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    Add(user.Data, MakeEvent(At(2026, 3, 11, 9), "early"));
    Add(user.Data, MakeEvent(At(2026, 3, 12, 9), "late"));
    tk::ScriptedUi ui;

    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TScheduleDlg&>(f);
        EXPECT_EQ(d.Caption(), "Edit Schedule Event");
        EXPECT_EQ(d.OkBtn->Caption(), "&Update");
        EXPECT_EQ(d.RemoveBtn->Caption(), "&Remove");
        d.EdDescript->SetText("moved");
        // Moving the day from 11 to 20 puts the event after "late" on the 12th. The list is kept
        // in date order, so an index held from before an edit may point to another event
        // afterwards.
        d.EdDay->SetText("20");
        return Press(f, "OkBtn");
    });
    EXPECT_EQ(EditEvent(user.Data, 1), srOk);
    ASSERT_EQ(user.Data.EventCount, 2);
    EXPECT_EQ(user.Event(1).Descript.str(), "late");
    EXPECT_EQ(user.Event(2).Descript.str(), "moved") << "the edited event moved behind";

    ui.ExpectModal([](tk::Form& f) { return Press(f, "CancelBtn"); });
    EXPECT_EQ(EditEvent(user.Data, 2), srCancel);
    EXPECT_EQ(user.Event(2).Descript.str(), "moved");

    ui.ExpectModal([](tk::Form& f) { return Press(f, "RemoveBtn"); });
    EXPECT_EQ(EditEvent(user.Data, 2), srRemove);
    ASSERT_EQ(user.Data.EventCount, 1);
    EXPECT_EQ(user.Event(1).Descript.str(), "late");

    // Holiday and moon entries, and indices out of range, are never opened.
    TEventRec holiday = MakeEvent(At(2026, 3, 13), "Holiday");
    holiday.EventType = 22;
    TEventRec moon = MakeEvent(At(2026, 3, 14), "Full moon");
    moon.EventType = 23;
    Add(user.Data, holiday);
    Add(user.Data, moon);
    // The list is now "late", the holiday and the moon entry at 1 to 3. Event indices start at 1,
    // so 0 and 4 lie just outside. No dialog is scripted for these calls, and each must return 0
    // without opening one.
    EXPECT_EQ(EditEvent(user.Data, 2), 0);
    EXPECT_EQ(EditEvent(user.Data, 3), 0);
    EXPECT_EQ(EditEvent(user.Data, 0), 0);
    EXPECT_EQ(EditEvent(user.Data, 4), 0);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(EventOpener, AnEventRemovedWhileItsDialogWasOpenIsFoundByItsContents) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    Add(user.Data, MakeEvent(At(2026, 3, 11, 9), "other"));
    Add(user.Data, MakeEvent(At(2026, 3, 12, 9), "mine"));
    tk::ScriptedUi ui;
    // While the dialog on "mine" (index 2) is open, "other" goes (as a reminder's
    // Remove would do): Remove must delete "mine", now at index 1.
    ui.ExpectModal([&](tk::Form& f) {
        // This runs while EditEvent waits for its dialog, so the index 2 it was given is out of
        // date by the time Remove is pressed.
        DeleteEvent(user.Data, 1);
        return Press(f, "RemoveBtn");
    });
    EXPECT_EQ(EditEvent(user.Data, 2), srRemove);
    // Zero proves that the right event went. Trusting the old index would have left "mine" in the
    // list.
    EXPECT_EQ(user.Data.EventCount, 0);

    // OK on an event that is gone asks; Yes keeps the typed work as a new event.
    Add(user.Data, MakeEvent(At(2026, 3, 12, 9), "mine"));
    ui.Messages.Answer(tk::mrYes);
    ui.ExpectModal([&](tk::Form& f) {
        DeleteEvent(user.Data, 1);
        static_cast<TScheduleDlg&>(f).EdDescript->SetText("mine, edited");
        return Press(f, "OkBtn");
    });
    EXPECT_EQ(EditEvent(user.Data, 1), srOk);
    ASSERT_EQ(user.Data.EventCount, 1);
    EXPECT_EQ(user.Event(1).Descript.str(), "mine, edited");
    // One message in the whole test: Remove on the shifted event asked nothing, and only OK on the
    // vanished one did.
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtConfirmation);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(RecurringDlg, EveryKindRoundTripsAndTheMonthVariants) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    struct Case {
        uint8_t kind;
        const char* checked;
        const char* variant; // checked month variant, or ""
    } cases[] = {
        {rkNone, "NoRecBtn", ""},          {rkDaily, "EvDayBtn", ""},
        {rkWeekly, "EvWeekBtn", ""},       {rkTwoWeekly, "EvTwoWeeksBtn", ""},
        {rkMonthlyDate, "EvMonthBtn", "OnDateBtn"}, {rkMonthlyDay, "EvMonthBtn", "OnDayBtn"},
        {rkYearly, "EvYearBtn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        tk::ScriptedUi ui;
        // Through the Schedule dialog's button: the kind chosen comes back on OK.
        ui.ExpectModal([&](tk::Form& f) {
            // The click opens the Recurring dialog inside this script, so the second script runs
            // before this one reaches its OK. The two must be queued in this order, outer dialog
            // first.
            static_cast<TScheduleDlg&>(f).Recurring->Click();
            return Press(f, "OkBtn");
        });
        ui.ExpectModal([&](tk::Form& f) {
            EXPECT_EQ(f.Caption(), "Recurring Event");
            Ctl<tk::RadioButton>(f, c.checked)->Click();
            Ctl<tk::RadioButton>(f, c.checked)->SetChecked(true);
            // The variant comes after the month button, because checking that button selects "on
            // date" and would overwrite an earlier choice.
            if (*c.variant) Ctl<tk::RadioButton>(f, c.variant)->SetChecked(true);
            return Press(f, "OkBtn");
        });
        TScheduleDlg d(user.Data);
        d.Event = MakeEvent(At(2026, 3, 14, 9), "x");
        ASSERT_EQ(d.ShowModal(), srOk);
        EXPECT_EQ(d.Event.Recurrence, c.kind);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();

        // Shown again on that kind, the same radios are checked.
        TRecurringDlg r;
        r.Event = d.Event;
        r.Show();
        EXPECT_TRUE(Ctl<tk::RadioButton>(r, c.checked)->Checked());
        const bool month = std::string(c.checked) == "EvMonthBtn";
        // The two variants can be chosen only while the monthly kind is checked; for the other
        // kinds they are disabled.
        EXPECT_EQ(r.OnDateBtn->Enabled(), month);
        EXPECT_EQ(r.OnDayBtn->Enabled(), month);
        if (*c.variant) {
            EXPECT_TRUE(Ctl<tk::RadioButton>(r, c.variant)->Checked());
        }
        r.Hide();
    }
}

TEST(RecurringDlg, MonthStartsOnTheDateLabelsAndCancel) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    TRecurringDlg r;
    r.Event = MakeEvent(At(1995, 9, 30, 21, 30), "Party", rkMonthlyDay);
    r.Show();
    EXPECT_TRUE(r.EvMonthBtn->Checked());
    EXPECT_TRUE(r.OnDayBtn->Checked());
    EXPECT_EQ(r.EdDate->Caption(), "September, 30 1995");
    EXPECT_EQ(r.EdTime->Caption(), "09:30 PM");
    EXPECT_EQ(r.EdDay->Caption(), "Saturday");
    // 30 September 1995 is the fifth Saturday of its month, and the week label is expected to be
    // empty for it.
    EXPECT_EQ(r.EdWeek->Caption(), "");
    EXPECT_EQ(r.Descript->Text(), "Party");
    r.EvWeekBtn->SetChecked(true);
    EXPECT_FALSE(r.OnDateBtn->Enabled());
    EXPECT_TRUE(r.OnDayBtn->Checked()) << "the check marks stay as they were";
    // The dialog writes the kind into its own event at each check, without waiting for OK.
    EXPECT_EQ(r.Event.Recurrence, rkWeekly);
    r.EvMonthBtn->SetChecked(true);
    EXPECT_TRUE(r.OnDateBtn->Checked()) << "every month starts on this date";
    // The event started as rkMonthlyDay, and going to weekly and back turns it into rkMonthlyDate.
    // The earlier variant is not remembered.
    EXPECT_EQ(r.Event.Recurrence, rkMonthlyDate);
    r.Hide();

    TRecurringDlg u;
    TEventRec e = MakeEvent(At(1995, 9, 30), "Trip");
    e.Untimed = true;
    u.Event = e;
    u.Show();
    EXPECT_EQ(u.EdTime->Caption(), "");
    u.Hide();

    // Cancel leaves the Schedule dialog's event as it was.
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        static_cast<TScheduleDlg&>(f).Recurring->Click();
        return Press(f, "OkBtn");
    });
    ui.ExpectModal([](tk::Form& f) {
        Ctl<tk::RadioButton>(f, "EvYearBtn")->SetChecked(true);
        // The yearly kind is already checked when Cancel is pressed, so the Schedule dialog must
        // take over the result only on OK. Its own OK afterwards then stores the daily kind it
        // began with.
        return Press(f, "CancelBtn");
    });
    TScheduleDlg d(user.Data);
    d.Event = MakeEvent(At(2026, 3, 14, 9), "x", rkDaily);
    d.ShowModal();
    EXPECT_EQ(d.Event.Recurrence, rkDaily);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}
