// Forms under the real modal loop with input the window system's way: refused
// results and refused field exits keep a dialog open, nested modal windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "../support/ModalDriver.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

struct RealMessageBoxes {
    RealMessageBoxes() : Previous(tk::MessageUi()) { tk::SetMessageUi(&Ui); }
    ~RealMessageBoxes() { tk::SetMessageUi(Previous); }
    tk::QtMessageUi Ui;
    tk::IMessageUi* Previous;
};

// A dialog with a field whose value must be a number, and OK / Cancel.
struct NumberDialog : tk::Form {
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

TEST(RealModalLoop, ClickHandlerThatTakesTheResultBackKeepsTheDialogOpen) {
    RealMessageBoxes boxes;
    NumberDialog d;
    std::vector<int> seenInHandler;
    d.Ok->OnClick = [&](QWidget*) {
        seenInHandler.push_back(d.ModalResult());
        if (!d.Valid()) {
            tk::MessageDlg("Not a number", tk::mtError, tk::mbOK); // a loop of its own
            d.SetModalResult(0);
        }
    };
    ModalDriver drive;
    bool openAfterBox = false;
    drive.Then("a wrong value, OK", [&] {
        ModalDriver::TypeInto(d.Field, "x1");
        ModalDriver::Click(d.Ok);
    });
    drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
    drive.When("the box to go", [] { return !ModalDriver::BoxShown(); }, [&] {
        openAfterBox = d.isVisible() && QApplication::activeModalWidget() == &d;
        ModalDriver::TypeInto(d.Field, "12");
        ModalDriver::Click(d.Ok);
    });
    drive.Start();
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(seenInHandler, (std::vector<int>{tk::mrOk, tk::mrOk})) << "the result is the form's before OnClick";
}

TEST(RealModalLoop, FieldWhoseExitIsRefusedKeepsTheFocusAndTheClickAwayDoesNotHappen) {
    RealMessageBoxes boxes;
    NumberDialog d;
    int okClicks = 0, exits = 0;
    d.Ok->OnClick = [&](QWidget*) { ++okClicks; };
    // The rule: an exit handler refuses by putting the focus back into its field.
    d.Field->OnExit = [&](QWidget*) {
        ++exits;
        if (d.Valid()) return;
        tk::MessageDlg("Invalid number", tk::mtError, tk::mbOK);
        d.Field->SetFocus();
    };
    struct Seen {
        bool FieldHasFocus, Open, Checked;
        int OkClicks, OtherDowns;
    };
    std::vector<Seen> seen;
    int otherDowns = 0;
    d.Other->OnMouseDown = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { ++otherDowns; };
    auto look = [&] {
        seen.push_back({d.Field->hasFocus(), d.isVisible() && QApplication::activeModalWidget() == &d,
                        d.Flag->Checked(), okClicks, otherDowns});
    };
    ModalDriver drive;
    // Each of these clicks would move the focus away from a wrong value.
    for (QWidget* target : {static_cast<QWidget*>(d.Ok), static_cast<QWidget*>(d.Flag), static_cast<QWidget*>(d.Other)}) {
        drive.Then("a wrong value, then a click away", [&, target] {
            ModalDriver::TypeInto(d.Field, "abc");
            // On the check box's box, not beside its short caption.
            ModalDriver::Click(target, target == d.Flag ? QPoint(8, 10) : QPoint(-1, -1));
        });
        drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
        drive.When("the box to go", [] { return !ModalDriver::BoxShown(); }, look);
    }
    drive.Then("a wrong value, Tab", [&] {
        ModalDriver::TypeInto(d.Field, "abc");
        ModalDriver::Key(Qt::Key_Tab);
    });
    drive.When("the box", ModalDriver::BoxShown, [] { ModalDriver::Key(Qt::Key_Return); });
    drive.When("the box to go", [] { return !ModalDriver::BoxShown(); }, look);
    drive.Then("a right value, the check box", [&] {
        ModalDriver::TypeInto(d.Field, "7");
        ModalDriver::Click(d.Flag, QPoint(8, 10));
    });
    drive.Then("back to the field", [&] { ModalDriver::Click(d.Field); });
    drive.Then("a right value, OK", [&] {
        ModalDriver::TypeInto(d.Field, "42");
        ModalDriver::Click(d.Ok);
    });
    drive.Start();
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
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
    EXPECT_EQ(exits, 6);
    EXPECT_EQ(d.Field->Text(), "42");
}

} // namespace
