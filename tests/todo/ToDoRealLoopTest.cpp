// The notebook and its dialog under the real modal loops, with real key and mouse
// input: a refused date keeps the dialog open, Add Another shows it again, the
// questions of ticking and removing wait for their answer.
#include "ToDoFixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "../support/ModalDriver.h"
#include "interchange/InterchangeInstall.h"
#include "todo/ToDoItemDialog.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Message boxes as the program shows them, for the length of a test.
struct RealBoxes {
    RealBoxes() : Previous(tk::MessageUi()) { tk::SetMessageUi(&Ui); }
    ~RealBoxes() { tk::SetMessageUi(Previous); }
    tk::QtMessageUi Ui;
    tk::IMessageUi* Previous;
};

// The item dialog once it is open and has the keyboard: keys typed before that
// go to the window beneath it, which a loaded machine makes likely.
TToDoItemDlg* OpenDialog() {
    auto* d = dynamic_cast<TToDoItemDlg*>(QApplication::activeModalWidget());
    return d && d->isActiveWindow() ? d : nullptr;
}

// The item dialog once it is shown, active or not.
TToDoItemDlg* ShownDialog() {
    auto* d = dynamic_cast<TToDoItemDlg*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// Clicks the button of the open box whose caption is text ("&Yes", "&No", "OK").
void ClickBoxButton(const char* text) {
    QMessageBox* box = ModalDriver::OpenBox();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromLatin1(text)) {
            ModalDriver::Click(b);
            return;
        }
    ADD_FAILURE() << "no button " << text << " in the box";
}

void TypeDate(QWidget* field, const char* digits) {
    ModalDriver::Click(field);
    ModalDriver::Key(Qt::Key_Home);
    ModalDriver::Type(QString::fromLatin1(digits));
}

// The window as it looks now, for a look at the picture.
void SaveGrab(QWidget& w, const char* name) {
    const QString dir = QString::fromUtf8(ZELTA_ARTIFACTS_DIR "/todo");
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + "/" + name + ".png"));
}

} // namespace

TEST_F(ToDoTest, RealLoopRefusedDateKeepsTheDialogOpen) {
    Fill({{"Old"}});
    TToDoWin& w = Open();
    Activate(w);
    RealBoxes boxes;
    ModalDriver drive;
    std::vector<std::string> boxTexts;
    bool stayed = false, focusBack = false, kept = false;
    drive.When("the dialog", [] { return OpenDialog() != nullptr; }, [&] {
        TToDoItemDlg& d = *OpenDialog();
        ModalDriver::TypeInto(d.ItemEdit, "Trip");
        TypeDate(d.DateMaskEdit, "134596");
        ModalDriver::Click(d.OKBtn);
    });
    drive.When("the error box", ModalDriver::BoxShown, [&] {
        boxTexts.push_back(ModalDriver::BoxText());
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the box to close", [] { return !ModalDriver::BoxShown(); }, [&] {
        TToDoItemDlg* d = OpenDialog();
        stayed = d && d->isVisible();
        if (!d) return;
        focusBack = QApplication::focusWidget() == d->DateMaskEdit;
        kept = d->ItemEdit->Text() == "Trip";
        // The date again, then a click into a subitem: refused once more.
        TypeDate(d->DateMaskEdit, "023027");
        ModalDriver::Click(d->SubitemsEdits[1]);
    });
    drive.When("the second error box", ModalDriver::BoxShown, [&] {
        boxTexts.push_back(ModalDriver::BoxText());
        ClickBoxButton("OK");
    });
    drive.When("the dialog again", [] { return !ModalDriver::BoxShown() && OpenDialog(); }, [&] {
        TToDoItemDlg& d = *OpenDialog();
        EXPECT_EQ(QApplication::focusWidget(), d.DateMaskEdit) << "the click on the subitem did not happen";
        TypeDate(d.DateMaskEdit, "011527");
        ModalDriver::Click(d.SubitemsEdits[1]);
        ModalDriver::Type("Tickets");
        TypeDate(d.SDateMaskEdits[1], "010227");
        ModalDriver::Click(d.OKBtn);
    });
    drive.Start();
    tk::KeyPress(&w, 'N');
    QTest::qWait(50);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    const std::string invalid = "  Invalid date !\nPlease correct it!";
    EXPECT_EQ(boxTexts, (std::vector<std::string>{invalid, invalid}));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focusBack);
    EXPECT_TRUE(kept);
    ASSERT_EQ(UserData.ToDoCount, 3);
    EXPECT_EQ(TextAt(1), "Trip");
    EXPECT_EQ(+UserData.ToDos[1]->DueDate, MakeDate(2027, 1, 15));
    EXPECT_EQ(TextAt(2), "Tickets");
    EXPECT_EQ(+UserData.ToDos[2]->DueDate, MakeDate(2027, 1, 2));
    EXPECT_EQ(TextAt(3), "Old");
}

// Counts the times an item dialog is shown: the same dialog runs again after
// Add Another, so only a new show tells its second run from the end of its first.
struct ItemDialogShows : QObject {
    ItemDialogShows() { qApp->installEventFilter(this); }
    ~ItemDialogShows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && dynamic_cast<TToDoItemDlg*>(o)) ++Count;
        return false;
    }
    int Count = 0;
};

TEST_F(ToDoTest, RealLoopAddAnotherShowsTheDialogAgain) {
    TToDoWin& w = Open();
    Activate(w);
    ModalDriver drive;
    ItemDialogShows shows;
    drive.When("the first dialog", [&] { return shows.Count == 1 && OpenDialog(); }, [&] {
        TToDoItemDlg& d = *OpenDialog();
        ModalDriver::TypeInto(d.ItemEdit, "First");
        ModalDriver::Click(d.RemoveBtn); // Add Another
    });
    drive.When("the dialog once more", [&] { return shows.Count == 2 && OpenDialog(); }, [&] {
        TToDoItemDlg& d = *OpenDialog();
        EXPECT_EQ(d.ItemEdit->Text(), "");
        EXPECT_EQ(d.PrioritySpinEdit->MaxValue(), 2);
        ModalDriver::TypeInto(d.ItemEdit, "Second");
        ModalDriver::Key(Qt::Key_Escape);
    });
    drive.Start();
    ModalDriver::Click(w.Label1); // New
    // A slow build (sanitizers, a loaded machine) needs longer than a fixed pause.
    for (int waited = 0; waited < 5000 && !drive.Finished(); waited += 20) QTest::qWait(20);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(shows.Count, 2);
    ASSERT_EQ(UserData.ToDoCount, 1) << "the second one was cancelled";
    EXPECT_EQ(TextAt(1), "First");
    EXPECT_EQ(w.Box->ToDoLabels[1]->Caption(), "First");
    EXPECT_TRUE(UserData.ViewsLive);
}

TEST_F(ToDoTest, RealLoopQuestionsWaitForTheirAnswer) {
    Fill({{"Garden"}, {"Seeds", true}, {"Call Ann"}});
    TToDoWin& w = Open();
    Activate(w);
    RealBoxes boxes;
    ModalDriver drive;
    std::string tickQuestion;
    // Ticking the only subitem asks; No keeps everything.
    drive.When("the question", ModalDriver::BoxShown, [&] {
        tickQuestion = ModalDriver::BoxText();
        ClickBoxButton("&No");
    });
    drive.Start();
    ModalDriver::Click(w.Box->CheckImages[2]);
    QTest::qWait(50);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_NE(tickQuestion.find("All subitems of this To Do item are completed."), std::string::npos) << tickQuestion;
    EXPECT_EQ(UserData.ToDoCount, 3);
    EXPECT_EQ(UserData.ToDos[1]->Done, 1);

    // Remove in the dialog: No stays, Yes removes and closes.
    ModalDriver remove;
    bool openAfterNo = false;
    remove.When("the dialog", [] { return OpenDialog() != nullptr; }, [&] { ModalDriver::Click(OpenDialog()->RemoveBtn); });
    remove.When("the question", ModalDriver::BoxShown, [&] { ClickBoxButton("&No"); });
    remove.When("the box to close", [] { return !ModalDriver::BoxShown(); }, [&] {
        openAfterNo = OpenDialog() && OpenDialog()->isVisible();
        if (openAfterNo) ModalDriver::Click(OpenDialog()->RemoveBtn);
    });
    remove.When("the question again", ModalDriver::BoxShown, [&] { ClickBoxButton("&Yes"); });
    remove.Start();
    ModalDriver::Click(w.Box->ToDoLabels[3]);
    ModalDriver::Key(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(remove.Finished()) << remove.Failure;
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(UserData.ToDoCount, 2);
    EXPECT_EQ(TextAt(1), "Garden");
    EXPECT_EQ(w.Box->Selected, 2) << "the selection stays within the list";
}

// Items imported while the notebook is open show on its page at once, and the
// keys reach them: Down selects the imported row, Enter edits it.
TEST_F(ToDoTest, RealLoopImportWhileOpenShowsTheNewItems) {
    Fill({{"Garden"}, {"Seeds", true}, {"Call Ann"}});
    TToDoWin& w = Open();
    Activate(w);
    ModalDriver::Click(w.Box->ToDoLabels[3]);
    ASSERT_EQ(w.Box->Selected, 3);
    QTemporaryDir dir;
    const std::string path = dir.filePath("tasks.ics").toStdString();
    std::ofstream(path, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
           "BEGIN:VTODO\r\nUID:1@t\r\nSUMMARY:Pay rent\r\nEND:VTODO\r\n"
           "BEGIN:VTODO\r\nUID:2@t\r\nSUMMARY:Book flight\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    RealBoxes boxes;
    ModalDriver drive;
    std::string report;
    drive.When("the import question", ModalDriver::BoxShown, [&] { ClickBoxButton("&Yes"); });
    drive.When("the import report", [] { return ModalDriver::BoxShown() && ModalDriver::BoxText().rfind("Imported", 0) == 0; },
               [&] {
                   report = ModalDriver::BoxText();
                   ModalDriver::Key(Qt::Key_Return);
               });
    drive.Start();
    EXPECT_TRUE(ImportFile(UserData, path));
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(report, "Imported 0 events, 2 to-do items and 0 addresses.");
    ASSERT_EQ(UserData.ToDoCount, 5);
    TToDoBox& box = *w.Box;
    for (int r : {4, 5}) {
        EXPECT_TRUE(box.ToDoLabels[r]->Visible()) << "row " << r;
        EXPECT_TRUE(box.NumberLabels[r]->Visible()) << "row " << r;
    }
    EXPECT_EQ(box.ToDoLabels[4]->Caption(), "Pay rent");
    EXPECT_EQ(box.NumberLabels[4]->Caption(), "3.");
    EXPECT_EQ(box.ToDoLabels[5]->Caption(), "Book flight");
    EXPECT_EQ(box.Selected, 3) << "the selection stays";
    EXPECT_TRUE(box.ToDoLabels[3]->Font().Bold);
    SaveGrab(w, "import_while_open");

    Activate(w);
    ModalDriver edit;
    std::string shown;
    edit.When("the dialog", [] { return OpenDialog() != nullptr; }, [&] {
        shown = OpenDialog()->ItemEdit->Text();
        ModalDriver::Key(Qt::Key_Escape);
    });
    edit.Start();
    ModalDriver::Key(Qt::Key_Down);
    EXPECT_EQ(box.Selected, 4);
    EXPECT_TRUE(box.ToDoLabels[4]->Font().Bold) << "the imported row is marked";
    ModalDriver::Key(Qt::Key_Return);
    for (int waited = 0; waited < 5000 && !edit.Finished(); waited += 20) QTest::qWait(20);
    EXPECT_TRUE(edit.Finished()) << edit.Failure;
    EXPECT_EQ(shown, "Pay rent");
}

// A wrong date in a subitem row, then a press on the scroll bar's down arrow: one
// message, the rows stay where they were, and the press ends with it, so that
// the bar's repeat does not scroll and ask again while the message is up (the
// message takes the button's release).
TEST_F(ToDoTest, RealLoopScrollPastAWrongDateAsksOnce) {
    Fill({{"Old"}});
    TToDoWin& w = Open();
    Activate(w);
    RealBoxes boxes;
    auto openBoxes = [] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(t) && t->isVisible()) ++n;
        return n;
    };
    ModalDriver drive(8000);
    int boxesAfterWait = 0, boxesLater = -1, position = -1;
    bool focusBack = false;
    std::string text;
    drive.When("the dialog", [] { return OpenDialog() != nullptr; }, [&] {
        TToDoItemDlg& d = *OpenDialog();
        ModalDriver::TypeInto(d.ItemEdit, "Trip");
        ModalDriver::Click(d.SubitemsEdits[2]);
        ModalDriver::Type("Visa");
        TypeDate(d.SDateMaskEdits[2], "023027");
        // The press alone: its release comes while the message is up.
        QWidget* bar = d.ScrollBar;
        const QPoint arrow(bar->width() / 2, bar->height() - 5);
        QTest::mousePress(bar->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(bar->window(), arrow));
    });
    drive.When("the message", ModalDriver::BoxShown, [&] {
        text = ModalDriver::BoxText();
        QTest::qWait(900); // longer than the bar waits before it repeats
        boxesAfterWait = openBoxes();
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the message to close", [] { return !ModalDriver::BoxShown() && OpenDialog(); }, [&] {
        QTest::qWait(900);
        boxesLater = openBoxes();
        TToDoItemDlg& d = *OpenDialog();
        position = d.ScrollBar->Position();
        focusBack = QApplication::focusWidget() == d.SDateMaskEdits[2];
        if (boxesLater != 0) return;
        TypeDate(d.SDateMaskEdits[2], "022827");
        ModalDriver::Click(d.OKBtn);
    });
    drive.Start();
    tk::KeyPress(&w, 'N');
    for (int waited = 0; waited < 8000 && !drive.Finished(); waited += 20) QTest::qWait(20);
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(text, "  Invalid date !\nPlease correct it!");
    EXPECT_EQ(boxesAfterWait, 1) << "one press, one message";
    EXPECT_EQ(boxesLater, 0) << "no message after the first one is answered";
    EXPECT_EQ(position, 0) << "the rows did not scroll";
    EXPECT_TRUE(focusBack);
    ASSERT_EQ(UserData.ToDoCount, 3);
    EXPECT_EQ(TextAt(1), "Trip");
    EXPECT_EQ(TextAt(2), "Visa");
    EXPECT_EQ(+UserData.ToDos[2]->DueDate, MakeDate(2027, 2, 28));
}

// A bulk entry: each item with its due date, Add Another between them. Every
// showing starts the date field at its first place, however the field is
// reached (its label's Alt key, Tab, a click), so no typed digit is lost.
TEST_F(ToDoTest, RealLoopAddAnotherKeepsEveryTypedDueDate) {
    enum How { AltKey, TabKey, ClickIn };
    for (How how : {AltKey, TabKey, ClickIn}) {
        SCOPED_TRACE(how == AltKey ? "Alt+D" : how == TabKey ? "Tab" : "a click");
        FreeUserData(UserData);
        SetNewUserDefaults(UserData);
        UserData.ViewsLive = true;
        TToDoWin& w = Open();
        Activate(w);
        ModalDriver drive(8000);
        ItemDialogShows shows;
        const char* texts[] = {"One", "Two"};
        const char* digits[] = {"010527", "010627"};
        for (int i = 0; i < 2; ++i) {
            drive.When("showing " + std::to_string(i + 1), [&shows, i] { return shows.Count == i + 1 && OpenDialog(); },
                       [&, i] {
                           TToDoItemDlg& d = *OpenDialog();
                           ModalDriver::Type(QString::fromLatin1(texts[i]));
                           if (how == AltKey) ModalDriver::Key(Qt::Key_D, Qt::AltModifier);
                           else if (how == TabKey) ModalDriver::Key(Qt::Key_Tab);
                           else ModalDriver::Click(d.DateMaskEdit);
                           EXPECT_EQ(QApplication::focusWidget(), d.DateMaskEdit);
                           ModalDriver::Type(QString::fromLatin1(digits[i]));
                           if (i == 0) ModalDriver::Key(Qt::Key_R, Qt::AltModifier); // Add Another
                           else ModalDriver::Key(Qt::Key_Return);
                       });
        }
        drive.Start();
        ModalDriver::Click(w.Label1); // New
        for (int waited = 0; waited < 8000 && !drive.Finished(); waited += 20) QTest::qWait(20);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        ASSERT_EQ(UserData.ToDoCount, 2);
        // Each new item goes in at place 1.
        EXPECT_EQ(TextAt(2), "One");
        EXPECT_EQ(+UserData.ToDos[2]->DueDate, MakeDate(2027, 1, 5));
        EXPECT_EQ(TextAt(1), "Two");
        EXPECT_EQ(+UserData.ToDos[1]->DueDate, MakeDate(2027, 1, 6));
        CloseAllToolWins();
        QApplication::processEvents();
    }
}

// Past 999 items the priority field holds every digit: Update keeps item 1000
// at its place, and a four-digit place typed over it moves it there.
TEST_F(ToDoTest, RealLoopFourDigitPlacesKeepTheirPlace) {
    FillMain(1002);
    TToDoWin& w = Open();
    Activate(w);
    struct Case {
        const char* typed; // nullptr: Update as shown
        const char* text;  // the item that ends at place 1000
        const char* at1001;
    } cases[] = {{nullptr, "Item 1000", "Item 1001"}, {"1001", "Item 1001", "Item 1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as shown");
        ModalDriver drive;
        std::string shown;
        drive.When("the dialog", [] { return OpenDialog() != nullptr; }, [&] {
            shown = OpenDialog()->PrioritySpinEdit->Text();
            if (c.typed) {
                ModalDriver::Key(Qt::Key_P, Qt::AltModifier);
                ModalDriver::Key(Qt::Key_A, Qt::ControlModifier);
                ModalDriver::Type(QString::fromLatin1(c.typed));
            }
            ModalDriver::Key(Qt::Key_Return);
        });
        drive.Start();
        w.Box->EditItem(1000);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_EQ(shown, "1000");
        ASSERT_EQ(UserData.ToDoCount, 1002);
        EXPECT_EQ(TextAt(100), "Item 100");
        EXPECT_EQ(TextAt(1000), c.text);
        EXPECT_EQ(TextAt(1001), c.at1001);
    }
}
