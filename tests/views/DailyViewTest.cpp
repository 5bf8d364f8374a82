// The daily view: which slot and line each event lands on, the untimed block,
// the arrow and the pop-up list, the candle, red letters, the cut with "...",
// the date colours, adding and editing by double-click, the print face.
#include "ViewsFixture.h"

#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include "scheduler/ScheduleDialog.h"
#include "views/DailyWindow.h"
#include "views/ViewPrintFaces.h"

namespace {

// Drives a real TDailyWin over the fixture's UserData and reads the outcome back from its widgets:
// captions, visibility, positions and fonts. A test usually adds its events and then calls
// OpenDaily, which stores the day in UserData.Prefs.DailyDate before showing the window, because
// the view opens on the day it finds there. WhereShown searches the page for a text, while LineAt
// goes straight to a line the test already knows. Dialogs are answered either by a ScriptedUi
// handler queued before the click that opens them, or by timers that fire inside the real modal
// loop.
TDailyWin& OpenDaily(TDateStamp day) {
    UserData.Prefs.DailyDate = day;
    ShowToolWin(twDaily, true, true);
    TDailyWin* w = DailyWin();
    EXPECT_NE(w, nullptr);
    return *w;
}

// The slot hour and line whose text shows `text`; {0, 0} when none does.
std::pair<int, int> WhereShown(TDailyWin& w, const std::string& text) {
    // Slots is indexed by the hour itself and Lines counts from 1, so {0, 0} cannot be a real
    // place and callers may test the hour alone.
    for (int h = FirstHour; h <= LastHour; ++h)
        for (int l = 1; l <= MaxSlotLines; ++l) {
            const TSlotLine& line = w.Slots[static_cast<size_t>(h)].Lines[static_cast<size_t>(l)];
            // Exists() has to come first because Text is dereferenced next. A hidden label does
            // not count, even if it still carries a caption from another day.
            if (line.Exists() && line.Text->Visible() && line.Text->Caption() == text) return {h, l};
        }
    return {0, 0};
}

// Makes no check of its own: the hour must be one of the page's slots and the line one that
// exists, because callers go on to use its labels directly.
const TSlotLine& LineAt(TDailyWin& w, int hour, int line) {
    return w.Slots[static_cast<size_t>(hour)].Lines[static_cast<size_t>(line)];
}

} // namespace

TEST_F(ViewsTest, DailyEventsLandInTheirSlots) {
    struct Case {
        const char* Text;
        int Hour, Minute;
        int Slot, Line;
        const char* Time;
    } cases[] = {
        {"early", 7, 59, 7, 2, "7:59"},        {"eight", 8, 0, 8, 1, "8:00"},      {"late", 23, 30, 18, 2, "11:30"},
        {"midnight", 0, 0, 7, 1, "12:00"},     {"ten", 10, 15, 10, 1, "10:15"},    {"noon", 12, 45, 12, 1, "12:45"},
        {"six", 18, 0, 18, 1, "6:00"},         {"five", 17, 59, 17, 1, "5:59"},
    };
    // Lines follow the list order, which is by date and time.
    for (const Case& c : cases) Add({c.Text, 8, 5, 1996, c.Hour, c.Minute});
    // Midnight is the earliest moment of the following day, so it catches a day range that
    // includes its own end.
    Add({"next day", 9, 5, 1996, 0, 0});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    for (const Case& c : cases) {
        const auto [slot, line] = WhereShown(w, c.Text);
        EXPECT_EQ(slot, c.Slot) << c.Text;
        EXPECT_EQ(line, c.Line) << c.Text;
        // A text that was not found has slot 0 and no line to look at; the two checks above have
        // already reported it.
        if (slot) {
            EXPECT_TRUE(LineAt(w, slot, line).Time->Visible()) << c.Text;
            EXPECT_EQ(LineAt(w, slot, line).Time->Caption(), c.Time) << c.Text;
        }
    }
    EXPECT_EQ(WhereShown(w, "next day").first, 0);
    EXPECT_EQ(w.WeekDayLabel->Caption(), "Wednesday");
    EXPECT_EQ(w.MonthDay->Caption(), "May 8,");
    EXPECT_EQ(w.Year->Caption(), "1996");
}

TEST_F(ViewsTest, DailyUntimedEventsAreOneRightAlignedBlock) {
    // With just a text and a day, the fixture's defaults give an untimed event in May 1996.
    Add({"Long untimed description", 8});
    Add({"Short", 8});
    Add({"timed", 8, 5, 1996, 6, 30});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    const TSlotLine& first = LineAt(w, 7, 1);
    const TSlotLine& second = LineAt(w, 7, 2);
    EXPECT_EQ(first.Text->Caption(), "Long untimed description");
    EXPECT_EQ(second.Text->Caption(), "Short");
    EXPECT_FALSE(first.Time->Visible()) << "no time for an untimed event";
    EXPECT_EQ(first.Text->Left() + first.Text->Width(), first.Dots->Left() + first.Dots->Width())
        << "the longest one ends at the right edge";
    EXPECT_EQ(second.Text->Left(), first.Text->Left()) << "the shorter one shares its left edge";
    // A timed text starts at 58, as checked below, so a left edge beyond 100 proves that the block
    // was moved right and not merely aligned with itself.
    EXPECT_GT(first.Text->Left(), 100);
    EXPECT_EQ(WhereShown(w, "timed"), std::make_pair(7, 3)) << "timed events follow the untimed lines";
    EXPECT_EQ(LineAt(w, 7, 3).Text->Left(), 58);
}

TEST_F(ViewsTest, DailyFullSlotShowsArrowAndThePopUpListsAll) {
    Add({"first", 8, 5, 1996, 10, 0});
    Add({"second", 8, 5, 1996, 10, 20});
    // The slot shows two lines, so this third event finds no place on the page and brings up the
    // arrow.
    Add({"third", 8, 5, 1996, 10, 59});
    Add({"evening", 8, 5, 1996, 21, 30});
    Add({"whole day", 8});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    EXPECT_TRUE(w.Slots[10].Arrow->Visible());
    EXPECT_FALSE(w.Slots[11].Arrow->Visible());
    EXPECT_EQ(LineAt(w, 10, 1).Text->Caption(), "first");
    EXPECT_EQ(LineAt(w, 10, 2).Text->Caption(), "second");
    tk::MouseClick(w.Slots[10].Arrow);
    // One grid serves every slot: the ArrowClick calls further down refill this same object, so
    // the reference stays good for them.
    tk::StringGrid& g = *w.PickUpGrid;
    ASSERT_TRUE(g.Visible());
    ASSERT_EQ(w.PickUp->Rows, 3);
    // Cells are addressed as column, row, with rows from 0: column 1 holds the time and column 2
    // the description.
    EXPECT_EQ(g.Cell(2, 0), "first");
    EXPECT_EQ(g.Cell(2, 1), "second");
    EXPECT_EQ(g.Cell(2, 2), "third");
    EXPECT_EQ(g.Cell(1, 2), "10:59");
    EXPECT_EQ(g.x(), w.Slots[10].Box->Left() + 1);
    EXPECT_EQ(g.y(), w.Slots[10].Box->Top() + 1) << "an upper slot's list hangs below its top";
    // Three events give four row heights, so the grid is one row taller than its content. A row is
    // the height of a time label plus 6.
    EXPECT_EQ(g.height(), 4 * (LineAt(w, 10, 1).Time->Height() + 6));
    tk::GrabToPng(&w, "views/daily_popup");
    // The lower half: the list's bottom meets the slot's bottom; an untimed row has no time.
    w.ArrowClick(18);
    // The handler is called with the hour instead of clicking an arrow, so that slots which are
    // not full can be listed too. Slot 18 holds just the 21:30 event.
    EXPECT_EQ(w.PickUp->Rows, 1);
    EXPECT_EQ(g.Cell(1, 0), "9:30");
    EXPECT_EQ(g.y() + g.height(), w.Slots[18].Box->Top() + w.Slots[18].Box->Height());
    w.ArrowClick(7);
    EXPECT_EQ(g.Cell(1, 0), "");
    EXPECT_EQ(g.Cell(2, 0), "whole day");
    // Any click on the page hides it.
    tk::MouseUp(w.DailyBMP, 5, 5);
    EXPECT_FALSE(g.Visible());
}

TEST_F(ViewsTest, DailyPopUpHoldsAtMost32RowsAndHalfTheWindow) {
    // One event a minute from 13:00 to 13:39, so the number in each name is also its place in the
    // list.
    for (int i = 0; i < 40; ++i) Add({"ev" + std::to_string(i), 8, 5, 1996, 13, i});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    w.ArrowClick(13);
    EXPECT_EQ(w.PickUp->Rows, 32);
    // Row 31 is the last of the 32 and shows "ev31": the earliest events are kept and the eight
    // from "ev32" on are left out.
    EXPECT_EQ(w.PickUpGrid->Cell(2, 31), "ev31");
    // The slot's own height is added to the half window because the list covers its slot as well.
    EXPECT_LE(w.PickUpGrid->Height(), w.ClientHeight() / 2 + w.Slots[13].Box->Height() - 10);
}

TEST_F(ViewsTest, DailyCandleOnlyForABirthdayInTheFirstSlot) {
    Add({"Ann's birthday", 8, 5, 1996, -1, 0, 3});
    // Differs from the entry above in day and hour but has the same last value, so a missing
    // candle on the 9th comes from the slot and not from the kind of event.
    Add({"Bob's birthday", 9, 5, 1996, 8, 0, 3});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    EXPECT_TRUE(w.Slots[7].Candle->Visible());
    const TSlotLine& l = LineAt(w, 7, 1);
    // The text starts to the right of the candle, so the picture does not cover it.
    EXPECT_GE(l.Text->Left(), w.Slots[7].Candle->Left() + w.Slots[7].Candle->Width());
    w.ShowDay(MakeDate(1996, 5, 9));
    EXPECT_FALSE(w.Slots[7].Candle->Visible()) << "a birthday at 08:00 is not in the first slot";
    EXPECT_EQ(WhereShown(w, "Bob's birthday").first, 8);
}

TEST_F(ViewsTest, DailyRedLettersCutTextsAndDateColours) {
    Add({"Holiday in red", 8, 5, 1996, 9, 0, 0, true});
    Add({"A very long description that cannot fit on one line of the page", 8, 5, 1996, 11, 0});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    const TSlotLine& red = LineAt(w, 9, 1);
    EXPECT_EQ(red.Text->Font().Color, tk::clRed);
    EXPECT_EQ(red.Time->Font().Color, tk::clRed);
    const TSlotLine& cut = LineAt(w, 11, 1);
    EXPECT_TRUE(cut.Dots->Visible());
    // A text that is too long gets a label of exactly 202 pixels, and the separate Dots label
    // supplies the "...".
    EXPECT_EQ(cut.Text->Width(), 202);
    EXPECT_FALSE(LineAt(w, 12, 1).Dots->Visible());
    // The fixture's clock stands on 8 May 1996, so this page is today's; one step back to the 7th
    // has to turn the date black.
    EXPECT_EQ(w.MonthDay->Font().Color, tk::clBlue) << "today";
    EXPECT_EQ(w.Year->Font().Color, tk::clBlue);
    tk::MouseClick(w.PrevDay);
    EXPECT_EQ(w.MonthDay->Caption(), "May 7,");
    EXPECT_EQ(w.MonthDay->Font().Color, tk::clBlack);
    // The braces hand the macro a plain double by value, since it takes its arguments by
    // reference.
    EXPECT_EQ(double{UserData.Prefs.DailyDate}, MakeDate(1996, 5, 7)) << "the view reopens on the day shown";
    w.ShowDay(MakeDate(1996, 5, 8));
    // Red has to return with its day, and the next slot, which has no event, must not pick it up.
    EXPECT_EQ(LineAt(w, 9, 1).Text->Font().Color, tk::clRed);
    EXPECT_EQ(LineAt(w, 10, 1).Text->Font().Color, tk::clBlack);
}

TEST_F(ViewsTest, DailyArrowsPlayTheSoundWhenAsked) {
    std::vector<std::string> played;
    // The player refers to the local vector, so it must be taken out again before the test
    // returns. The checks in between are EXPECTs, which do not leave the test early.
    SetArrowSoundPlayer([&](const std::string& p) { played.push_back(p); });
    UserData.Prefs.ArrowSound = 1;
    TDailyWin& w = OpenDaily(MakeDate(1996, 12, 31));
    // 31 December is chosen so that one step changes the month and the year together.
    tk::MouseClick(w.NextDay);
    EXPECT_EQ(w.WeekDayLabel->Caption(), "Wednesday");
    EXPECT_EQ(w.Year->Caption(), "1997");
    // The window is already open, so this shows that the preference is read at the click and not
    // when the view is created.
    UserData.Prefs.ArrowSound = 0;
    tk::MouseClick(w.PrevDay);
    EXPECT_EQ(played.size(), 1u);
    SetArrowSoundPlayer({});
}

TEST_F(ViewsTest, DailyNewLabelSchedulesAtNoonAndTheViewRedraws) {
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    tk::ScriptedUi ui;
    // Both start with values the checks below would reject, so a handler that did not run cannot
    // pass unnoticed.
    TDateStamp preset = 0;
    bool untimed = true;
    // Queued before the click, because the click does not return until the dialog has ended.
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = dynamic_cast<TScheduleDlg&>(f);
        preset = dlg.Event.DateTime;
        untimed = dlg.Event.Untimed;
        dlg.EdDescript->SetText("Lunch");
        // The value becomes the dialog's result: 1 keeps the event, while the next test uses 2 to
        // give it up and 3 to remove it.
        return 1;
    });
    tk::MouseClick(w.NewButton);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // A stamp counts days, with the time as a fraction: noon is 12/24 = 0.5.
    EXPECT_DOUBLE_EQ(preset, MakeDate(1996, 5, 8) + 0.5);
    EXPECT_FALSE(untimed);
    EXPECT_EQ(WhereShown(w, "Lunch"), std::make_pair(12, 1)) << "the refresh redrew the page";
}

TEST_F(ViewsTest, DailyFirstSlotPresetsSevenAndHolidaysAreNotOpened) {
    Add({"New Moon", 8, 5, 1996, -1, 0, 23});
    Add({"Dentist", 8, 5, 1996, 14, 0});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    tk::ScriptedUi ui;
    tk::MouseDoubleClick(LineAt(w, 7, 1).Text);
    // No handler is queued yet, so a dialog opened by this double-click would be reported as a
    // problem.
    EXPECT_TRUE(ui.Clean()) << "a moon entry opens nothing: " << ui.Problems();
    EXPECT_EQ(LineAt(w, 7, 1).Text->Hint(), "");
    TDateStamp preset = 0;
    ui.ExpectModal([&](tk::Form& f) {
        preset = dynamic_cast<TScheduleDlg&>(f).Event.DateTime;
        return 2;
    });
    tk::MouseDoubleClick(w.Slots[7].Box, 200, 45);
    // The slot reaches back to midnight, yet a new event in it is preset to 7:00, which is 7/24 of
    // a day.
    EXPECT_DOUBLE_EQ(preset, MakeDate(1996, 5, 8) + 7.0 / 24);
    // Edit: Remove deletes the event.
    ui.ExpectModal([](tk::Form& f) {
        EXPECT_EQ(dynamic_cast<TScheduleDlg&>(f).EdDescript->Text(), "Dentist");
        return 3;
    });
    tk::MouseDoubleClick(LineAt(w, 14, 1).Text);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // The one left is the moon entry, which also shows that the dialog ended with 2 added nothing.
    EXPECT_EQ(UserData.EventCount, 1);
    EXPECT_EQ(WhereShown(w, "Dentist").first, 0);
}

// Through the real modal loop: a double-click on the 3 o'clock slot, typing the
// description and Enter add the event; the pop-up list hides on Esc.
TEST_F(ViewsTest, DailyDoubleClickAddsThroughTheRealDialog) {
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    w.activateWindow();
    // Lets the activation arrive before the double-click is sent.
    QApplication::processEvents();
    bool sawDialog = false;
    // Has to be set up beforehand: the double-click below stays inside the dialog's loop, so just
    // a timer can act while the dialog is open.
    QTimer::singleShot(200, [&] {
        auto* dlg = dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        sawDialog = true;
        dlg->EdDescript->setFocus();
        QTest::keyClicks(dlg->EdDescript, "Tea");
        QTest::keyClick(dlg->EdDescript, Qt::Key_Return);
    });
    // Closes a dialog that is still open after five seconds, so that a failed run ends with failed
    // checks and does not hang.
    QTimer::singleShot(5000, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    QTest::mouseDClick(w.Slots[15].Box, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(WhereShown(w, "Tea"), std::make_pair(15, 1));
    // Events counts from 1. The slot's hour becomes the time: 15/24 = 0.625, or 15:00.
    EXPECT_DOUBLE_EQ(+UserData.Events[1]->DateTime, MakeDate(1996, 5, 8) + 15.0 / 24);

    for (int i = 0; i < 3; ++i) Add({"busy " + std::to_string(i), 8, 5, 1996, 16, i});
    QTest::mouseClick(w.Slots[16].Arrow, Qt::LeftButton);
    ASSERT_TRUE(w.PickUpGrid->Visible());
    QTest::keyClick(w.PickUpGrid, Qt::Key_Escape);
    EXPECT_FALSE(w.PickUpGrid->Visible());
}

TEST_F(ViewsTest, DailyPrintFaceLeavesTheOpenViewAsItWas) {
    Add({"Dentist", 20, 6, 1996, 14, 0});
    Add({"Anniversary", 20, 6, 1996, -1, 0, 3, true});
    // The open page and the printed day differ, so any state the print face leaves behind shows up
    // in the checks below.
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    tk::Bitmap face = PrintFaceOf(twDaily, MakeDate(1996, 6, 20));
    EXPECT_EQ(face.Width(), 285);
    EXPECT_EQ(face.Height(), 436);
    EXPECT_EQ(w.MonthDay->Caption(), "May 8,");
    EXPECT_TRUE(w.DayIcon->Visible());
    EXPECT_EQ(double{UserData.Prefs.DailyDate}, MakeDate(1996, 5, 8));
    EXPECT_EQ(DailyWin(), &w);
    face.Image().save(QString::fromStdString(Artifact("daily_print.png")));
    // Black and white: no cream page colour left.
    const QRgb page = face.Image().pixel(140, 250);
    // Equal red and blue are enough here, since cream differs from grey by having less blue.
    EXPECT_EQ(qRed(page), qBlue(page)) << "a grey or white page, not cream";
    w.ShowDay(MakeDate(1996, 6, 20));
    tk::GrabToPng(&w, "views/daily");
}

// The arrows of full slots lie beside the hour numbers, never over them; the
// first slot's too. A picture of both.
TEST_F(ViewsTest, DailyArrowsLeaveTheHourNumbersFree) {
    for (int i = 0; i < 6; ++i) Add({"early " + std::to_string(i), 8, 5, 1996, 7, i});
    for (int i = 0; i < 3; ++i) Add({"nine " + std::to_string(i), 8, 5, 1996, 9, i});
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 8));
    ASSERT_TRUE(w.Slots[7].Arrow->Visible());
    ASSERT_TRUE(w.Slots[9].Arrow->Visible());
    tk::GrabToPng(&w, "views/daily_arrows");
    // The first slot shows its hour number (drawn at 12..25, 39..50) beside its arrow.
    const QRect hour7(12, 39, 13, 12);
    EXPECT_FALSE(w.Slots[7].Arrow->geometry().intersects(hour7));
    // There is no birthday on this day and the candle is not shown, but its geometry still tells
    // where it would stand.
    EXPECT_FALSE(w.Slots[7].Arrow->geometry().intersects(w.Slots[7].Candle->geometry()));
    EXPECT_LE(w.Slots[7].Candle->geometry().bottom(), w.Slots[7].Box->geometry().bottom());
}

// On paper there are no buttons and no today: the arrows to the next and the
// previous day are not printed, and today's date is printed black.
TEST_F(ViewsTest, DailyPrintFaceHasNoButtonsAndNoTodayColour) {
    // Built directly, not through ShowToolWin, so that the test can switch the print face of one
    // window on and off itself.
    TDailyWin w(UserData, false);
    w.ShowDay(MakeDate(1996, 5, 8)); // today
    EXPECT_EQ(w.MonthDay->Font().Color, tk::clBlue) << "on screen";
    w.SetPrintFace(true);
    // isHidden() asks about the button itself; isVisible() would also be false just because the
    // window is not shown.
    for (QWidget* b : std::initializer_list<QWidget*>{w.PrevDay, w.NextDay, w.DayIcon}) EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(w.MonthDay->Font().Color, tk::clBlack);
    EXPECT_EQ(w.Year->Font().Color, tk::clBlack);
    tk::GrabToPng(&w, "views/daily_print_today");
    w.SetPrintFace(false);
    EXPECT_EQ(w.MonthDay->Font().Color, tk::clBlue) << "back on screen";
    EXPECT_FALSE(w.PrevDay->isHidden());
}

// Every weekday's name stands inside the stitches of the title's patch (104
// pixels between them): "Wednesday" in a smaller font, the others as they were.
TEST_F(ViewsTest, DailyWeekdayStaysInsideTheTitleStitches) {
    TDailyWin& w = OpenDaily(MakeDate(1996, 5, 6)); // a Monday
    for (int d = 0; d < 7; ++d) {
        // Runs from Monday 6 May to Sunday 12 May.
        w.ShowDay(MakeDate(1996, 5, 6 + d));
        const std::string name = w.WeekDayLabel->Caption();
        // Measured with the font the label has now, so a reduced size counts.
        const int width = QFontMetrics(w.WeekDayLabel->font()).horizontalAdvance(QString::fromStdString(name));
        EXPECT_LE(width, 104) << name;
        // Thursday comes right after Wednesday, so this also proves that the smaller font does not
        // stick to the label.
        if (name != "Wednesday") EXPECT_EQ(w.WeekDayLabel->Font().Height, 20) << name;
    }
    w.ShowDay(MakeDate(1996, 5, 8));
    EXPECT_LT(w.WeekDayLabel->Font().Height, 20);
    tk::GrabToPng(&w, "views/daily_wednesday");
}
