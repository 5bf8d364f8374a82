// The program's dialogs under the real modal loop, with real key and mouse input:
// the scripted UI skips that loop, and once hid a dialog that closed after it
// refused its input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "../support/ModalDriver.h"
#include "TempDir.h"
#include "app/UserDialog.h"
#include "toolkit/ui/MessageUi.h"

namespace {

TEST(UserIdDlgRealLoop, WrongNamesKeepTheDialogOpenAndARightOneClosesIt) {
    TempProgramDir dir;
    RealMessageBoxes boxes;
    TUserIdDlg dlg;
    ModalDriver drive;
    const char* wrong[] = {"a b", "a/b", "zo\u00eb", "1abc", "   "};
    std::vector<std::string> boxTexts;
    std::vector<std::string> stillOpen;
    for (const char* name : wrong) {
        drive.When(std::string("the dialog, to type \"") + name + "\"",
                   [&] { return QApplication::activeModalWidget() == &dlg && dlg.isActiveWindow(); },
                   [&, name] {
                       ModalDriver::TypeInto(dlg.UserId, QString::fromUtf8(name));
                       ASSERT_EQ(dlg.UserId->Text(), name);
                       ModalDriver::Click(dlg.OKBtn);
                   });
        drive.When("the error box", ModalDriver::BoxShown, [&] {
            boxTexts.push_back(ModalDriver::BoxText());
            ModalDriver::Key(Qt::Key_Return);
        });
        drive.When("the dialog after the box", [&] { return QApplication::activeModalWidget() == &dlg && dlg.isActiveWindow(); }, [&, name] {
            // The click's handler has finished by now: the dialog must still run.
            if (dlg.isVisible() && dlg.InModal() && QApplication::activeModalWidget() == &dlg) stillOpen.push_back(name);
        });
    }
    drive.Then("a right name", [&] {
        ModalDriver::TypeInto(dlg.UserId, "ann_2");
        ModalDriver::Key(Qt::Key_Return); // the default button is OK
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(boxTexts, std::vector<std::string>(5, "Incorrect symbols in User Name!"));
    EXPECT_EQ(stillOpen, (std::vector<std::string>(std::begin(wrong), std::end(wrong))));
    EXPECT_EQ(dlg.UserFile, dir.Path("ann_2.ZEL"));
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace

namespace {

TEST(UserIdDlgRealLoop, TypingAtOnceReplacesTheNameShownFromLastTime) {
    // The last user's name is in the box when it opens; someone else just types
    // their own. After an error box the name is selected again, ready to retype.
    TempProgramDir dir;
    RealMessageBoxes boxes;
    TUserIdDlg dlg;
    dlg.UserId->SetText("Ann");
    ModalDriver drive;
    auto dialogUp = [&] { return QApplication::activeModalWidget() == &dlg && dlg.isActiveWindow(); };
    drive.When("the dialog", dialogUp, [&] {
        ModalDriver::Type("a b");
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the error box", ModalDriver::BoxShown, [&] { ModalDriver::Key(Qt::Key_Return); });
    drive.When("the dialog again", dialogUp, [&] {
        ModalDriver::Type("Bob");
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(dlg.UserFile, dir.Path("Bob.ZEL"));
}

} // namespace
