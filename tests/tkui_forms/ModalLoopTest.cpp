// Forms under the real modal loop with input the window system's way: refused
// results and refused field exits keep a dialog open, nested modal windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include "../support/ModalDriver.h"
#include "MainStandIn.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FileDialogUi.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/Printer.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

// The window in front: the innermost modal one, holding the keyboard.
bool Front(QWidget* w) { return QApplication::activeModalWidget() == w && w->isVisible() && w->isActiveWindow(); }

// A dialog with a field whose value must be a number, and OK / Cancel.
struct NumberDialog : tk::Form {
    // The form is passed as parent to each control, and nothing in this struct deletes them. Tests
    // reach the controls through the plain pointers below, which are set here and not changed
    // afterwards.
    NumberDialog() {
        SetCaption("Number");
        SetBorderStyle(tk::bsDialog);
        SetClientSize(240, 110);
        Field = new tk::Edit(this);
        Field->SetName("Field");
        Field->SetBounds(10, 10, 120, 21);
        Other = new tk::Edit(this);
        Other->SetName("Other");
        Other->SetBounds(10, 40, 120, 21);
        Flag = new tk::CheckBox(this);
        Flag->SetName("Flag");
        Flag->SetCaption("Flag");
        Flag->SetBounds(140, 10, 90, 21);
        Ok = new tk::Button(this);
        Ok->SetName("OkBtn");
        Ok->SetCaption("OK");
        // The button carries the result itself, so OK needs no handler to end the modal loop. The
        // form already holds mrOk when OnClick runs, which leaves a handler free to set it back to
        // 0.
        Ok->SetModalResult(tk::mrOk);
        Ok->SetDefault(true);
        Ok->SetBounds(10, 75, 75, 25);
        Cancel = new tk::Button(this);
        Cancel->SetName("CancelBtn");
        Cancel->SetCaption("Cancel");
        Cancel->SetModalResult(tk::mrCancel);
        Cancel->SetCancel(true);
        Cancel->SetBounds(100, 75, 75, 25);
    }
    // Digits only, and at least one of them: "12" passes, "x1" stops at the x, and an empty field,
    // "-1" or " 7" fails too. There is no upper limit, as the text is not converted to a number.
    bool Valid() const {
        const std::string t = Field->Text();
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    }
    tk::Edit* Field;
    tk::Edit* Other;
    tk::CheckBox* Flag;
    tk::Button* Ok;
    tk::Button* Cancel;
};

// ShowModal blocks until the dialog closes, so the user's part is queued in the driver beforehand
// and plays inside the loop. The first OK click finds "x1" and is taken back after the box; the
// second finds "12" and ends the loop with mrOk.
TEST(RealModalLoop, ClickHandlerThatTakesTheResultBackKeepsTheDialogOpen) {
    RealMessageBoxes boxes;
    NumberDialog d;
    std::vector<int> seenInHandler;
    d.Ok->OnClick = [&](QWidget*) {
        // Recorded before the check, so both clicks leave an entry, the refused one and the
        // accepted one.
        seenInHandler.push_back(d.ModalResult());
        if (!d.Valid()) {
            tk::MessageDlg("Not a number", tk::mtError, tk::mbOK); // a loop of its own
            // Zero means no result yet, so the loop goes on. Without this line the first click
            // would close the dialog with mrOk while the field still holds "x1".
            d.SetModalResult(0);
        }
    };
    ModalDriver drive;
    bool openAfterBox = false;
    drive.When("a wrong value, OK", [&] { return Front(&d); }, [&] {
        ModalDriver::TypeInto(d.Field, "x1");
        ModalDriver::Click(d.Ok);
    });
    drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
    // Front is false while the box is up, because the box is then the active modal widget. The
    // step therefore waits until the handler's inner loop has let go of the screen.
    drive.When("the dialog after the box", [&] { return Front(&d); }, [&] {
        openAfterBox = d.isVisible() && QApplication::activeModalWidget() == &d;
        ModalDriver::TypeInto(d.Field, "12");
        ModalDriver::Click(d.Ok);
    });
    // Must come before ShowModal, which does not return until one of the queued steps has closed
    // the dialog.
    drive.Start();
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(seenInHandler, (std::vector<int>{tk::mrOk, tk::mrOk})) << "the result is the form's before OnClick";
}

// Four attempts to leave the field with "abc" in it, by a click on OK, on the check box and on the
// other field, and by Tab, are each refused through OnExit. Then "7" and "42" show that the same
// clicks do work from a right value.
TEST(RealModalLoop, FieldWhoseExitIsRefusedKeepsTheFocusAndTheClickAwayDoesNotHappen) {
    RealMessageBoxes boxes;
    NumberDialog d;
    int okClicks = 0, exits = 0;
    d.Ok->OnClick = [&](QWidget*) { ++okClicks; };
    // The rule: an exit handler refuses by putting the focus back into its field.
    d.Field->OnExit = [&](QWidget*) {
        // Counted ahead of the check, so accepted exits add to the total as well as refused ones.
        ++exits;
        // Returning without touching the focus is what lets the exit go through.
        if (d.Valid()) return;
        tk::MessageDlg("Invalid number", tk::mtError, tk::mbOK);
        // Comes after the box, whose own loop holds the keyboard while it runs. When the handler
        // returns the focus is in the field again, and that is the sign of a refusal.
        d.Field->SetFocus();
    };
    // A snapshot taken after each refused attempt. The two numbers are copies of running totals,
    // so the valid clicks at the end do not alter entries stored earlier.
    struct Seen {
        bool FieldHasFocus, Open, Checked;
        int OkClicks, OtherDowns;
    };
    std::vector<Seen> seen;
    int otherDowns = 0;
    // Counts presses and not focus changes: a press that got through to the other field would show
    // here even if the focus had gone back afterwards.
    d.Other->OnMouseDown = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { ++otherDowns; };
    auto look = [&] {
        seen.push_back({d.Field->hasFocus(), d.isVisible() && QApplication::activeModalWidget() == &d,
                        d.Flag->Checked(), okClicks, otherDowns});
    };
    ModalDriver drive;
    // Each of these clicks would move the focus away from a wrong value.
    for (QWidget* target : {static_cast<QWidget*>(d.Ok), static_cast<QWidget*>(d.Flag), static_cast<QWidget*>(d.Other)}) {
        // The target is captured by value because the step runs inside ShowModal, long after this
        // loop has ended. The other captures are references to locals of the test, which are still
        // alive then.
        drive.When("a wrong value, then a click away", [&] { return Front(&d); }, [&, target] {
            ModalDriver::TypeInto(d.Field, "abc");
            // On the check box's box, not beside its short caption.
            ModalDriver::Click(target, target == d.Flag ? QPoint(8, 10) : QPoint(-1, -1));
        });
        drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
        drive.When("the dialog after the box", [&] { return Front(&d); }, look);
    }
    // The same refusal by keyboard. No mouse is involved, so this fourth case rests on the focus
    // and on the dialog staying open.
    drive.When("a wrong value, Tab", [&] { return Front(&d); }, [&] {
        ModalDriver::TypeInto(d.Field, "abc");
        ModalDriver::Key(Qt::Key_Tab);
    });
    drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
    drive.When("the dialog after the box", [&] { return Front(&d); }, look);
    // The field still holds "abc" from the refused Tab. With "7" in it the exit is accepted, and
    // the click that caused it also reaches the check box.
    drive.When("a right value, the check box", [&] { return Front(&d); }, [&] {
        ModalDriver::TypeInto(d.Field, "7");
        ModalDriver::Click(d.Flag, QPoint(8, 10));
    });
    // The focus is on the check box now. It has to return to the field first, or the click on OK
    // in the next step would not be an exit from it.
    drive.Then("back to the field", [&] { ModalDriver::Click(d.Field); });
    drive.Then("a right value, OK", [&] {
        ModalDriver::TypeInto(d.Field, "42");
        ModalDriver::Click(d.Ok);
    });
    drive.Start();
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    // Three clicks and one Tab make four snapshots. A missing one must stop the test here, since
    // the loop below would just check fewer cases.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].FieldHasFocus) << "case " << i;
        EXPECT_TRUE(seen[i].Open) << "case " << i;
        EXPECT_FALSE(seen[i].Checked) << "case " << i << ": the click on the check box did not happen";
        EXPECT_EQ(seen[i].OkClicks, 0) << "case " << i;
        EXPECT_EQ(seen[i].OtherDowns, 0) << "case " << i << ": the other field saw no press";
    }
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(d.Flag->Checked()) << "a click away from a right value happens";
    // Four refused exits, one with "7" and one with "42". The total also shows that neither the
    // box taking the keyboard nor the SetFocus in the handler counts as a further exit.
    EXPECT_EQ(exits, 6);
    EXPECT_EQ(d.Field->Text(), "42");
}

} // namespace

namespace {

// A dialog with OK, Cancel and one more button whose handler a test sets.
struct SmallDialog : tk::Form {
    explicit SmallDialog(const std::string& caption) {
        SetCaption(caption);
        SetBorderStyle(tk::bsDialog);
        SetClientSize(260, 60);
        Ok = new tk::Button(this);
        Ok->SetCaption("OK");
        Ok->SetModalResult(tk::mrOk);
        Ok->SetBounds(5, 20, 75, 25);
        Cancel = new tk::Button(this);
        Cancel->SetCaption("Cancel");
        Cancel->SetModalResult(tk::mrCancel);
        // Esc presses this button, which is how the tests below end a dialog with mrCancel.
        Cancel->SetCancel(true);
        Cancel->SetBounds(90, 20, 75, 25);
        // No modal result here, so a click runs the handler and leaves the dialog open.
        More = new tk::Button(this);
        More->SetCaption("More");
        More->SetBounds(175, 20, 75, 25);
    }
    tk::Button *Ok, *Cancel, *More;
};


// The loops stack up as outer, inner, reminder, and unwind from the innermost. Once the reminder
// is gone a message box takes its place over the inner dialog. The reminder ends with OK, the box
// with N, the inner dialog with Esc and the outer one with OK.
TEST(RealModalLoop, NestedDialogsAReminderAndABoxEachReturnTheirOwnResult) {
    RealMessageBoxes boxes;
    SmallDialog outer("Outer"), inner("Inner"), reminder("Reminder");
    int ticks = 0;
    tk::Timer clock(nullptr);
    clock.SetInterval(5);
    clock.OnTimer = [&](QWidget*) { ++ticks; };
    // A reminder comes up by itself while the inner dialog is open.
    tk::Timer alarm(nullptr);
    // A timer runs from the start, as the clock above does without being enabled. The alarm has to
    // be held back until the inner dialog is about to open.
    alarm.SetEnabled(false);
    alarm.SetInterval(30);
    // -1 stands for a loop that has not returned yet.
    int reminderResult = -1, innerResult = -1, boxResult = -1, ticksInReminder = 0;
    alarm.OnTimer = [&](QWidget*) {
        // Turned off before the reminder opens. Left on, it would fire again after 30 ms inside
        // the reminder's own loop and call ShowModal on a form that is already running.
        alarm.SetEnabled(false);
        const int before = ticks;
        reminderResult = reminder.ShowModal();
        // Ticks counted between opening and closing the reminder, so a value above zero means the
        // clock was served by the innermost loop.
        ticksInReminder = ticks - before;
    };
    outer.More->OnClick = [&](QWidget*) {
        // Has to precede ShowModal, which returns only after the inner dialog has closed. The
        // alarm then goes off inside that dialog's loop.
        alarm.SetEnabled(true);
        innerResult = inner.ShowModal();
    };
    inner.More->OnClick = [&](QWidget*) { boxResult = tk::MessageDlg("Go on?", tk::mtConfirmation, tk::mbYes | tk::mbNo); };

    ModalDriver drive;
    drive.When("the outer dialog", [&] { return Front(&outer); }, [&] { ModalDriver::Click(outer.More); });
    drive.When("the reminder over the inner dialog", [&] { return Front(&reminder); }, [&] {
        const int t = ticks;
        QTest::qWait(40); // the clock runs on inside the innermost loop
        EXPECT_GT(ticks, t);
        EXPECT_TRUE(inner.isVisible() && outer.isVisible());
        ModalDriver::Click(reminder.Ok);
    });
    drive.When("the inner dialog again", [&] { return Front(&inner); }, [&] { ModalDriver::Click(inner.More); });
    drive.When("the question", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_N); });
    // The inner dialog was already in front before its button was clicked, so the step also asks
    // that the box is gone. Otherwise Esc could be meant for the wrong window.
    drive.When("the inner dialog after the box", [&] { return Front(&inner) && !ModalDriver::BoxShown(); },
               [] { ModalDriver::Key(Qt::Key_Escape); });
    drive.When("the outer dialog after the inner", [&] { return Front(&outer); }, [&] { ModalDriver::Click(outer.Ok); });
    drive.Start();
    EXPECT_EQ(outer.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(reminderResult, tk::mrOk);
    // The box and the inner dialog end with different results, so one leaking from a loop into the
    // loop around it would show.
    EXPECT_EQ(boxResult, tk::mrNo);
    EXPECT_EQ(innerResult, tk::mrCancel);
    EXPECT_GT(ticksInReminder, 0);
    EXPECT_FALSE(inner.isVisible() || reminder.isVisible());
}

TEST(RealModalLoop, DialogsBelongToTheMainWindowWhichGetsTheKeyboardBack) {
    // Declared first and so destroyed last: the main form stays registered until the dialog and
    // the tool window are gone.
    MainWindowStandIn m;
    SmallDialog dlg("Who");
    tk::Form tool;
    tool.SetBorderStyle(tk::bsToolWindow);
    tool.Show();
    // A widget has no native window handle until it has been shown or otherwise created, hence
    // Show above. The next line dereferences the handle, so a null one must end the test here.
    ASSERT_NE(tool.windowHandle(), nullptr);
    EXPECT_EQ(tool.windowHandle()->transientParent(), m.Main.windowHandle()) << "a tool window";
    // Hidden so that it cannot be the window that becomes active when the dialog closes.
    tool.Hide();
    QWindow* parentOfDialog = nullptr;
    ModalDriver drive;
    drive.When("the dialog", [&] { return Front(&dlg); }, [&] {
        // Read while the dialog is open, when its native window is certain to exist. Afterwards
        // the pointer is just compared.
        parentOfDialog = dlg.windowHandle()->transientParent();
        ModalDriver::Key(Qt::Key_Escape);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(parentOfDialog, m.Main.windowHandle()) << "a modal dialog";
    // No click: the keys go to the main window at once.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), &m.Main);
    // The keys name no target and go where the keyboard is. Ctrl+Q and F1 are the keys of Exit1
    // and Contents1, so the counters show whether the main window got them.
    ModalDriver::Key(Qt::Key_Q, Qt::ControlModifier);
    ModalDriver::Key(Qt::Key_F1);
    EXPECT_EQ(m.Quits, 1);
    EXPECT_EQ(m.Helps, 1);
}

TEST(RealModalLoop, TheMainMenuKeysWorkFromAToolWindowButNotUnderADialog) {
    MainWindowStandIn m;
    tk::Form tool;
    tool.SetBorderStyle(tk::bsToolWindow);
    tk::Edit* field = new tk::Edit(&tool);
    field->SetBounds(8, 8, 120, 22);
    tool.SetBounds(200, 200, 200, 80);
    tool.Show();
    tool.activateWindow();
    // Activation comes from the window system with a delay. Keys sent too early would go to the
    // main window and prove nothing about the tool window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
    field->setFocus();
    field->SetText("some text");
    ModalDriver::Key(Qt::Key_Q, Qt::ControlModifier);
    ModalDriver::Key(Qt::Key_F1);
    EXPECT_EQ(m.Quits, 1) << "Ctrl+Q with a tool window in front";
    EXPECT_EQ(m.Helps, 1) << "F1 with a tool window in front";
    // A field's own keys still come first: Ctrl+A selects its text.
    ModalDriver::Key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A is also the key of AddressBook1 in the main menu, so a zero here means the field took
    // the key before the menu could.
    EXPECT_EQ(m.Books, 0);
    EXPECT_EQ(field->selectedText(), "some text");
    // A modal dialog holds the keyboard: the menu's keys wait until it closes.
    SmallDialog dlg("Who");
    ModalDriver drive;
    drive.When("the dialog", [&] { return Front(&dlg); }, [&] {
        ModalDriver::Key(Qt::Key_Q, Qt::ControlModifier);
        ModalDriver::Key(Qt::Key_F1);
        ModalDriver::Key(Qt::Key_Escape);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    // Still the one from before the dialog. A key press that got through, or was kept and
    // delivered after closing, would make it 2.
    EXPECT_EQ(m.Quits, 1);
    EXPECT_EQ(m.Helps, 1);
}

// The desktop's own dialogs, opened from one of ours: when they close, the keys
// go to the dialog under them again, without a click.
TEST(RealModalLoop, FileAndPrinterDialogsGiveTheKeyboardBackToTheDialogUnderThem) {
    MainWindowStandIn m;
    tk::QtFileDialogUi files;
    // The printer object is shared by the whole process, so its choice is noted here and compared
    // after the last case.
    const int printerBefore = tk::Printer::Instance().PrinterIndex();
    struct Case {
        const char* What;
        std::function<void(QWidget*)> Open;
        bool PrinterSetup;
    };
    const Case cases[] = {
        {"the save dialog",
         [&](QWidget*) { files.PromptForFileName({.Save = true, .Title = "Save", .Folder = QDir::tempPath().toStdString()}); },
         false},
        {"the open dialog",
         [&](QWidget*) { files.PromptForFileName({.Save = false, .Title = "Open", .Folder = QDir::tempPath().toStdString()}); },
         false},
        {"the printer setup", [&](QWidget* over) { tk::Printer::Instance().RunSetupDialog(over); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SmallDialog dlg("Print");
        dlg.More->OnClick = [&](QWidget*) { c.Open(&dlg); };
        // Looks the window up afresh on each call, because it is created inside the handler and
        // the test holds no pointer to it. A dialog that is not yet active gives null, so the step
        // keeps waiting.
        auto desktopDialog = [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->isVisible() && d->isActiveWindow() ? d : nullptr;
        };
        bool comboByMnemonic = false, backAtDialog = false;
        ModalDriver drive;
        drive.When("the dialog", [&] { return Front(&dlg); }, [&] { ModalDriver::Click(dlg.More); });
        drive.When(c.What, [&] { return desktopDialog() != nullptr; }, [&] {
            if (c.PrinterSetup) { // the label's letter leads to the printer list
                // Portrait is clicked first, so that a combo box holding the focus afterwards is
                // the work of Alt+P and not of where the focus was when the dialog opened. The
                // letter of Portrait itself is O, so it does not compete for Alt+P.
                for (auto* b : desktopDialog()->findChildren<QAbstractButton*>())
                    if (b->text() == "P&ortrait") ModalDriver::Click(b);
                ModalDriver::Key(Qt::Key_P, Qt::AltModifier);
                comboByMnemonic = qobject_cast<QComboBox*>(QApplication::focusWidget()) != nullptr;
            }
            ModalDriver::Key(Qt::Key_Escape);
        });
        // Does not use Front, which also asks that the window is active. That is the very thing
        // being checked, so it is recorded in the step instead of being a condition for reaching
        // it.
        drive.When("the dialog again", [&] { return QApplication::activeModalWidget() == &dlg; }, [&] {
            // Gives the window system time to hand the activation back before it is read.
            QTest::qWait(30);
            backAtDialog = QApplication::activeWindow() == &dlg;
            ModalDriver::Key(Qt::Key_Escape);
        });
        drive.Start();
        EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_TRUE(backAtDialog);
        if (c.PrinterSetup) {
            EXPECT_TRUE(comboByMnemonic);
        }
    }
    EXPECT_EQ(tk::Printer::Instance().PrinterIndex(), printerBefore) << "Esc changes no printer";
}

TEST(RealModalLoop, AfterABoxWhoseWindowWentAwayTheMainWindowGetsTheKeyboard) {
    RealMessageBoxes boxes;
    MainWindowStandIn m;
    tk::Form gone; // the window the box was opened over closes meanwhile
    gone.SetBounds(100, 100, 200, 100);
    gone.Show();
    // The box must open over this window, so the test cannot go on until it is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gone));
    ModalDriver drive;
    drive.When("the box", ModalDriver::BoxShown, [&] {
        // Hidden while the box is still open, so the box has no visible window to return the
        // keyboard to, and the main form is what remains.
        gone.Hide();
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.Start();
    // Return answers Yes, the default button of this question.
    EXPECT_EQ(tk::MessageDlg("Register?", tk::mtConfirmation, tk::mbYes | tk::mbNo), tk::mrYes);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), &m.Main);
    ModalDriver::Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m.Quits, 1);
}

TEST(RealModalLoop, RaisingTheProgramPutsTheOpenModalWindowsBackInFront) {
    RealMessageBoxes boxes;
    MainWindowStandIn m;
    SmallDialog dlg("Who");
    dlg.More->OnClick = [&](QWidget*) { tk::MessageDlg("Sure?", tk::mtConfirmation, tk::mbYes | tk::mbNo); };
    auto raiseProgram = [&] {
        // What a second start does: the main window comes to the front first.
        m.Main.raise();
        m.Main.activateWindow();
        // Lets the main window really become active, so that the next call has something to undo.
        // The second wait lets that call take effect before the caller looks.
        QTest::qWait(20);
        tk::RaiseModalWindows();
        QTest::qWait(20);
    };
    QWidget* activeAfterDialog = nullptr;
    bool boxActiveAfterRaise = false;
    ModalDriver drive;
    drive.When("the dialog", [&] { return Front(&dlg); }, [&] {
        raiseProgram();
        activeAfterDialog = QApplication::activeWindow();
        // Last in the step, because the handler it runs opens a box with a loop of its own.
        ModalDriver::Click(dlg.More);
    });
    drive.When("the box", ModalDriver::BoxShown, [&] {
        raiseProgram();
        // The box is created inside MessageDlg, so it is recognised by its type.
        boxActiveAfterRaise = qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr;
        ModalDriver::Key(Qt::Key_Y);
    });
    drive.When("the dialog again", [&] { return Front(&dlg) && !ModalDriver::BoxShown(); },
               [&] { ModalDriver::Click(dlg.Ok); });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(activeAfterDialog, &dlg);
    EXPECT_TRUE(boxActiveAfterRaise) << "the box opened from the dialog is innermost";
}

TEST(MessageBoxPlace, CentredOnTheWindowItBelongsToOrOnTheScreen) {
    RealMessageBoxes boxes;
    struct Case {
        const char* What;
        QRect Owner; // empty: no window is active
        const char* Text;
    };
    const QSize screen = tk::ScreenSize();
    const Case cases[] = {
        {"a dialog at the top left", QRect(20, 30, 300, 200), "Incorrect symbols in User Name!"},
        {"a wide window", QRect(100, 50, 600, 400), "A longer text\rover two lines, the box is taller"},
        {"no window", QRect(), "Nothing open"},
    };
    for (const Case& c : cases) {
        // Made anew for each case but shown only when the case has a rectangle. In the last one it
        // stays hidden, and the screen is the area to centre on.
        tk::Form owner;
        if (!c.Owner.isEmpty()) {
            owner.SetBounds(c.Owner.x(), c.Owner.y(), c.Owner.width(), c.Owner.height());
            owner.Show();
            QTest::qWaitForWindowActive(&owner);
        }
        QRect box;
        ModalDriver drive;
        drive.When("the box", ModalDriver::BoxShown, [&] {
            // Measured while the box is open. The frame includes the title bar, and the owner is
            // measured by its frame too, so both sides of the comparison agree.
            box = ModalDriver::OpenBox()->frameGeometry();
            ModalDriver::Key(Qt::Key_Return);
        });
        drive.Start();
        EXPECT_EQ(tk::MessageDlg(c.Text, tk::mtError, tk::mbOK), tk::mrOk) << c.What;
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        const QRect area = c.Owner.isEmpty() ? QRect(QPoint(0, 0), screen) : owner.frameGeometry();
        // Half of the space left over goes on each side. For an owner frame of 300x200 at (20, 30)
        // and a box of 200x100 this gives (20 + 50, 30 + 50), that is (70, 80).
        const QPoint want(area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2);
        EXPECT_EQ(box.topLeft(), want) << c.What << ": box " << box.width() << "x" << box.height();
    }
}

} // namespace

// A dialog opened over a tool window that stays on top stays on top itself while
// it runs, so no window manager can put it beneath; afterwards it is as it was.
TEST(RealModalLoop, ADialogOverAStayOnTopWindowStaysOnTopWhileItRuns) {
    tk::Form tool;
    tool.SetFormStyle(tk::fsStayOnTop);
    tool.SetClientSize(120, 80);
    tool.Show();
    tk::Form dlg;
    dlg.SetBorderStyle(tk::bsDialog);
    dlg.SetClientSize(100, 60);
    bool onTopWhileOpen = false;
    // Queued before ShowModal and run by its loop. The result set at the end is what closes the
    // dialog, so without this shot the call would not return.
    QTimer::singleShot(30, [&] {
        onTopWhileOpen = dlg.windowFlags() & Qt::WindowStaysOnTopHint;
        dlg.SetModalResult(tk::mrOk);
    });
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(onTopWhileOpen);
    // The stay-on-top hint is lent to the window for the run, while the form's own style remains
    // fsNormal. The flag checked next must be gone once the loop has ended.
    EXPECT_EQ(dlg.FormStyle(), tk::fsNormal);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    tool.Hide();
    // Without such a window nothing changes.
    QTimer::singleShot(30, [&] {
        // The variable is still true from the first run, so the false expected below can only come
        // from this assignment.
        onTopWhileOpen = dlg.windowFlags() & Qt::WindowStaysOnTopHint;
        dlg.SetModalResult(tk::mrOk);
    });
    // The same form runs a second time although it ended with mrOk before, so the old result must
    // not close it at once.
    dlg.ShowModal();
    EXPECT_FALSE(onTopWhileOpen);
}
