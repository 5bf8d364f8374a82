// The address book's chains of modal windows through the real nested event
// loop, with real keys and mouse clicks: Insert, a dialog that stays open while
// no name is given, Add Another; edit, Remove and the question; the Sort dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <fstream>

#include "AddressFixture.h"
#include "WhenModal.h"
#include "../support/ModalDriver.h"
#include "address/PersonDialog.h"
#include "address/SortDialog.h"
#include "interchange/InterchangeInstall.h"
#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// The caption is compared exactly, with its ampersand: "&Yes" is found where "Yes" would not be.
// The result is null when no button matches, and the callers pass it straight to a click, so they
// must name a button that the box has.
QAbstractButton* BoxButton(QMessageBox& box, const QString& caption) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == caption) return b;
    return nullptr;
}

class RealLoop : public AddressFixture {
protected:
    // Key clicks and focus checks depend on the active window; the events are processed so that
    // the activation has taken effect before a test sends its first key.
    TAddressWin* OpenActive() {
        TAddressWin* w = Open();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // A member, so it lasts for the whole test; a new fixture is built for each test.
    RealMessageBoxes Boxes;
};

// The window as it looks now, for a look at the picture.
void SaveGrab(QWidget& w, const char* name) {
    // The macro is a string literal, joined to the folder name at compile time.
    const QString dir = QString::fromUtf8(ZELTA_ARTIFACTS_DIR "/address");
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + "/" + name + ".png"));
}

} // namespace

TEST_F(RealLoop, InsertTypesTwoPeopleAndTheDialogStaysOpenWithoutAName) {
    TAddressWin* w = OpenActive();
    int shown = 0;
    bool stayedOpen = false;
    // Each handler is registered before the action that opens its window, because that action
    // returns only when the modal loop has ended. The locals captured by reference are therefore
    // still alive when the handler runs.
    WhenModal<TPersonDlg>([&](TPersonDlg& d) {
        ++shown;
        EXPECT_FALSE(d.OkBtn->isEnabled());
        EXPECT_FALSE(d.BitBtn1->isEnabled());
        // Enter with no name: the default button is off, the dialog stays.
        QTest::keyClick(&d, Qt::Key_Return);
        // Lets a close caused by Enter take effect before the check; a result of 0 means that no
        // button has ended the dialog.
        QApplication::processEvents();
        stayedOpen = d.isVisible() && d.ModalResult() == 0;
        EXPECT_EQ(QApplication::focusWidget(), d.EdFirstName);
        // QTest's key table is ASCII only; the accented letters go as key events with their text.
        tk::TypeText(d.EdFirstName, "Jos\u00e9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tk::TypeText(QApplication::focusWidget(), "M\u00fcller");
        EXPECT_TRUE(d.BitBtn1->isEnabled());
        // The second showing: the same dialog, emptied.
        WhenModal<TPersonDlg>([&](TPersonDlg& again) {
            ++shown;
            EXPECT_EQ(&again, &d) << "the dialog is reused";
            EXPECT_EQ(again.EdFirstName->Text(), "");
            EXPECT_EQ(again.EdLastName->Text(), "");
            QTest::keyClicks(again.EdOrgan, "Acme");
            QTest::keyClick(again.EdOrgan, Qt::Key_Return); // the default button: Add
        });
        // The handler for the second showing is already waiting, since this click leads to it.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(w, Qt::Key_Insert);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(stayedOpen) << "Enter without a name must not close the dialog";
    ASSERT_EQ(UserData.AddrCount, 2);
    // Addresses counts from 1, and the names typed as UTF-8 are stored in Windows-1252, one byte
    // for each accented letter.
    EXPECT_EQ(UserData.Addresses[1]->FirstName.str(), "Jos\xe9");
    EXPECT_EQ(UserData.Addresses[1]->LastName.str(), "M\xfcller");
    EXPECT_EQ(UserData.Addresses[2]->Organization.str(), "Acme") << "no first name: sorted after J";
    EXPECT_EQ(UserData.AddrCurrent, 2) << "the last one added";
    // The book is sorted by first name and this entry has none, so Acme is not filed under its A
    // but on the last tab.
    EXPECT_EQ(w->Tab(), 8);
    EXPECT_EQ(w->EdName->Caption(), "Acme");
}

TEST_F(RealLoop, EditRemoveAndTheQuestionNoThenYes) {
    Add("Al");
    Add("Bea");
    TAddressWin* w = OpenActive();
    // The first pass answers No and must leave both entries, so the second pass finds Bea on the
    // same line and can answer Yes.
    for (bool yes : {false, true}) {
        bool asked = false;
        WhenModal<TPersonDlg>([&](TPersonDlg& d) {
            EXPECT_EQ(d.Caption(), "Edit Address");
            EXPECT_EQ(d.EdFirstName->Text(), "Bea");
            WhenModal<QMessageBox>([&](QMessageBox& box) {
                asked = true;
                EXPECT_EQ(box.text().toStdString(), "This person will be deleted! It`s OK?");
                if (yes) QTest::mouseClick(BoxButton(box, "&Yes"), Qt::LeftButton);
                else QTest::keyClick(&box, Qt::Key_Escape);
            });
            QTest::mouseClick(d.RemoveBtn, Qt::LeftButton);
        });
        // Lines counts from 0, so this is Bea, the second entry. The single click selects the
        // line, the double click opens the edit form.
        QTest::mouseClick(w->Lines[1], Qt::LeftButton);
        QTest::mouseDClick(w->Lines[1], Qt::LeftButton);
        EXPECT_TRUE(asked);
        EXPECT_EQ(UserData.AddrCount, yes ? 1 : 2);
    }
    EXPECT_EQ(UserData.Addresses[1]->FirstName.str(), "Al");
    EXPECT_EQ(w->Lines[0]->Caption(), "Al");
    EXPECT_EQ(w->Lines[1]->Caption(), "");

    // The Delete key asks the same question.
    WhenModal<QMessageBox>([&](QMessageBox& box) { QTest::mouseClick(BoxButton(box, "&Yes"), Qt::LeftButton); });
    // No line is clicked first: with Bea gone, Al has become the current entry, and Delete takes
    // that one.
    QTest::keyClick(w, Qt::Key_Delete);
    EXPECT_EQ(UserData.AddrCount, 0);
    EXPECT_EQ(w->Tab(), 8);
}

TEST_F(RealLoop, SortDialogCancelThenOk) {
    Add("John", "Smith", "Acme");
    Add("Ann", "Zorn", "Bolt");
    TAddressWin* w = OpenActive();
    WhenModal<TSortDlg>([](TSortDlg& d) {
        EXPECT_EQ(d.SortGroup->ItemIndex(), 0);
        QTest::mouseClick(d.SortGroup->ButtonAt(1), Qt::LeftButton);
        EXPECT_EQ(d.SortGroup->ItemIndex(), 1);
        // Escape comes after another key was chosen, so the unchanged AddrSortKey below shows that
        // the choice was dropped.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::mouseClick(w->Image11, Qt::LeftButton);
    EXPECT_EQ(UserData.AddrSortKey, 0);
    EXPECT_EQ(w->Lines[0]->Caption(), "Ann Zorn, Bolt");
    WhenModal<TSortDlg>([](TSortDlg& d) {
        QTest::mouseClick(d.SortGroup->ButtonAt(2), Qt::LeftButton);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(w->Image11, Qt::LeftButton);
    // The captions now begin with the organisation, and the order turns round: Acme comes before
    // Bolt, where Ann came before John.
    EXPECT_EQ(UserData.AddrSortKey, 2);
    EXPECT_EQ(w->Lines[0]->Caption(), "Acme, John Smith");
    EXPECT_EQ(w->Lines[1]->Caption(), "Bolt, Ann Zorn");
}

// An import while the book is open adds an entry and makes it current: the page
// must show it marked, so that Delete removes the entry the user sees marked and
// not another one.
TEST_F(RealLoop, ImportWhileOpenShowsTheNewEntryAndDeleteTakesIt) {
    Add("Al");
    Add("Bea");
    Add("Cy");
    TAddressWin* w = OpenActive();
    // Makes Bea current, so that the mark has to move when the import adds its entry.
    QTest::mouseClick(w->Lines[1], Qt::LeftButton);
    // The space at the end stands between the first name and an empty last name.
    ASSERT_EQ(w->EdName->Caption(), "Bea ");
    QTemporaryDir dir;
    const std::string path = dir.filePath("people.vcf").toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before ImportFile reads it. Binary mode keeps the line breaks as written.
    std::ofstream(path, std::ios::binary) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zeller;Zed;;;\r\nFN:Zed Zeller\r\n"
                                             "TEL;TYPE=HOME:555-0101\r\nEND:VCARD\r\n";
    ModalDriver drive;
    std::vector<std::string> texts;
    drive.When("the import question", ModalDriver::BoxShown, [&] {
        texts.push_back(ModalDriver::BoxText());
        ModalDriver::Click(BoxButton(*ModalDriver::OpenBox(), "&Yes"));
    });
    // The text is compared because the question may still be on the screen and would be taken for
    // the report. texts[0] is filled by the step before, so this condition relies on that step
    // having run.
    drive.When("the import report", [&] { return ModalDriver::BoxShown() && ModalDriver::BoxText() != texts[0]; }, [&] {
        texts.push_back(ModalDriver::BoxText());
        ModalDriver::Key(Qt::Key_Return);
    });
    // Started before ImportFile, which shows both boxes and does not return until they are
    // answered.
    drive.Start();
    EXPECT_TRUE(ImportFile(UserData, path));
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Imported 0 events, 0 to-do items and 1 address.");
    ASSERT_EQ(UserData.AddrCount, 4);
    // Zed sorts after Al, Bea and Cy by first name, so it is entry 4, yet it stands on the first
    // line of its own tab's page.
    ASSERT_EQ(UserData.AddrCurrent, 4) << "the imported entry is current";
    EXPECT_EQ(w->Tab(), 8);
    EXPECT_EQ(w->Lines[0]->Caption(), "Zed Zeller");
    EXPECT_TRUE(w->Lines[0]->Font().Bold) << "the current entry is the marked one";
    EXPECT_FALSE(w->Lines[1]->Font().Bold);
    EXPECT_EQ(w->EdName->Caption(), "Zed Zeller");
    EXPECT_EQ(w->EdHome->Caption(), "555-0101");
    SaveGrab(*w, "import_while_open");

    WhenModal<QMessageBox>([&](QMessageBox& box) { QTest::mouseClick(BoxButton(box, "&Yes"), Qt::LeftButton); });
    QTest::keyClick(w, Qt::Key_Delete);
    ASSERT_EQ(UserData.AddrCount, 3);
    // The three entries left were added without a last name, so finding Zeller would mean that
    // Delete took the wrong one.
    for (uint16_t i = 1; i <= 3; ++i) EXPECT_NE(UserData.Addresses[i]->LastName.str(), "Zeller");
    EXPECT_EQ(w->Tab(), 1) << "the page follows the new current entry";
    EXPECT_EQ(w->EdName->Caption(), "Cy ");
}
