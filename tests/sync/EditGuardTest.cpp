// Records whose mirror items came from the server with more than the records
// hold: every edit path asks before it replaces the server's copy, No leaves the
// record as it is, and a change that came without the question is told after the
// save with where the server's copy was kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <filesystem>

#include "../core/TempDir.h"
#include "../support/ModalDriver.h"
#include "../todo/ToDoFixture.h"
#include "SyncDevice.h"
#include "address/AddressWindow.h"
#include "address/PersonDialog.h"
#include "interchange/Interchange.h"
#include "scheduler/EventOpener.h"
#include "scheduler/ScheduleDialog.h"
#include "storage/Identities.h"
#include "sync/EditGuard.h"
#include "sync/SyncInstall.h"
#include "todo/ToDoItemDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}
const std::string RichEvent = Calendar(
    "BEGIN:VEVENT\r\nUID:rich-1@other\r\nDTSTAMP:20270101T000000Z\r\nLAST-MODIFIED:20270101T000000Z\r\n"
    "DTSTART:20270105T090000\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=9\r\n"
    "EXDATE:20270108T090000\r\nSUMMARY:Physio\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n");
const std::string RichToDo = Calendar(
    "BEGIN:VTODO\r\nUID:rent-1@other\r\nDTSTAMP:20270101T000000Z\r\nLAST-MODIFIED:20270101T000000Z\r\n"
    "SUMMARY:Pay rent\r\nRRULE:FREQ=MONTHLY\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n");
const std::string RichCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-1@other\r\nREV:20270101T000000Z\r\n"
                             "N:Lee;Ann;;;\r\nFN:Ann Lee\r\nBDAY:19800101\r\nEND:VCARD\r\n";

// The global lists with a mirror that the server filled: a rich event, to-do
// item and card, and a plain event of this program's own.
class RicherItems : public ToDoTest {
protected:
    void SetUp() override {
        ToDoTest::SetUp();
        tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
        UserData.FileName = Tmp.File("ANN.ZEL");
        UserData.DataValid = true;
        TEventRec e{};
        e.DateTime = MakeDate(2027, 1, 6) + MakeTime(9, 0, 0, 0);
        e.Descript = "Dentist";
        InsertEvent(UserData, e);
        Mirror = MirrorFolder(UserData.FileName.str());
        ASSERT_EQ(WriteMirror(UserData, Mirror).Error, "");
        Put(Mirror + "/events/rich-1@other.ics", RichEvent);
        Put(Mirror + "/todos/rent-1@other.ics", RichToDo);
        Put(Mirror + "/contacts/card-1@other.vcf", RichCard);
        ASSERT_EQ(ReadMirror(UserData, Mirror).Added, 3);
        ASSERT_TRUE(SaveUserData(UserData));
        InstallSync(); // the save's hook tells of replaced items
        Refreshes = 0;
    }
    void TearDown() override {
        UserFileHooks() = TUserFileHooks{};
        AgreedReplacements().clear();
        ToDoTest::TearDown();
    }
    static int EventIndex(const char* what) {
        for (size_t i = 1; i <= UserData.Events.Size(); ++i)
            if (UserData.Events[i]->Descript.view() == what) return static_cast<int>(i);
        return 0;
    }
    // Opens the event, types a new description, presses OK.
    static tk::ScriptedUi::Script Retitle(const char* to) {
        return [to](tk::Form& f) {
            auto& d = static_cast<TScheduleDlg&>(f);
            d.EdDescript->SetText(to);
            d.OkBtn->Click();
            return f.ModalResult();
        };
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> v;
        if (fs::is_directory(Mirror + "/replaced"))
            for (const auto& e : fs::directory_iterator(Mirror + "/replaced")) v.push_back(Slurp(e.path().string()));
        return v;
    }
    TempDir Tmp;
    std::string Mirror;
};

TEST_F(RicherItems, AnEventEditAsksNoLeavesItYesReplacesAndKeepsTheServersCopy) {
    {
        tk::ScriptedUi ui;
        ui.ExpectModal(Retitle("Physio at ten"));
        ui.Messages.Answer(tk::mrNo);
        EXPECT_EQ(EditEvent(UserData, EventIndex("Physio")), srCancel);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        ASSERT_EQ(ui.Messages.Calls.size(), 1u);
        const auto& asked = ui.Messages.Calls[0];
        EXPECT_EQ(asked.Type, tk::mtConfirmation);
        EXPECT_EQ(asked.Buttons, unsigned(tk::mbYesNo));
        for (const char* says : {"\"Physio\"", "its place (LOCATION)", "excluded date", "Do you want to save your change?"})
            EXPECT_NE(asked.Text.find(says), std::string::npos) << says << " in " << asked.Text;
        EXPECT_GT(EventIndex("Physio"), 0) << "No: the record is as it was";
        EXPECT_EQ(EventIndex("Physio at ten"), 0);
    }
    // OK without a change, and an edit of an event of this program's own, ask nothing.
    {
        tk::ScriptedUi ui;
        ui.ExpectModal(Retitle("Physio"));
        EXPECT_EQ(EditEvent(UserData, EventIndex("Physio")), srOk);
        ui.ExpectModal(Retitle("Dentist at nine"));
        EXPECT_EQ(EditEvent(UserData, EventIndex("Dentist")), srOk);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_TRUE(ui.Messages.Calls.empty());
    }
    EXPECT_EQ(Slurp(Mirror + "/events/rich-1@other.ics"), RichEvent);
    {
        tk::ScriptedUi ui;
        ui.ExpectModal(Retitle("Physio at ten"));
        ui.Messages.Answer(tk::mrYes);
        EXPECT_EQ(EditEvent(UserData, EventIndex("Physio")), srOk);
        // The save replaces the item and, agreed, says nothing more.
        EXPECT_TRUE(SaveUserDataNow(UserData));
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_EQ(ui.Messages.Calls.size(), 1u);
    }
    EXPECT_NE(Slurp(Mirror + "/events/rich-1@other.ics").find("SUMMARY:Physio at ten"), std::string::npos);
    EXPECT_EQ(Kept(), std::vector<std::string>{RichEvent});
    // The item is the record's own now: the next edit asks nothing.
    EXPECT_TRUE(MirrorLosses(Mirror, "rich-1@other").empty());
    tk::ScriptedUi ui;
    ui.ExpectModal(Retitle("Physio at eleven"));
    EXPECT_EQ(EditEvent(UserData, EventIndex("Physio at ten")), srOk);
    EXPECT_TRUE(ui.Messages.Calls.empty());
}

// A reminder's Remove can take the event away while the question is up (the
// timer runs in any modal window): the edit then replaces no other event.
TEST_F(RicherItems, AnEventRemovedWhileTheQuestionIsUpIsNotReplacedByPosition) {
    struct RemovingAnswers : tk::ScriptedMessages {
        int MessageDlg(const std::string& text, tk::TMsgDlgType type, unsigned buttons) override {
            if (Calls.empty()) DeleteEvent(UserData, static_cast<uint16_t>(EventIndex("Physio")));
            return ScriptedMessages::MessageDlg(text, type, buttons);
        }
    };
    tk::ScriptedUi ui;
    ui.ExpectModal(Retitle("Physio at ten"));
    RemovingAnswers boxes;
    boxes.Answer(tk::mrYes); // replace the server's copy
    boxes.Answer(tk::mrNo);  // the event is gone: no edited copy kept
    ASSERT_EQ(EventIndex("Physio"), 1) << "the event comes first, the other takes its place";
    EXPECT_EQ(EditEvent(UserData, EventIndex("Physio")), srOk);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    ASSERT_EQ(boxes.Calls.size(), 2u);
    EXPECT_NE(boxes.Calls[1].Text.find("removed while you were editing"), std::string::npos) << boxes.Calls[1].Text;
    EXPECT_GT(EventIndex("Dentist"), 0) << "the event now in its place is left as it was";
    EXPECT_EQ(EventIndex("Physio at ten"), 0);
}

TEST_F(RicherItems, TheToDoDialogAndATickAskBeforeTheyChangeAnything) {
    const uint16_t rent = 1;
    ASSERT_EQ(TextAt(rent), "Pay rent");
    TToDoItemDlg dlg(UserData);
    tk::ScriptedUi ui;
    auto rename = [&](tk::Form& f) {
        dlg.ItemEdit->SetText("Pay the rent");
        dlg.OKBtn->Click();
        return f.ModalResult();
    };
    ui.ExpectModal(rename);
    ui.Messages.Answer(tk::mrNo);
    dlg.EditIndex = rent;
    dlg.ShowModal();
    EXPECT_EQ(dlg.ResultCode, TToDoItemDlg::rcCancelled);
    EXPECT_EQ(TextAt(rent), "Pay rent");
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("repeating to-do item was kept once"), std::string::npos)
        << ui.Messages.Calls[0].Text;

    // A tick in the notebook: No leaves it open.
    TToDoWin& w = Open();
    ui.Messages.Answer(tk::mrNo);
    w.Box->ToggleCheck(1);
    EXPECT_EQ(UserData.ToDos[rent]->Done, 0);
    EXPECT_EQ(ui.Messages.Calls.size(), 2u);

    ui.ExpectModal(rename);
    ui.Messages.Answer(tk::mrYes);
    dlg.EditIndex = rent;
    dlg.ShowModal();
    EXPECT_EQ(dlg.ResultCode, TToDoItemDlg::rcSaved);
    EXPECT_EQ(TextAt(rent), "Pay the rent");
    EXPECT_EQ(RecordUid(UserData, TTableKind::ToDos, rent), "rent-1@other") << "the same item, edited";
    EXPECT_TRUE(SaveUserDataNow(UserData));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(ui.Messages.Calls.size(), 3u);
    EXPECT_EQ(Kept(), std::vector<std::string>{RichToDo});
}

TEST_F(RicherItems, AnAddressEditAsks) {
    size_t ann = 0;
    for (size_t i = 1; i <= UserData.Addresses.Size(); ++i)
        if (UserData.Addresses[i]->FirstName.view() == "Ann") ann = i;
    ASSERT_GT(ann, 0u);
    TAddressRec edited = *UserData.Addresses[ann];
    edited.EMail = "ann@example.org";
    tk::ScriptedUi ui;
    ui.Messages.Answer(tk::mrNo);
    EXPECT_FALSE(ConfirmAddressEdit(UserData, ann, edited));
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("\"Ann Lee\""), std::string::npos);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("its birthday"), std::string::npos) << ui.Messages.Calls[0].Text;
    EXPECT_TRUE(ConfirmAddressEdit(UserData, ann, *UserData.Addresses[ann])) << "no change: nothing to ask";
    EXPECT_EQ(ui.Messages.Calls.size(), 1u);

    // From the address book: a double click, a new first name, OK; No keeps the entry.
    InstallAddressBook();
    ShowToolWin(twAddress, true, true);
    auto* w = dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    ASSERT_NE(w, nullptr);
    for (int answer : {tk::mrNo, tk::mrYes}) {
        ui.ExpectModal([](tk::Form& f) {
            auto& d = static_cast<TPersonDlg&>(f);
            d.EdFirstName->SetText("Anne");
            d.OkBtn->Click();
            return d.ModalResult();
        });
        ui.Messages.Answer(answer);
        tk::MouseDoubleClick(w->Lines[0]);
        EXPECT_EQ(UserData.Addresses[ann]->FirstName.str(), answer == tk::mrNo ? "Ann" : "Anne");
    }
    EXPECT_EQ(ui.Messages.Calls.size(), 3u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    RegisterToolWinClass(twAddress, {});
}

// A change no dialog asks about (an import of a file with the same entry, a main
// item ticked done with its last subitem): the save replaces the item, keeps the
// server's copy and says so once.
TEST_F(RicherItems, AChangeWithoutTheQuestionIsToldAfterTheSaveWithTheCopyKept) {
    std::string newer = RichEvent;
    newer.replace(newer.find("LAST-MODIFIED:20270101"), 22, "LAST-MODIFIED:20270102");
    newer.replace(newer.find("SUMMARY:"), 8, "DESCRIPTION:bring shoes\r\nSUMMARY:");
    TImportReport imported;
    ApplyImport(UserData, ReadICalendar(newer, UserData), imported);
    ASSERT_EQ(imported.Updated, 1);
    ASSERT_EQ(UserData.Events[EventIndex("Physio")]->Notes.str(), "bring shoes");
    tk::ScriptedUi ui;
    ui.Messages.Answer(tk::mrOk);
    EXPECT_TRUE(SaveUserDataNow(UserData));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtWarning);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("\"Physio\" ("), std::string::npos) << ui.Messages.Calls[0].Text;
    EXPECT_NE(ui.Messages.Calls[0].Text.find("its place (LOCATION)"), std::string::npos);
    EXPECT_NE(ui.Messages.Calls[0].Text.find(Mirror + "/replaced/"), std::string::npos);
    EXPECT_EQ(Kept(), std::vector<std::string>{RichEvent});
    // Told once: a later save of other changes says nothing.
    UserData.Events[EventIndex("Dentist")]->Notes = "x-ray";
    EXPECT_TRUE(SaveUserDataNow(UserData));
    EXPECT_EQ(ui.Messages.Calls.size(), 1u);
}

TEST_F(RicherItems, RealLoopTheQuestionAnsweredWithKeys) {
    RealMessageBoxes boxes;
    for (const auto& answer : {std::pair{Qt::Key_N, true}, std::pair{Qt::Key_Y, false}}) {
        const Qt::Key key = answer.first;
        const bool kept = answer.second;
        SCOPED_TRACE(kept ? "No" : "Yes");
        ModalDriver drive;
        std::string asked;
        drive.When("the dialog", [] { return QApplication::activeModalWidget() != nullptr; }, [] {
            auto* dlg = dynamic_cast<TScheduleDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            ModalDriver::TypeInto(dlg->EdDescript, "Physio moved");
            ModalDriver::Click(dlg->OkBtn);
        });
        drive.When("the question", ModalDriver::BoxShown, [&] {
            asked = ModalDriver::BoxText();
            if (kept) {
                const QString dir = QString::fromUtf8(ZELTA_ARTIFACTS_DIR "/sync");
                QDir().mkpath(dir);
                EXPECT_TRUE(ModalDriver::OpenBox()->grab().save(dir + "/replace-question.png"));
            }
            ModalDriver::Key(key);
        });
        drive.Start();
        EXPECT_EQ(EditEvent(UserData, EventIndex("Physio")), kept ? srCancel : srOk);
        EXPECT_TRUE(drive.Finished()) << drive.Failure;
        EXPECT_NE(asked.find("its place (LOCATION)"), std::string::npos) << asked;
        EXPECT_EQ(EventIndex("Physio moved") > 0, !kept);
    }
}

} // namespace
