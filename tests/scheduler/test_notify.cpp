// Desktop notifications of reminders, sent to a notification service of our
// own on a private session bus (the test runs under dbus-run-session): the
// service records every call and can invoke an action as the desktop would.
#include "Support.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "scheduler/ReminderWindow.h"
#include "toolkit/ui/DesktopNotify.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// The same string is the bus name the service claims and the interface its signal is sent under,
// so RecorderBus uses it for both.
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

struct TCall {
    QString App, Icon, Summary, Body;
    uint Replaces;
    QStringList Actions;
};

// The service: Notify answers with a new id and keeps the call.
class TRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<TCall> Calls;
    // Notify increments before it returns, so the first id is 41 and the second 42. Between calls
    // NextId holds the id given last, which the tests pass to InvokeAction.
    uint NextId = 40;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        // The values follow the field order of TCall, not the order of the parameters: body comes
        // before replaces here.
        Calls.push_back({app, icon, summary, body, replaces, actions});
        return ++NextId;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void CloseNotification(uint) {}
};

// Its own connection to the bus, as a separate program's would be.
class RecorderBus {
public:
    // A named connection is separate from sessionBus(), so calls really travel over the bus. The
    // recorder lives in the test's thread, so its slots run only while that thread's event loop
    // turns; the tests must wait with QTest and not block.
    RecorderBus() : Bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("recorder"))) {}
    ~RecorderBus() {
        // This runs before the members are destroyed, so the bus no longer points at Recorder when
        // it goes. Giving up the name lets the next test claim it again.
        Bus.unregisterObject(Path);
        Bus.unregisterService(Service);
        QDBusConnection::disconnectFromBus(QStringLiteral("recorder"));
    }
    bool Start() {
        // The object is exported before the name is claimed, so whoever finds the name also finds
        // the object. The result is false if the connection failed or another owner holds the
        // name.
        return Bus.isConnected() && Bus.registerObject(Path, &Recorder, QDBusConnection::ExportAllSlots) &&
               Bus.registerService(Service);
    }
    void InvokeAction(uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
        // The arguments must keep this order and these types, id as uint and then the action key,
        // or a receiver's slot will not match the signal.
        signal << id << action;
        Bus.send(signal);
    }
    QDBusConnection Bus;
    TRecorder Recorder;
};

// Only on the bus the test's own registration starts (never a desktop's, whose
// notification service would show our test reminders).
bool OnPrivateBus() {
    const char* mark = std::getenv("ZELTA_PRIVATE_BUS");
    // The null check must precede the std::string, and the session bus is not even opened unless
    // the mark is exactly "1".
    return mark && std::string(mark) == "1" && QDBusConnection::sessionBus().isConnected();
}

// The main window stand-in, minimised: nothing of the program can be seen.
struct Minimised {
    tk::Form Main;
    Minimised() {
        Main.SetCaption("main");
        Main.showMinimized();
        QApplication::processEvents();
        tk::SetMainForm(&Main);
    }
    // The destructor's body runs before Main is destroyed, so the toolkit's pointer to the main
    // form is cleared while the form still exists.
    ~Minimised() { tk::SetMainForm(nullptr); }
};

} // namespace

TEST(DesktopNotify, WithoutAServiceTheReminderStillRings) {
    if (!OnPrivateBus()) GTEST_SKIP() << "no private session bus: runs as test_notify_on_private_bus";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value())
        << "the private bus has no notification service of its own";
    TestUser user;
    Minimised away;
    // Two seconds before the event, which is near enough for CheckAlarms to ring it.
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "Dentist"));
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        QTest::qWait(200); // the call's error answer arrives meanwhile
        return Press(f, "OKBtn");
    });
    CheckAlarms(user.Data);
    EXPECT_EQ(ui.ModalForms.size(), 1u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(DesktopNotify, AReminderInTheBackgroundIsSentAndItsActionBringsTheProgramBack) {
    if (!OnPrivateBus()) GTEST_SKIP() << "no private session bus: runs as test_notify_on_private_bus";
    RecorderBus service;
    ASSERT_TRUE(service.Start()) << "the recording service could not take its name";
    TestUser user;
    Minimised away;
    ASSERT_TRUE(tk::ProgramInBackground());
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "Dentist"));
    tk::ScriptedUi ui;
    bool sent = false, back = false;
    ui.ExpectModal([&](tk::Form& f) {
        // The outcome is kept in a flag because gtest's ASSERT macros need a void function and
        // this handler returns a value. The flag also guards the Calls[0] below.
        sent = QTest::qWaitFor([&] { return service.Recorder.Calls.size() == 1; }, 5000);
        if (sent) {
            service.InvokeAction(service.Recorder.NextId, QStringLiteral("default"));
            back = QTest::qWaitFor([&] { return !away.Main.isMinimized(); }, 5000);
        }
        return Press(f, "OKBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_TRUE(sent) << "no Notify call reached the service";
    // A reference into the vector: the next Notify may reallocate Calls, so c must not be used
    // after the second CheckAlarms.
    const TCall& c = service.Recorder.Calls[0];
    EXPECT_EQ(c.Summary.toStdString(), "Reminder");
    EXPECT_EQ(c.Body.toStdString(), "March 10, 2026, 10:00 AM\nDentist");
    // The list is flat, in pairs of key and label: "default" is labelled "Open", and so is "open".
    EXPECT_EQ(c.Actions, (QStringList{"default", "Open", "open", "Open"}));
    EXPECT_TRUE(back) << "the action did not bring the main window back";

    // Several at once: one notification that counts them and replaces the last.
    away.Main.showMinimized();
    // The action restored the window, so it is minimised again and the events are processed before
    // the next check asks whether the program is in the background.
    QApplication::processEvents();
    // The clock moves from 9:59:58 to 10:00:58. The new events lie 2/86400 of a day, two seconds,
    // later, hence the 10:01 AM in the body.
    FixedClock::Shift(60);
    Add(user.Data, MakeEvent(NowStamp() + 2.0 / 86400, "Tea"));
    Add(user.Data, MakeEvent(NowStamp() + 2.0 / 86400, "Call Ann"));
    ui.ExpectModal([&](tk::Form& f) {
        // The recorder still holds the first call, so the second makes the count 2.
        sent = QTest::qWaitFor([&] { return service.Recorder.Calls.size() == 2; }, 5000);
        return Press(f, "DismissAllBtn");
    });
    CheckAlarms(user.Data);
    ASSERT_TRUE(sent);
    EXPECT_EQ(service.Recorder.Calls[1].Summary.toStdString(), "2 reminders");
    EXPECT_EQ(service.Recorder.Calls[1].Body.toStdString(), "March 10, 2026, 10:01 AM\nTea\nMarch 10, 2026, 10:01 AM\nCall Ann");
    // 41 is the id that the recorder returned for the first call.
    EXPECT_EQ(service.Recorder.Calls[1].Replaces, 41u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST(DesktopNotify, NothingIsSentWhileTheProgramIsInFront) {
    if (!OnPrivateBus()) GTEST_SKIP() << "no private session bus: runs as test_notify_on_private_bus";
    RecorderBus service;
    ASSERT_TRUE(service.Start());
    TestUser user;
    tk::Form main;
    main.SetCaption("main");
    main.Show();
    main.activateWindow();
    // The skip comes before SetMainForm, so leaving here keeps no pointer to the local form.
    if (!QTest::qWaitForWindowActive(&main, 3000)) GTEST_SKIP() << "this platform activates no window";
    tk::SetMainForm(&main);
    EXPECT_FALSE(tk::ProgramInBackground());
    FixedClock clock(2026, 3, 10, 9, 59, 58);
    Add(user.Data, MakeEvent(At(2026, 3, 10, 10), "Dentist"));
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form& f) {
        // An absence cannot be polled for, so the reminder stays open a while with the event loop
        // turning, time enough for a wrongly sent call to arrive.
        QTest::qWait(300);
        return Press(f, "OKBtn");
    });
    CheckAlarms(user.Data);
    // The checks before this are EXPECTs, which do not return, so the pointer is cleared before
    // main is destroyed.
    tk::SetMainForm(nullptr);
    EXPECT_TRUE(service.Recorder.Calls.empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

#include "test_notify.moc"
