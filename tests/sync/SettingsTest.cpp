// The synchronization settings: what is refused, the engine's configuration made
// from them, the password given to the keyring on its standard input only, and
// the dialog through the real modal loop.
#include <gtest/gtest.h>

#include <QDir>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>

#include "../core/TempDir.h"
#include "SyncDevice.h"
#include "../support/ModalDriver.h"
#include "storage/UserFile.h"
#include "sync/Discovery.h"
#include "sync/SyncInstall.h"
#include "toolkit/ui/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

TEST(SyncSettings, WrongInputIsRefusedWithItsReason) {
    struct Case {
        TSyncSettings s;
        const char* says; // empty: accepted
    } cases[] = {
        {{"https://dav.example.org/", "ann"}, ""},
        {{"http://127.0.0.1:5232/", "ann", "work", "chores", "people"}, ""},
        {{"", "ann"}, "must begin with https://"},
        {{"ftp://dav.example.org/", "ann"}, "must begin with https://"},
        {{"https://", "ann"}, "must begin with https://"},
        {{"https://dav.example.org/a b", "ann"}, "cannot hold spaces"},
        {{"https://dav.example.org/\"x", "ann"}, "cannot hold spaces or quotes"},
        {{"https://dav.example.org/", ""}, "Enter the user name"},
        {{"https://dav.example.org/", "ann\nx"}, "control characters"},
        {{"https://dav.example.org/", "ann", "../cal"}, "may hold only letters"},
        {{"https://dav.example.org/", "ann", ""}, "may hold only letters"},
        {{"https://dav.example.org/", "ann", "cal", "cal"}, "need two names"},
    };
    for (const Case& c : cases) {
        // The rows share the same two checks, so a failure needs this trace to tell which one it
        // came from.
        SCOPED_TRACE(c.s.Server + " / " + c.s.User + " / " + c.s.Calendar);
        const std::string problem = CheckSyncSettings(c.s);
        // An accepted row demands an exactly empty answer. A refused one needs only the fragment
        // to occur, so the rest of the wording may change freely.
        if (!*c.says) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

// The limits are tested from both sides: 1440 (24 * 60) passes and 1441 does not, 0 passes and -5
// does not. Blanks around the number are dropped, as " 30 " gives 30, but a blank inside it
// refuses the text, as in "5 0".
TEST(SyncSettings, TheIntervalIsWholeMinutesUpToADay) {
    struct Case {
        const char* typed;
        int minutes; // -1: refused
    } cases[] = {{"0", 0}, {"15", 15}, {" 30 ", 30}, {"1440", 1440}, {"1441", -1}, {"-5", -1},
                 {"", -1}, {"ten", -1}, {"1.5", -1}, {"99999", -1}, {"5 0", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // 77 is expected by no row, so a value written in spite of a refusal shows up below.
        int minutes = 77;
        const std::string problem = ReadSyncInterval(c.typed, minutes);
        if (c.minutes >= 0) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(minutes, c.minutes);
        } else {
            EXPECT_NE(problem.find("Sync every: a whole number of minutes from 0 (only when asked) to 1440."), std::string::npos) << problem;
            EXPECT_EQ(minutes, 77) << "nothing taken from a refused text";
        }
    }
}

TEST(SyncSettings, EngineConfigurationQuotesEveryValueAndNamesNoPassword) {
    // The quotes in the user name are there to be escaped: they must reach the configuration as \"
    // or they would end the string early.
    TSyncSettings s{"https://dav.example.org/remote.php/dav/", "ann \"the\" user", "work", "chores", "people"};
    const std::string c = SyncEngineConfig(s, "/home/ann/.local/share/zelta/ANN.sync",
                                           KeyringLookupCommand(s), "/usr/bin/zelta-sync-resolve");
    EXPECT_NE(c.find("url = \"https://dav.example.org/remote.php/dav/\""), std::string::npos) << c;
    EXPECT_NE(c.find("username = \"ann \\\"the\\\" user\""), std::string::npos) << c;
    // The account is the user, an @ and the server address with each / written as %2F. The quotes
    // in the user name stay in the account and are escaped once more for the configuration, where
    // each word of the lookup command is a string of its own.
    EXPECT_NE(c.find("password.fetch = [\"command\", \"secret-tool\", \"lookup\", \"service\", \"zelta-sync\", "
                     "\"account\", \"ann \\\"the\\\" user@https:%2F%2Fdav.example.org%2Fremote.php%2Fdav%2F\"]"),
              std::string::npos)
        << c;
    // The calendar and the to-do list share one pair of storages, so their names stand in one
    // list. The third word of each entry is the name from the settings.
    EXPECT_NE(c.find("collections = [[\"events\", \"events\", \"work\"], [\"todos\", \"todos\", \"chores\"]]"),
              std::string::npos);
    EXPECT_NE(c.find("collections = [[\"contacts\", \"contacts\", \"people\"]]"), std::string::npos);
    EXPECT_NE(c.find("conflict_resolution = [\"command\", \"/usr/bin/zelta-sync-resolve\", "
                     "\"/home/ann/.local/share/zelta/ANN.sync/conflicts\"]"),
              std::string::npos);
    // The blank before the equals sign matters: "password.fetch = " does not contain "password =",
    // so the lookup command passes and only a password written out as a plain value would be
    // found.
    EXPECT_EQ(c.find("password ="), std::string::npos);
    // The engine reads every word of the command as a path: nothing in the account may change that way.
    for (const std::string& a : KeyringAttributes({"https://h.example/a//b/", "~ann%"}))
        EXPECT_EQ(a.find_first_of("/~"), std::string::npos) << a;
}

TEST(SyncSettings, EngineOutputIsCountedAndFailuresTold) {
    const std::string out = "Syncing zelta_calendar/events\n"
                            "Copying (uploading) item a to zelta_server_calendar/calendar\n"
                            "Copying (updating) item b to zelta_server_calendar/calendar\n"
                            "Copying (uploading) item c to zelta_local_calendar/events\n"
                            "Deleting item d from zelta_server_contacts/contacts\n"
                            "Deleting item e from zelta_local_contacts/contacts\n";
    // Only changes made on a zelta_server_ storage count as sent: the upload of a, the update of b
    // and the deletion of d make 3. Items c and e change the local side and are left out.
    EXPECT_EQ(ReadSyncOutput(out, 0).Sent, 3);
    EXPECT_EQ(ReadSyncOutput(out, 0).Failure, TSyncFailure::None);
    struct Case {
        const char* output;
        TSyncFailure f;
    } cases[] = {
        {"error: Unknown error occurred: 401, message='Unauthorized', url=URL('http://127.0.0.1:1/')", TSyncFailure::Password},
        {"error: Unknown error occurred: Cannot connect to host 127.0.0.1:1 ssl:default [Connect call failed]",
         TSyncFailure::Unreachable},
        {"error: Cannot connect to host dav.invalid:443 ssl:default [Name or service not known]", TSyncFailure::Unreachable},
        {"critical: Error during reading config", TSyncFailure::Other},
        // A port that holds "401" is no refused password.
        {"error: Cannot connect to host 127.0.0.1:40177 ssl:default [Connect call failed]", TSyncFailure::Unreachable},
        {"error: Unknown error occurred: 403, message='Forbidden'", TSyncFailure::Password},
    };
    // The second argument is 1 here, against 0 for the good run above. The output then decides the
    // kind of failure: 401 and 403 both count as a refused password, and a text that fits nothing
    // known becomes Other.
    for (const Case& c : cases) EXPECT_EQ(ReadSyncOutput(c.output, 1).Failure, c.f) << c.output;
    const TSyncSettings s{"https://dav.example.org/", "ann"};
    EXPECT_EQ(SyncFailureText(TSyncFailure::Password, s, ""),
              "The server https://dav.example.org/ refused the user name or the password. Nothing was changed.");
    // For Other the text has no fixed explanation to give, so it must carry the engine's own
    // critical line, here the second line of the output.
    EXPECT_NE(SyncFailureText(TSyncFailure::Other, s, "x\ncritical: Error during reading config\n").find("Error during"),
              std::string::npos);
    // The side comes from the storage's name and the folder from the collection's. The first line
    // names zelta_server_calendar/calendar, so OnServer is true, yet Folder is "events" from
    // zelta_calendar/events and not "calendar".
    const auto emptied = EmptiedCollections(
        "error: zelta_calendar/events: Storage \"zelta_server_calendar/calendar\" was completely emptied. If ...\n"
        "error: zelta_contacts/contacts: Storage \"zelta_local_contacts/contacts\" was completely emptied. If ...\n");
    // An assertion that ends the test, because the lines below index both entries.
    ASSERT_EQ(emptied.size(), 2u);
    EXPECT_EQ(emptied[0].Collection, "zelta_calendar/events");
    EXPECT_EQ(emptied[0].Folder, "events");
    EXPECT_TRUE(emptied[0].OnServer);
    EXPECT_FALSE(emptied[1].OnServer);
}

// Answers as servers give them: other prefixes, a home that is no collection,
// a calendar without a component list (it holds both), relative addresses.
TEST(SyncDiscovery, TheCollectionsOfAnAnswer) {
    const std::string xml =
        "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
        "xmlns:A=\"urn:ietf:params:xml:ns:carddav\">"
        "<response><href>/dav/ann/</href><propstat><prop><resourcetype><collection/></resourcetype>"
        "<current-user-principal><href>/dav/principals/ann/</href></current-user-principal>"
        "<C:calendar-home-set><href>/dav/ann/</href></C:calendar-home-set>"
        "<A:addressbook-home-set><href>https://other.example/cards/ann/</href></A:addressbook-home-set>"
        "</prop><status>HTTP/1.1 200 OK</status></propstat></response>"
        "<response><href>/dav/ann/work%20cal/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype>"
        "<displayname>Work</displayname><C:supported-calendar-component-set><C:comp name=\"VEVENT\"/>"
        "</C:supported-calendar-component-set></prop></propstat></response>"
        "<response><href>/dav/ann/all/</href><propstat><prop><resourcetype><C:calendar/><collection/></resourcetype>"
        "</prop></propstat></response>"
        "<response><href>people</href><propstat><prop><resourcetype><collection/><A:addressbook/></resourcetype>"
        "<displayname>people</displayname></prop></propstat></response>"
        "</multistatus>";
    // The second argument is the address the answer came from. Paths in the answer are resolved
    // against it, so /dav/principals/ann/ gains the scheme and host, while the address book home
    // on other.example is already complete and stays as it is.
    const TDavAnswer a = ReadDavAnswer(xml, "https://dav.example.org/dav/ann/");
    EXPECT_EQ(a.Principal, "https://dav.example.org/dav/principals/ann/");
    EXPECT_EQ(a.Homes, (std::vector<std::string>{"https://dav.example.org/dav/ann/", "https://other.example/cards/ann/"}));
    // Four responses give three collections: the first is marked as a plain collection, neither
    // calendar nor address book, and serves only for the principal and the homes.
    ASSERT_EQ(a.Collections.size(), 3u);
    // Name is the last part of the address with its escapes decoded, work%20cal giving "work cal".
    // Title is the displayname and may differ from it.
    EXPECT_EQ(a.Collections[0].Name, "work cal");
    EXPECT_EQ(a.Collections[0].Title, "Work");
    EXPECT_TRUE(a.Collections[0].Events);
    EXPECT_FALSE(a.Collections[0].ToDos);
    EXPECT_EQ(a.Collections[1].Name, "all");
    EXPECT_TRUE(a.Collections[1].Events && a.Collections[1].ToDos);
    // This href is a bare word without slashes, and the name must still be found.
    EXPECT_EQ(a.Collections[2].Name, "people");
    EXPECT_TRUE(a.Collections[2].Cards);
    // Text that is not XML gives an empty answer, not an exception.
    EXPECT_TRUE(ReadDavAnswer("not xml <", "https://x.example/").Collections.empty());
}

class SettingsDialog : public ::testing::Test {
protected:
    // SyncTools() hands out one object shared by the whole program, so the script put in here is
    // what the code under test starts. The user file is named inside the temporary folder because
    // the mirror's place is worked out from that name.
    void SetUp() override {
        SetNewUserDefaults(Data);
        Data.FileName = Tmp.File("ANN.ZEL");
        Data.DataValid = true;
        // A keyring stand-in that keeps its arguments and what came on its standard input.
        std::ofstream(Tmp.File("keyring")) << "#!/bin/sh\necho \"$@\" > " << Tmp.File("keyring.args") << "\ncat > "
                                           << Tmp.File("keyring.stdin") << "\n";
        // A freshly written file has no execute permission, and without it the script could not be
        // started.
        fs::permissions(Tmp.File("keyring"), fs::perms::owner_all);
        SyncTools().Keyring = Tmp.File("keyring");
    }
    // Puts the defaults back, or later tests would still start this test's script.
    void TearDown() override { SyncTools() = TSyncTools{}; }
    TempDir Tmp;
    TUserData Data;
};

// Each handler changes only the field that was just refused. The password is typed once, in the
// first, so its arrival at the keyring also shows that the dialog kept its entries through both
// refusals.
TEST_F(SettingsDialog, AWrongAddressKeepsItOpenThenThePasswordGoesToTheKeyringOnly) {
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = dynamic_cast<TSyncSettingsDlg&>(f);
        EXPECT_EQ(d.Calendar->Text(), "calendar"); // the defaults
        EXPECT_EQ(d.Password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.Interval->Text(), "0");
        d.Server->SetText("dav.example.org");
        d.UserName->SetText("ann");
        d.Password->SetText("s3cret pass");
        // Interval and address are both wrong at this point. The interval is reported first, which
        // fixes the order of the two messages checked below.
        d.Interval->SetText("soon");
        d.OKBtn->Click();
        return 0;
    });
    ui.Messages.Answer(tk::mrOk); // the interval is no number
    ui.ExpectModal([](tk::Form& f) {
        auto& d = dynamic_cast<TSyncSettingsDlg&>(f);
        d.Interval->SetText("30");
        d.OKBtn->Click();
        return 0;
    });
    ui.Messages.Answer(tk::mrOk); // the address must begin with https://
    ui.ExpectModal([](tk::Form& f) {
        auto& d = dynamic_cast<TSyncSettingsDlg&>(f);
        d.Server->SetText("https://dav.example.org/");
        d.OKBtn->Click();
        return 0;
    });
    // The handlers and answers are queued beforehand because this call runs the whole dialogue and
    // returns only when it is over.
    EXPECT_TRUE(SyncSettingsCommand(Data));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // Exactly two boxes: the third OK must go through without a message.
    ASSERT_EQ(ui.Messages.Calls.size(), 2u);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("whole number of minutes"), std::string::npos);
    EXPECT_NE(ui.Messages.Calls[1].Text.find("must begin with https://"), std::string::npos);
    // Compared whole, so a line end added after the password would fail here.
    EXPECT_EQ(Slurp(Tmp.File("keyring.stdin")), "s3cret pass");
    const std::string args = Slurp(Tmp.File("keyring.args"));
    EXPECT_NE(args.find("store"), std::string::npos);
    EXPECT_NE(args.find("service zelta-sync account ann@https:%2F%2Fdav.example.org%2F"), std::string::npos) << args;
    EXPECT_EQ(args.find("s3cret"), std::string::npos);
    const TSyncSettings s = ReadSyncSettings(SyncSettingsFile(Data));
    EXPECT_EQ(s.Server, "https://dav.example.org/");
    EXPECT_EQ(s.User, "ann");
    EXPECT_EQ(s.Interval, 30);
    EXPECT_TRUE(SyncTimerActive()) << "stored with an interval: the timer runs";
    // The timer belongs to the program and not to the fixture, so it has to be stopped here or it
    // would run on into later tests.
    StopSyncTimer();
    EXPECT_EQ(Slurp(SyncSettingsFile(Data)).find("s3cret"), std::string::npos);
    // Masking with perms::all (0777) leaves the plain permission bits; 0700 means the mirror is
    // open to its owner alone.
    EXPECT_EQ(static_cast<int>(fs::status(MirrorFolder(Data.FileName.str())).permissions() & fs::perms::all), 0700);
}

TEST_F(SettingsDialog, AKeyringThatFailsIsToldAndTheDialogStays) {
    // Overwrites the script from SetUp. The file already exists and keeps its execute permission,
    // so that need not be set again.
    std::ofstream(Tmp.File("keyring")) << "#!/bin/sh\necho 'Cannot autolaunch D-Bus without X11' >&2\nexit 1\n";
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = dynamic_cast<TSyncSettingsDlg&>(f);
        d.Server->SetText("https://dav.example.org/");
        d.UserName->SetText("ann");
        d.Password->SetText("pw");
        d.OKBtn->Click();
        return 0;
    });
    ui.Messages.Answer(tk::mrOk);
    // The dialog must still be there for this second step after the failure is told; cancelling
    // makes the command return false.
    ui.ExpectModal([](tk::Form&) { return tk::mrCancel; });
    EXPECT_FALSE(SyncSettingsCommand(Data));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("keyring"), std::string::npos);
    // The tool's own words from its error output must reach the user, as they tell why it failed.
    EXPECT_NE(ui.Messages.Calls[0].Text.find("D-Bus"), std::string::npos);
    // A password that could not be stored must leave no settings behind, or syncing would be set
    // up with nothing to log in with.
    EXPECT_FALSE(fs::exists(SyncSettingsFile(Data)));
}

TEST_F(SettingsDialog, RealLoopTypedWrongThenRight) {
    RealMessageBoxes boxes;
    TSyncSettingsDlg dlg;
    // ShowModal blocks until the dialog closes, so the steps are all laid down first and run from
    // inside its loop. Then adds a step that simply follows; When holds the script until its
    // condition is true.
    ModalDriver drive;
    std::string told, toldInterval;
    drive.Then("type an interval that is no number", [&] {
        ModalDriver::TypeInto(dlg.Interval, "ten");
        ModalDriver::Click(dlg.OKBtn);
    });
    drive.When("the interval's box", ModalDriver::BoxShown, [&] {
        // The text is copied while the box is open, since Return closes it and the checks come
        // after the loop.
        toldInterval = ModalDriver::BoxText();
        ModalDriver::Key(Qt::Key_Return);
    });
    // An empty step that only waits: typing must not begin while the box is still open in front of
    // the dialog.
    drive.When("back in the dialog", [] { return !ModalDriver::OpenBox(); }, [] {});
    drive.Then("type an address without its scheme", [&] {
        ModalDriver::TypeInto(dlg.Interval, "15");
        ModalDriver::TypeInto(dlg.Server, "dav.example.org");
        ModalDriver::TypeInto(dlg.UserName, "ann");
        ModalDriver::Click(dlg.OKBtn);
    });
    drive.When("the error box", ModalDriver::BoxShown, [&] {
        told = ModalDriver::BoxText();
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("back in the dialog again", [] { return !ModalDriver::OpenBox(); }, [] {});
    drive.Then("picture and the right address", [&] {
        const QString dir = QString::fromUtf8(ZELTA_ARTIFACTS_DIR "/sync");
        // Saving a picture does not create missing folders.
        QDir().mkpath(dir);
        // Taken before the address is corrected, so the picture shows the refused one.
        EXPECT_TRUE(dlg.grab().save(dir + "/settings.png"));
        ModalDriver::TypeInto(dlg.Server, "https://dav.example.org/");
        ModalDriver::Click(dlg.OKBtn);
    });
    drive.Start();
    EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
    // Catches a script that stopped part of the way, which the dialog's result alone would not
    // explain.
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_NE(toldInterval.find("whole number of minutes"), std::string::npos) << toldInterval;
    EXPECT_NE(told.find("must begin with https://"), std::string::npos) << told;
    // No password is typed in this test, and OK is accepted all the same. The values are read from
    // the dialog itself, as no command is there to store them.
    EXPECT_EQ(dlg.Settings.Interval, 15);
    EXPECT_EQ(dlg.Settings.Server, "https://dav.example.org/");
    EXPECT_EQ(dlg.Settings.User, "ann");
    EXPECT_EQ(dlg.Settings.Calendar, "calendar");
}

} // namespace
