// The address book in the whole program, on an installation written by the
// installation tool: the toolbar's Address spot, Insert, a person typed and
// added, exit; the restart restores the book with the entry on its tab, and
// Ctrl+A opens it again after it was closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include <memory>

#include "../app/TempDir.h"
#include "../support/Installation.h"
#include "WhenModal.h"
#include "address/AddressWindow.h"
#include "address/PersonDialog.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "main/MainWindow.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/ToolWindows.h"

namespace {

class AddressProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
        const std::string failed = WriteInstallation(dir.Dir, "1");
        ASSERT_TRUE(failed.empty()) << failed;
        SetZeltaInstanceKey("zelta-address-test-" + std::to_string(::getpid()));
        SetZeltaExePath(dir.Path("zelta"));
        Argv = {const_cast<char*>("zelta"), const_cast<char*>("--dir"), dir.Dir.data(), nullptr};
    }
    void TearDown() override {
        SetZeltaLoopHook({});
        SetZeltaExePath({});
        QApplication::processEvents();
    }
    // Runs the program: the user's name answered by the script, then (the script
    // gone, so that modal windows run their real loops) the work of the hook.
    void Run(bool registering, std::function<void(TMainWin&)> work) {
        auto ui = std::make_unique<tk::ScriptedUi>();
        ui->ExpectModal([](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            d.UserId->SetText("tester");
            d.OKBtn->Click();
            return d.ModalResult();
        });
        if (registering) ui->Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([&](TMainWin& main) {
            EXPECT_TRUE(ui->Clean()) << ui->Problems();
            ui.reset();
            main.activateWindow();
            QApplication::processEvents();
            work(main);
            main.Exit1Click();
        });
        EXPECT_EQ(RunZelta(3, Argv.data()), 0);
        ui.reset();
    }
    TempProgramDir dir;
    std::vector<char*> Argv;
};

TAddressWin* Book() { return dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress)); }

} // namespace

TEST_F(AddressProgram, PersonAddedFromTheToolbarIsOnItsTabAfterARestart) {
    Run(true, [](TMainWin& main) {
        ASSERT_TRUE(main.AddressBtn->isEnabled()) << "the Address spot is live";
        QTest::mouseClick(main.AddressBtn, Qt::LeftButton);
        TAddressWin* w = Book();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        main.UpdateMenus();
        EXPECT_TRUE(main.Item("AddressBook1")->Checked()) << "View › Address Book is checked while open";
        bool typed = false;
        WhenModal<TPersonDlg>([&](TPersonDlg& d) {
            QTest::keyClicks(d.EdFirstName, "Walter");
            QTest::keyClicks(d.EdLastName, "Wood");
            QTest::keyClicks(d.EdWork, "555-0142");
            typed = true;
            QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        });
        QTest::keyClick(w, Qt::Key_Insert);
        EXPECT_TRUE(typed);
        EXPECT_EQ(w->Tab(), 8);
        EXPECT_EQ(w->Lines[0]->Caption(), "Walter Wood");
    });
    ASSERT_FALSE(ToolWinExists(twAddress));

    Run(false, [](TMainWin& main) {
        TAddressWin* w = Book();
        ASSERT_NE(w, nullptr) << "the book open at exit is open again";
        ASSERT_EQ(UserData.AddrCount, 1);
        EXPECT_EQ(w->Tab(), 8) << "W is on the last tab";
        EXPECT_TRUE(w->TabPics[7]->isVisible());
        EXPECT_EQ(w->Lines[0]->Caption(), "Walter Wood");
        EXPECT_EQ(w->EdWork->Caption(), "555-0142");
        // Closed by its picture, opened again by View › Address Book.
        QTest::mouseClick(w->AddrIcon, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(ToolWinExists(twAddress));
        main.UpdateMenus();
        ASSERT_TRUE(main.Item("AddressBook1")->Enabled());
        main.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NE(Book(), nullptr);
        EXPECT_EQ(Book()->Lines[0]->Caption(), "Walter Wood");
    });
}
