// Two program data folders play two devices that synchronize with one real
// CalDAV/CardDAV server (Radicale, started on 127.0.0.1 for each test). The
// password comes from a command that prints it: a desktop keyring does not run
// headless here, and the engine fetches it the same way from secret-tool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest/QTest>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <filesystem>
#include <fstream>

#include "../core/TempDir.h"
#include "SyncDevice.h"
#include "address/AddressList.h"
#include "calendar/Events.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "../support/ModalDriver.h"
#include "sync/Discovery.h"
#include "sync/SyncInstall.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// Port 0 lets the system choose one that is free. The number is read while s still listens; s
// closes on return, which leaves the port for the server to bind.
int FreePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A device is one folder with its own user file. The file is saved at once, so it exists on disk
// before the first sync.
struct Device : TestDevice {
    Device(const std::string& folder) {
        fs::create_directories(folder);
        SetNewUserDefaults(Data);
        Data.FileName = folder + "/ANN.ZEL";
        Data.DataValid = true;
        SaveUserData(Data);
    }
    // Records count from 1. The texts are sorted so that a comparison does not depend on the order
    // of the records, for instance when two events share a time.
    std::vector<std::string> Events() const {
        std::vector<std::string> v;
        for (size_t i = 1; i <= Data.Events.Size(); ++i) v.push_back(Data.Events[i]->Descript.str());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Goes to the settings file that belongs to this device's data, so a change to the fixture's
    // Settings reaches a device only through another call of this.
    void Settings(const TSyncSettings& s) { WriteSyncSettings(SyncSettingsFile(Data), s); }
};

// Starts a server with an empty store, one user and two devices that share the same settings. The
// tests then change records, move the clock and let the devices sync in turn; what one sees of the
// other has gone through the server.
class ServerSync : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"radicale", "vdirsyncer"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (Debian packages radicale and vdirsyncer): no server sync test";
        tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
        InstallSync();
        Port = FreePort();
        // The only account the server knows; the settings below and the password command must
        // agree with it.
        Put(Tmp.File("users"), "ann:secret\n");
        Put(Tmp.File("radicale.conf"), "[server]\nhosts = 127.0.0.1:" + std::to_string(Port) +
                                           "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + Tmp.File("users") +
                                           "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " +
                                           Tmp.File("store") + "\n[logging]\nlevel = warning\n");
        StartServer();
        // The engine runs this script to get the password. A test changes the password by writing
        // the script again, with no new settings.
        Put(Tmp.File("password"), "#!/bin/sh\necho secret\n", true);
        SyncTools().PasswordCommand = {Tmp.File("password")};
        SyncTools().Resolver = ZELTA_RESOLVER;
        Settings.Server = "http://127.0.0.1:" + std::to_string(Port) + "/";
        Settings.User = "ann";
        A = std::make_unique<Device>(Tmp.File("deviceA"));
        B = std::make_unique<Device>(Tmp.File("deviceB"));
        A->Settings(Settings);
        B->Settings(Settings);
        // Message boxes are answered by themselves, so a sync cannot hang on one; their texts are
        // collected in Calls.
        Boxes.AutoOk = true;
    }
    // Runs after a skipped SetUp too, when no server was started. The tools and hooks are shared
    // by the whole process, so they are set back to fresh values; otherwise the next test would
    // inherit this one's password command or shortened minute.
    void TearDown() override {
        StopServer();
        StopSyncTimer();
        SyncTools() = TSyncTools{};
        UserFileHooks() = TUserFileHooks{};
    }
    // Can be called again after StopServer: the port and the store folder are the same, so the
    // restarted server still has its items.
    void StartServer() {
        Server.setProcessChannelMode(QProcess::MergedChannels);
        Server.start("radicale", {"--config", QString::fromStdString(Tmp.File("radicale.conf"))});
        ASSERT_TRUE(Server.waitForStarted(5000));
        // A started process does not accept connections yet, so the port is tried until it does.
        // 100 tries of up to 100 ms with 100 ms between them give it about 20 seconds.
        for (int tries = 0; tries < 100; ++tries) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(Port));
            if (s.waitForConnected(100)) return;
            QThread::msleep(100);
        }
        // With the channels merged, this includes what the server wrote to its error output.
        FAIL() << "radicale did not answer: " << Server.readAll().toStdString();
    }
    // Returns at once when nothing runs, so a test may stop the server itself and TearDown can
    // call this again.
    void StopServer() {
        if (Server.state() == QProcess::NotRunning) return;
        Server.terminate();
        if (getenv("SYNC_LOG")) std::cerr << "server: " << Server.readAll().toStdString() << "\n";
        // The comma keeps both calls under the if: a server that ignores the request for 5 seconds
        // is killed and then waited for.
        if (!Server.waitForFinished(5000)) Server.kill(), Server.waitForFinished(2000);
    }
    // For syncs that must work. It uses EXPECT because an ASSERT cannot stand in a function that
    // returns a value; tests of a failure call SynchronizeCommand themselves.
    TSyncResult Sync(Device& d) {
        const TSyncResult r = SynchronizeCommand(d.Data);
        EXPECT_TRUE(r.Done) << r.Message << "\n" << r.Log << "\nexit " << r.ExitCode;
        if (getenv("SYNC_LOG")) std::cerr << r.Log << "\n---\n" << r.Message << "\n===\n";
        return r;
    }
    // A later edit, with a later stamp.
    void Later() { tk::ShiftClock(60 * 1000); }

    // Members are destroyed in reverse order: Tmp is first here, so it goes last, after the server
    // and the devices whose files lie in it.
    TempDir Tmp;
    QProcess Server;
    int Port = 0;
    TSyncSettings Settings;
    std::unique_ptr<Device> A, B;
    tk::ScriptedMessages Boxes;
};

TEST_F(ServerSync, AddEditAndDeleteTravelBothWays) {
    A->Event("Dentist", 5);
    TToDoRec t{};
    t.ItemNo = 1;
    t.Text = "Pack";
    InsertToDo(A->Data, t);
    // The same record serves again: ItemNo 1 stays and SubNo 1 makes this one a subitem of Pack.
    t.SubNo = 1;
    t.Text = "Socks";
    InsertToDo(A->Data, t);
    TAddressRec p{};
    p.FirstName = "Ann";
    p.LastName = "Lee";
    p.EMail = "ann@example.org";
    AddAddress(A->Data, p);

    TSyncResult r = Sync(*A);
    // One event, two to-dos and one address.
    EXPECT_EQ(r.Outcome.Sent, 4);
    EXPECT_NE(r.Message.find("Sent: 4"), std::string::npos) << r.Message;
    r = Sync(*B);
    EXPECT_EQ(r.Read.Added, 4);
    EXPECT_NE(r.Message.find("Received: 4"), std::string::npos) << r.Message;
    EXPECT_EQ(B->Events(), std::vector<std::string>{"Dentist"});
    ASSERT_EQ(B->Data.ToDos.Size(), 2u);
    EXPECT_EQ(B->Data.ToDos[2]->SubNo, 1);
    ASSERT_EQ(B->Data.Addresses.Size(), 1u);
    EXPECT_EQ(B->Data.Addresses[1]->EMail.view(), "ann@example.org");
    // Both devices must know the event by one UID, or an edit on B would reach A as a second
    // event.
    EXPECT_EQ(RecordUid(B->Data, TTableKind::Events, 1), RecordUid(A->Data, TTableKind::Events, 1));

    // Edited on B: on A after a sync each; nothing goes back and forth after that.
    Later();
    B->Data.Events[1]->Descript = "Dentist at 10";
    B->Data.Addresses[1]->EMail = "ann@example.net";
    r = Sync(*B);
    EXPECT_EQ(r.Outcome.Sent, 2);
    r = Sync(*A);
    EXPECT_EQ(r.Read.Updated, 2);
    EXPECT_EQ(A->Events(), std::vector<std::string>{"Dentist at 10"});
    EXPECT_EQ(A->Data.Addresses[1]->EMail.view(), "ann@example.net");
    // A has just received the edits. Sending them back, or reading them again, would make the two
    // devices pass them to and fro without end.
    r = Sync(*A);
    EXPECT_EQ(r.Outcome.Sent + r.Read.Changes(), 0) << r.Message;

    // Deleted on A: gone on B.
    DeleteEvent(A->Data, 1);
    // Removing the main item takes its subitem along, which is why two deletions come to 3 items.
    DeleteToDo(A->Data, 1);
    r = Sync(*A);
    EXPECT_EQ(r.Outcome.Sent, 3); // the event, the to-do item and its subitem
    r = Sync(*B);
    EXPECT_EQ(r.Read.Removed, 3); // items: the event, the to-do item, its subitem
    EXPECT_TRUE(B->Events().empty());
    EXPECT_EQ(B->Data.ToDos.Size(), 0u);
    EXPECT_EQ(B->Data.Addresses.Size(), 1u);

    // B starts again: the user file and its mirror agree, nothing changes.
    TUserData again;
    ASSERT_TRUE(LoadUserData(again, B->Data.FileName.str()));
    EXPECT_EQ(again.Events.Size(), 0u);
    EXPECT_EQ(again.Addresses.Size(), 1u);
}

TEST_F(ServerSync, EditedOnBothTheNewerWinsAndTheOtherIsKept) {
    A->Event("Dentist", 5);
    Sync(*A);
    Sync(*B);
    // A's edit is stamped one minute after the start and B's two minutes after it. StampChanges
    // has to run before the clock moves again, or the first edit would not get the earlier time.
    Later();
    A->Data.Events[1]->Descript = "Dentist at 9";
    StampChanges(A->Data); // the program stamps an edit when it saves
    Later();
    B->Data.Events[1]->Descript = "Dentist at 11"; // the newer edit
    StampChanges(B->Data);
    // A goes first, so the server already holds A's text when B arrives with its own edit. The
    // conflict is therefore found and settled on B.
    Sync(*A);
    TSyncResult r = Sync(*B);
    EXPECT_EQ(r.Read.Conflicts, 1);
    EXPECT_NE(r.Message.find("In conflict: 1"), std::string::npos) << r.Message;
    EXPECT_EQ(B->Events(), (std::vector<std::string>{"Dentist at 11", "Dentist at 9"}));
    Sync(*B); // the kept copy goes to the server
    Sync(*A);
    EXPECT_EQ(A->Events(), (std::vector<std::string>{"Dentist at 11", "Dentist at 9"}));
    // The kept text became an event of its own: with a shared UID one of the two would replace the
    // other.
    EXPECT_NE(RecordUid(A->Data, TTableKind::Events, A->FindEvent("Dentist at 9")),
              RecordUid(A->Data, TTableKind::Events, A->FindEvent("Dentist at 11")));
}

TEST_F(ServerSync, AServerItemRicherThanARecordSurvivesEverySync) {
    A->Event("Dentist", 5);
    // The upload below needs a calendar to go into, and the first sync creates it under the
    // default name used in the address.
    Sync(*A); // makes the calendar
    const std::string rich = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                             "UID:physio-7@other\r\nDTSTAMP:20270101T000000Z\r\nLAST-MODIFIED:20270101T000000Z\r\n"
                             "DTSTART:20270105T090000\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=9\r\n"
                             "EXDATE:20270108T090000\r\nSUMMARY:Physio\r\nLOCATION:Room 4\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    Put(Tmp.File("physio.ics"), rich);
    std::string out;
    const std::string url = Settings.Server + "ann/calendar/physio-7@other.ics";
    // Puts the item on the server the way another client would, past both devices. With -f an HTTP
    // error gives an exit code other than 0, so a refused upload fails here and not further down.
    ASSERT_EQ(RunTool("curl", {"-sf", "-u", "ann:secret", "-T", Tmp.File("physio.ics"), "-H",
                               "Content-Type: text/calendar", url},
                      "", out),
              0)
        << out;
    // The edit at the end of a round is what the next round sends, so the calendar keeps changing
    // around the rich item while neither device touches it.
    for (int round = 0; round < 3; ++round) {
        Sync(*A);
        Sync(*B);
        Later();
        A->Data.Events[A->FindEvent("Dentist")]->Notes = ("round " + std::to_string(round)).c_str();
    }
    EXPECT_GT(A->FindEvent("Physio"), 0);
    EXPECT_GT(B->FindEvent("Physio"), 0);
    // Fetched from the server itself, since a device's mirror could still hold the full text after
    // a poorer one was sent. The parts are looked for one by one because a server may write an
    // item in another layout.
    ASSERT_EQ(RunTool("curl", {"-sf", "-u", "ann:secret", url}, "", out), 0);
    EXPECT_NE(out.find("SUMMARY:Physio"), std::string::npos) << out;
    for (const char* kept : {"RRULE:FREQ=DAILY;INTERVAL=3;COUNT=9", "EXDATE:20270108T090000", "LOCATION:Room 4", "PT45M"})
        EXPECT_NE(out.find(kept), std::string::npos) << kept << " in\n" << out;
}

TEST_F(ServerSync, AWrongPasswordOrAStoppedServerChangesNothing) {
    A->Event("Dentist", 5);
    Sync(*A);
    Sync(*B);
    Later();
    A->Data.Events[1]->Descript = "Dentist at 9";
    // Leaves an edit waiting on the server, so a failed sync that changed B after all would show
    // in its events.
    Sync(*A);
    // The order matters: the stopped server comes last because nothing in the loop starts it
    // again.
    struct Case {
        const char* name;
        const char* told;
    } cases[] = {{"wrong password", "refused the user name or the password"}, {"stopped server", "cannot be reached"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "wrong password") {
            Put(Tmp.File("password"), "#!/bin/sh\necho wrong\n", true);
        } else {
            // The right password is put back first, so the stopped server is the only cause left
            // for the second failure.
            Put(Tmp.File("password"), "#!/bin/sh\necho secret\n", true);
            StopServer();
        }
        // The user file is compared byte for byte, which also shows a save that left the events as
        // they were.
        const std::vector<uint8_t> before = ReadBytes(B->Data.FileName.str());
        Boxes.Calls.clear();
        const TSyncResult r = SynchronizeCommand(B->Data);
        EXPECT_FALSE(r.Done);
        ASSERT_EQ(Boxes.Calls.size(), 1u);
        EXPECT_NE(Boxes.Calls[0].Text.find(c.told), std::string::npos) << Boxes.Calls[0].Text;
        EXPECT_NE(Boxes.Calls[0].Text.find("Nothing was changed."), std::string::npos);
        EXPECT_EQ(Boxes.Calls[0].Type, tk::mtError);
        EXPECT_EQ(B->Events(), std::vector<std::string>{"Dentist"});
        EXPECT_EQ(ReadBytes(B->Data.FileName.str()), before);
    }
    // The server back, the password right: the edit arrives.
    StartServer();
    Sync(*B);
    EXPECT_EQ(B->Events(), std::vector<std::string>{"Dentist at 9"});
}

// Every N minutes: the timer runs the same sync unseen, says nothing when it
// works, and tells a failure once however many intervals it lasts.
TEST_F(ServerSync, EveryFewMinutesSilentWhenItWorksAFailureToldOnce) {
    // With an interval of 1 the timer is due every 200 ms instead of once a minute.
    SyncTools().MinuteMs = 200; // a "minute" of 0.2 s
    Settings.Interval = 1;
    A->Settings(Settings);
    A->Event("Lunch with Bea", 5);
    ASSERT_TRUE(SaveUserDataNow(A->Data));
    Boxes.Calls.clear();
    // Gets only the user data and takes the interval from the settings file, so the settings must
    // be written first.
    RestartSyncTimer(A->Data);
    EXPECT_TRUE(SyncTimerActive());
    // Looks into the server's own store. A sync of B would answer the same question, but would add
    // a run that the timer did not start.
    auto onServer = [&] {
        for (const auto& e : fs::recursive_directory_iterator(Tmp.File("store")))
            if (e.path().extension() == ".ics" && Slurp(e.path().string()).find("Lunch with Bea") != std::string::npos) return true;
        return false;
    };
    QElapsedTimer waited;
    // Waits up to 60 seconds for the event to arrive and the run that brought it to end. qWait
    // keeps the event loop going, without which the timer would never fire.
    waited.start();
    while (!(onServer() && !SyncRunning()) && waited.elapsed() < 60000) QTest::qWait(50);
    EXPECT_TRUE(onServer()) << "the timer did not synchronize";
    EXPECT_TRUE(Boxes.Calls.empty()) << Boxes.Calls[0].Text;
    // Stopped before the direct calls below, so that no timed run comes between them and adds to
    // the message count.
    StopSyncTimer();
    EXPECT_FALSE(SyncTimerActive());
    Sync(*B);
    EXPECT_EQ(B->Events(), std::vector<std::string>{"Lunch with Bea"});

    // The server stopped: one message for three runs; the next that works says
    // nothing, and a new failure is told again.
    StopServer();
    Boxes.Calls.clear();
    // Called directly instead of waiting for the timer: three failures in a row with exactly one
    // message.
    for (int run = 0; run < 3; ++run) EXPECT_FALSE(TimedSynchronize(A->Data).Done);
    ASSERT_EQ(Boxes.Calls.size(), 1u);
    EXPECT_NE(Boxes.Calls[0].Text.find("cannot be reached"), std::string::npos) << Boxes.Calls[0].Text;
    EXPECT_NE(Boxes.Calls[0].Text.find("every minute and tells nothing more"), std::string::npos);
    StartServer();
    // Success shows no message, so the count stays 1, but it ends the series of failures: the next
    // one is told and makes it 2.
    EXPECT_TRUE(TimedSynchronize(A->Data).Done);
    EXPECT_EQ(Boxes.Calls.size(), 1u);
    StopServer();
    EXPECT_FALSE(TimedSynchronize(A->Data).Done);
    EXPECT_EQ(Boxes.Calls.size(), 2u);
    // Settings not complete, or an interval of 0: no timer.
    Settings.Interval = 0;
    A->Settings(Settings);
    RestartSyncTimer(A->Data);
    EXPECT_FALSE(SyncTimerActive());
}

// The server's calendars and address books, asked for with the password and
// chosen from lists; a wrong password and a stopped server give the one message.
TEST_F(ServerSync, TheCollectionsAreFoundAndChosenFromAList) {
    // Three names of the test's own, so that finding them shows they were read from the server and
    // are not defaults.
    Settings.Calendar = "work";
    Settings.ToDos = "chores";
    Settings.AddressBook = "people";
    A->Settings(Settings);
    A->Event("Dentist", 5);
    Sync(*A); // makes the three collections
    TDiscovery found = DiscoverCollections(Settings, "secret");
    ASSERT_EQ(found.Failure, TSyncFailure::None) << found.Message;
    // Holds pointers into found.Collections, so it must not be used once found is assigned again
    // below.
    std::map<std::string, const TCollection*> byName;
    for (const TCollection& c : found.Collections) byName[c.Name] = &c;
    for (const char* name : {"work", "chores", "people"}) ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_TRUE(byName["work"]->Events);
    EXPECT_TRUE(byName["chores"]->ToDos);
    EXPECT_TRUE(byName["people"]->Cards);
    // A collection has to be offered for what it can hold: an address book listed as a calendar
    // could be chosen by mistake.
    EXPECT_FALSE(byName["people"]->Events);
    EXPECT_FALSE(byName["work"]->Cards);

    // Through the real dialogs, with keys: Find, the list, the second calendar for the to-do list.
    RealMessageBoxes boxes;
    TSyncSettingsDlg dlg;
    dlg.Server->SetText(Settings.Server);
    dlg.UserName->SetText("ann");
    dlg.Password->SetText("secret");
    dlg.Calendar->SetText("work");
    // Deliberately not the list the test wants: "chores" can get here only through the choice in
    // the dialog.
    dlg.ToDoList->SetText("work");
    // The server has no collection of this name, so the list has to offer it as a new one and the
    // settings must keep it.
    dlg.AddressBook->SetText("none-yet");
    // ShowModal does not return until the dialog closes. The steps are therefore queued
    // beforehand, and those that wait for a dialog run once their condition holds.
    ModalDriver drive(20000);
    std::vector<std::string> offered;
    drive.Then("Find", [&] { ModalDriver::Click(dlg.DiscoverBtn); });
    drive.When("the list", [] { return dynamic_cast<TSyncCollectionsDlg*>(QApplication::activeModalWidget()) != nullptr; },
               [&] {
                   auto* pick = dynamic_cast<TSyncCollectionsDlg*>(QApplication::activeModalWidget());
                   // Copied out because the list dialog is gone when the checks are made.
                   offered = pick->AddressBox->Items();
                   const QString dir = QString::fromUtf8(ZELTA_ARTIFACTS_DIR "/sync");
                   QDir().mkpath(dir);
                   EXPECT_TRUE(pick->grab().save(dir + "/collections.png"));
                   pick->ToDoBox->setFocus();
                   // "chores" and "work" offered: the other one of the two.
                   const std::string was = pick->ToDos();
                   // The order of the list is not taken for granted. From "work", Up reaches
                   // "chores" if that stands above it; if "work" is the first entry, Up leaves it
                   // there and the Down that follows reaches "chores".
                   ModalDriver::Key(was == "work" ? Qt::Key_Up : Qt::Key_Down);
                   if (pick->ToDos() == "work") ModalDriver::Key(Qt::Key_Down);
                   ModalDriver::Key(Qt::Key_Return);
               });
    // Cancel closes the settings without saving. dlg itself lives on, so its fields can still be
    // read afterwards.
    drive.When("back in the settings", [&] { return QApplication::activeModalWidget() == &dlg; },
               [&] { ModalDriver::Click(dlg.CancelBtn); });
    drive.Start();
    dlg.ShowModal();
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(dlg.Calendar->Text(), "work");
    EXPECT_EQ(dlg.ToDoList->Text(), "chores");
    EXPECT_EQ(dlg.AddressBook->Text(), "none-yet") << "a name the server does not have yet stays";
    EXPECT_NE(std::find(offered.begin(), offered.end(), "none-yet (new)"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "people"), offered.end());

    // The server is still running, so the password alone is the cause. Failure tells the two cases
    // apart and Message carries the same words as a failed sync.
    found = DiscoverCollections(Settings, "wrong");
    EXPECT_EQ(found.Failure, TSyncFailure::Password);
    EXPECT_NE(found.Message.find("refused the user name or the password"), std::string::npos) << found.Message;
    EXPECT_TRUE(found.Collections.empty());
    StopServer();
    found = DiscoverCollections(Settings, "secret");
    EXPECT_EQ(found.Failure, TSyncFailure::Unreachable);
    EXPECT_NE(found.Message.find("cannot be reached"), std::string::npos) << found.Message;
    // In the dialog: the one message, and the dialog stays.
    Boxes.Calls.clear();
    tk::ScriptedUi ui;
    // The function takes the place of a user in the next modal dialog. It and the answer to the
    // message must be set up before ShowModal, which uses both.
    ui.ExpectModal([](tk::Form& f) {
        auto& d = dynamic_cast<TSyncSettingsDlg&>(f);
        d.DiscoverBtn->Click();
        return tk::mrCancel;
    });
    ui.Messages.Answer(tk::mrOk);
    TSyncSettingsDlg again;
    again.Server->SetText(Settings.Server);
    again.UserName->SetText("ann");
    again.ShowModal(); // the password from the keyring's stand-in
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("cannot be reached"), std::string::npos) << ui.Messages.Calls[0].Text;
}

// The desktop keyring for real: a session bus and a keyring daemon of the test's
// own (own home and runtime folders), the password stored through the settings
// dialog and fetched by the engine with secret-tool.
class KeyringSync : public ServerSync {
protected:
    // The order is fixed: the server, then the environment, then the bus, whose address goes into
    // the environment, and last the keyring daemon. A child process gets the environment as it is
    // when it starts.
    void SetUp() override {
        for (const char* tool : {"dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (packages dbus, gnome-keyring, libsecret-tools): no keyring test";
        ServerSync::SetUp();
        // A skip or a failed ASSERT in the base SetUp only leaves that function, so it has to be
        // asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        SyncTools().PasswordCommand.clear(); // the keyring's lookup
        // An unset variable comes back as a null array, which differs from an empty one; TearDown
        // relies on that difference.
        for (const char* v : {"HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"}) Saved.emplace_back(v, qgetenv(v));
        fs::create_directories(Tmp.File("home"));
        fs::create_directories(Tmp.File("run"));
        // A runtime folder has to belong to its user alone, with no access for others.
        fs::permissions(Tmp.File("run"), fs::perms::owner_all);
        qputenv("HOME", QByteArray::fromStdString(Tmp.File("home")));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Tmp.File("run")));
        // Without a fork the bus stays a child of this process, so TearDown can end it. It prints
        // its address on standard output, where readLine picks it up.
        Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(Bus.waitForStarted(5000));
        ASSERT_TRUE(Bus.waitForReadyRead(5000));
        qputenv("DBUS_SESSION_BUS_ADDRESS", Bus.readLine().trimmed());
        Keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        ASSERT_TRUE(Keyring.waitForStarted(5000));
        // With --unlock the daemon reads the keyring's password from standard input; closing the
        // channel marks its end.
        Keyring.write("keyring password");
        Keyring.closeWriteChannel();
        // Ready once it owns the keyring's name on the bus (asked before, the bus
        // would start a second daemon of its own).
        for (int tries = 0; tries < 100; ++tries) {
            std::string out;
            // NameHasOwner asks the bus itself and does not call the service, so asking does not
            // start one.
            RunTool("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                  "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                    "", out, 5000);
            if (out.find("boolean true") != std::string::npos) return;
            QThread::msleep(50);
        }
        FAIL() << "the keyring daemon did not answer";
    }
    // The daemon ends before the bus it is connected to. After a skipped SetUp neither runs and
    // Saved is empty, so both loops do nothing.
    void TearDown() override {
        for (QProcess* p : {&Keyring, &Bus}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill(), p->waitForFinished(2000);
        }
        for (const auto& [name, value] : Saved) {
            // A variable that was not set before is removed again, not left behind as an empty
            // one.
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
        ServerSync::TearDown();
    }
    // The settings dialog as the user fills it.
    void StorePassword(Device& d, const char* password) {
        tk::ScriptedUi ui;
        ui.ExpectModal([&](tk::Form& f) {
            auto& dlg = dynamic_cast<TSyncSettingsDlg&>(f);
            dlg.Server->SetText(Settings.Server);
            dlg.UserName->SetText(Settings.User);
            dlg.Password->SetText(password);
            dlg.OKBtn->Click();
            return 0;
        });
        EXPECT_TRUE(SyncSettingsCommand(d.Data));
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    QProcess Bus, Keyring;
    std::vector<std::pair<const char*, QByteArray>> Saved;
};

TEST_F(KeyringSync, ThePasswordComesFromTheKeyringAndAWrongOneIsTold) {
    StorePassword(*A, "secret");
    A->Event("Dentist", 5);
    EXPECT_EQ(Sync(*A).Outcome.Sent, 1);
    // Goes through the mirror folder with what the sync has put there: the password may not stand
    // in it in clear.
    for (const auto& f : fs::recursive_directory_iterator(MirrorFolder(A->Data.FileName.str()))) {
        if (!f.is_regular_file()) continue;
        for (const char* clear : {"\"secret\"", "=secret", " secret\n", ":secret"}) // not "secret-tool"
            EXPECT_EQ(Slurp(f.path().string()).find(clear), std::string::npos) << f.path();
    }
    // One keyring entry per server and user: both data folders here share it.
    StorePassword(*B, "not it");
    // Called without the helper, which expects success. Nothing may reach B with the wrong
    // password.
    const TSyncResult r = SynchronizeCommand(B->Data);
    EXPECT_EQ(r.Failure, TSyncFailure::Password) << r.Log;
    EXPECT_TRUE(B->Events().empty());
    // Puts the right password back into the shared entry, and the event that was waiting on the
    // server arrives.
    StorePassword(*B, "secret");
    EXPECT_EQ(Sync(*B).Read.Added, 1);
    EXPECT_EQ(B->Events(), std::vector<std::string>{"Dentist"});
}

} // namespace
