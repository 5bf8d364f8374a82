// Lists that change under an open dialog: a reminder rings while the to-do item
// dialog or the Schedule Event dialog is open (the timer goes on in their loops)
// and its "Remove this Event" takes an event out. Through the real modal loops.
#include "ViewsFixture.h"

#include <QTest>

#include "../support/ModalDriver.h"
#include "scheduler/EventOpener.h"
#include "scheduler/ReminderWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "todo/ToDoInstall.h"
#include "todo/ToDoItemDialog.h"
#include "todo/ToDoWindow.h"
#include "calendar/Search.h"
#include "scheduler/SelectEventDialog.h"
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"

namespace {

class ChangesUnderDialogs : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        InstallToDo();
        UserData.DataValid = true;
        // 10:00; the dentist's reminder rings at 11:00.
        TEventRec dentist{};
        dentist.DateTime = MakeDate(1996, 5, 8) + MakeTime(11, 0, 0, 0);
        dentist.Descript = "Dentist";
        dentist.Alarm = true;
        InsertEvent(UserData, dentist);
        Add({"Lunch", 8, 5, 1996, 12, 0});
        UserData.Prefs.DailyDate = MakeDate(1996, 5, 8);
        ShowToolWin(twDaily, true, true);
    }
    void TearDown() override {
        RegisterToolWinClass(twToDo, {});
        ViewsTest::TearDown();
    }
    TDailyWin& Daily() { return *DailyWin(); }
    // The text on the first line of an hour's slot ("" when it has none).
    std::string FirstLine(int hour) {
        const TSlotLine& line = Daily().Slots[static_cast<size_t>(hour)].Lines[1];
        return line.Exists() && line.Text->Visible() ? line.Text->Caption() : "";
    }
    // A timer tick at 11:00 while the dialog is open: the reminder, then its Remove.
    void RingAndRemove(ModalDriver& drive) {
        drive.Then("the reminder's hour", [] {
            tk::FixClock({1996, 5, 8, 11, 0, 0, 0});
            CheckAlarms(UserData);
        });
        drive.When("the reminder", [] {
            auto* m = dynamic_cast<TEvMsg*>(QApplication::activeModalWidget());
            return m && m->isActiveWindow();
        }, [] { ModalDriver::Click(dynamic_cast<TEvMsg*>(QApplication::activeModalWidget())->RemoveBtn); });
    }
};

template <class F>
std::function<bool()> Active() {
    return [] {
        auto* d = dynamic_cast<F*>(QApplication::activeModalWidget());
        return d && d->isActiveWindow();
    };
}

} // namespace

// The to-do dialog holds the views' refreshes for its whole run; when it ends
// (cancelled, even), every view whose data changed meanwhile is refreshed: no
// stale line is left that would open the event after the removed one.
TEST_F(ChangesUnderDialogs, ReminderRemovalDuringTheToDoDialogRefreshesTheViews) {
    ASSERT_EQ(FirstLine(11), "Dentist");
    ASSERT_EQ(FirstLine(12), "Lunch");
    ShowToolWin(twToDo, true, true);
    TToDoWin& notebook = *ToDoWin();
    notebook.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notebook));
    RealMessageBoxes boxes;
    ModalDriver drive;
    drive.When("the to-do dialog", Active<TToDoItemDlg>(), [] {});
    RingAndRemove(drive);
    drive.When("the to-do dialog again", Active<TToDoItemDlg>(), [] { ModalDriver::Key(Qt::Key_Escape); });
    drive.Start();
    ModalDriver::Click(notebook.Label1); // New
    for (int waited = 0; waited < 5000 && !drive.Finished(); waited += 20) QTest::qWait(20);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    ASSERT_EQ(UserData.EventCount, 1);
    EXPECT_EQ(UserData.Events[1]->Descript.str(), "Lunch");
    EXPECT_EQ(FirstLine(11), "") << "the removed event's line is gone";
    EXPECT_EQ(FirstLine(12), "Lunch");

    // Its line now opens what it shows.
    Daily().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Daily()));
    ModalDriver open;
    std::string opened;
    open.When("the Schedule dialog", Active<TScheduleDlg>(), [&] {
        opened = dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget())->EdDescript->Text();
        ModalDriver::Key(Qt::Key_Escape);
    });
    open.Start();
    QWidget* lunch = Daily().Slots[12].Lines[1].Text;
    QTest::mouseDClick(lunch->window()->windowHandle(), Qt::LeftButton, {}, lunch->mapTo(lunch->window(), QPoint(5, 5)));
    for (int waited = 0; waited < 5000 && !open.Finished(); waited += 20) QTest::qWait(20);
    EXPECT_TRUE(open.Finished()) << open.Failure;
    EXPECT_EQ(opened, "Lunch");
}

// OK on an event that a reminder removed while it was being edited asks
// whether to keep the edited copy: No leaves it removed, Yes adds it again.
TEST_F(ChangesUnderDialogs, OkOnAnEventRemovedMeanwhileAsks) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        if (UserData.EventCount == 1) { // the second run starts as the first did
            tk::FixClock({1996, 5, 8, 10, 0, 0, 0});
            TEventRec dentist{};
            dentist.DateTime = MakeDate(1996, 5, 8) + MakeTime(11, 0, 0, 0);
            dentist.Descript = "Dentist";
            dentist.Alarm = true;
            InsertEvent(UserData, dentist);
        }
        ASSERT_EQ(UserData.EventCount, 2);
        RealMessageBoxes boxes;
        ModalDriver drive;
        std::string question;
        drive.When("the Schedule dialog", Active<TScheduleDlg>(), [] {
            auto* d = dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget());
            ModalDriver::Click(d->EdDescript);
            ModalDriver::Key(Qt::Key_End);
            ModalDriver::Type(" at 11");
        });
        RingAndRemove(drive);
        drive.When("the Schedule dialog again", Active<TScheduleDlg>(),
                   [] { ModalDriver::Click(dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget())->OkBtn); });
        drive.When("the question", ModalDriver::BoxShown, [&] {
            question = ModalDriver::BoxText();
            ModalDriver::Key(keep ? Qt::Key_Y : Qt::Key_N, Qt::AltModifier);
        });
        drive.Start();
        EXPECT_EQ(EditEvent(UserData, 1), srOk);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_EQ(question, "This event was removed while you were editing it.\n\n"
                            "Do you want to keep your edited copy?");
        ASSERT_EQ(UserData.EventCount, keep ? 2 : 1);
        EXPECT_EQ(FirstLine(11), keep ? "Dentist at 11" : "");
        EXPECT_EQ(FirstLine(12), "Lunch");
    }
}

// The monthly view's Choose Event list is kept by identity: a reminder's Remove
// while it is open neither opens the event after the removed one nor loses the
// one picked.
TEST_F(ChangesUnderDialogs, ChooseEventOpensThePickedEventAfterARemoval) {
    struct Case {
        int pick;
        const char* opens;   // the Schedule dialog's description, "" for none
        const char* message; // the box shown instead, "" for none
    } cases[] = {
        {1, "Lunch", ""},
        {0, "", "This event was removed while the list was open."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        if (UserData.EventCount == 1) { // the second run starts as the first did
            tk::FixClock({1996, 5, 8, 10, 0, 0, 0});
            TEventRec dentist{};
            dentist.DateTime = MakeDate(1996, 5, 8) + MakeTime(11, 0, 0, 0);
            dentist.Descript = "Dentist";
            dentist.Alarm = true;
            InsertEvent(UserData, dentist);
        }
        ASSERT_EQ(UserData.EventCount, 2);
        UserData.Prefs.MonthlyDate = MakeDate(1996, 5, 1);
        ShowToolWin(twMonthly, true, true);
        TMonthlyWin& month = *MonthlyWin();
        month.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&month));
        tk::Label* day = nullptr;
        for (int n = 1; n <= MonthCells; ++n)
            if (month.Panels[static_cast<size_t>(n)].Date == MakeDate(1996, 5, 8)) day = month.Panels[static_cast<size_t>(n)].Text;
        ASSERT_NE(day, nullptr);

        RealMessageBoxes boxes;
        ModalDriver drive;
        std::string opened, message;
        drive.When("the Choose Event list", Active<TSelectEventDlg>(), [] {});
        RingAndRemove(drive);
        drive.When("the list again", Active<TSelectEventDlg>(), [&] {
            auto* d = dynamic_cast<TSelectEventDlg*>(QApplication::activeModalWidget());
            d->EventList->SetItemIndex(c.pick);
            ModalDriver::Click(d->OKBtn);
        });
        if (*c.opens)
            drive.When("the Schedule dialog", Active<TScheduleDlg>(), [&] {
                opened = dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget())->EdDescript->Text();
                ModalDriver::Key(Qt::Key_Escape);
            });
        else
            drive.When("the message", ModalDriver::BoxShown, [&] {
                message = ModalDriver::BoxText();
                ModalDriver::Key(Qt::Key_Return);
            });
        drive.Start();
        QTest::mouseDClick(day->window()->windowHandle(), Qt::LeftButton, {}, day->mapTo(day->window(), QPoint(5, 5)));
        for (int waited = 0; waited < 5000 && !drive.Finished(); waited += 20) QTest::qWait(20);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(message, c.message);
        ASSERT_EQ(UserData.EventCount, 1);
        EXPECT_EQ(UserData.Events[1]->Descript.str(), "Lunch");
    }
}

// Find Next goes on from the record it showed last, wherever that record is now:
// a Remove of an earlier event or of the match itself while the match was open
// neither skips the next match nor shows one twice.
TEST(FindPosition, FindNextAfterARemovalFindsTheNextMatch) {
    struct Case {
        const char* removed;           // the event removed while the first match is shown
        std::vector<std::string> next; // what Find Next shows until none is left
    } cases[] = {
        {"A early", {"Dentist two", "Dentist three"}},
        {"Dentist one", {"Dentist two", "Dentist three"}},
        {"Dentist two", {"Dentist three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        tk::ScriptedMessages boxes;
        boxes.AutoOk = true;
        TUserData data;
        SetNewUserDefaults(data);
        int day = 1;
        for (const char* text : {"A early", "Dentist one", "Dentist two", "Dentist three"}) {
            TEventRec e{};
            e.DateTime = MakeDate(1996, 5, day++);
            e.Untimed = true;
            e.Descript = text;
            InsertEvent(data, e);
        }
        data.Find.Scope = fsEvents;
        data.Find.FindText = "dentist";
        FindNextMatch(data, true);
        ASSERT_EQ(data.Find.MatchKind, mkEvent);
        ASSERT_EQ(data.Events[data.Find.MatchIndex]->Descript.str(), "Dentist one");
        for (uint16_t i = 1; i <= data.EventCount; ++i)
            if (data.Events[i]->Descript.str() == c.removed) {
                DeleteEvent(data, i);
                break;
            }
        std::vector<std::string> shown;
        for (int guard = 0; guard < 10; ++guard) {
            FindNextMatch(data, false);
            if (data.Find.MatchKind != mkEvent) break;
            shown.push_back(data.Events[data.Find.MatchIndex]->Descript.str());
        }
        EXPECT_EQ(shown, c.next);
        ASSERT_EQ(boxes.Calls.size(), 1u);
        EXPECT_EQ(boxes.Calls[0].Text, "No more matches !");
        FreeUserData(data);
    }
}
