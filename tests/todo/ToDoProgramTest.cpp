// The notebook in the real program, started in-process on a fresh installation:
// the toolbar's To Do spot, N, an item with a subitem and a due date typed and
// added, Space on the subitem, exit; after a restart the notebook is back with the
// item. The identification dialog at start is answered by the scripted user; from
// the main loop on every window runs in the real modal loops with real input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <optional>

#include "../support/ModalDriver.h"
#include "../support/ProgramRun.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "main/MainWindow.h"
#include "todo/ToDoItemDialog.h"
#include "todo/ToDoWindow.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ScriptedUi.h"
#include "windows/ToolWindows.h"

namespace {

class ToDoProgram : public ProgramRun {
protected:
    ToDoProgram() : ProgramRun("todo") {}
    static void ClickBoxButton(const char* text) {
        if (QMessageBox* box = ModalDriver::OpenBox())
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromLatin1(text)) return ModalDriver::Click(b);
        ADD_FAILURE() << "no button " << text;
    }
    static TToDoItemDlg* OpenDialog() {
        auto* d = dynamic_cast<TToDoItemDlg*>(QApplication::activeModalWidget());
        return d && d->isActiveWindow() ? d : nullptr; // typing waits for the keyboard
    }
    static void TypeDate(QWidget* field, const char* digits) {
        ModalDriver::Click(field);
        ModalDriver::Key(Qt::Key_Home);
        ModalDriver::Type(QString::fromLatin1(digits));
    }
};

} // namespace

TEST_F(ToDoProgram, AnItemAddedAndTickedSurvivesARestart) {
    ModalDriver drive(8000);
    std::string question;
    ASSERT_EQ(Run("tester", true, [&](TMainWin& main) {
        drive.Then("the To Do spot", [&main] { ModalDriver::Click(main.ToDoBtn); });
        drive.When("the notebook", [] { return ToDoWin() && ToDoWin()->isVisible(); }, [] {
            ToDoWin()->activateWindow();
            QTest::qWait(20);
            tk::KeyPress(ToDoWin(), 'N');
        });
        drive.When("the dialog", [] { return OpenDialog() != nullptr; }, [] {
            TToDoItemDlg& d = *OpenDialog();
            ModalDriver::TypeInto(d.ItemEdit, "Plan the trip");
            TypeDate(d.DateMaskEdit, "011527");
            ModalDriver::Click(d.SubitemsEdits[1]);
            ModalDriver::Type("Book the hotel");
            ModalDriver::Click(d.OKBtn);
        });
        drive.When("the item on the page", [] { return !OpenDialog() && UserData.ToDoCount == 2; }, [] {
            ModalDriver::Click(ToDoWin()->Box->ToDoLabels[2]);
            ModalDriver::Key(Qt::Key_Space);
        });
        drive.When("the question", ModalDriver::BoxShown, [&] {
            question = ModalDriver::BoxText();
            ClickBoxButton("&No");
        });
        drive.When("the box to close", [] { return ModalDriver::NoModalWindow(); }, [&main] { main.Exit1Click(); });
        drive.Start();
    }), 0);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_NE(question.find("All subitems of this To Do item are completed."), std::string::npos) << question;

    bool shown = false;
    std::vector<std::string> texts;
    std::vector<std::string> page;
    TDateStamp due = 0;
    uint8_t subDone = 0, mainDone = 0;
    ASSERT_EQ(Run("Tester", false, [&](TMainWin& main) {
        shown = ToDoWin() && ToDoWin()->isVisible();
        for (size_t i = 1; i <= UserData.ToDoCount; ++i) texts.emplace_back(UserData.ToDos[i]->Text.view());
        if (UserData.ToDoCount == 2) {
            due = UserData.ToDos[1]->DueDate;
            mainDone = UserData.ToDos[1]->Done;
            subDone = UserData.ToDos[2]->Done;
        }
        if (ToDoWin())
            for (int r = 1; r <= 2; ++r) page.push_back(ToDoWin()->Box->ToDoLabels[r]->Caption());
        main.Exit1Click();
    }), 0);
    EXPECT_TRUE(shown) << "the notebook was open at exit and comes back";
    EXPECT_EQ(texts, (std::vector<std::string>{"Plan the trip", "Book the hotel"}));
    EXPECT_EQ(page, texts);
    EXPECT_EQ(due, MakeDate(2027, 1, 15));
    EXPECT_EQ(subDone, 1);
    EXPECT_EQ(mainDone, 1);
}
