// The windows of start-up and of the Image menu: user identification, splash,
// Select Image, Image Description and the main window, with pictures of each.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include "Fixture.h"
#include "app/Logo.h"
#include "app/ProgressWindow.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "art/Art.h"
#include "data/Settings.h"
#include "main/DescriptionDialog.h"
#include "main/ImageCatalog.h"
#include "main/ImageSheet.h"
#include "main/MainWindow.h"
#include "main/SelectImageDialog.h"
#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleWindow.h"
#include "storage/UserFile.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/ToolWindows.h"

namespace {

// Drives the windows much as a user would, through button and menu clicks, typed text and
// synthetic events, and checks what they show, the settings they store and the files they write.
// Tests start from a temporary program directory filled with generated files. With a ScriptedUi in
// place, handlers for modal forms and answers to message boxes are queued before the action that
// needs them, and its Clean check at the end reports what went otherwise. User data, menu hooks,
// tool window kinds, screen size, clock and drive table are global, so tests that change them put
// them back before they return.
int Beeps = 0;
void CountBeep() { ++Beeps; }

// The handler is a plain function with no state of its own, so the count lives in a global that
// the constructor zeroes. The destructor takes the handler out again, so beeps of later tests are
// not counted here.
struct BeepCounter {
    BeepCounter() {
        Beeps = 0;
        tk::SetBeepHandler(CountBeep);
    }
    ~BeepCounter() { tk::SetBeepHandler(nullptr); }
};

// Presses a button of a modal form as the user would and gives back the result.
int Press(tk::Form& f, const char* button) {
    // The click runs the button's handler before it returns, so the result read on the next line
    // is the one this click set; 0 means the form refused to close. The button must exist under
    // that name, because the pointer is used unchecked.
    tk::FindChild<tk::Button>(&f, button)->Click();
    return f.ModalResult();
}

} // namespace

TEST(UserIdDlg, NamesFromTheUserFilesAndTheOkRule) {
    TempProgramDir dir;
    // The names differ in case and are written out of order: the list must drop notes.txt, accept
    // the extension in either case, put each name into capital plus small letters (SMITH becomes
    // Smith) and sort the result.
    for (auto n : {"SMITH.ZEL", "ann.zel", "Bob.ZEL", "notes.txt"}) dir.Write(n, "");
    TUserIdDlg dlg;
    EXPECT_EQ(dlg.Caption(), "User Identification");
    EXPECT_EQ(dlg.ClientWidth(), 236);
    EXPECT_EQ(dlg.ClientHeight(), 88);
    EXPECT_EQ(dlg.UserId->Items(), (std::vector<std::string>{"Ann", "Bob", "Smith"}));
    // FormShow is called directly because the dialog is never shown here. It disables OK for an
    // empty name, so the later enabled state can only come from the typed letter.
    dlg.UserId->SetText("");
    dlg.FormShow();
    EXPECT_FALSE(dlg.OKBtn->Enabled());
    tk::TypeText(dlg.UserId, "x");
    EXPECT_EQ(dlg.UserId->Text(), "x");
    EXPECT_TRUE(dlg.OKBtn->Enabled()) << "typing runs UserIdChange";
}

TEST(UserIdDlg, RefusesBadNames) {
    // A name starts with a letter or an underscore and goes on with letters, digits and
    // underscores. "_x9" passes while "9lives" fails on its first character alone, and "über"
    // shows that letters outside ASCII are refused.
    struct Case { const char* name; bool ok; } cases[] = {
        {"ann", true}, {"_x9", true}, {"Abcdefgh", true}, {"A_1", true},
        {"9lives", false}, {"ann b", false}, {"ann-b", false}, {"", false}, {"über", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsValidUserName(c.name), c.ok) << c.name;

    TempProgramDir dir;
    tk::ScriptedUi ui;
    TUserIdDlg dlg;
    dlg.UserId->SetText("9lives");
    // Clearing the result first makes the 0 after the click meaningful: OK was pressed and its
    // handler declined to set mrOk.
    dlg.SetModalResult(0);
    dlg.OKBtn->Click();
    EXPECT_EQ(dlg.ModalResult(), 0) << "the dialog stays open";
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "Incorrect symbols in User Name!");
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
    // The refusal came without a queued answer, so both records are emptied before the second try;
    // the last check of this test then speaks only of the click with the good name.
    ui.Messages.Calls.clear();
    ui.Messages.Unexpected.clear();
    dlg.UserId->SetText("Ann");
    dlg.OKBtn->Click();
    EXPECT_EQ(dlg.ModalResult(), tk::mrOk);
    EXPECT_EQ(dlg.UserFile, dir.Path("Ann.ZEL"));
    EXPECT_TRUE(ui.Messages.Calls.empty());
}

// The three blocks build on each other in one directory: the first leaves no name behind, the
// second registers Carol, and the third needs the file and the setting the second wrote. Each has
// its own scripted UI, so leftovers are reported in the block that caused them.
TEST(UserIdDlg, IdentifyRegistersOrCancels) {
    TempProgramDir dir;
    {
        tk::ScriptedUi ui;
        ui.ExpectModal([](tk::Form& f) { return Press(f, "CancelBtn"); });
        EXPECT_FALSE(IdentifyUser());
        // The default "(none)" is a text no user name can be, so getting it back proves that a
        // cancelled dialog wrote no name.
        EXPECT_EQ(Settings().ReadString("Desktop", "User_Name", "(none)"), "(none)");
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    {
        tk::ScriptedUi ui;
        // Declined registration brings the dialog back with the same text.
        ui.ExpectModal([](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            d.UserId->SetText("carol");
            return Press(f, "OKBtn");
        });
        ui.Messages.Answer(tk::mrNo);
        std::string shownAgain;
        // The second handler leaves the text alone and only notes it, so "carol" can come from
        // nowhere but the first round. The order of use is dialog, No, dialog, Yes.
        ui.ExpectModal([&](tk::Form& f) {
            shownAgain = static_cast<TUserIdDlg&>(f).UserId->Text();
            return Press(f, "OKBtn");
        });
        ui.Messages.Answer(tk::mrYes);
        EXPECT_TRUE(IdentifyUser());
        EXPECT_EQ(shownAgain, "carol");
        ASSERT_EQ(ui.Messages.Calls.size(), 2u);
        EXPECT_EQ(ui.Messages.Calls[0].Text, "Carol is not registered.\rRegister Carol as a new user ?");
        // The file keeps the name as typed, carol.ZEL, while the question and the setting use the
        // form Carol.
        EXPECT_TRUE(tk::FileExists(dir.Path("carol.ZEL")));
        EXPECT_EQ(Settings().ReadString("Desktop", "User_Name", ""), "Carol");
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        // IdentifyUser loaded the new user into the global UserData; it is released here so that
        // the next block loads into an empty one.
        FreeUserData(UserData);
    }
    {
        // The remembered name is proposed; typed in capitals it opens the same file.
        tk::ScriptedUi ui;
        std::string proposed;
        ui.ExpectModal([&](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            proposed = d.UserId->Text();
            d.UserId->SetText("CAROL");
            return Press(f, "OKBtn");
        });
        EXPECT_TRUE(IdentifyUser());
        EXPECT_EQ(proposed, "Carol");
        // "CAROL" finds carol.ZEL without regard to case. No answer is queued in this block, so a
        // question about registering a new user would show up as a problem.
        EXPECT_EQ(UserData.FileName.str(), dir.Path("carol.ZEL"));
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        FreeUserData(UserData);
    }
}

TEST(UserIdDlg, FirstUserProposedWhenNoneRemembered) {
    TempProgramDir dir;
    // zed is written before adam, so the proposal "Adam" must come from the sorted list and not
    // from the order in which the files were made.
    dir.Write("zed.ZEL", "");
    dir.Write("adam.ZEL", "");
    tk::ScriptedUi ui;
    std::string proposed;
    ui.ExpectModal([&](tk::Form& f) {
        proposed = static_cast<TUserIdDlg&>(f).UserId->Text();
        tk::GrabToPng(&f, "app_user_dialog");
        return Press(f, "CancelBtn");
    });
    EXPECT_FALSE(IdentifyUser());
    EXPECT_EQ(proposed, "Adam");
}

TEST(Logo, PictureOrTextInstead) {
    TempProgramDir dir;
    {
        // The directory holds no LOGO.BMP yet, so the constructor falls back to the text panel and
        // the window keeps its designed size of 333 by 106.
        TLogo logo;
        EXPECT_FALSE(logo.Image->Visible());
        EXPECT_TRUE(logo.Panel1->Visible());
        EXPECT_EQ(logo.ClientWidth(), 333);
        EXPECT_EQ(logo.ClientHeight(), 106);
        EXPECT_EQ(logo.Label1->Caption(), "Zelta CD Calendar");
        logo.Show();
        tk::GrabToPng(&logo, "app_splash_text");
    }
    WriteTestPhoto(dir.Path("LOGO.BMP"), 5, 333, 106);
    // 320 by 100 differs from the 333 by 106 of the text form, so the size checks below cannot
    // pass on the window's own default.
    WriteTestPhoto(dir.Path("LOGO.BMP"), 5, 320, 100);
    TLogo logo;
    EXPECT_TRUE(logo.Image->Visible());
    EXPECT_FALSE(logo.Panel1->Visible());
    EXPECT_EQ(logo.ClientWidth(), 320) << "the window takes the picture's size";
    EXPECT_EQ(logo.ClientHeight(), 100);
}

class ImageDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTestInstallation(dir, 14);
        WriteTestPhoto(dir.Path("img01.bmp"), 1, 780, 520);
        WriteImageSheet(dir.Dir);
        std::string text;
        // An entry is a "No:n Title" line followed by its text. The tests expect only the text
        // with its line end, so for photograph 12 the memo holds "About photograph 12." and the
        // title line stays out.
        for (int n = 1; n <= 53; ++n) text += "No:" + std::to_string(n) + " Title\r\nAbout photograph " + std::to_string(n) + ".\r\n";
        dir.Write("zelta.txt", text);
    }
    TempProgramDir dir;
};

TEST_F(ImageDialogs, SelectImageHitTestAndDescription) {
    tk::ScriptedUi ui;
    BeepCounter beeps;
    TSelImgDlg dlg;
    EXPECT_EQ(dlg.LoadFlag, 0);
    // The selection has to be set before FormShow, which places the label and bevels on it. Cells
    // are 78 pixels apart and the first starts at 2, so cell 3 starts at 2 + 2 * 78 = 158.
    dlg.Selected = 3;
    dlg.FormShow();
    EXPECT_TRUE(dlg.CurLabel->Visible());
    EXPECT_EQ(dlg.CurBevel1->Left(), 158);
    EXPECT_EQ(dlg.CurBevel2->Left(), 159);

    // Cell 2 starts at x = 80, so 79 misses it by one pixel. A miss beeps and must leave both the
    // selection and the dialog as they were.
    dlg.ImageMouseDown(tk::mbLeft, 79, 20); // the strip between cells 1 and 2
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(dlg.Selected, 3) << "the selection stays";

    dlg.ImageMouseDown(tk::mbLeft, 100, 30);
    EXPECT_EQ(dlg.Selected, 2);
    EXPECT_EQ(dlg.CurLabel->Left(), 80);
    EXPECT_EQ(dlg.CurLabel->Top(), 2);

    std::string memo;
    // The right click opens the description modally from inside ImageMouseDown, so its handler
    // must be queued first. The OK pressed here belongs to that inner form, and the selection
    // dialog's own result must stay 0.
    ui.ExpectModal([&](tk::Form& f) {
        memo = static_cast<TImgScriptDlg&>(f).Memo->Text();
        EXPECT_EQ(f.Caption(), "Image Description");
        return Press(f, "OKBtn");
    });
    // x = 240 lies in the fourth column, which starts at 2 + 3 * 78 = 236, and y = 60 in the
    // second row. With eight cells to a row that gives 8 + 4 = 12.
    dlg.ImageMouseDown(tk::mbRight, 240, 60); // cell 12
    EXPECT_EQ(dlg.Selected, 12);
    EXPECT_EQ(memo, "About photograph 12.\r\n");
    EXPECT_EQ(dlg.ModalResult(), 0) << "the dialog is still open";

    // The label sits on the selected cell, so a press or double click there arrives at the label's
    // own handlers and not at ImageMouseDown. The double click accepts the selection just as OK
    // would.
    dlg.CurLabelMouseDown(tk::mbLeft);
    dlg.CurLabelDblClick();
    EXPECT_EQ(dlg.ModalResult(), tk::mrOk);
    EXPECT_EQ(Beeps, 1);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    dlg.Show();
    tk::GrabToPng(&dlg, "app_select_image");
}

TEST_F(ImageDialogs, DescriptionDialog) {
    tk::ScriptedUi ui;
    TImgScriptDlg dlg;
    EXPECT_EQ(dlg.ClientWidth(), 435);
    EXPECT_EQ(dlg.ClientHeight(), 286);
    // Number picks the entry and must be set before the dialog is shown, because the memo is
    // filled on showing.
    dlg.Number = 7;
    ui.ExpectModal([](tk::Form& f) {
        tk::GrabToPng(&f, "app_description");
        return Press(f, "OKBtn");
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Memo->Text(), "About photograph 7.\r\n");
    // Without the description file the dialog still opens, and the notice takes the place of the
    // text in the memo.
    std::remove(dir.Path("zelta.txt").c_str());
    TImgScriptDlg missing;
    missing.Number = 7;
    missing.FormShow();
    EXPECT_EQ(missing.Memo->Text(), "Description file ZELTA.TXT is missing!");
}

// The real modal loop and a real Esc key: the dialog's one button answers it.
TEST_F(ImageDialogs, DescriptionClosesOnEsc) {
    TImgScriptDlg dlg;
    dlg.Number = 3;
    // The timer fires once the modal loop runs, by which time the dialog is up. With dlg as its
    // context the callback is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dlg, [&dlg] {
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the widget with the focus, as a real one would. Where the windowing
        // system has not activated the dialog, there is no focus widget inside it and the dialog
        // itself gets the key.
        QTest::keyClick(focus && focus->window() == &dlg ? focus : &dlg, Qt::Key_Escape);
    });
    // A way out if Esc is not answered: after 1.5 seconds the loop ends with mrCancel, and the
    // comparison with mrOk fails where the test would otherwise hang.
    QTimer::singleShot(1500, &dlg, [&dlg] { dlg.SetModalResult(tk::mrCancel); });
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Memo->Text(), "About photograph 3.\r\n");
}

TEST_F(ImageDialogs, MissingSheet) {
    // The sheet's name on disk may differ in case, which matters on a case-sensitive file system,
    // so the actual path is looked up before the removal.
    std::remove(tk::FindCaseBlind(dir.Dir, "images.BMP").c_str());
    TSelImgDlg dlg;
    // The constructor already tries to load the sheet, so the failure can be read without showing
    // the dialog: -1 here, 0 after a good load.
    EXPECT_EQ(dlg.LoadFlag, -1);
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTestInstallation(dir, 53, 2);
        WriteImageSheet(dir.Dir);
        // Photograph 2 is the current one at the start of these tests, so there is a neighbour on
        // both sides: next gives img03.bmp and previous gives img01.bmp.
        Settings().WriteString("DESKTOP", "ImageFile", "img02.bmp");
    }
    TempProgramDir dir;
};

TEST_F(MainWindow, MenusAndToolbar) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    EXPECT_EQ(w.Caption(), "Zelta CD calendar");
    EXPECT_EQ(w.MainMenu1->Count(), 5);
    struct Item { const char* name; const char* caption; const char* shortcut; } items[] = {
        {"Print1", "&Print...", "Ctrl+P"},   {"Exit1", "E&xit", "Ctrl+Q"},          {"Find1", "&Find...", "Ctrl+F"},
        {"FindNext1", "Find &Next", "Ctrl+L"}, {"ToDoList1", "&To Do List...", "Ctrl+T"}, {"AddressBook1", "&Address Book...", "Ctrl+A"},
        {"Daily1", "&Daily...", "Ctrl+D"},   {"Weekly1", "&Weekly...", "Ctrl+W"},   {"Monthly1", "&Monthly...", "Ctrl+M"},
        {"Image1", "&Image", "Ctrl+I"},      {"Contents1", "&Contents", "F1"},      {"Puzzle1", "Pu&zzle...", ""},
        {"Description1", "De&scription...", ""}, {"RemoveWallpaper1", "&Remove Zelta Wallpaper", ""},
        {"Import1", "&Import...", ""},       {"Export1", "&Export...", ""},
        {"Synchronize1", "S&ynchronize", ""}, {"SyncSettings1", "Synchronization Se&ttings...", ""},
    };
    for (auto& it : items) {
        tk::MenuItem* m = w.Item(it.name);
        ASSERT_NE(m, nullptr) << it.name;
        EXPECT_EQ(m->Caption(), it.caption);
        EXPECT_EQ(m->ShortCut(), it.shortcut);
    }
    // Separators: after Print and around Import and Export, after Find Next and Schedule Event, three in the Image menu...
    auto separators = [&](const char* menu) {
        int n = 0;
        tk::MenuItem* m = w.Item(menu);
        for (int i = 0; i < m->Count(); ++i) n += m->Items(i)->IsSeparator();
        return n;
    };
    EXPECT_EQ(separators("File1"), 2);
    // Print first, Import and Export above Exit.
    tk::MenuItem* file = w.Item("File1");
    EXPECT_EQ(file->Items(0)->Name(), "Print1");
    EXPECT_EQ(file->Items(2)->Name(), "Import1");
    EXPECT_EQ(file->Items(3)->Name(), "Export1");
    EXPECT_EQ(file->Items(file->Count() - 1)->Name(), "Exit1");
    EXPECT_EQ(separators("Edit1"), 2);
    EXPECT_EQ(separators("Image2"), 3);
    EXPECT_EQ(separators("View1"), 3);
    EXPECT_EQ(separators("Help1"), 1);

    // No tool window exists yet: its commands are disabled, as is everything of later units.
    w.Item("View1")->Click();
    // Clicking the View menu recomputes the state of its items. With no user loaded and no window
    // kind registered, nothing here can be opened.
    for (auto n : {"ToDoList1", "AddressBook1", "Daily1", "Weekly1", "Monthly1", "Puzzle1", "Find1", "Print1"})
        EXPECT_FALSE(w.Item(n)->Enabled()) << n;
    EXPECT_FALSE(w.ToDoBtn->Enabled());
    EXPECT_TRUE(w.ExtBtn->Enabled());
    EXPECT_EQ(w.ToDoBtn->Hint(), "To Do notebook");
    // The monthly spot covers columns 246 to 294, since 246 + 49 = 295. The veil test relies on
    // this edge for its column loop.
    EXPECT_EQ(w.MonthlyBtn->Left(), 246);
    EXPECT_EQ(w.MonthlyBtn->Width(), 49);

    w.Item("Image2")->Click();
    EXPECT_TRUE(w.Item("NextImage1")->Enabled());
    EXPECT_TRUE(w.Item("PreviousImage1")->Enabled());
    // The item states are worked out when the menu opens, not when the setting changes, so the
    // menu has to be clicked again before the check.
    Settings().WriteString("DESKTOP", "ImageFile", "img53.bmp");
    w.Item("Image2")->Click();
    EXPECT_FALSE(w.Item("NextImage1")->Enabled()) << "53 is the last";

    // A registered kind enables its commands and shows its check mark when open.
    RegisterToolWinClass(twToDo, [] { return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint); });
    // A registered kind alone is not enough; the item also needs a loaded user, which this flag
    // stands for.
    UserData.DataValid = true;
    w.Item("View1")->Click();
    EXPECT_TRUE(w.Item("ToDoList1")->Enabled());
    EXPECT_FALSE(w.Item("ToDoList1")->Checked());
    w.Item("ToDoList1")->Click();
    EXPECT_TRUE(ToolWinExists(twToDo));
    w.Item("View1")->Click();
    EXPECT_TRUE(w.Item("ToDoList1")->Checked());
    w.Item("Image1")->Click();
    EXPECT_FALSE(ToolWinExists(twToDo)) << "View Image closes every tool window";
    UserData.DataValid = false;
    // Registering an empty factory takes the kind out again, so that later tests start without it.
    RegisterToolWinClass(twToDo, {});
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// A tool window the main window has no item for gets one through the View menu's
// slot: after the views, before Image, opening its window and checked while open.
TEST_F(MainWindow, AnInstalledViewItemOpensItsWindow) {
    tk::ScriptedUi ui;
    RegisterToolWinClass(twAddress, [] { return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint); });
    int opened = 0;
    // The item runs whatever command is set for its kind, so the command has to open the window
    // itself. The counter tells this path from a direct call of OpenToolWin.
    SetOpenCommand(twAddress, [&opened] {
        ++opened;
        OpenToolWin(twAddress);
    });
    // The extra view is added before the main window is made, so that the window's View menu can
    // include it.
    MainWinHooks().MoreViews.push_back({"Extra1", "E&xtra...", "", twAddress});
    {
        TMainWin w;
        w.Show();
        tk::MenuItem* view = w.Item("View1");
        std::vector<std::string> names;
        for (int i = 0; i < view->Count(); ++i) names.push_back(view->Items(i)->Name());
        auto at = std::find(names.begin(), names.end(), "Extra1");
        ASSERT_NE(at, names.end());
        EXPECT_EQ(*(at - 1), "Monthly1");
        EXPECT_EQ(w.Item("Extra1")->Caption(), "E&xtra...");
        view->Click();
        EXPECT_FALSE(w.Item("Extra1")->Enabled()) << "no user loaded";
        UserData.DataValid = true;
        view->Click();
        EXPECT_TRUE(w.Item("Extra1")->Enabled());
        EXPECT_FALSE(w.Item("Extra1")->Checked());
        w.Item("Extra1")->Click();
        EXPECT_EQ(opened, 1) << "the kind's own open command";
        EXPECT_TRUE(ToolWinExists(twAddress));
        // The check mark is right without another click on the View menu: opening the tool window
        // has already refreshed the item.
        EXPECT_TRUE(w.Item("Extra1")->Checked());
        // The tool windows are closed and the pending events handled while the main window still
        // exists, so that nothing left in the queue reaches it after its destruction.
        CloseAllToolWins();
        QApplication::processEvents();
    }
    UserData.DataValid = false;
    MainWinHooks().MoreViews.clear();
    // The command refers to the local counter, so it must be removed before the test returns and
    // the counter is gone.
    SetOpenCommand(twAddress, {});
    RegisterToolWinClass(twAddress, {});
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// Disabled buttons are veiled once: where two hot spots overlap the veils do not
// add up to a white stripe. Every column of a disabled button is the picture
// under one veil; the enabled Exit button is the picture itself.
TEST_F(MainWindow, ToolbarVeilCoversEachPixelOnce) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    w.UpdateMenus();
    ASSERT_FALSE(w.ToDoBtn->Enabled());
    ASSERT_FALSE(w.MonthlyBtn->Enabled());
    ASSERT_TRUE(w.ExtBtn->Enabled());
    // Both pictures are brought to the same 32-bit format, so that pixels can be compared by
    // colour whatever format each was stored in.
    const QImage plain = art::Toolbar().Image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = w.Image3->Picture().Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), shown.size());
    // White laid over a colour with an opacity of 150 out of 255, rounded. Black gives (38250 +
    // 127) / 255 = 150; a second veil would make it 212, far outside the tolerance of 2 used
    // below.
    auto veiled = [](int c) { return (255 * 150 + c * 105 + 127) / 255; };
    std::vector<int> wrong;
    // The loop ends where the monthly spot does, before the Exit button. A wrong row ends its
    // column, so a column is noted once at most and the first entry names the leftmost fault.
    for (int x = 1; x < 295; ++x)
        for (int y : {10, 25, 40}) {
            const QRgb a = plain.pixel(x, y), b = shown.pixel(x, y);
            if (std::abs(qRed(b) - veiled(qRed(a))) > 2 || std::abs(qGreen(b) - veiled(qGreen(a))) > 2 ||
                std::abs(qBlue(b) - veiled(qBlue(a))) > 2) {
                wrong.push_back(x);
                break;
            }
        }
    EXPECT_TRUE(wrong.empty()) << "columns veiled more or less than once, from " << (wrong.empty() ? 0 : wrong[0]);
    for (int x = 296; x < 315; ++x) EXPECT_EQ(shown.pixel(x, 25), plain.pixel(x, 25)) << x;
    tk::GrabToPng(w.MainToolbar, "app_toolbar_disabled");
}

TEST_F(MainWindow, ThreeToTwoAndToolbarPlace) {
    tk::ScriptedUi ui;
    // A fixed screen size makes the expected numbers independent of the monitor. Reset is declared
    // before the window, so the real size comes back only after the window is gone, and also when
    // the test ends early.
    tk::SetScreenSizeForTests(1280, 1024);
    struct Reset {
        ~Reset() { tk::SetScreenSizeForTests(0, 0); }
    } reset;
    TMainWin w;
    w.Show();
    w.SetWindowState(tk::wsNormal);
    // The width leads here, and the height follows as 900 / 1.5 = 600. The toolbar, 315 wide,
    // keeps 8 pixels from the right edge and so starts at 577.
    w.SetClientSize(900, 100);
    w.FormResize();
    EXPECT_EQ(w.ClientWidth(), 900);
    EXPECT_EQ(w.ClientHeight(), 600);
    EXPECT_EQ(w.MainToolbar->Left(), 900 - 315 - 8);
    EXPECT_EQ(w.MainToolbar->Top(), 8);
    EXPECT_EQ(w.Image->Picture().Width(), 900) << "the working image at the client size";
    EXPECT_EQ(w.Image->Picture().Height(), 600);
    // The width is unchanged since the last resize and only the height differs, so the height
    // leads: 400 * 1.5 = 600.
    w.SetClientSize(900, 400);
    w.FormResize();
    EXPECT_EQ(w.ClientWidth(), 600) << "height dragged: the width follows";
    EXPECT_EQ(w.ClientHeight(), 400);
    // Wider than the screen (the whole screen's height back after a maximised
    // start): the window shrinks to the screen's width, toolbar and Exit inside.
    tk::SetScreenSizeForTests(800, 600);
    w.move(0, 0);
    // A height of 560 asks for a width of 840, more than the screen's 800, so the width must win
    // and the height shrink with it. The lower bound of 700 catches a window that shrinks too far.
    w.SetClientSize(800, 560);
    w.FormResize();
    EXPECT_GT(w.ClientWidth(), 700);
    EXPECT_NEAR(w.ClientHeight() * 1.5, w.ClientWidth(), 1.0) << "still 3:2";
    // In Qt the right edge of a rectangle is left + width - 1, so 799 is the last column of an 800
    // pixel screen; the same holds for 599 below.
    EXPECT_LE(w.frameGeometry().right(), 799);
    EXPECT_LE(w.frameGeometry().bottom(), 599);
    EXPECT_EQ(w.MainToolbar->Left() + w.MainToolbar->Width(), w.ClientWidth() - 8);
    tk::SetScreenSizeForTests(1280, 1024);

    // The working image removed during the run is written back from memory.
    std::remove(dir.Path("zelta.bmp").c_str());
    w.FormResize();
    EXPECT_TRUE(tk::FileExists(dir.Path("zelta.bmp")));

    w.SetClientSize(960, 640);
    w.FormResize();
    QApplication::processEvents();
    tk::GrabToPng(&w, "app_main_window");
}

TEST_F(MainWindow, NextPreviousAndChange) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    w.NextImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img03.bmp");
    // zelta.bmp is the working copy of the chosen photograph, and equal sizes stand in for a
    // comparison of the contents.
    EXPECT_EQ(tk::FileSize(dir.Path("zelta.bmp")), tk::FileSize(dir.Path("img03.bmp")));
    w.PreviousImage1Click();
    w.PreviousImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img01.bmp");
    w.PreviousImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img01.bmp") << "photograph 1 again";

    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TSelImgDlg&>(f);
        EXPECT_EQ(d.Selected, 1) << "opens on the current photograph";
        // The point lies 10 pixels inside the frame of cell 11, clear of the strips between cells,
        // where a click would select nothing.
        TRect r = SheetCellFrame(11);
        d.ImageMouseDown(tk::mbLeft, r.Left + 10, r.Top + 10);
        return Press(f, "OKBtn");
    });
    w.ChangeImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img11.bmp");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();

    std::remove(tk::FindCaseBlind(dir.Dir, "images.BMP").c_str());
    // Only a message answer is queued and no modal handler: without the sheet the command must
    // stop at the message and not open the dialog.
    ui.Messages.Answer(tk::mrOk);
    w.ChangeImage1Click();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "File 'IMAGES.BMP' is missing!\r\n\r\nI can't open dialog!");
}

// Photograph 3 is neither installed nor on a CD: the commands that follow read
// the photograph still shown, not the one that could not be copied.
TEST_F(MainWindow, AFailedChangeLeavesTheCurrentPhotograph) {
    const auto drives = tk::DriveTable();
    // A table with one fixed drive hides any CD drive of the machine running the test, so the
    // search for photograph 3 must fail. The saved table is put back at the end.
    tk::SetDriveTable({{'C', "/", tk::dtFixed}});
    std::remove(dir.Path("img03.bmp").c_str());
    std::string text;
    for (int n = 1; n <= 53; ++n) text += "No:" + std::to_string(n) + " Title\r\nAbout photograph " + std::to_string(n) + ".\r\n";
    dir.Write("zelta.txt", text);
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    ui.Messages.Answer(tk::mrOk);
    w.NextImage1Click();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, NoCdDriveText);
    EXPECT_EQ(CurrentImageFile(), "img02.bmp");
    EXPECT_EQ(tk::FileSize(dir.Path("zelta.bmp")), tk::FileSize(dir.Path("img02.bmp")));

    std::string memo;
    ui.ExpectModal([&](tk::Form& f) {
        memo = static_cast<TImgScriptDlg&>(f).Memo->Text();
        return Press(f, "OKBtn");
    });
    w.Description1Click();
    EXPECT_EQ(memo, "About photograph 2.\r\n");

    // This tells the two outcomes apart: from photograph 2 the step back gives 1, whereas a
    // setting wrongly moved on to 3 would give 2.
    w.PreviousImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img01.bmp") << "one before the photograph shown";
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    tk::SetDriveTable(drives);
}

TEST_F(MainWindow, TimerAsksAboutTheNewWeekOnce) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    w.TimerTimer(); // no user loaded: nothing
    EXPECT_TRUE(ui.Messages.Calls.empty());
    SetNewUserDefaults(UserData);
    UserData.Prefs.WeekStart = 2;
    // The stored week differs from the week of the fixed date, which is what makes the timer ask.
    // Accepting stores week 10, so the second call finds no difference and stays silent; only one
    // answer is queued for both.
    UserData.Prefs.ImageWeek = 1;
    UserData.DataValid = true;
    tk::FixClock({2026, 3, 10, 9, 0, 0, 0});
    ui.Messages.Answer(tk::mrYes);
    w.TimerTimer();
    w.TimerTimer();
    tk::ReleaseClock();
    UserData.DataValid = false;
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "New week has started.\rDo you want to install new desktop image?");
    int week = WeekOfYear(MakeDate(2026, 3, 10), 2);
    // The literal 10 keeps the test from agreeing with a wrong week calculation, since the checks
    // below use the computed value. The week number is also the number of the photograph
    // installed.
    EXPECT_EQ(week, 10);
    EXPECT_EQ(CurrentImageFile(), PhotoFileName(week));
    EXPECT_EQ(UserData.Prefs.ImageWeek, week);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// A user with a puzzle, and stand-in tool windows of the given kinds that note
// when they are made; all of it undone at the end.
struct PuzzleUser {
    explicit PuzzleUser(std::vector<TToolWinKind> kinds) : Kinds(std::move(kinds)) {
        InstallPuzzleEngine();
        InstallPuzzleCommands(); // the puzzle spot's command and View › Image's part
        SetNewUserDefaults(UserData);
        UserData.UserPuzzle = NewUserPuzzle();
        UserData.DataValid = true;
        // The factories hold a pointer to this object, so it must stay where it is for as long as
        // they are registered; the destructor unregisters them.
        for (auto kind : Kinds)
            RegisterToolWinClass(kind, [this, kind] {
                Made.push_back(kind);
                return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            });
    }
    ~PuzzleUser() {
        QApplication::processEvents();
        RestoringWins = false; // the hold after a restore would outlast the test
        for (auto kind : Kinds) RegisterToolWinClass(kind, {});
        FreeUserData(UserData);
        UserData.UserPuzzle.reset();
        SetPuzzleFactory({});
    }
    // A new start with `openAtExit` recorded open: the windows made, and whether the toolbar shows.
    std::vector<TToolWinKind> Restart(TToolWinKind openAtExit, bool& toolbarVisible) {
        // Starting from an empty list, the result names only the windows this restart made and
        // none from earlier in the test.
        Made.clear();
        UserData.Prefs.WinOpen[openAtExit] = 1;
        TMainWin w;
        w.Show();
        RestoreToolWindowsAtStart(w);
        // The toolbar is read while the restored windows are still open, because the question is
        // how the start left it and not how closing them does.
        toolbarVisible = w.MainToolbar->Visible();
        CloseAllToolWins();
        return Made;
    }
    std::vector<TToolWinKind> Kinds, Made;
};

TEST_F(MainWindow, PuzzleButtonRemembersTheWindowsAndRestoreBringsOnlyThePuzzle) {
    tk::ScriptedUi ui;
    PuzzleUser user({twToDo, twPuzzle, twDaily});
    std::vector<TToolWinKind>& made = user.Made;
    {
        TMainWin w;
        w.Show();
        w.UpdateMenus();
        EXPECT_TRUE(w.PuzzleBtn->Enabled());
        w.ToDoBtnClick();
        w.DailyBtnClick();
        // The puzzle command first notes which windows are open and then closes them, so the saved
        // marks must show To Do and Daily although both are gone by now.
        w.PuzzleBtnClick();
        GPuzzle* pz = PuzzleOf(UserData);
        ASSERT_NE(pz, nullptr);
        EXPECT_EQ(pz->PuzzleOpen, 1);
        EXPECT_EQ(pz->SavedWinOpen[twToDo], 1);
        EXPECT_EQ(pz->SavedWinOpen[twDaily], 1);
        EXPECT_FALSE(ToolWinExists(twToDo)) << "every other tool window closed";
        EXPECT_FALSE(ToolWinExists(twDaily));
        EXPECT_TRUE(ToolWinExists(twPuzzle));
        EXPECT_FALSE(w.MainToolbar->Visible());
        // The Image menu still offers the puzzle while it is open: the open
        // window stays, and the windows to come back are not forgotten.
        QWidget* open = ToolWinWidget(twPuzzle);
        made.clear();
        w.UpdateMenus();
        ASSERT_TRUE(w.Item("Puzzle1")->Enabled());
        w.Item("Puzzle1")->Click();
        QApplication::processEvents();
        EXPECT_TRUE(made.empty()) << "no second puzzle window";
        EXPECT_EQ(ToolWinWidget(twPuzzle), open);
        EXPECT_EQ(pz->SavedWinOpen[twToDo], 1);
        EXPECT_EQ(pz->SavedWinOpen[twDaily], 1);
        // Had the second command noted the open windows again, it would have found the puzzle
        // alone: 1 here, and 0 for the To Do and daily marks checked above.
        EXPECT_EQ(pz->SavedWinOpen[twPuzzle], 0);
        CloseAllToolWins();
    }
    // At the next start only the puzzle comes back, and the toolbar is hidden.
    bool toolbar = true;
    // The To Do window is marked as open at exit, yet only the puzzle is made, because PuzzleOpen
    // is still 1 and takes precedence. The toolbar flag starts as true so that the hidden state
    // must really be reported.
    EXPECT_EQ(user.Restart(twToDo, toolbar), std::vector<TToolWinKind>{twPuzzle});
    EXPECT_FALSE(toolbar);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// View, Image closes the puzzle window too; it must not stay marked open, or the
// next start would bring the puzzle back alone instead of the windows then open.
TEST_F(MainWindow, ImageCommandEndsThePuzzleWindowForTheNextStartToo) {
    tk::ScriptedUi ui;
    PuzzleUser user({twPuzzle, twMonthly});
    {
        TMainWin w;
        w.Show();
        w.PuzzleBtnClick();
        ASSERT_TRUE(ToolWinExists(twPuzzle));
        w.Item("Image1")->Click();
        QApplication::processEvents();
        EXPECT_FALSE(ToolWinExists(twPuzzle));
        EXPECT_EQ(PuzzleOf(UserData)->PuzzleOpen, 0);
        // Then the user opens the monthly view and quits.
        w.MonthlyBtnClick();
        CloseAllToolWins();
    }
    bool toolbar = false;
    // With PuzzleOpen back at 0 the ordinary marks count again, so the monthly window returns and
    // the toolbar stays visible.
    EXPECT_EQ(user.Restart(twMonthly, toolbar), std::vector<TToolWinKind>{twMonthly});
    EXPECT_TRUE(toolbar);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(MainWindow, RestoreAtStartKeepsTheSavedRanks) {
    tk::ScriptedUi ui;
    SetNewUserDefaults(UserData);
    UserData.DataValid = true;
    // To Do behind the daily view; the closed windows' ranks lie between them.
    const uint8_t ranks[6] = {3, 1, 2, 0, 4, 5};
    std::copy(std::begin(ranks), std::end(ranks), UserData.Prefs.WinRank);
    UserData.Prefs.WinOpen[twToDo] = UserData.Prefs.WinOpen[twDaily] = 1;
    std::vector<TToolWinKind> made;
    // These factories write to a local list, so the kinds must be unregistered before the test
    // returns.
    for (auto kind : {twToDo, twDaily})
        RegisterToolWinClass(kind, [kind, &made] {
            made.push_back(kind);
            return new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        });
    auto savedRanks = [] { return std::vector<uint8_t>(std::begin(UserData.Prefs.WinRank), std::end(UserData.Prefs.WinRank)); };
    {
        TMainWin w;
        w.Show();
        RestoreToolWindowsAtStart(w);
        // The windows are reopened from back to front: To Do with rank 3 comes before Daily with
        // rank 0, which leaves Daily on top.
        EXPECT_EQ(made, (std::vector<TToolWinKind>{twToDo, twDaily}));
        // The windowing system activates the reopened windows from the event loop.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(savedRanks(), std::vector<uint8_t>(std::begin(ranks), std::end(ranks)));
        // Later activations are the user's and count again.
        for (int i = 0; i < 200 && RestoringWins; ++i) {
            // The hold on the ranks ends from the event loop, so events must be handled while
            // waiting. The limit of 200 turns, each sleeping 10 ms, lets the test fail after a few
            // seconds if the hold never ends.
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        EXPECT_FALSE(RestoringWins);
        QEvent activate(QEvent::WindowActivate);
        // The activation is sent by hand, so the result does not depend on the windowing system.
        // To Do moves to rank 0 and pushes Daily from 0 to 1.
        QApplication::sendEvent(ToolWinWidget(twToDo), &activate);
        EXPECT_EQ(UserData.Prefs.WinRank[twToDo], 0);
        EXPECT_EQ(UserData.Prefs.WinRank[twDaily], 1);
        CloseAllToolWins();
    }
    QApplication::processEvents();
    for (auto kind : {twToDo, twDaily}) RegisterToolWinClass(kind, {});
    FreeUserData(UserData);
    UserData.DataValid = false;
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(MainWindow, DamagedWorkingImageOnAResizeIsReportedAndTheProgramGoesOn) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    w.SetWindowState(tk::wsNormal);
    w.SetClientSize(600, 400);
    w.FormResize();
    const tk::Bitmap before = w.Image->Picture();
    // A damaged photograph became the working image; the next resize comes
    // from the windowing system, through the event loop.
    auto good = tk::ReadWholeFile(dir.Path("zelta.bmp"));
    // Only the first 200 bytes are kept, so the file exists but cannot be read as a picture.
    // Removing it would test something else, as a missing working image is written back from
    // memory.
    dir.Write("zelta.bmp", std::string(reinterpret_cast<const char*>(good.data()), 200));
    ui.Messages.Answer(tk::mrOk);
    QResizeEvent resize(QSize(w.width(), w.height()), w.size());
    // The event is sent directly, so an exception leaving the resize handler would reach this
    // check. In the event loop it would have to pass through Qt, which does not support that, so
    // the handler must deal with the error itself.
    EXPECT_NO_THROW(QApplication::sendEvent(&w, &resize));
    EXPECT_NO_THROW(QApplication::sendEvent(&w, &resize));
    QApplication::processEvents();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u) << "one box for the failed resizes";
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("zelta.bmp"), std::string::npos) << ui.Messages.Calls[0].Text;
    EXPECT_FALSE(ResizeInProgress);
    EXPECT_EQ(w.Image->Picture().Width(), before.Width()) << "the picture in memory stays";
    // Mended, the next resize shows it again.
    dir.Write("zelta.bmp", std::string(reinterpret_cast<const char*>(good.data()), good.size()));
    QApplication::sendEvent(&w, &resize);
    QApplication::processEvents();
    EXPECT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(MainWindow, FindNextFollowsTheSearchTextWithoutOpeningTheMenu) {
    tk::ScriptedUi ui;
    SetNewUserDefaults(UserData);
    UserData.DataValid = true;
    int nexts = 0;
    // Stands in for the search dialog and does only what matters here: it leaves a text to search
    // for in the user data.
    MainWinHooks().Find = [](TMainWin&) { UserData.Find.FindText = "dentist"; };
    MainWinHooks().FindNext = [&nexts](TMainWin&) { ++nexts; };
    {
        TMainWin w;
        w.Show();
        w.UpdateMenus();
        EXPECT_FALSE(w.Item("FindNext1")->Enabled());
        // Ctrl+F, then Ctrl+L: the shortcut works only on an enabled item.
        w.Item("Find1")->Click();
        // The Edit menu has not been opened since the search, so running Find must itself have
        // refreshed the item.
        EXPECT_TRUE(w.Item("FindNext1")->Enabled());
        w.Item("FindNext1")->Click();
        EXPECT_EQ(nexts, 1);
    }
    MainWinHooks().Find = {};
    // This hook refers to the local counter and the hooks outlive the test, so it has to be
    // cleared here.
    MainWinHooks().FindNext = {};
    FreeUserData(UserData);
    UserData.DataValid = false;
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(MainWindow, ToolbarTakesTheMouseAgainAfterADialog) {
    // The real modal loop, no scripted UI: the identification dialog comes
    // before the main window is used, and the mouse must reach it afterwards.
    TMainWin w;
    bool closed = false;
    w.OnClosed = [&closed] { closed = true; };
    w.Show();
    QApplication::processEvents();
    {
        tk::Form dlg;
        // The timer fires inside the dialog's own modal loop and ends it; without it ShowModal
        // would not return.
        QTimer::singleShot(20, [&dlg] { dlg.SetModalResult(tk::mrOk); });
        ASSERT_EQ(dlg.ShowModal(), tk::mrOk);
    }
    QApplication::processEvents();
    // The click goes to the native window and not to the button, so it passes through Qt's own
    // routing, including the blocking of input by modal dialogs. mapTo turns the point (5, 20) of
    // the button into window coordinates.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.ExtBtn->mapTo(&w, QPoint(5, 20)));
    QApplication::processEvents();
    EXPECT_TRUE(closed) << "a click on the exit spot closes the main window";
}

TEST_F(MainWindow, MalformedImageSettingIsReportedAndNothingChanges) {
    tk::ScriptedUi ui;
    TMainWin w;
    w.Show();
    // The two characters after "img" should be a number, and "x1" is not one. The setting is
    // changed only after the window is up, so the start still works with photograph 2.
    Settings().WriteString("DESKTOP", "ImageFile", "imgx1.bmp");
    auto before = tk::FileSize(dir.Path("zelta.bmp"));
    ui.Messages.Answer(tk::mrOk);
    w.Item("Image2")->Click();
    // Opening the menu with the unreadable name must leave Next enabled and show no message; the
    // error belongs to the click that follows, for which the single answer is queued.
    ASSERT_TRUE(w.Item("NextImage1")->Enabled());
    w.Item("NextImage1")->Click();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("not a valid integer value"), std::string::npos);
    EXPECT_EQ(CurrentImageFile(), "imgx1.bmp");
    EXPECT_EQ(tk::FileSize(dir.Path("zelta.bmp")), before);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(PuzzleProgress, ShownWhileThePuzzleWorks) {
    TPuzzleProgressWindow p;
    // 90 is the total the steps are measured against, so step 45 gives 45 / 90 = 50 percent. Begin
    // creates and shows the window and End takes it away, so the pointer from Window is good only
    // between the two.
    p.Begin("Loading puzzle pieces...", 90);
    ASSERT_NE(p.Window(), nullptr);
    EXPECT_TRUE(p.Window()->isVisible());
    EXPECT_EQ(p.Window()->TextLabel->Caption(), "Loading puzzle pieces...");
    p.Step(45);
    EXPECT_EQ(p.Window()->ProgressBar->PercentDone(), 50);
    tk::GrabToPng(p.Window(), "app_puzzle_progress");
    p.End();
    EXPECT_EQ(p.Window(), nullptr);
}
