/*
 * Lets a starting process hand a number to the instance already running for the same user, over a
 * local socket with a one-line text exchange. Both sides build the same socket path from the key
 * and the user id, which is how they find each other. The sender writes the number and a newline
 * and waits in a local event loop for a line starting with OK. The listener works from its own
 * event loop: it collects bytes until the newline, delivers the number, replies and hangs up.
 * Numbers that arrive before a handler is set wait in Pending.
 */
#include "toolkit/ui/SingleInstance.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace tk {

std::string SingleInstance::NameFor(const std::string& key) { return key + "-" + std::to_string(::getuid()); }

namespace {
// XDG_RUNTIME_DIR when it is a folder of this user that nobody else may enter.
std::string PrivateRuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/') return {};
    struct stat st;
    // Mode 0700 passes; 0750 fails, since 0750 & 077 leaves 050. The caller then falls back to the
    // bare name.
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) return {};
    return dir;
}
} // namespace

SingleInstance::SingleInstance(std::string key) : Name(NameFor(key)) {
    const std::string dir = PrivateRuntimeDir();
    Path = dir.empty() ? Name : dir + "/" + Name;
}

SingleInstance::~SingleInstance() {
    if (Server) Server->close();
}

bool SingleInstance::SendToRunning(int message, int timeoutMs, std::string* said) {
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(Path));
    if (!s.waitForConnected(timeoutMs)) return false;
    s.write(QByteArray::number(message) + "\n");
    s.flush();
    // Wait with a local loop, not a blocking call: the running instance may be in
    // this very process (tests), and it answers from the event loop.
    QByteArray answer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&s, &QLocalSocket::readyRead, &loop, [&] {
        answer += s.readAll();
        if (answer.contains('\n')) loop.quit();
    });
    QObject::connect(&s, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&s, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // The timer ends this wait when the other side stays silent; an error or a hang-up ends it
    // sooner.
    if (!answer.contains('\n')) loop.exec();
    answer += s.readAll();
    if (!answer.startsWith("OK")) return false;
    if (said) {
        // The text starts after "OK ": the line "OK :0" yields ":0", a bare "OK" yields an empty
        // string.
        const QByteArray line = answer.left(answer.indexOf('\n'));
        *said = line.size() > 3 && line[2] == ' ' ? line.mid(3).toStdString() : std::string();
    }
    return true;
}

bool SingleInstance::Listening() const { return Server && Server->isListening(); }

bool SingleInstance::Listen() {
    if (Listening()) return true;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(Path);
    // Ask first: listening with access options replaces a socket file even
    // when a live instance owns it.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500)) return false;
    }
    if (!server->listen(name)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError) return false;
        QLocalServer::removeServer(name); // left behind by a crash
        if (!server->listen(name)) return false;
    }
    QLocalServer* srv = server.get();
    QObject::connect(srv, &QLocalServer::newConnection, srv, [this, srv] {
        while (QLocalSocket* c = srv->nextPendingConnection()) {
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            // A message may arrive in pieces, so the bytes gather here across calls; the handler's
            // shared pointer keeps the buffer alive.
            auto buffer = std::make_shared<QByteArray>();
            auto onData = [this, c, buffer] {
                *buffer += c->readAll();
                const qsizetype nl = buffer->indexOf('\n');
                if (nl < 0) {
                    if (buffer->size() > 64) c->abort(); // not one of ours
                    return;
                }
                bool ok = false;
                const int message = buffer->left(nl).trimmed().toInt(&ok);
                buffer->clear();
                // The handler runs before the reply is written, so a handler slower than the
                // sender's timeout makes SendToRunning return false.
                if (ok) Deliver(message);
                // Only printable text of ours goes after the answer.
                QByteArray reply = ok ? QByteArray("OK") : QByteArray("ERR");
                if (ok && !Answer.empty()) reply += " " + QByteArray::fromStdString(Answer).left(200);
                c->write(reply + "\n");
                c->flush();
                c->disconnectFromServer();
            };
            QObject::connect(c, &QLocalSocket::readyRead, c, onData);
            // Bytes that came in before readyRead was connected would raise no signal for onData,
            // so they are handled here.
            if (c->bytesAvailable()) onData();
        }
    });
    Server = std::move(server);
    return true;
}

void SingleInstance::SetHandler(std::function<void(int)> handler) {
    Handler = std::move(handler);
    if (!Handler) return;
    std::vector<int> waiting;
    // Emptied before the handler runs, so no waiting message can be handed over twice.
    waiting.swap(Pending);
    for (int m : waiting) Handler(m);
}

void SingleInstance::SetAnswer(std::string text) {
    // The sender reads up to the first newline, so a line break inside the text would cut the
    // answer short.
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';
    Answer = std::move(text);
}

void SingleInstance::Deliver(int message) {
    if (Handler) Handler(message);
    else Pending.push_back(message);
}

} // namespace tk
