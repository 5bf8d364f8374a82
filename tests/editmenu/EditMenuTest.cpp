// The Edit menu: the Find dialog, Find Next and how a match is shown, and the
// Preferences dialog with its rebuilds and refreshes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "calendar/FindDialog.h"
#include "calendar/Holidays.h"
#include "calendar/PreferencesDialog.h"
#include "calendar/Search.h"
#include "data/Settings.h"
#include "storage/UserFile.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/FormatSettings.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/ToolWins.h"

namespace {

// Runs the Find, Find Next and Preferences commands on a TUserData held in memory, under a fixed
// clock and with settings read from a temporary directory. Most tests queue a script for each
// dialog and an answer for each message box first, and only then call the command, which runs them
// while it works. Find leaves its place in Data.Find, and Find Next goes on from there, so a test
// reads the match after each call. View refreshes and shown records are caught by routines put
// into the tool window registry, which the fixture resets before and after each test.
TDateStamp At(int y, int m, int d, int h = 0) { return MakeDate(y, m, d) + MakeTime(h, 0, 0, 0); }

// Two holiday sets and one moon list, each with its own Count and numbered entries. USA comes
// first and Canada second, so index 1 in the Preferences combo stands for Canada. The tests
// compare the names and their order, so a change here must be carried over to the expected lists.
const char* const SettingsText =
    "[Holidays]\nCount=2\n1=USA\n2=Canada\n"
    "[USA]\nCount=2\n1=1/1/1996,New Year's Day,6,6\n2=7/4/1996,Independence Day,6,6\n"
    "[Canada]\nCount=1\n1=7/1/1996,Canada Day,6,6\n"
    "[MOONS]\nCount=2\n1=1/1/1996,New Moon,0,30\n2=1/16/1996,Full Moon,0,31\n";

class EditMenu : public ::testing::Test {
protected:
    // The order matters: the program directory is set and the settings file is written before
    // ResetSettings, so that what is read afterwards comes from this directory. The stream is a
    // temporary, closed at the end of its statement, which puts the text on disk in time.
    EditMenu() {
        char tmpl[] = "/tmp/zelta-editmenu-XXXXXX";
        Dir = std::string(mkdtemp(tmpl)) + "/";
        tk::SetProgramDir(Dir);
        tk::SetExePath(Dir + "zelta");
        std::ofstream(Dir + "zelta.INI", std::ios::binary) << SettingsText;
        ResetSettings();
        // Today is 10 January 1996 for each test, in the same year as the holidays, moons and
        // events used here.
        tk::FixClock({1996, 1, 10, 12, 0, 0, 0});
        ResetToolWinRegistry();
        Data.DataValid = true;
        Data.Prefs.WeekStart = 2;
    }
    // The registry is reset first because its routines may hold references to this fixture or to
    // locals of a test. The clock and the settings are global too and would otherwise reach the
    // next test.
    ~EditMenu() override {
        ResetToolWinRegistry();
        tk::ReleaseClock();
        ResetSettings();
        std::filesystem::remove_all(Dir);
    }
    // Fills only the fields that the searches look at, plus the e-mail, which they must pass over.
    // The call inside needs its leading colons, since this method hides the free function of the
    // same name.
    void AddAddress(const char* first, const char* last, const char* work = "", const char* mail = "") {
        TAddressRec a{};
        a.FirstName = first;
        a.LastName = last;
        a.WorkPhone = work;
        a.EMail = mail;
        ::AddAddress(Data, a);
    }
    void AddEvent(TDateStamp when, const char* text) {
        TEventRec e{};
        e.DateTime = when;
        e.Descript = text;
        InsertEvent(Data, e);
    }
    // Every view "exists" and logs its refreshes.
    void LogRefreshes() {
        // Each kind gets a non-null window pointer, so it counts as open, and a routine that notes
        // the kind in Refreshed. Dummy is never used as a window here; only its address serves.
        for (int k = 0; k < ToolWinKindCount; ++k) {
            auto kind = static_cast<TToolWinKind>(k);
            SetToolWin(kind, &Dummy);
            SetRefreshReaction(kind, [this, kind] { Refreshed.push_back(kind); });
        }
        Data.ViewsLive = true;
    }
    // Descriptions of the events of one type, in the order Data holds them. Events are counted
    // from 1, so the loop runs up to and including EventCount.
    std::vector<std::string> OfType(uint8_t type) const {
        std::vector<std::string> out;
        for (size_t i = 1; i <= Data.EventCount; ++i)
            if (Data.Events[i]->EventType == type) out.push_back(Data.Events[i]->Descript.str());
        return out;
    }
    std::string Dir;
    TUserData Data;
    // Kinds in the order their refreshes came. The tests compare the whole vector, so an extra,
    // repeated or reordered refresh fails as well.
    std::vector<TToolWinKind> Refreshed;
    int Dummy = 0;
};

// Fills the Find dialog as a user would and presses OK.
tk::ScriptedUi::Script FindScript(const std::string& text, bool todo, bool address, bool events,
                                  const std::string& from = "  /  /  ", const std::string& to = "  /  /  ") {
    // Captures by value, because the script runs later, inside the command, when the arguments of
    // FindScript are gone. The cast relies on the Find dialog being the next modal form to open.
    return [=](tk::Form& f) {
        auto& dlg = static_cast<TFind_Dlg&>(f);
        dlg.EdFind->SetText(text);
        dlg.ToDoBtn->SetChecked(todo);
        dlg.AddressBtn->SetChecked(address);
        dlg.SchedulerBtn->SetChecked(events);
        dlg.EdFrom->SetText(from);
        dlg.EdTo->SetText(to);
        dlg.OKBtn->Click();
        return dlg.ModalResult();
    };
}

} // namespace

// The search ignores case and matches inside words: "smi" is found in "Blacksmith", then in
// "Smith", then in "SMITHS LTD 555". John therefore gives two matches in a row, last name before
// work phone, and the index stays at 2 between them.
TEST_F(EditMenu, FindWalksAnAddressFieldByFieldThenTheNextEntry) {
    AddAddress("John", "Smith", "SMITHS LTD 555");
    AddAddress("Anna", "Blacksmith");
    AddAddress("Mia", "Jones", "", "smith@example.org"); // e-mail is not searched
    tk::ScriptedUi ui;
    TFindRange range;
    ui.ExpectModal(FindScript("smi", false, true, false));
    FindCommand(Data, range);
    // Sorted by first name: Anna Blacksmith, John Smith, Mia Jones.
    EXPECT_EQ(Data.Find.MatchKind, mkAddress);
    // The unary plus makes a plain value of the member, so the check binds its reference to a copy
    // and not to the field itself.
    EXPECT_EQ(+Data.Find.MatchIndex, 1);
    EXPECT_EQ(Data.Find.MatchField, afLastName);
    FindNextCommand(Data, range);
    EXPECT_EQ(+Data.Find.MatchIndex, 2);
    EXPECT_EQ(Data.Find.MatchField, afLastName);
    FindNextCommand(Data, range);
    EXPECT_EQ(+Data.Find.MatchIndex, 2);
    EXPECT_EQ(Data.Find.MatchField, afWorkPhone);
    // The answer must be queued before the call, because the message box comes up inside
    // FindNextCommand.
    ui.Messages.Answer(tk::mrOk);
    FindNextCommand(Data, range);
    EXPECT_EQ(Data.Find.MatchKind, mkNone);
    ASSERT_FALSE(ui.Messages.Calls.empty());
    EXPECT_EQ(ui.Messages.Calls.back().Text, "No more matches !");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(EditMenu, DateRangeRulesAndTheEventShownForEditing) {
    AddEvent(At(1996, 1, 15, 9), "Dentist 15 January");
    AddEvent(At(1996, 2, 1, 9), "Dentist 1 February");
    struct Case {
        const char* comment;
        const char* from;
        const char* to;
        const char* expected; // the description the Schedule Event dialog opens on, or "" for none
    };
    // Each row gives the From and To texts, where blanks between the slashes mean no date. With
    // only To at 01/16/96 the event of 15 January is found; with only From at 02/01/96 the one at
    // 9:00 on 1 February is.
    const Case cases[] = {
        {"both dates, the end is exclusive", "01/01/96", "02/01/96", "Dentist 15 January"},
        {"only From: that one day", "02/01/96", "  /  /  ", "Dentist 1 February"},
        {"only To: the day before", "  /  /  ", "01/16/96", "Dentist 15 January"},
        {"a range without the events", "03/01/96", "04/01/96", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        tk::ScriptedUi ui;
        TFindRange range;
        ui.ExpectModal(FindScript("dentist", false, false, true, c.from, c.to));
        std::string opened;
        // A match opens a second dialog after Find, so its script is queued second; no match gives
        // a message box instead. The event dialog is cancelled so that the same two events serve
        // the following rows.
        if (*c.expected) {
            ui.ExpectModal([&](tk::Form& f) {
                opened = tk::FindChild<tk::Edit>(&f, "EdDescript")->Text();
                EXPECT_EQ(f.Caption(), "Edit Schedule Event");
                return int(tk::mrCancel);
            });
        } else {
            ui.Messages.Answer(tk::mrOk);
        }
        FindCommand(Data, range);
        EXPECT_EQ(opened, c.expected);
        // The range counts as set even when the search found nothing in it.
        EXPECT_TRUE(range.InRange);
        if (!*c.expected) {
            EXPECT_EQ(ui.Messages.Calls.back().Text, "No matches found !");
        }
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

TEST_F(EditMenu, WarningsKeepTheDialogOpenAndFormatsComeBack) {
    // The formats are global. A day-first pattern with dots is set so that the test can tell the
    // dialog's own month-first pattern from the user's, and see the user's return after Cancel.
    tk::Formats().DateSeparator = '.';
    tk::Formats().ShortDateFormat = "dd.mm.yy";
    tk::ScriptedUi ui;
    TFindRange range;
    std::string patternWhileOpen;
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = static_cast<TFind_Dlg&>(f);
        patternWhileOpen = tk::Formats().ShortDateFormat;
        dlg.EdFind->SetText("x");
        dlg.SchedulerBtn->SetChecked(true);
        // Month 13 cannot be read as a date and gives the first warning. The next try has two
        // valid dates in the wrong order, 1 February to 1 January, and gives the second.
        dlg.EdFrom->SetText("13/45/96");
        dlg.OKBtn->Click();
        // A modal result of 0 means that OK did not close the dialog, so the script can correct
        // the fields and press it again.
        EXPECT_EQ(dlg.ModalResult(), 0);
        dlg.EdFrom->SetText("02/01/96");
        dlg.EdTo->SetText("01/01/96");
        dlg.OKBtn->Click();
        EXPECT_EQ(dlg.ModalResult(), 0);
        dlg.CancelBtn->Click();
        return dlg.ModalResult();
    });
    ui.Messages.Answer(tk::mrOk);
    ui.Messages.Answer(tk::mrOk);
    FindCommand(Data, range);
    EXPECT_EQ(patternWhileOpen, "mm/dd/yy");
    ASSERT_EQ(ui.Messages.Calls.size(), 2u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "Incorrect dates in \"From\" and \"To\" fields!");
    EXPECT_EQ(ui.Messages.Calls[1].Text, "\"From\" date must be less than \"To\" date!");
    EXPECT_EQ(ui.Messages.Calls[1].Type, tk::mtWarning);
    EXPECT_EQ(tk::Formats().ShortDateFormat, "dd.mm.yy");
    EXPECT_EQ(tk::Formats().DateSeparator, '.');
    EXPECT_TRUE(Data.Find.FindText.empty()); // Cancel took nothing back
    // Puts the defaults back for the tests that follow, since the fixture does not touch the
    // formats.
    tk::Formats() = tk::FormatSettings{};
}

// The same stay-open rule through the real nested loop, with typed keys and a
// real click on OK.
TEST_F(EditMenu, AWrongDateKeepsTheDialogOpenUnderTheRealLoop) {
    tk::ScriptedMessages boxes;
    boxes.AutoOk = true;
    TFind_Dlg dlg;
    // This test opens the dialog without FindCommand, so it sets the scope and the range flag
    // itself.
    dlg.Find.Scope = fsEvents;
    dlg.InRange = false;
    bool stillOpen = false;
    // ShowModal blocks below, so the typing is queued on a timer that fires inside its loop. The
    // second timer looks at the dialog only after the loop has had time to handle the first click.
    QTimer::singleShot(50, [&] {
        QTest::keyClicks(dlg.EdFind, "dentist");
        dlg.EdFrom->setFocus();
        dlg.EdFrom->setCursorPosition(0);
        // Only digits are typed, as the field supplies the slashes: 133196 becomes 13/31/96, which
        // is no date. From position 0, 011596 then overwrites it with 01/15/96.
        QTest::keyClicks(dlg.EdFrom, "133196");
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QTimer::singleShot(50, [&] {
            stillOpen = dlg.isVisible();
            dlg.EdFrom->setCursorPosition(0);
            QTest::keyClicks(dlg.EdFrom, "011596");
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        });
    });
    QTimer::singleShot(5000, [&] { dlg.SetModalResult(tk::mrCancel); }); // never hang
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "Incorrect dates in \"From\" and \"To\" fields!");
    EXPECT_TRUE(dlg.InRange);
    EXPECT_DOUBLE_EQ(dlg.From, At(1996, 1, 15));
    // From alone means one day, and To is the midnight after it: 15 January gives the range from
    // the 15th up to the 16th.
    EXPECT_DOUBLE_EQ(dlg.To, At(1996, 1, 16));
}

// The first item holds "milk" twice but counts as one match, so Find Next moves from item 1
// straight to item 2. With no box ticked there is nowhere to search, and the same text gives the
// no-match message.
TEST_F(EditMenu, NothingCheckedFindsNothingAndToDoItemsMatchOncePerPass) {
    TToDoRec t{};
    t.ItemNo = 1;
    t.Text = "Buy milk and more milk";
    InsertToDo(Data, t);
    t.ItemNo = 2;
    t.Text = "Milk the cow";
    InsertToDo(Data, t);
    tk::ScriptedUi ui;
    TFindRange range;
    ui.ExpectModal(FindScript("milk", false, false, false));
    ui.Messages.Answer(tk::mrOk);
    FindCommand(Data, range);
    EXPECT_EQ(ui.Messages.Calls.back().Text, "No matches found !");
    ui.ExpectModal(FindScript("milk", true, false, false));
    FindCommand(Data, range);
    EXPECT_EQ(Data.Find.MatchKind, mkToDo);
    EXPECT_EQ(+Data.Find.MatchIndex, 1);
    FindNextCommand(Data, range);
    EXPECT_EQ(+Data.Find.MatchIndex, 2);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// A match is shown by the routine its kind registered, not by Find itself.
TEST_F(EditMenu, AMatchIsShownThroughItsKindsRoutine) {
    std::vector<std::pair<TToolWinKind, int>> shown;
    // The routines write to a local vector, so they may run only during this test; the fixture's
    // destructor resets the registry afterwards.
    for (TToolWinKind kind : {twToDo, twAddress})
        SetShowRecord(kind, [&shown, kind](int index) { shown.push_back({kind, index}); });
    TToDoRec t{};
    t.ItemNo = 1;
    t.Text = "Call Smith";
    InsertToDo(Data, t);
    AddAddress("Jane", "Smith");
    tk::ScriptedUi ui;
    TFindRange range;
    ui.ExpectModal(FindScript("smith", true, true, false));
    FindCommand(Data, range);
    FindNextCommand(Data, range);
    // To-do items are searched before addresses, and each routine gets the record's number counted
    // from 1.
    EXPECT_EQ(shown, (std::vector<std::pair<TToolWinKind, int>>{{twToDo, 1}, {twAddress, 1}}));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// The place of the last match is saved with the user's data. Jane sorts before John, so Find stops
// at 1, and after loading into a fresh record Find Next goes on to 2 with an empty range.
TEST_F(EditMenu, FindNextContinuesAfterARestart) {
    SetNewUserDefaults(Data);
    Data.DataValid = true;
    AddAddress("John", "Smith");
    AddAddress("Jane", "Smithers");
    tk::ScriptedUi ui;
    TFindRange range;
    ui.ExpectModal(FindScript("smith", false, true, false));
    FindCommand(Data, range);
    EXPECT_EQ(+Data.Find.MatchIndex, 1);
    Data.FileName = Dir + "tester.ZEL";
    ASSERT_TRUE(SaveUserData(Data));
    TUserData again;
    ASSERT_TRUE(LoadUserData(again, Dir + "tester.ZEL"));
    FindNextCommand(again, TFindRange{});
    EXPECT_EQ(again.Find.MatchKind, mkAddress);
    EXPECT_EQ(+again.Find.MatchIndex, 2);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(EditMenu, PreferencesRebuildWhatChangedAndRefreshOnlyTheViewsNamed) {
    Data.Prefs.ShowMoons = 1;
    RebuildGenerated(Data, gkHolidays);
    RebuildGenerated(Data, gkMoons);
    ASSERT_EQ(OfType(HolidayType), (std::vector<std::string>{"New Year's Day", "Independence Day"}));
    // Comes after the two first rebuilds, so that the log starts with the dialog's own work.
    LogRefreshes();
    struct Step {
        const char* comment;
        std::function<void(TPreferencesDlg&)> change;
        std::vector<TToolWinKind> refreshed;
    };
    // The steps build on each other: Data is kept from one to the next, so their order matters and
    // the checks after the loop see the sum of them all. An empty list means that pressing OK must
    // refresh no view.
    const Step steps[] = {
        {"another holiday set", [](TPreferencesDlg& d) { d.HolidaysCombo->SetItemIndex(1); },
         {twDaily, twWeekly, twMonthly}},
        {"weekly weekend colours", [](TPreferencesDlg& d) { d.WeeklyInColCheck->SetChecked(true); }, {twWeekly}},
        {"monthly weekend colours", [](TPreferencesDlg& d) { d.MonthlyInColCheck->SetChecked(true); }, {twMonthly}},
        {"week start", [](TPreferencesDlg& d) { d.WeekStartCombo->SetItemIndex(0); }, {twMonthly}},
        {"arrow sound", [](TPreferencesDlg& d) { d.SoundCheck->SetChecked(true); }, {}},
        {"moons off", [](TPreferencesDlg& d) { d.InclMoonsCheck->SetChecked(false); }, {twDaily, twWeekly, twMonthly}},
        {"nothing", [](TPreferencesDlg&) {}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.comment);
        Refreshed.clear();
        tk::ScriptedUi ui;
        ui.ExpectModal([&](tk::Form& f) {
            auto& dlg = static_cast<TPreferencesDlg&>(f);
            s.change(dlg);
            dlg.OkBtn->Click();
            return dlg.ModalResult();
        });
        PreferencesCommand(Data);
        EXPECT_EQ(Refreshed, s.refreshed);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_TRUE(Data.ViewsLive);
    }
    // Choosing the other set replaces the generated holidays: the two USA days are gone and only
    // Canada Day is left.
    EXPECT_EQ(Data.Prefs.HolidaySet.str(), "Canada");
    EXPECT_EQ(OfType(HolidayType), (std::vector<std::string>{"Canada Day"}));
    EXPECT_TRUE(OfType(MoonType).empty());
    // The combo counts from 0 and the stored value from 1, so item 0 is saved as 1.
    EXPECT_EQ(Data.Prefs.WeekStart, 1);
    EXPECT_TRUE(Data.Prefs.ArrowSound);
    EXPECT_TRUE(Data.Prefs.WeeklyWeekendColor && Data.Prefs.MonthlyWeekendColor);
}

TEST_F(EditMenu, PreferencesMoonsBackOnOutOfRangeWeekStartAndCancel) {
    Data.Prefs.ShowMoons = 0;
    // 9 is no day of the week. The dialog shows Monday for it, and pressing OK stores that as 2,
    // while the cancelled first round leaves the moons out.
    Data.Prefs.WeekStart = 9;
    Data.Prefs.UserTypeName[0] = "Gym";
    Data.Prefs.UserTypeIcon[0] = 12;
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& dlg = static_cast<TPreferencesDlg&>(f);
        EXPECT_EQ(dlg.WeekStartCombo->Text(), "Monday");
        EXPECT_FALSE(dlg.EventsGroupBox->Visible());
        dlg.InclMoonsCheck->SetChecked(true);
        dlg.CancelBtn->Click();
        return dlg.ModalResult();
    });
    PreferencesCommand(Data);
    EXPECT_TRUE(OfType(MoonType).empty()); // Cancel changes nothing
    ui.ExpectModal([](tk::Form& f) {
        auto& dlg = static_cast<TPreferencesDlg&>(f);
        dlg.InclMoonsCheck->SetChecked(true);
        dlg.OkBtn->Click();
        return dlg.ModalResult();
    });
    PreferencesCommand(Data);
    EXPECT_EQ(OfType(MoonType), (std::vector<std::string>{"New Moon", "Full Moon"}));
    EXPECT_EQ(Data.Prefs.WeekStart, 2);
    EXPECT_EQ(Data.Prefs.UserTypeName[0].str(), "Gym"); // the hidden group passes them through
    EXPECT_EQ(Data.Prefs.UserTypeIcon[0], 12);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(EditMenu, PicturesOfBothDialogs) {
    // The program's own face, as the running program sets it.
    const QFont before = QApplication::font();
    // The font belongs to the whole application, so the earlier one is kept and set again at the
    // end.
    QApplication::setFont(tk::MakeQFont(tk::DefaultFont()));
    TFind_Dlg find;
    find.Find.Scope = fsToDo | fsEvents;
    find.Find.FindText = "dentist";
    find.From = At(1996, 1, 1);
    find.To = At(1996, 2, 1);
    find.Show();
    find.FormShow();
    // Lets Qt handle the pending show and paint events before the picture is taken.
    QApplication::processEvents();
    EXPECT_FALSE(tk::GrabToPng(&find, "editmenu_find").empty());
    find.Hide();
    Data.Prefs.ShowMoons = 1;
    TPreferencesDlg prefs(Data);
    prefs.Show();
    QApplication::processEvents();
    EXPECT_FALSE(tk::GrabToPng(&prefs, "editmenu_preferences").empty());
    QApplication::setFont(before);
}
