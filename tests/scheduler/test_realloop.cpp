// The dialogs in the real nested event loop with real key and mouse events:
// every stay-open warning, the chains of modal windows (Schedule Event and
// Recurring Event, Add Another, nested reminders) and the pickers' closings.
#include "Support.h"

#include "../support/ModalDriver.h"
#include "scheduler/Alarms.h"
#include "scheduler/EventOpener.h"
#include "scheduler/IconPicker.h"
#include "scheduler/RecurringDialog.h"
#include "scheduler/ReminderList.h"
#include "scheduler/ReminderWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "scheduler/SelectDateDialog.h"
#include "scheduler/SelectEventDialog.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/Sound.h"
#include "toolkit/core/Ansi.h"

#include <QClipboard>

namespace {

std::function<bool()> BoxSays(std::string text) {
    // The text is captured by value because the driver calls this long after the argument has
    // gone. The whole text must match, not a part of it.
    return [text] { return ModalDriver::BoxShown() && ModalDriver::BoxText() == text; };
}
template <class F>
F* Modal() {
    // Null when no modal window is open or when the topmost one is of another type, so callers can
    // use it as a test and as a way to the dialog.
    return dynamic_cast<F*>(QApplication::activeModalWidget());
}
std::function<bool()> IsModal(QWidget* w) {
    // While a message box or a further dialog lies over w, the active modal widget is not w. The
    // condition therefore also means that whatever covered the dialog has closed.
    return [w] { return QApplication::activeModalWidget() == w && w->isVisible(); };
}
// The texts of the message boxes answered with Enter.
struct BoxLog : std::vector<std::string> {
    void Answer() {
        // The text is read first, since after Enter the box is gone.
        push_back(ModalDriver::BoxText());
        ModalDriver::Key(Qt::Key_Return);
    }
};

// Over the digits already there, from the first place.
void OverType(QWidget* field, const char* text) {
    ModalDriver::Click(field);
    ModalDriver::Key(Qt::Key_Home);
    ModalDriver::Type(text);
}

} // namespace

TEST(RealLoop, ScheduleWarningsKeepTheDialogOpen) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    RealMessageBoxes real;
    TScheduleDlg dlg(user.Data);
    dlg.Event = MakeEvent(At(2026, 3, 12, 9), "Dentist");
    BoxLog seen;
    auto answer = [&] { seen.Answer(); };
    ModalDriver drive;
    // Each step pairs a condition with an action. The steps run in the order they are added, so
    // the same condition can come back later in the list for another stage of the same dialog.
    drive.When("the dialog", IsModal(&dlg), [&] {
        ModalDriver::TypeInto(dlg.EdDay->Editor(), "");
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.When("the missing-day warning", BoxSays("You must specify day, month and year for this event!"), answer);
    drive.When("the dialog again", IsModal(&dlg), [&] {
        ModalDriver::TypeInto(dlg.EdDay->Editor(), "40"); // overshoots: quietly back to empty
        // A letter is no year; nothing is said until the Tab below leaves the field.
        ModalDriver::TypeInto(dlg.Year->Editor(), "x");
        ModalDriver::Key(Qt::Key_Tab); // leaving the field checks it
    });
    drive.When("the year warning", BoxSays("Year is invalid"), answer);
    drive.When("the dialog again", IsModal(&dlg), [&] {
        ModalDriver::TypeInto(dlg.EdDay->Editor(), "15");
        OverType(dlg.EdTime, "25");
        ModalDriver::Click(dlg.OkBtn); // leaving the field refuses the time: no click
    });
    drive.When("the time warning", BoxSays("Time is invalid"), answer);
    drive.When("the dialog again, the time put back", IsModal(&dlg), [&] {
        // The refused "25" is gone and the event's own 9:00 stands again, with the focus kept so
        // that the user can type at once.
        EXPECT_EQ(dlg.EdTime->Text(), "09:00");
        EXPECT_TRUE(dlg.EdTime->hasFocus());
        // Enter in the time field: the wrong time is refused there too.
        OverType(dlg.EdTime, "1261");
        // 12:61 has minutes past 59, so Enter must bring the warning instead of closing the
        // dialog.
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the time warning after Enter", BoxSays("Time is invalid"), answer);
    drive.When("the dialog again", IsModal(&dlg), [&] {
        // Enter takes the typed time before the dialog closes.
        OverType(dlg.EdTime, "1030");
        // 10:30 is valid, so this Enter is the one that ends ShowModal with srOk.
        ModalDriver::Key(Qt::Key_Return);
    });
    // The driver must be started before ShowModal, which returns only when the dialog closes; a
    // later start would leave nobody to answer it.
    drive.Start();
    const int result = dlg.ShowModal();
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(result, srOk);
    // The inner braces fill the vector that BoxLog derives from. There are four boxes, none of
    // them for the day 40, which is dropped without a message.
    EXPECT_EQ(seen, (BoxLog{{"You must specify day, month and year for this event!", "Year is invalid",
                             "Time is invalid", "Time is invalid"}}));
    // Day 15 and 10:30 come from the typing; March 2026 stays from the event, because the "x" was
    // refused as a year.
    EXPECT_EQ(FormatStamp(dlg.Event.DateTime, "yyyy-mm-dd hh:nn"), "2026-03-15 10:30");
}

// A year is checked when its field is left or the dialog is confirmed, however
// it is confirmed: never at each digit (the "2" of 2028 over 29 February), and a
// year past the field's limits is refused even when Alt+A or Enter confirms.
TEST(RealLoop, ScheduleYearCheckedOnLeavingAndConfirming) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    RealMessageBoxes real;
    struct Case {
        const char* name;
        const char* year;
        Qt::Key key; // how the dialog is confirmed: Alt+this, or Enter
        bool altKey;
        // Empty when the dialog is to close at the first attempt; otherwise the texts expected, in
        // order.
        std::vector<std::string> boxes;
        const char* saved; // the date saved after the boxes were answered
    } cases[] = {
        {"leap year typed over 29 February, then Tab and OK", "2028", Qt::Key_Tab, false, {}, "2028-02-29 09:00"},
        {"9999 and Alt+A", "9999", Qt::Key_A, true, {"Year is invalid"}, "2024-02-29 09:00"},
        {"3000 and Enter", "3000", Qt::Key_Return, false, {"Year is invalid"}, "2024-02-29 09:00"},
        {"2027 over 29 February and Alt+R", "2027", Qt::Key_R, true, {"Day is invalid"}, "2027-02-28 09:00"},
    };
    // Each case has its own dialog and driver, starting from 29 February 2024, a date that exists
    // only in leap years. So 2028 keeps the day, while 2027 brings the day warning and ends on the
    // 28th.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScheduleDlg dlg(user.Data);
        dlg.AddMode = true;
        dlg.Event = MakeEvent(At(2024, 2, 29, 9), "Leap");
        BoxLog seen;
        bool stayed = false, focusInYear = false;
        ModalDriver drive;
        drive.When("the dialog", IsModal(&dlg), [&] {
            ModalDriver::TypeInto(dlg.Year->Editor(), c.year);
            // Tab leaves the year field and so has the year checked before OK is clicked; the
            // other keys confirm with the focus still in the field.
            if (c.key == Qt::Key_Tab) {
                ModalDriver::Key(Qt::Key_Tab);
                ModalDriver::Click(dlg.OkBtn);
            } else {
                ModalDriver::Key(c.key, c.altKey ? Qt::AltModifier : Qt::NoModifier);
            }
        });
        // These steps are added only when a box is expected. Waiting for one that never comes
        // would leave the driver unfinished and fail the case.
        if (!c.boxes.empty()) {
            // Any box is accepted here; its text is compared later through seen, so a wrong
            // message shows up as a difference and not as a step that never ran.
            drive.When("the warning", ModalDriver::BoxShown, [&] { seen.Answer(); });
            drive.When("the dialog again", IsModal(&dlg), [&] {
                stayed = true;
                // The focus belongs in the year field even when the message is about the day,
                // since it was the typed year that made the 29th impossible.
                focusInYear = QApplication::focusWidget() == dlg.Year->Editor();
                ModalDriver::Click(dlg.OkBtn);
            });
        }
        drive.Start();
        const int result = dlg.ShowModal();
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_EQ(seen, BoxLog{c.boxes});
        EXPECT_EQ(stayed, !c.boxes.empty());
        EXPECT_EQ(focusInYear, !c.boxes.empty());
        // Alt+R gives mrAll only if it closes the dialog by itself. After a warning the driver
        // confirms with OkBtn, so the 2027 case ends with srOk.
        EXPECT_EQ(result, c.key == Qt::Key_R && c.altKey && c.boxes.empty() ? tk::mrAll : srOk);
        EXPECT_EQ(FormatStamp(dlg.Event.DateTime, "yyyy-mm-dd hh:nn"), c.saved);
    }
}

// Cancel with a half-typed year asks nothing.
TEST(RealLoop, ScheduleCancelWithAHalfTypedYear) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    RealMessageBoxes real;
    TScheduleDlg dlg(user.Data);
    dlg.Event = MakeEvent(At(2024, 2, 29, 9), "Leap");
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        // "20" is not a finished year and would be refused on confirming. The only step is this
        // one, so a warning would have nobody to answer it.
        ModalDriver::TypeInto(dlg.Year->Editor(), "20");
        ModalDriver::Click(dlg.CancelBtn);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
}

// The Select Date dialog checks the year the same way: Enter in the field.
TEST(RealLoop, SelectDateChecksTheYearOnEnter) {
    FixedClock clock(2026, 1, 31);
    RealMessageBoxes real;
    TSelDateDlg dlg;
    BoxLog seen;
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        // The first Enter must not close the dialog: 9999 is past the limit, and the next step
        // waits for the box and then for the dialog itself.
        ModalDriver::TypeInto(dlg.Year->Editor(), "9999");
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the warning", ModalDriver::BoxShown, [&] { seen.Answer(); });
    drive.When("the dialog again", IsModal(&dlg), [&] {
        ModalDriver::TypeInto(dlg.Year->Editor(), "2027");
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(seen, BoxLog{{"Year is invalid"}});
    // Only the year was typed; the 31st and January come from the fixed clock, since the dialog
    // opens on today.
    EXPECT_EQ(dlg.Date, MakeDate(2027, 1, 31));
}

// Characters that the records' code page cannot hold (Greek, Chinese, an emoji)
// are refused as they are typed or pasted, each time with a beep: the fields
// show what is saved, and nothing turns into "?" unseen.
TEST(RealLoop, ScheduleFieldsRefuseWhatTheRecordsCannotHold) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    TScheduleDlg dlg(user.Data);
    dlg.Event = MakeEvent(At(2026, 3, 12, 9), "");
    // One key per character as a keyboard gives it, an emoji as one key of two units.
    auto typeEach = [](const QString& text) {
        QWidget* f = QApplication::focusWidget();
        for (int i = 0; i < text.size(); ++i) {
            // Qt strings hold UTF-16 units, and an emoji takes two, a high and a low surrogate.
            // Both go out in one key event, and i then skips the second; sent apart, each half
            // would be an invalid character.
            const int len = text[i].isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, text.mid(i, len), Qt::NoModifier);
            i += len - 1;
        }
    };
    // Thirteen characters, of which three have no place in the code page: the omega, the Chinese
    // character and the emoji. The é and the euro sign do have one and must survive.
    const QString typed = QString::fromUtf8("Caf\u00e9 \u03a9\u4e2d\U0001F600 ok \u20ac");
    std::string descript, notes;
    int beepsTyped = -1, beepsPasted = -1;
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        // The counter is shared by everything that beeps, so only differences from this start are
        // compared. The count for the pastes also subtracts the beeps of the typing.
        const int before = tk::BeepCount();
        ModalDriver::Click(dlg.EdDescript);
        typeEach(typed);
        ModalDriver::Click(dlg.EdNotes);
        typeEach(typed);
        beepsTyped = tk::BeepCount() - before;
        QApplication::clipboard()->setText(QString::fromUtf8("-a\u03a9b"));
        ModalDriver::Key(Qt::Key_V, Qt::ControlModifier);
        ModalDriver::Click(dlg.EdDescript);
        // The click may set the caret inside the text, so End moves it back before pasting. The
        // notes field needed no such step, as its caret was still behind the last typed character.
        ModalDriver::Key(Qt::Key_End);
        ModalDriver::Key(Qt::Key_V, Qt::ControlModifier);
        beepsPasted = tk::BeepCount() - before - beepsTyped;
        // Both texts are read while the dialog is open, to compare what the user saw with what is
        // saved after OK.
        descript = dlg.EdDescript->Text();
        notes = dlg.EdNotes->Text();
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), srOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    const std::string shown = "Caf\u00e9  ok \u20ac-ab";
    EXPECT_EQ(descript, shown);
    EXPECT_EQ(notes, shown);
    // Three refused characters in each of two fields.
    EXPECT_EQ(beepsTyped, 6) << "one for each refused key";
    EXPECT_EQ(beepsPasted, 2) << "one for each paste";
    EXPECT_EQ(tk::AnsiToUtf8(dlg.Event.Descript.str()), shown);
    EXPECT_EQ(tk::AnsiToUtf8(dlg.Event.Notes.str()), shown);
    // The stored bytes themselves: in Windows-1252 é is E9 and the euro sign 80, one byte each. A
    // hex escape in C++ takes in every hex digit that follows, so the space and the hyphen after
    // them also end the escapes.
    EXPECT_EQ(std::string(dlg.Event.Descript.view()), "Caf\xe9  ok \x80-ab");
}

TEST(RealLoop, RecurringChainAndAddAnother) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    RealMessageBoxes real;
    TEventRec presets = NewEventPresets();
    presets.DateTime = At(2026, 3, 12, 9);
    ModalDriver drive;
    // AddEvents creates the dialogs itself, so the test has no variable for them. Each step
    // fetches the current one anew through Modal, because a pointer kept from an earlier step may
    // belong to a closed dialog.
    drive.When("the first dialog", [] { return Modal<TScheduleDlg>() != nullptr; }, [] {
        auto* s = Modal<TScheduleDlg>();
        ModalDriver::Click(s->EdDescript);
        ModalDriver::Type("Piano");
        ModalDriver::Click(s->Recurring);
    });
    drive.When("the recurring dialog", [] { return Modal<TRecurringDlg>() != nullptr; }, [] {
        auto* r = Modal<TRecurringDlg>();
        ModalDriver::Click(r->EvWeekBtn);
        ModalDriver::Key(Qt::Key_Return); // the default OK
    });
    drive.When("back in the first dialog", [] { return Modal<TScheduleDlg>() != nullptr; }, [] {
        auto* s = Modal<TScheduleDlg>();
        // The choice made in the Recurring dialog is already in the event when the first dialog is
        // active again, before anything is confirmed.
        EXPECT_EQ(s->Event.Recurrence, rkWeekly);
        ModalDriver::Click(s->RemoveBtn); // Add Another
    });
    drive.When("a second, fresh dialog", [] {
        // Both dialogs are of the same class, so the type alone cannot tell them apart: the first
        // still reads "Piano", and the empty description marks the second.
        auto* s = Modal<TScheduleDlg>();
        return s && s->isVisible() && s->EdDescript->Text().empty();
    }, [] {
        auto* s = Modal<TScheduleDlg>();
        EXPECT_FALSE(s->RemoveBtn->isEnabled());
        ModalDriver::Click(s->EdDescript);
        ModalDriver::Type("Choir");
        ModalDriver::Click(s->OkBtn);
    });
    drive.Start();
    const int added = AddEvents(user.Data, presets);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(added, 2);
    // An ASSERT, because the records are read by number below. Event counts from 1.
    ASSERT_EQ(user.Data.EventCount, 2);
    EXPECT_EQ(user.Event(1).Descript.str(), "Piano");
    EXPECT_EQ(user.Event(1).Recurrence, rkWeekly);
    EXPECT_EQ(user.Event(2).Descript.str(), "Choir");
    // The second dialog starts from the presets again: it has their date and time but nothing of
    // the weekly recurrence chosen for "Piano".
    EXPECT_EQ(user.Event(2).Recurrence, rkNone);
    EXPECT_EQ(+user.Event(2).DateTime, +presets.DateTime);
}

// Alt+G presses Recurring with the focus still in the time field: the typed
// time is what the Recurring dialog shows, and a wrong one keeps it shut.
TEST(RealLoop, AltGTakesTheTypedTimeBeforeTheRecurringDialog) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    RealMessageBoxes real;
    TScheduleDlg dlg(user.Data);
    // 21:00 shows as 09:00 with pm set, so the steps below can tell whether the half of the day
    // survives the typing.
    dlg.Event = MakeEvent(At(2026, 3, 12, 21), "Night walk");
    BoxLog seen;
    std::string shownTime;
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        OverType(dlg.EdTime, "25");
        ModalDriver::Key(Qt::Key_G, Qt::AltModifier);
    });
    // The warning must come in place of the Recurring dialog. Had that one opened, this condition
    // would not be met and the driver would not finish.
    drive.When("the time warning", BoxSays("Time is invalid"), [&] { seen.Answer(); });
    drive.When("the dialog again", IsModal(&dlg), [&] {
        EXPECT_EQ(dlg.EdTime->Text(), "09:00");
        OverType(dlg.EdTime, "0845");
        ModalDriver::Key(Qt::Key_G, Qt::AltModifier);
    });
    drive.When("the recurring dialog", [] { return Modal<TRecurringDlg>() != nullptr; }, [&] {
        // Read before anything is clicked, so it is the time that was handed over as the dialog
        // opened.
        shownTime = Modal<TRecurringDlg>()->EdTime->Caption();
        ModalDriver::Click(Modal<TRecurringDlg>()->EvDayBtn);
        ModalDriver::Key(Qt::Key_Return);
    });
    // dlg is the active modal window again only after the Recurring dialog has closed, so OK is
    // not clicked underneath it.
    drive.When("back in the dialog", IsModal(&dlg), [&] { ModalDriver::Click(dlg.OkBtn); });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), srOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(seen, (BoxLog{{"Time is invalid"}}));
    // 0845 was typed over a pm time, which makes 20:45.
    EXPECT_EQ(shownTime, "08:45 PM");
    EXPECT_EQ(dlg.Event.Recurrence, rkDaily);
    EXPECT_EQ(FormatStamp(dlg.Event.DateTime, "yyyy-mm-dd hh:nn"), "2026-03-12 20:45");
}

// A new user clicks into the blank time field of an untimed event and types the
// four digits: the refill from the event's time keeps the first one.
TEST(RealLoop, DigitsTypedIntoTheBlankTimeFieldMakeThatTime) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    TScheduleDlg dlg(user.Data);
    dlg.Event = MakeEvent(At(2026, 3, 12, 19, 51), "Call home");
    // The field is blank, yet the event's DateTime still holds 19:51. That is where the pm comes
    // from: the typed 10:45 is saved as 22:45.
    dlg.Event.Untimed = true;
    std::string shown;
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        EXPECT_EQ(dlg.EdTime->Text(), "  :  ");
        // Three pixels from the left edge, so that the caret lands at the first digit and not in
        // the middle, where a default click might put it.
        ModalDriver::Click(dlg.EdTime, QPoint(3, dlg.EdTime->height() / 2));
        ModalDriver::Type("1045");
        // Taken before Tab, to see what the typing alone made of the field and not what leaving it
        // put right.
        shown = dlg.EdTime->Text();
        ModalDriver::Key(Qt::Key_Tab);
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), srOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(shown, "10:45");
    EXPECT_FALSE(dlg.Event.Untimed);
    EXPECT_EQ(FormatStamp(dlg.Event.DateTime, "yyyy-mm-dd hh:nn"), "2026-03-12 22:45");
}

TEST(RealLoop, SelectDateWarnsAndStaysOpen) {
    FixedClock clock(2026, 1, 31);
    RealMessageBoxes real;
    TSelDateDlg dlg;
    BoxLog seen;
    auto answer = [&] { seen.Answer(); };
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        // The months count from 0, so January is 0.
        EXPECT_EQ(dlg.Month->ItemIndex(), 0) << "today";
        EXPECT_EQ(dlg.EdDay->Text(), "31");
        ModalDriver::TypeInto(dlg.EdDay->Editor(), "");
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.When("the warning", BoxSays("You must specify day, month and year for this date!"), answer);
    // Nothing leaves the field or confirms here: the 0 itself must bring the warning.
    drive.When("the dialog again", IsModal(&dlg), [&] { ModalDriver::TypeInto(dlg.EdDay->Editor(), "0"); });
    drive.When("the day warning", BoxSays("Day is invalid"), answer);
    drive.When("the dialog again", IsModal(&dlg), [&] {
        // 30 January 2028 is valid, so neither entry warns. Only the change of month below makes
        // the day impossible.
        ModalDriver::TypeInto(dlg.EdDay->Editor(), "30");
        ModalDriver::TypeInto(dlg.Year->Editor(), "2028");
        ModalDriver::Click(dlg.Month);
    });
    drive.When("the month list", [] { return QApplication::activePopupWidget() != nullptr; }, [] {
        ModalDriver::Key(Qt::Key_Down); // February: the 30th becomes the 29th, quietly
        ModalDriver::Key(Qt::Key_Return);
    });
    // While the list is open it takes the mouse, and a click elsewhere would only close it. OK is
    // clicked once it has gone.
    drive.When("the list closed", [] { return QApplication::activePopupWidget() == nullptr; },
               [&] { ModalDriver::Click(dlg.OkBtn); });
    drive.Start();
    const int result = dlg.ShowModal();
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(seen, (BoxLog{{"You must specify day, month and year for this date!", "Day is invalid"}}));
    EXPECT_EQ(result, tk::mrOk);
    // 2028 is a leap year, so February stops the 30th at the 29th.
    EXPECT_EQ(dlg.Date, MakeDate(2028, 2, 29));
}

TEST(RealLoop, PickersCloseOnDoubleClickAndOnAnIcon) {
    TSelectEventDlg sel;
    // The first line is selected at the start and the third is double-clicked, so the final index
    // of 2 can only come from the double click.
    sel.EventList->SetItems({"9:30 Dentist", "12:00 Lunch", "Birthday of Bob"});
    sel.EventList->SetItemIndex(0);
    ModalDriver drive;
    drive.When("the choose dialog", IsModal(&sel), [&] {
        const tk::Rect r = sel.EventList->ItemRect(2);
        QWidget* port = sel.EventList->viewport();
        // The event goes to the native window, as a real one would, so the point has to be mapped
        // from the list's viewport to that window. Five pixels in from the corner is still inside
        // the line.
        QTest::mouseDClick(port->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           port->mapTo(port->window(), QPoint(r.Left + 5, r.Top + 5)));
    });
    drive.Start();
    EXPECT_EQ(sel.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(sel.EventList->ItemIndex(), 2);

    TSelIco ico;
    // The caller sets Selected before showing the picker, which then shows that button pressed;
    // after a click the new number is read from the same field.
    ico.Selected = 12;
    ModalDriver pick;
    pick.When("the icon picker", IsModal(&ico), [&] {
        EXPECT_TRUE(ico.Buttons[12]->Down());
        ModalDriver::Click(ico.Buttons[30]);
    });
    pick.Start();
    EXPECT_EQ(ico.ShowModal(), tk::mrOk);
    EXPECT_TRUE(pick.Finished()) << pick.Failure;
    EXPECT_EQ(ico.Selected, 30);
    EXPECT_TRUE(ico.Buttons[30]->Down());
    // Only one button stays down: choosing 30 releases 12.
    EXPECT_FALSE(ico.Buttons[12]->Down());

    TSelIco cancel;
    cancel.Selected = 12;
    ModalDriver esc;
    esc.When("the icon picker", IsModal(&cancel), [] { ModalDriver::Key(Qt::Key_Escape); });
    esc.Start();
    EXPECT_EQ(cancel.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(esc.Finished()) << esc.Failure;
    // Escape must leave the caller's choice untouched.
    EXPECT_EQ(cancel.Selected, 12);
}

// A click on line i of the reminder list.
void ClickLine(TReminderList* list, int i) {
    // The line's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the list itself. The line must exist: item(i) is null past the end.
    ModalDriver::Click(list->RemList->viewport(), list->RemList->visualItemRect(list->RemList->item(i)).center());
}

std::function<bool()> ListWith(int lines) {
    return [lines] {
        // The list is looked up at every poll, so the condition can be waited on before the window
        // exists and holds no pointer after it closes.
        auto* l = Modal<TReminderList>();
        return l && l->isVisible() && l->RemList->Count() == lines;
    };
}

TEST(RealLoop, ADueReminderMovesTheOpenOneIntoTheListWhichStaysWhileLinesAreLeft) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "first"));
    // Two seconds after the first, so four seconds ahead of the clock: too far to ring at the
    // first check. The shift of three seconds below brings it to one.
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10) + 2.0 / 86400, "second"));
    Add(user.Data, MakeEvent(At(2026, 3, 10, 12), "later"));
    std::vector<std::string> left;
    ModalDriver drive;
    // Each CheckAlarms is a tick of the main window's timer, which goes on while a
    // reminder is open.
    drive.When("the first reminder alone", [] { return Modal<TEvMsg>() && Modal<TEvMsg>()->isVisible(); }, [&] {
        EXPECT_EQ(Modal<TEvMsg>()->EvScript->Text(), "first");
        FixedClock::Shift(3);
        // This call runs inside the first one, which is still waiting in the single reminder's
        // loop. It is this nesting that moves the open reminder into the list.
        CheckAlarms(user.Data);
    });
    drive.When("both in the list", ListWith(2), [&] {
        EXPECT_EQ(OpenReminders, 0) << "the single window closed";
        ClickLine(Modal<TReminderList>(), 1);
        ModalDriver::Click(Modal<TReminderList>()->OKBtn);
    });
    drive.When("the list, still open with one line", ListWith(1), [&] {
        left.push_back(Modal<TReminderList>()->RemList->Item(0));
        ModalDriver::Key(Qt::Key_Escape); // Later
    });
    drive.Start();
    // Returns only after the whole chain of windows has been answered, so the checks below see the
    // final state.
    CheckAlarms(user.Data);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(left, std::vector<std::string>{"first"});
    // The line left for later waits, deferred: the next tick shows nothing.
    ASSERT_EQ(Reminders().Waiting().size(), 1u);
    // With true the deferred reminder is left out, while the plain call above still counts it.
    EXPECT_TRUE(Reminders().Waiting(true).empty());
    FixedClock::Shift(3);
    CheckAlarms(user.Data);
    EXPECT_TRUE(ModalDriver::NoModalWindow());
    // Answering or deferring a reminder does not delete its event.
    EXPECT_EQ(user.Data.EventCount, 3);
}

TEST(RealLoop, ReminderListSnoozeOpenRemoveAndDismissAllWithRealClicks) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    for (const char* text : {"Dentist", "Call Ann", "Tea"}) Add(user.Data, MakeEvent(At(2026, 3, 10, 10), text));
    Add(user.Data, MakeEvent(At(2026, 3, 3, 10), "Standup", rkWeekly));
    // The records are kept in date order, so the event of 3 March is number 1 although it was
    // added last. Counting from 9 March, its next weekly occurrence is 3 March plus seven days,
    // the 10th, due together with the others.
    user.Event(1).AlarmFrom = At(2026, 3, 9); // Standup sorts first
    ModalDriver drive(8000);
    auto list = [] { return Modal<TReminderList>(); };
    drive.When("four lines", ListWith(4), [&] {
        EXPECT_EQ(list()->RemList->Item(0), "Standup") << "in list order";
        ClickLine(list(), 1); // Dentist
        ModalDriver::Click(list()->SnoozeBtn);
    });
    drive.When("three lines after the snooze", ListWith(3), [&] {
        EXPECT_EQ(list()->RemList->Item(1), "Call Ann");
        EXPECT_EQ(list()->RemList->ItemIndex(), 1) << "the next line is selected";
        ModalDriver::Click(list()->OpenBtn);
    });
    drive.When("the Schedule Event dialog on Call Ann", [] { return Modal<TScheduleDlg>() && Modal<TScheduleDlg>()->isVisible(); },
               [&] {
                   EXPECT_EQ(Modal<TScheduleDlg>()->EdDescript->Text(), "Call Ann");
                   // Escape changes nothing in the event, and opening it does not count as an
                   // answer, so its line must still be there in the next step.
                   ModalDriver::Key(Qt::Key_Escape);
               });
    drive.When("the list again, the line kept", ListWith(3), [&] {
        ClickLine(list(), 0); // Standup: recurring, no Remove
        EXPECT_FALSE(list()->RemoveBtn->isEnabled());
        ClickLine(list(), 2); // Tea
        ModalDriver::Click(list()->RemoveBtn);
    });
    // Standup and Call Ann are left and are dismissed together; both events stay.
    drive.When("two lines after the remove", ListWith(2), [&] { ModalDriver::Click(list()->DismissAllBtn); });
    drive.Start();
    CheckAlarms(user.Data);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(ModalDriver::NoModalWindow());
    ASSERT_EQ(user.Data.EventCount, 3) << "Tea removed";
    for (int i = 1; i <= 3; ++i) EXPECT_NE(user.Event(i).Descript.str(), "Tea");
    // Snoozing took Dentist off the list but kept its reminder, which Dismiss All must not reach.
    ASSERT_EQ(Reminders().Items.size(), 1u) << "only the snoozed one is left";

    // Five minutes later the snoozed one rings again, alone.
    FixedClock::Shift(4 * 60 + 57);
    // Snoozed at 9:59:58, the reminder is due at 10:04:58. The clock now reads 10:04:55, three
    // seconds short.
    CheckAlarms(user.Data);
    EXPECT_TRUE(ModalDriver::NoModalWindow()) << "not before its time";
    std::string rang;
    ModalDriver again(3000);
    again.When("the snoozed reminder alone", [] { return Modal<TEvMsg>() && Modal<TEvMsg>()->isVisible(); }, [&] {
        rang = Modal<TEvMsg>()->EvScript->Text();
        ModalDriver::Key(Qt::Key_Return);
    });
    // Started before CheckAlarms, which does not return while the reminder is open.
    again.Start();
    FixedClock::Shift(3);
    CheckAlarms(user.Data);
    EXPECT_TRUE(again.Finished()) << again.Failure;
    EXPECT_EQ(rang, "Dentist");
    EXPECT_TRUE(Reminders().Items.empty());
}

// Esc dismisses a reminder like OK, for a one-time event (Remove offered) and a
// recurring one (Remove hidden); the event stays.
TEST(RealLoop, EscDismissesAReminderAndKeepsTheEvent) {
    // Each kind gets its own user and clock, so nothing dismissed in the first pass affects the
    // second.
    for (const uint8_t kind : {rkNone, rkDaily}) {
        TestUser user;
        FixedClock clock(2026, 3, 10, 9, 59, 58);
        TEventRec e = MakeEvent(At(2026, 3, 10, 10), "Tea", kind);
        Add(user.Data, e);
        // Noon of the day before, earlier than the occurrence at 10:00 that has to ring.
        if (kind != rkNone) user.Event(1).AlarmFrom = At(2026, 3, 9, 12);
        ModalDriver drive(2000);
        drive.When("the reminder", [] { return Modal<TEvMsg>() && Modal<TEvMsg>()->isVisible(); },
                   [] { ModalDriver::Key(Qt::Key_Escape); });
        drive.Start();
        CheckAlarms(user.Data);
        EXPECT_TRUE(drive.Finished()) << int(kind) << ": " << drive.Failure;
        EXPECT_EQ(OpenReminders, 0);
        ASSERT_EQ(user.Data.EventCount, 1) << int(kind);
        EXPECT_EQ(user.Event(1).Descript.str(), "Tea");
    }
}

// "Ty&pe:" and the "&pm" button share their letter: Alt+P goes to one, again to
// the other and back, so the type list is reached from the keyboard.
TEST(RealLoop, ScheduleAltPReachesBothControlsWithTheLetter) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8);
    TScheduleDlg dlg(user.Data);
    dlg.Event = MakeEvent(At(2026, 3, 12, 9), "Dentist");
    std::vector<QWidget*> reached;
    ModalDriver drive;
    drive.When("the dialog", IsModal(&dlg), [&] {
        // The focus starts on a control that is neither of the two, so the first Alt+P has to move
        // it.
        ModalDriver::Click(dlg.EdDescript);
        for (int i = 0; i < 3; ++i) {
            ModalDriver::Key(Qt::Key_P, Qt::AltModifier);
            reached.push_back(QApplication::focusWidget());
        }
        ModalDriver::Key(Qt::Key_Escape);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    // An ASSERT, because the checks below index three entries.
    ASSERT_EQ(reached.size(), 3u);
    // The focus may rest on a child widget of the type list, so its descendants count as the list
    // too.
    auto isType = [&](QWidget* w) { return w && (w == dlg.TypeEvent || dlg.TypeEvent->isAncestorOf(w)); };
    auto isPm = [&](QWidget* w) { return w == dlg.PM; };
    // This has to hold for the two comparisons below to mean anything: once each widget is one of
    // the two, "not the type list" means the pm button.
    for (QWidget* w : reached) EXPECT_TRUE(isType(w) || isPm(w));
    // Neighbouring presses must differ. The order may be type, pm, type or pm, type, pm; which one
    // comes first is left open.
    EXPECT_NE(isType(reached[0]), isType(reached[1]));
    EXPECT_NE(isType(reached[1]), isType(reached[2]));
}
