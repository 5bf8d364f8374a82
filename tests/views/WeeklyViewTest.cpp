// The weekly view: the week around any day, its caption's three forms, the
// day boxes with to-do items, untimed and timed events, weekend marks, today's
// number, and the jumps to the daily view and the To Do notebook.
#include "ViewsFixture.h"

#include "todo/ToDoInstall.h"
#include "todo/ToDoList.h"
#include "todo/ToDoWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "views/DailyWindow.h"
#include "views/ViewPrintFaces.h"
#include "views/WeeklyWindow.h"

namespace {

TWeeklyWin& OpenWeekly(TDateStamp day) {
    // The window takes its week from this preference, so it is set before the window is shown.
    UserData.Prefs.WeeklyDate = day;
    ShowToolWin(twWeekly, true, true);
    TWeeklyWin* w = WeeklyWin();
    EXPECT_NE(w, nullptr);
    return *w;
}

// Days and lines both count from 1 here: day 1 is Monday, day 6 Saturday and day 7 Sunday.
const TSlotLine& LineOf(TWeeklyWin& w, int day, int line) {
    return w.Days[static_cast<size_t>(day)].Lines[static_cast<size_t>(line)];
}

// A hidden line reads as an empty string, so one comparison checks visibility and text together,
// and a caption left on a hidden label does not count.
std::string Shown(TWeeklyWin& w, int day, int line) {
    const TSlotLine& l = LineOf(w, day, line);
    return l.Text->Visible() ? l.Text->Caption() : std::string();
}

void AddToDo(const std::string& text, TDateStamp due, uint8_t done = 0) {
    TToDoRec rec{};
    // Numbers follow the order of the calls, 1 for the first item in an empty list, so tests can
    // predict an item's place.
    rec.ItemNo = static_cast<uint16_t>(UserData.ToDoCount + 1);
    rec.Text = text;
    rec.DueDate = due;
    rec.Done = done;
    InsertToDo(UserData, rec);
}

} // namespace

TEST_F(ViewsTest, WeeklyAnyDayShowsItsMondayToSundayWeek) {
    TWeeklyWin& w = OpenWeekly(MakeDate(1996, 5, 8));
    for (int day = 6; day <= 12; ++day) {
        // The added 0.75 is 18:00; the time of day must not leak into Monday, which is compared as
        // a whole day.
        w.ShowWeek(MakeDate(1996, 5, day) + 0.75);
        EXPECT_EQ(w.Monday, MakeDate(1996, 5, 6)) << "May " << day;
        EXPECT_EQ(double{UserData.Prefs.WeeklyDate}, MakeDate(1996, 5, 6));
    }
    w.ShowWeek(MakeDate(1996, 5, 5));
    EXPECT_EQ(w.Monday, MakeDate(1996, 4, 29)) << "a Sunday ends the week begun six days before";
}

TEST_F(ViewsTest, WeeklyCaptionsInTheirThreeForms) {
    struct Case {
        TDateStamp Monday;
        const char* Caption;
    } cases[] = {
        {MakeDate(1996, 5, 6), "Week of May 6 - 12, 1996"},
        {MakeDate(1996, 4, 29), "Week of April 29 - May 5, 1996"},
        {MakeDate(1996, 12, 30), "Week of December 30, 1996 - January 5, 1997"},
    };
    TWeeklyWin& w = OpenWeekly(MakeDate(1996, 5, 8));
    for (const Case& c : cases) {
        // Passing the Wednesday proves that the caption is built from the week's Monday and not
        // from the day handed in.
        w.ShowWeek(c.Monday + 2);
        EXPECT_EQ(w.MonthWeek->Caption(), c.Caption);
        // The caption's width differs between the three forms, so the label and the black
        // rectangle behind it must be resized each time, with 10 pixels to spare.
        EXPECT_EQ(w.Label1->Width(), w.MonthWeek->Width() + 10);
        EXPECT_EQ(w.BlackRect->Left() + w.BlackRect->Width(), w.MonthWeek->Left() + w.MonthWeek->Width() + 10);
    }
    tk::GrabToPng(&w, "views/weekly_long_caption");
}

TEST_F(ViewsTest, WeeklyToDoItemsComeFirstAndASaturdayHoldsThree) {
    const TDateStamp mon = MakeDate(1996, 5, 6), sat = MakeDate(1996, 5, 11);
    // Four tasks go to each day, because a weekday box has room for all of them and a Saturday box
    // does not. Only Monday's second task is done.
    for (int i = 1; i <= 4; ++i) AddToDo("Mon task " + std::to_string(i), mon, i == 2 ? 1 : 0);
    for (int i = 1; i <= 4; ++i) AddToDo("Sat task " + std::to_string(i), sat);
    Add({"Mon meeting", 6, 5, 1996, 9, 30});
    Add({"Sat party", 11, 5, 1996, 20, 0});
    TWeeklyWin& w = OpenWeekly(mon);
    for (int l = 1; l <= 4; ++l) {
        EXPECT_EQ(Shown(w, 1, l), "Mon task " + std::to_string(l));
        EXPECT_TRUE(LineOf(w, 1, l).ShowsToDo());
        EXPECT_EQ(LineOf(w, 1, l).Image->Left() + 11, LineOf(w, 1, l).Text->Left());
    }
    EXPECT_EQ(Shown(w, 1, 5), "Mon meeting") << "timed events after the to-do lines";
    EXPECT_EQ(LineOf(w, 1, 5).Time->Caption(), "9:30");
    // Four tasks and one meeting fill exactly five lines, nothing is left over, and so there is no
    // arrow.
    EXPECT_FALSE(w.Days[1].Arrow->Visible());
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(Shown(w, 6, l), "Sat task " + std::to_string(l));
    EXPECT_TRUE(w.Days[6].Arrow->Visible());
    // The list shows the to-do rows before the events.
    tk::MouseClick(w.Days[6].Arrow);
    ASSERT_TRUE(w.PickUpGrid->Visible());
    // Saturday holds four tasks and one party, hence five rows, including the fourth task and the
    // party that the box could not show.
    EXPECT_EQ(w.PickUp->Rows, 5);
    // Cells are addressed column first, then row, with rows counted from 0.
    EXPECT_EQ(w.PickUpGrid->Cell(1, 0), "[  ]");
    EXPECT_EQ(w.PickUpGrid->Cell(2, 3), "Sat task 4");
    // A to-do row is stored as a negative number: Sat task 4 is the eighth item added, after four
    // for Monday and three for Saturday, so its row maps to -8.
    EXPECT_EQ(w.PickUp->RowMap[3], -8);
    EXPECT_EQ(w.PickUpGrid->Cell(2, 4), "Sat party");
    // The party at 20:00 reads 8:00, since the list uses a twelve-hour clock.
    EXPECT_EQ(w.PickUpGrid->Cell(1, 4), "8:00");
    // The same list now switches to Monday, whose second row is the finished task.
    w.ArrowClick(1);
    EXPECT_EQ(w.PickUpGrid->Cell(1, 1), "[v]");
    tk::GrabToPng(&w, "views/weekly_popup");
}

TEST_F(ViewsTest, WeeklyTimedEventsStartOnTheThirdLine) {
    Add({"Whole day", 6});
    Add({"Breakfast", 6, 5, 1996, 8, 0});
    // The trailing values are hour, minute, type and red letter, so Lunch is an ordinary event of
    // type 0 marked red.
    Add({"Lunch", 6, 5, 1996, 12, 15, 0, true});
    Add({"Sun untimed", 12});
    Add({"Sun timed", 12, 5, 1996, 10, 0});
    // Type 3 is what lights the candle on Thursday; the hour of -1 makes the event untimed.
    Add({"Friend's birthday", 9, 5, 1996, -1, 0, 3});
    TWeeklyWin& w = OpenWeekly(MakeDate(1996, 5, 6));
    EXPECT_EQ(Shown(w, 1, 1), "Whole day");
    EXPECT_EQ(Shown(w, 1, 2), "");
    EXPECT_EQ(Shown(w, 1, 3), "Breakfast");
    EXPECT_EQ(Shown(w, 1, 4), "Lunch");
    EXPECT_FALSE(LineOf(w, 1, 1).Time->Visible());
    EXPECT_EQ(LineOf(w, 1, 1).Text->Left() + LineOf(w, 1, 1).Text->Width(), 205) << "right-aligned";
    EXPECT_TRUE(w.Days[1].RedMark->isVisible()) << "Lunch is a red letter";
    EXPECT_FALSE(w.Days[2].RedMark->isVisible());
    EXPECT_EQ(Shown(w, 7, 1), "Sun untimed");
    EXPECT_EQ(Shown(w, 7, 2), "Sun timed") << "a small box has no fifth line to skip to";
    EXPECT_TRUE(w.Days[4].Candle->Visible());
    EXPECT_FALSE(w.Days[1].Candle->Visible());
    EXPECT_EQ(w.Days[3].NumLabel->Font().Color, tk::clBlue) << "Wednesday 8 May is today";
    EXPECT_EQ(w.Days[2].NumLabel->Font().Color, tk::clBlack);
    EXPECT_EQ(w.Days[7].NumLabel->Caption(), "12");
    tk::GrabToPng(&w, "views/weekly");
}

TEST_F(ViewsTest, WeeklyWeekendMarksFollowThePreference) {
    UserData.Prefs.WeeklyWeekendColor = 1;
    TWeeklyWin& w = OpenWeekly(MakeDate(1996, 5, 6));
    EXPECT_TRUE(w.SatRedImage->Visible());
    EXPECT_TRUE(w.SunRedImage->Visible());
    UserData.Prefs.WeeklyWeekendColor = 0;
    // The window stays open, so this checks that a refresh applies the changed preference, not
    // just a newly opened window.
    RefreshViews(rmWeekly, UserData);
    EXPECT_FALSE(w.SatRedImage->Visible());
    EXPECT_FALSE(w.SunRedImage->Visible());
}

TEST_F(ViewsTest, WeeklyJumpsToTheDayAndToTheNotebook) {
    InstallToDo();
    AddToDo("Call Ann", MakeDate(1996, 5, 7));
    AddToDo("Buy milk", MakeDate(1996, 5, 7));
    TWeeklyWin& w = OpenWeekly(MakeDate(1996, 5, 6));
    tk::MouseDoubleClick(LineOf(w, 2, 2).Text);
    ASSERT_NE(ToDoWin(), nullptr) << "the notebook opened";
    EXPECT_EQ(ToDoWin()->Box->Selected, 2);
    tk::ScriptedUi ui;
    TDateStamp preset = 0;
    bool untimed = false;
    // The answer is prepared before the double-click, because the modal dialog runs inside it. The
    // preset values are copied to locals to be checked after the dialog has closed.
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = dynamic_cast<TScheduleDlg&>(f);
        preset = dlg.Event.DateTime;
        untimed = dlg.Event.Untimed;
        dlg.EdDescript->SetText("Gym");
        return 1;
    });
    tk::MouseDoubleClick(w.Days[5].Box, 100, 70);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // A double-click on the empty part of Friday's box offers an untimed event whose stamp is
    // noon, hence the 0.5.
    EXPECT_DOUBLE_EQ(preset, MakeDate(1996, 5, 10) + 0.5);
    EXPECT_TRUE(untimed);
    EXPECT_EQ(Shown(w, 5, 1), "Gym");
    tk::MouseDoubleClick(w.Days[4].NumLabel);
    // Pending events run first, so the checks see the weekly window gone and the daily one in its
    // place.
    QApplication::processEvents();
    EXPECT_FALSE(ToolWinExists(twWeekly));
    ASSERT_NE(DailyWin(), nullptr);
    EXPECT_EQ(DailyWin()->CurrentDay, MakeDate(1996, 5, 9));
    // The fixture's TearDown empties only the daily, weekly and monthly classes, so the notebook's
    // class is removed here.
    RegisterToolWinClass(twToDo, {});
}

TEST_F(ViewsTest, WeeklyPrintFace) {
    Add({"Dentist", 14, 5, 1996, 14, 0});
    AddToDo("Pay rent", MakeDate(1996, 5, 15));
    UserData.Prefs.WeeklyWeekendColor = 1;
    // The printed week, 13 to 19 May, is passed as an argument; printing it must not move the week
    // that the window will show on the screen.
    const TDateStamp before = UserData.Prefs.WeeklyDate;
    tk::Bitmap face = PrintFaceOf(twWeekly, MakeDate(1996, 5, 15));
    EXPECT_EQ(face.Width(), 477);
    EXPECT_EQ(face.Height(), 326);
    EXPECT_EQ(double{UserData.Prefs.WeeklyDate}, before) << "the preference stays";
    face.Image().save(QString::fromStdString(Artifact("weekly_print.png")));
}
