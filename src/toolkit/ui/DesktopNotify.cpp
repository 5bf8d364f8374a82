/*
 * Sends a reminder over the session bus without waiting and runs a callback when the user opens
 * it. One shared listener holds the latest notification's id and callback. The reply to a Notify
 * call stores the id, the next call passes it so that the service replaces that notification, and
 * the signal handler matches against it.
 */
#include "toolkit/ui/DesktopNotify.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Form.h"

namespace tk {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// Listens for the service's ActionInvoked signal once a notification was sent.
class TNotifications : public QObject {
    Q_OBJECT
public:
    uint LastId = 0;
    std::function<void()> OnOpen;

    void Listen(QDBusConnection& bus) {
        // A second connection would run OnOpen twice for one click; a failed connect leaves
        // Listening false, so the next notification tries again.
        if (Listening) return;
        Listening = bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                                SLOT(ActionInvoked(uint, QString)));
    }

public slots:
    void ActionInvoked(uint id, const QString& action) {
        // The service's signal can also concern other programs' notifications; LastId stays 0
        // until a first reply arrives.
        if (id != LastId || LastId == 0) return;
        if (action != QLatin1String("default") && action != QLatin1String("open")) return;
        if (OnOpen) OnOpen();
    }

private:
    bool Listening = false;
};

TNotifications& Notifications() {
    static TNotifications* n = new TNotifications; // lives as long as the bus connection
    return *n;
}

} // namespace

bool ProgramInBackground() {
    if (Form* main = MainForm(); main && main->isMinimized()) return true;
    return QApplication::activeWindow() == nullptr;
}

void NotifyDesktop(const std::string& summary, const std::string& body, std::function<void()> onOpen) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    TNotifications& n = Notifications();
    n.Listen(bus);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // Order and D-Bus types must match Notify's signature: LastId is unsigned, urgency a byte, and
    // actions alternate key and label. The final -1 leaves the expiry time to the service.
    call << QApplication::applicationName() << n.LastId << QStringLiteral("appointment-soon") << QStr(summary)
         << QStr(body) << QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("open"),
                                       QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("category"), QStringLiteral("x-zelta.reminder")},
                        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}}
         << int32_t(-1);
    n.OnOpen = std::move(onOpen);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        // After an error the old id stays, so the next call still names the earlier notification.
        if (!reply.isError()) Notifications().LastId = reply.value();
        w->deleteLater();
    });
}

void BringProgramToFront() {
    if (Form* main = MainForm()) {
        if (main->isMinimized()) main->showNormal();
        main->raise();
        main->activateWindow();
    }
    // Comes last, since raising the main form could cover an open modal window, which must end up
    // active.
    RaiseModalWindows();
}

} // namespace tk

#include "DesktopNotify.moc"
