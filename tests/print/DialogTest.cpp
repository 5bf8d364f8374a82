// The Print dialog: its controls, the OK rule, the date, the printer, the jobs,
// and its chain of modal windows through the real event loop.
#include "PrintFixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include "../support/ModalDriver.h"
#include "print/PrintDialog.h"
#include "scheduler/SelectDateDialog.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class PrintDialog : public PrintFixture {};

// Copies the recorded titles in job order, so one vector comparison checks the names, the count
// and the order together.
std::vector<std::string> Titles() {
    std::vector<std::string> t;
    for (const auto& j : tk::Printer::Instance().Jobs()) t.push_back(j.Title);
    return t;
}

} // namespace

TEST_F(PrintDialog, OpensWithPrinterTodayAndOkOffUntilABoxIsTicked) {
    tk::ScriptedUi ui;
    TPrint_Dlg dlg;
    EXPECT_EQ(dlg.PrinterType->Caption(), tk::Printer::Instance().Description());
    EXPECT_EQ(dlg.EdDate->Text(), "December 24, 2026");
    EXPECT_TRUE(dlg.EdDate->isReadOnly());
    EXPECT_TRUE(dlg.Format1Btn->Checked());
    // \xC2\xBD is the UTF-8 form of ½. A hex escape swallows every hex digit after it, so the
    // space behind the first one also ends the escape.
    EXPECT_EQ(dlg.Format2Btn->Caption(), "&5\xC2\xBD * 8\xC2\xBD");
    for (tk::CheckBox* box : {dlg.DailyBtn, dlg.WeeklyBtn, dlg.MonthlyBtn}) EXPECT_TRUE(box->isEnabled());
    // Queued before ShowModal, which runs this callback in place of a user; the value returned
    // here becomes the result of ShowModal.
    ui.ExpectModal([&](tk::Form&) {
        EXPECT_FALSE(dlg.OkBtn->isEnabled());
        // Each box is ticked alone and unticked again, so every round starts with all five off and
        // proves that this one box is enough to turn OK on.
        for (tk::CheckBox* box : {dlg.ToDoBtn, dlg.AddressBtn, dlg.DailyBtn, dlg.WeeklyBtn, dlg.MonthlyBtn}) {
            tk::MouseClick(box);
            EXPECT_TRUE(dlg.OkBtn->isEnabled()) << box->objectName().toStdString();
            tk::MouseClick(box);
            EXPECT_FALSE(dlg.OkBtn->isEnabled()) << box->objectName().toStdString();
        }
        return tk::mrCancel;
    });
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(PrintDialog, WithoutViewPicturesTheCalendarBoxesAreOff) {
    // Cleared before the dialog is built, because the boxes are checked straight after
    // construction, without ShowModal.
    ViewPictureSource() = nullptr;
    TPrint_Dlg dlg;
    for (tk::CheckBox* box : {dlg.DailyBtn, dlg.WeeklyBtn, dlg.MonthlyBtn}) EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(dlg.ToDoBtn->isEnabled());
}

TEST_F(PrintDialog, AllFiveAreSeparateJobsInOrderForTheChosenDate) {
    AddToDo("Call Ann");
    AddAddress("Ann", "Lee");
    tk::ScriptedUi ui;
    TPrint_Dlg dlg;
    // The expectation for Select Date is queued inside this callback, since that dialog opens
    // while the print dialog is still running its own.
    ui.ExpectModal([&](tk::Form&) {
        // The Select Date dialog comes first: the chosen date goes to every view.
        ui.ExpectModal([](tk::Form& f) {
            // A cast to a reference throws std::bad_cast if some other form opens, so the callback
            // can't go on with the wrong dialog.
            auto& sel = dynamic_cast<TSelDateDlg&>(f);
            EXPECT_EQ(sel.Date, MakeDate(2026, 12, 24));
            sel.Date = MakeDate(2027, 3, 9);
            return tk::mrOk;
        });
        tk::MouseClick(dlg.SelDateBtn);
        // The click returns only after the inner callback has finished, so the new date is already
        // shown. The day is padded to two digits: 9 gives "09".
        EXPECT_EQ(dlg.EdDate->Text(), "March 09, 2027");
        for (tk::CheckBox* box : {dlg.ToDoBtn, dlg.AddressBtn, dlg.DailyBtn, dlg.WeeklyBtn, dlg.MonthlyBtn})
            box->SetChecked(true);
        dlg.Format2Btn->SetChecked(true);
        tk::MouseClick(dlg.OkBtn);
        return dlg.ModalResult();
    });
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"To Do List", "Address Book", "Daily Schedule", "Weekly Schedule",
                                                  "Monthly Schedule"}));
    for (const auto& j : Jobs()) EXPECT_TRUE(j.Finished) << j.Title;
    // Only the three calendar pages ask for a picture; the list and the book don't. ASSERT ends
    // the test here on another count, before Asked is indexed.
    ASSERT_EQ(Asked.size(), 3u);
    const TToolWinKind kinds[] = {twDaily, twWeekly, twMonthly};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Asked[i].Kind, kinds[i]);
        EXPECT_EQ(Asked[i].Date, MakeDate(2027, 3, 9));
    }
    // The 5½ x 8½ frame.
    EXPECT_EQ(Jobs()[0].Pages[0].Calls[0].Coords, (std::vector<int>{25, -25, 500, -800}));
    // Job 3 is the weekly page, which lies on its side: right and bottom change places, so 500 by
    // 800 becomes 800 by 500.
    EXPECT_EQ(Jobs()[3].Pages[0].Calls[0].Coords, (std::vector<int>{25, -25, 800, -500}));
    EXPECT_EQ(ui.Cursor.History.front(), tk::crHourGlass);
    EXPECT_EQ(ui.Cursor.Current, tk::crDefault);
}

TEST_F(PrintDialog, CancelledDateKeepsTheOldOne) {
    tk::ScriptedUi ui;
    TPrint_Dlg dlg;
    ui.ExpectModal([](tk::Form& f) {
        // The date is changed before cancelling, so the test shows that the edit is dropped and
        // not merely that nothing was edited.
        dynamic_cast<TSelDateDlg&>(f).Date = MakeDate(2030, 1, 1);
        return tk::mrCancel;
    });
    dlg.SelDateBtnClick();
    EXPECT_EQ(dlg.Date, MakeDate(2026, 12, 24));
    EXPECT_EQ(dlg.EdDate->Text(), "December 24, 2026");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(PrintDialog, PrinterButtonShowsTheNewPrinter) {
    tk::Printer& p = tk::Printer::Instance();
    // The printer is one object shared by the whole process, so its index is saved here and put
    // back at the end.
    const int before = p.PrinterIndex();
    p.SetPrinterIndex(0);
    TPrint_Dlg dlg;
    // The hook takes the place of the printer setup: it selects the last printer in the list, and
    // true reports the choice as accepted.
    p.SetSetupHook([](tk::Printer& pr) {
        pr.SetPrinterIndex(int(pr.Printers().size()) - 1);
        return true;
    });
    dlg.PrinterBtnClick();
    EXPECT_EQ(dlg.PrinterType->Caption(), "PDF file");
    p.SetSetupHook(nullptr);
    p.SetPrinterIndex(before);
}

TEST_F(PrintDialog, PrinterWithoutPicturesAndBrokenPrinterKeepTheDialogOpen) {
    AddToDo("Call Ann");
    tk::Printer& p = tk::Printer::Instance();
    struct Case {
        bool NoRaster;
        bool Fail;
        const char* Message;
    };
    for (const Case c : {Case{true, false, "Please set your printer to\rRaster Graphics Mode using\rthe 'Printer...' button!"},
                         Case{false, true, "Please, specify correct printer!"}}) {
        // A new script for each case starts the message list empty, so exactly one call is
        // expected each time.
        tk::ScriptedUi ui;
        ui.Messages.Answer(tk::mrOk);
        const int caps = p.RasterCaps();
        // Clears just the banding bit and leaves the other capabilities as they were.
        if (c.NoRaster) p.SetRasterCaps(caps & ~tk::rcBanding);
        p.SetFailJobs(c.Fail);
        TPrint_Dlg dlg;
        ui.ExpectModal([&](tk::Form&) {
            dlg.ToDoBtn->SetChecked(true);
            tk::MouseClick(dlg.OkBtn);
            return dlg.ModalResult(); // refused: 0, the script is asked again
        });
        // The refused OK leaves the result at 0, so the dialog runs on and takes this second
        // callback, which closes it.
        ui.ExpectModal([&](tk::Form&) { return int(tk::mrCancel); });
        EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
        ASSERT_EQ(ui.Messages.Calls.size(), 1u);
        EXPECT_EQ(ui.Messages.Calls[0].Text, c.Message);
        EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtWarning);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_TRUE(Jobs().empty());
        EXPECT_EQ(ui.Cursor.Current, tk::crDefault);
        // Both settings go back before the next round; otherwise the second case would still lack
        // the raster bit and could not show its own message.
        p.SetRasterCaps(caps);
        p.SetFailJobs(false);
    }
}

// Through the real loops with real input: Select Date opened from the dialog,
// the printer error box, the dialog still open, then printed and closed by OK.
TEST_F(PrintDialog, RealLoopDateThenErrorThenPrint) {
    AddToDo("Call Ann");
    AddAddress("Ann", "Lee");
    tk::QtMessageUi boxes;
    tk::IMessageUi* previous = tk::MessageUi();
    tk::SetMessageUi(&boxes);
    tk::Printer& p = tk::Printer::Instance();
    TPrint_Dlg dlg;
    ModalDriver drive;
    // Gives null while another window, or none, is the active modal one, so it can be polled as a
    // condition.
    auto selDate = [] { return dynamic_cast<TSelDateDlg*>(QApplication::activeModalWidget()); };
    std::string boxText;
    bool openAfterBox = false;
    drive.When("the print dialog", [&] { return dlg.isVisible(); }, [&] {
        drive.Click(dlg.ToDoBtn);
        drive.Click(dlg.WeeklyBtn);
        drive.Click(dlg.Format3Btn);
        drive.Click(dlg.SelDateBtn);
    });
    drive.When("the Select Date dialog", [&] { return selDate() && selDate()->isVisible(); }, [&] {
        TSelDateDlg* s = selDate();
        // Only the year is typed; month and day stay, so December 24, 2026 becomes December 24,
        // 2028.
        drive.TypeInto(s->Year, "2028");
        drive.Click(s->OkBtn);
    });
    // Visibility would not do here, as the print dialog stays visible beneath Select Date; being
    // the active modal widget shows that the inner dialog has closed.
    drive.When("back in the print dialog", [&] { return QApplication::activeModalWidget() == &dlg; }, [&] {
        EXPECT_EQ(dlg.EdDate->Text(), "December 24, 2028");
        p.SetFailJobs(true);
        drive.Click(dlg.OkBtn);
    });
    drive.When("the printer error", ModalDriver::BoxShown, [&] {
        boxText = ModalDriver::BoxText();
        drive.Key(Qt::Key_Return);
    });
    drive.When("the dialog again", [&] { return QApplication::activeModalWidget() == &dlg; }, [&] {
        openAfterBox = dlg.isVisible();
        p.SetFailJobs(false);
        drive.Click(dlg.OkBtn);
    });
    // Must come before ShowModal, which doesn't return until the steps have closed the dialog.
    drive.Start();
    const int result = dlg.ShowModal();
    // boxes is a local object, so the global pointer must stop referring to it before the test
    // ends.
    tk::SetMessageUi(previous);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(result, tk::mrOk);
    EXPECT_EQ(boxText, "Please, specify correct printer!");
    EXPECT_TRUE(openAfterBox);
    // Two titles, not more: the failed first attempt leaves no job behind, and the retry prints
    // each ticked document once.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"To Do List", "Weekly Schedule"}));
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Date, MakeDate(2028, 12, 24));
    EXPECT_EQ(Jobs()[0].Pages[0].Calls[0].Coords, (std::vector<int>{10, -10, 340, -615}));
}

TEST_F(PrintDialog, Picture) {
    QDir().mkpath(QString::fromUtf8(std::getenv("ZELTA_ARTIFACTS")) + "/print");
    const QFont old = QApplication::font();
    // Set before the dialog is created so that it is built with this font; the setting is
    // application-wide, hence the restore at the end.
    QApplication::setFont(tk::MakeQFont(tk::DefaultFont()));
    tk::ScriptedUi ui;
    TPrint_Dlg dlg;
    ui.ExpectModal([&](tk::Form& f) {
        dlg.ToDoBtn->SetChecked(true);
        dlg.WeeklyBtn->SetChecked(true);
        dlg.ToDoBtnClick();
        EXPECT_FALSE(tk::GrabToPng(&f, "print/print-dialog").empty());
        return tk::mrCancel;
    });
    dlg.ShowModal();
    QApplication::setFont(old);
}
