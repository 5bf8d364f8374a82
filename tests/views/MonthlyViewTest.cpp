// The monthly view: rows and height by month and week start, weekday names,
// the icons that collect a type's events, text lines, red rings, the arrows
// across the year, the picker for several events of one icon.
#include "ViewsFixture.h"

#include "scheduler/ScheduleDialog.h"
#include "scheduler/SelectEventDialog.h"
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/ViewPrintFaces.h"

namespace {

// The day is handed over through the preference, so it has to be set before the window opens.
TMonthlyWin& OpenMonthly(TDateStamp day) {
    UserData.Prefs.MonthlyDate = day;
    ShowToolWin(twMonthly, true, true);
    TMonthlyWin* w = MonthlyWin();
    EXPECT_NE(w, nullptr);
    return *w;
}

// The cell showing a day of the shown month.
TDayPanel& CellOf(TMonthlyWin& w, int day) {
    // Cells count from 1, and a Date of 0 marks a blank cell. Both tests are needed, because Day
    // alone does not tell that the cell belongs to the month.
    for (int n = 1; n <= MonthCells; ++n)
        if (w.Panels[static_cast<size_t>(n)].Date != 0.0 && w.Panels[static_cast<size_t>(n)].Day == day)
            return w.Panels[static_cast<size_t>(n)];
    // The failure is recorded, and cell 1 then gives the caller a valid reference so that the test
    // can run on to its end.
    ADD_FAILURE() << "no cell for day " << day;
    return w.Panels[1];
}

} // namespace

TEST_F(ViewsTest, MonthlyRowsHeightAndWeekStart) {
    // Rows follow from the blank cells before the 1st plus the days of the month. May 1999 from
    // Sunday has 6 + 31 = 37 cells, more than five rows of 7, so it needs six. February 2015 has 0
    // + 28 from Sunday, four rows, but 6 + 28 = 34 from Monday, five rows. The height is the same
    // for four and five rows, and a sixth adds 50.
    struct Case {
        int Year, Month, WeekStart;
        int Rows, Height;
        const char* First;   // Label1
        int FirstCellDay;    // day in cell 1, 0 when blank
    } cases[] = {
        {1999, 5, 1, 6, 395, "Sun", 0},  // starts on a Saturday, 31 days
        {2015, 2, 1, 4, 345, "Sun", 1},  // February of a common year starting on Sunday
        {2015, 2, 2, 5, 345, "Mon", 0},  // the same month from Monday
        {1996, 5, 1, 5, 345, "Sun", 0},
        {1996, 9, 2, 6, 395, "Mon", 0},  // 1 September 1996 is a Sunday
    };
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 5, 1));
    for (const Case& c : cases) {
        // The week start is set before ShowMonthOf, which lays out the cells by it. The 15th
        // stands for its month; the date stored at the end is the 1st.
        UserData.Prefs.WeekStart = static_cast<uint8_t>(c.WeekStart);
        w.ShowMonthOf(MakeDate(c.Year, c.Month, 15));
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month));
        EXPECT_EQ(w.RowsNeeded(), c.Rows);
        EXPECT_EQ(w.ClientHeight(), c.Height);
        EXPECT_EQ(w.BottomImage->Visible(), c.Rows < 6);
        // The arrows move down by the same 50 as the window grows, from 315 to 365.
        EXPECT_EQ(w.LeftArrow->Top(), c.Rows < 6 ? 315 : 365);
        EXPECT_EQ(w.DayNames[1]->Caption(), c.First);
        EXPECT_EQ(w.Panels[1].Day, c.FirstCellDay);
        EXPECT_EQ(w.Panels[1].Cell->Hint(), c.FirstCellDay ? "Double click to add new event" : "");
    }
    EXPECT_EQ(double{UserData.Prefs.MonthlyDate}, MakeDate(1996, 9, 1));
}

TEST_F(ViewsTest, MonthlyWeekendNamesRedOnlyWithColour) {
    // With the week starting on Monday, Saturday and Sunday are columns 6 and 7. Red has to follow
    // the day and not a fixed column.
    UserData.Prefs.WeekStart = 2;
    UserData.Prefs.MonthlyWeekendColor = 1;
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 5, 1));
    EXPECT_EQ(w.DayNames[6]->Caption(), "Sat");
    EXPECT_EQ(w.DayNames[6]->Font().Color, tk::clRed);
    EXPECT_EQ(w.DayNames[7]->Font().Color, tk::clRed);
    EXPECT_EQ(w.DayNames[1]->Font().Color, tk::clBlack);
    UserData.Prefs.MonthlyWeekendColor = 0;
    // Changing the preference does not repaint an open window, so the refresh is asked for here.
    RefreshViews(rmMonthly, UserData);
    EXPECT_EQ(w.DayNames[6]->Font().Color, tk::clBlack);
}

TEST_F(ViewsTest, MonthlyCellsCollectIconsTextsAndRings) {
    // The two birthdays have the same type, so they share one icon on the 14th, and its hint lists
    // both names with "\r" between them.
    Add({"Ann's birthday", 14, 5, 1996, -1, 0, 3, false, 5});
    Add({"Bob's birthday", 14, 5, 1996, -1, 0, 3, false, 5});
    Add({"one", 20, 5, 1996, 9, 0});
    Add({"two", 20, 5, 1996, 10, 0});
    Add({"three", 20, 5, 1996, 11, 0});
    Add({"Memorial Day", 27, 5, 1996, -1, 0, 22, true, 20});
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 5, 1));
    TDayPanel& b = CellOf(w, 14);
    ASSERT_NE(b.Icons[0], nullptr);
    EXPECT_TRUE(b.Icons[0]->Visible());
    EXPECT_EQ(b.Icons[0]->Hint(), "Ann's birthday\rBob's birthday");
    EXPECT_TRUE(b.Arrow->Visible()) << "the second birthday has no place of its own";
    TDayPanel& t = CellOf(w, 20);
    ASSERT_NE(t.Text, nullptr);
    // The cell shows the texts without times, while the hint gives them in 24-hour form, unlike
    // the daily page.
    EXPECT_EQ(t.Text->Caption(), "-one\n-two\n-three");
    EXPECT_EQ(t.Text->Hint(), "09:00 one\r10:00 two\r11:00 three");
    EXPECT_TRUE(t.Arrow->Visible());
    TDayPanel& h = CellOf(w, 27);
    ASSERT_NE(h.Circle, nullptr);
    EXPECT_TRUE(h.Circle->Visible());
    // A single holiday fits its cell, so no arrow is needed, unlike on the 14th and the 20th.
    EXPECT_FALSE(h.Arrow->Visible());
    EXPECT_EQ(CellOf(w, 8).Number->Font().Color, tk::clBlue);
    EXPECT_EQ(CellOf(w, 9).Number->Font().Color, tk::clBlack);
    // The day's list shows all three with their 24-hour times.
    tk::MouseClick(t.Arrow);
    ASSERT_TRUE(w.PickUpGrid->Visible());
    EXPECT_EQ(w.PickUp->Rows, 3);
    // The time in the list ends with a space, which is part of the expected text.
    EXPECT_EQ(w.PickUpGrid->Cell(1, 2), "11:00 ");
    EXPECT_LE(w.PickUpGrid->x() + w.PickUpGrid->width(), w.ClientWidth());
    tk::GrabToPng(&w, "views/monthly_popup");
    tk::MouseDown(w.Frame, 3, 200);
    EXPECT_FALSE(w.PickUpGrid->Visible());
    tk::GrabToPng(&w, "views/monthly");
    // A holiday icon opens nothing; the birthdays' icon lets the user choose.
    tk::ScriptedUi ui;
    tk::MouseDoubleClick(h.Icons[0]);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    std::vector<std::string> choices;
    // One double-click opens two dialogs in turn, and the handlers are used in the order they were
    // queued: first the picker, then the event's own dialog. The picker starts on item 0, so
    // moving to item 1 shows that the choice is what gets edited.
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = dynamic_cast<TSelectEventDlg&>(f);
        choices = dlg.EventList->Items();
        EXPECT_EQ(dlg.EventList->ItemIndex(), 0);
        dlg.EventList->SetItemIndex(1);
        return tk::mrOk;
    });
    std::string edited;
    ui.ExpectModal([&](tk::Form& f) {
        edited = dynamic_cast<TScheduleDlg&>(f).EdDescript->Text();
        return 2;
    });
    tk::MouseDoubleClick(b.Icons[0]);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(choices, (std::vector<std::string>{"Ann's birthday", "Bob's birthday"}));
    EXPECT_EQ(edited, "Bob's birthday");
}

TEST_F(ViewsTest, MonthlyHintCloses) {
    // Each text is 39 or 40 characters, so twelve of them would take more than 460. The hint has
    // to stay below 256 and close with the seven characters "\r . . ." to tell that more follow.
    for (int i = 0; i < 12; ++i) Add({"Birthday of somebody with a long name " + std::to_string(i), 3, 5, 1996, -1, 0, 3, false, 5});
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 5, 1));
    const std::string hint = CellOf(w, 3).Icons[0]->Hint();
    EXPECT_LT(hint.size(), 256u);
    EXPECT_EQ(hint.substr(hint.size() - 7), "\r . . .");
}

TEST_F(ViewsTest, MonthlyArrowsCrossTheYearAndBlankCellsDoNothing) {
    std::vector<std::string> played;
    SetArrowSoundPlayer([&](const std::string& p) { played.push_back(p); });
    UserData.Prefs.ArrowSound = 1;
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 12, 1));
    tk::MouseClick(w.RightArrow);
    EXPECT_EQ(w.MonthLabel->Caption(), "January");
    EXPECT_EQ(w.YearLabel->Caption(), "1997");
    tk::MouseClick(w.LeftArrow);
    tk::MouseClick(w.LeftArrow);
    EXPECT_EQ(w.MonthLabel->Caption(), "November");
    EXPECT_EQ(w.YearLabel->Caption(), "1996");
    // One step right and two left from December 1996 end in November, with a sound for each of the
    // three clicks.
    EXPECT_EQ(played.size(), 3u);
    SetArrowSoundPlayer({});
    tk::ScriptedUi ui;
    // Cell 42 is blank in November for any week start: at most 6 blank cells and 30 days reach
    // cell 36. The check stops the test, since a real day there would open a dialog on the
    // double-click.
    ASSERT_EQ(w.Panels[42].Date, 0.0);
    tk::MouseDoubleClick(w.Panels[42].Cell);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    ui.ExpectModal([](tk::Form& f) {
        auto& dlg = dynamic_cast<TScheduleDlg&>(f);
        // A new event from a month cell starts as untimed, unlike one from a daily slot, which
        // takes the slot's hour.
        EXPECT_TRUE(dlg.Event.Untimed);
        dlg.EdDescript->SetText("Vote");
        return 1;
    });
    tk::MouseDoubleClick(CellOf(w, 5).Cell);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // The cell is looked up again after the dialog, and its text label has to exist before the
    // caption is read.
    ASSERT_NE(CellOf(w, 5).Text, nullptr);
    EXPECT_EQ(CellOf(w, 5).Text->Caption(), "-Vote");
    tk::MouseDoubleClick(CellOf(w, 5).Number);
    // The month window goes away once pending events are handled. From here on w must not be used,
    // so the checks go through ToolWinExists and DailyWin.
    QApplication::processEvents();
    EXPECT_FALSE(ToolWinExists(twMonthly));
    ASSERT_NE(DailyWin(), nullptr);
    EXPECT_EQ(DailyWin()->CurrentDay, MakeDate(1996, 11, 5));
}

TEST_F(ViewsTest, MonthlyPrintFace) {
    Add({"Ann's birthday", 14, 5, 1996, -1, 0, 3, false, 5});
    Add({"Dentist", 20, 5, 1996, 9, 0});
    TMonthlyWin& w = OpenMonthly(MakeDate(1996, 9, 1));
    // Any day picks its month. May 1996 needs five rows, so the face has the lower height of 345.
    // The open window must stay on September, and so must the stored date.
    tk::Bitmap face = PrintFaceOf(twMonthly, MakeDate(1996, 5, 20));
    EXPECT_EQ(face.Width(), 561);
    EXPECT_EQ(face.Height(), 345);
    EXPECT_EQ(w.MonthLabel->Caption(), "September");
    EXPECT_EQ(double{UserData.Prefs.MonthlyDate}, MakeDate(1996, 9, 1));
    face.Image().save(QString::fromStdString(Artifact("monthly_print.png")));
}
