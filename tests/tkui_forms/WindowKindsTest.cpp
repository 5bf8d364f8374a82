// What the windows tell a window manager (their kind, the window they belong
// to, whether they may be resized), which modal windows stay on top, hints over
// a window that is not the active one, and the keys of menus and labels, under
// the real event loop with input the window system's way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWindow>

#include "../support/ModalDriver.h"
#include "MainStandIn.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FileDialogUi.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Help.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

bool Front(QWidget* w) { return QApplication::activeModalWidget() == w && w->isVisible() && w->isActiveWindow(); }

// A tool window of the main one that stays on top, as the views are.
struct ToolStandIn : tk::Form {
    ToolStandIn() {
        SetToolWindow(true);
        SetBorderStyle(tk::bsNone);
        SetFormStyle(tk::fsStayOnTop);
        SetBounds(300, 100, 200, 150);
    }
};

struct Dialog : tk::Form {
    Dialog() {
        SetCaption("Dialog");
        SetBorderStyle(tk::bsDialog);
        SetClientSize(200, 100);
    }
};

} // namespace

TEST(WindowKinds, DialogsToolWindowsAndTheMainWindowSayWhatTheyAre) {
    MainWindowStandIn m;
    struct Case {
        const char* What;
        std::function<void(tk::Form&)> Make;
        Qt::WindowType Type;
        bool MinMax, FixedSize;
    };
    const Case cases[] = {
        {"a dialog", [](tk::Form& f) { f.SetBorderStyle(tk::bsDialog); }, Qt::Dialog, false, true},
        {"a view", [](tk::Form& f) { f.SetToolWindow(true); f.SetBorderStyle(tk::bsNone); }, Qt::Tool, false, true},
        {"the puzzle window", [](tk::Form& f) { f.SetToolWindow(true); f.SetBorderStyle(tk::bsSingle); }, Qt::Tool,
         false, true},
        {"a borderless panel", [](tk::Form& f) { f.SetBorderStyle(tk::bsNone); }, Qt::Window, false, true},
        {"a sizeable window", [](tk::Form& f) { f.SetBorderStyle(tk::bsSizeable); }, Qt::Window, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        tk::Form f;
        c.Make(f);
        f.SetBounds(40, 40, 285, 436);
        f.Show();
        ASSERT_NE(f.windowHandle(), nullptr);
        EXPECT_EQ(f.windowType(), c.Type);
        EXPECT_EQ(f.windowHandle()->type(), c.Type);
        EXPECT_EQ(bool(f.windowFlags() & Qt::WindowMinimizeButtonHint), c.MinMax);
        EXPECT_EQ(bool(f.windowFlags() & Qt::WindowMaximizeButtonHint), c.MinMax);
        EXPECT_EQ(f.minimumSize() == f.maximumSize() && f.minimumSize() == QSize(285, 436), c.FixedSize);
        EXPECT_EQ(f.windowHandle()->transientParent(), m.Main.windowHandle()) << "belongs to the main window";
        f.Hide();
    }
}

// A modal form belongs to the window it was opened over (a view, a dialog),
// the main window when none of the program's is active; a message box to the
// modal form it was shown from.
TEST(RealModalLoop, AModalWindowBelongsToTheWindowItWasOpenedOver) {
    RealMessageBoxes boxes;
    MainWindowStandIn m;
    ToolStandIn view;
    view.Show();
    // (A tool window counts as active with its owner: wait for the real thing.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &view; }, 3000));
    Dialog dlg;
    QWindow* dlgParent = nullptr;
    QWidget* boxParent = nullptr;
    ModalDriver drive;
    drive.When("the dialog", [&] { return Front(&dlg); }, [&] {
        dlgParent = dlg.windowHandle()->transientParent();
        QTimer::singleShot(0, [] { tk::MessageDlg("Sure?", tk::mtConfirmation, tk::mbYes | tk::mbNo); });
    });
    drive.When("the box", ModalDriver::BoxShown, [&] {
        boxParent = ModalDriver::OpenBox()->parentWidget();
        ModalDriver::Key(Qt::Key_N);
    });
    drive.When("the dialog again", [&] { return Front(&dlg) && !ModalDriver::BoxShown(); },
               [&] { dlg.SetModalResult(tk::mrCancel); });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(dlgParent, view.windowHandle()) << "opened over the view";
    EXPECT_EQ(boxParent, &dlg);
    // Opened from the main window: it belongs to the main window.
    view.Hide();
    m.Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m.Main));
    ModalDriver again;
    again.When("the dialog", [&] { return Front(&dlg); }, [&] {
        dlgParent = dlg.windowHandle()->transientParent();
        dlg.SetModalResult(tk::mrCancel);
    });
    again.Start();
    dlg.ShowModal();
    EXPECT_TRUE(again.Finished()) << again.Failure;
    EXPECT_EQ(dlgParent, m.Main.windowHandle());
}

// While a tool window that stays on top is shown, every modal window the
// program opens (a message box, a file dialog) and the help window stay on top
// too, or the window manager would leave them beneath it; without one they are
// ordinary windows.
TEST(RealModalLoop, BoxesFileDialogsAndHelpOpenAboveStayOnTopWindows) {
    RealMessageBoxes boxes;
    MainWindowStandIn m;
    QTemporaryDir dir;
    const QString help = dir.filePath("zelta.hlp");
    {
        QFile f(help);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>Help</h1><p>Contents.</p></body></html>");
    }
    tk::QtFileDialogUi files;
    for (const bool toolShown : {true, false}) {
        SCOPED_TRACE(toolShown ? "a tool window shown" : "no tool window");
        ToolStandIn view;
        if (toolShown) view.Show();
        m.Main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m.Main));
        bool boxOnTop = !toolShown, fileOnTop = !toolShown;
        ModalDriver drive;
        drive.When("the box", ModalDriver::BoxShown, [&] {
            boxOnTop = ModalDriver::OpenBox()->windowFlags() & Qt::WindowStaysOnTopHint;
            ModalDriver::Key(Qt::Key_Return);
        });
        drive.Start();
        tk::MessageDlg("Exported 3 events.", tk::mtInformation, tk::mbOK);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_EQ(boxOnTop, toolShown) << "the message box";

        ModalDriver fileDrive;
        fileDrive.When("the file dialog", [] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return d && d->isVisible();
        }, [&] {
            fileOnTop = QApplication::activeModalWidget()->windowFlags() & Qt::WindowStaysOnTopHint;
            QApplication::activeModalWidget()->close();
        });
        fileDrive.Start();
        files.PromptForFileName({.Save = true, .Title = "Export", .Folder = dir.path().toStdString()});
        EXPECT_TRUE(fileDrive.Finished()) << fileDrive.Failure;
        EXPECT_EQ(fileOnTop, toolShown) << "the file dialog";

        ASSERT_TRUE(tk::WinHelp(help.toStdString(), tk::HELP_CONTENTS));
        ASSERT_NE(tk::HelpWidget(), nullptr);
        EXPECT_EQ(bool(tk::HelpWidget()->windowFlags() & Qt::WindowStaysOnTopHint), toolShown) << "the help window";
        EXPECT_TRUE(tk::HelpWidget()->isVisible());
        tk::WinHelp("", tk::HELP_QUIT);
    }
}

// Hints show over a window of the program that is not the active one (the main
// window's toolbar with a view in front).
TEST(Hints, ShowOverAWindowThatIsNotTheActiveOne) {
    MainWindowStandIn m;
    auto* day = new tk::Label(&m.Main);
    day->SetBounds(400, 20, 42, 49);
    day->SetHint("Daily view");
    day->show();
    ToolStandIn view;
    view.Show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &view; }, 3000));
    QTest::mouseMove(m.Main.windowHandle(), day->mapTo(&m.Main, QPoint(10, 10)));
    QTest::mouseMove(m.Main.windowHandle(), day->mapTo(&m.Main, QPoint(12, 12)));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), "Daily view");
    QToolTip::hideText();
}

// After the menu was used from the keyboard and left (Alt+V, Esc, Esc), plain
// letters run no menu command and open no menu; Alt and the letter still do.
TEST(RealModalLoop, PlainLettersNeverRunMenuCommands) {
    MainWindowStandIn m;
    auto popupOpen = [] { return QApplication::activePopupWidget() != nullptr; };
    // To the open menu, else to the main window (this platform leaves no window
    // with the keyboard once a menu has closed; a desktop gives it back).
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, k, mods);
        else QTest::keyClick(m.Main.windowHandle(), k, mods);
        QTest::qWait(20);
    };
    key(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor(popupOpen, 3000)) << "Alt+V opens View";
    key(Qt::Key_Escape);
    ASSERT_FALSE(popupOpen());
    key(Qt::Key_Escape);
    for (const Qt::Key k : {Qt::Key_F, Qt::Key_X, Qt::Key_I, Qt::Key_N, Qt::Key_V, Qt::Key_D}) {
        key(k);
        if (QWidget* p = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "a plain letter opened " << p->windowTitle().toStdString();
            p->close();
        }
    }
    EXPECT_EQ(m.Quits + m.NextImages + m.Dailies + m.Helps + m.Books, 0);
    key(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor(popupOpen, 3000)) << "Alt+F opens File";
    key(Qt::Key_X);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.Quits == 1; }, 3000)) << "its X runs Exit";
}

// Two controls share a letter ("Ty&pe:" and "&pm"): each Alt+letter moves on to
// the next of them, and back.
TEST(RealModalLoop, ASharedMnemonicMovesBetweenItsControls) {
    Dialog dlg;
    auto* pm = new tk::RadioButton(&dlg);
    pm->SetCaption("&pm");
    pm->SetBounds(10, 10, 60, 20);
    auto* label = new tk::Label(&dlg);
    label->SetCaption("Ty&pe:");
    label->SetBounds(80, 10, 40, 16);
    auto* type = new tk::ComboBox(&dlg);
    type->SetBounds(80, 30, 100, 22);
    label->SetFocusControl(type);
    auto* other = new tk::Edit(&dlg);
    other->SetBounds(10, 60, 100, 22);
    std::vector<QWidget*> reached;
    ModalDriver drive;
    drive.When("the dialog", [&] { return Front(&dlg); }, [&] {
        other->setFocus();
        for (int i = 0; i < 3; ++i) {
            ModalDriver::Key(Qt::Key_P, Qt::AltModifier);
            reached.push_back(QApplication::focusWidget());
        }
        dlg.SetModalResult(tk::mrCancel);
    });
    drive.Start();
    dlg.ShowModal();
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    ASSERT_EQ(reached.size(), 3u);
    auto isType = [&](QWidget* w) { return w == type || (w && type->isAncestorOf(w)); };
    EXPECT_TRUE(isType(reached[0]) || reached[0] == pm);
    EXPECT_TRUE(isType(reached[0]) != isType(reached[1])) << "the second press goes to the other control";
    EXPECT_TRUE(isType(reached[1]) != isType(reached[2])) << "and the third back";
    EXPECT_FALSE(pm->Checked()) << "a shared letter only moves the focus";
}
