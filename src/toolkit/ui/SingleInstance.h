#pragma once
// One running instance per OS user. The running instance listens on a local
// socket whose name carries the user's id; a starting instance connects, sends
// its message (2027: bring yourself to the front), and waits until the running
// one has handled it and answered.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;

namespace tk {

constexpr int WM_RAISE_INSTANCE = 2027;

class SingleInstance {
public:
    explicit SingleInstance(std::string key = "zelta");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The starting instance: true when a running one took the message and answered
    // within the time (this process should then end). answer: what the running
    // one says of itself (SetAnswer), "" when nothing.
    bool SendToRunning(int message = WM_RAISE_INSTANCE, int timeoutMs = 3000, std::string* answer = nullptr);

    // Becomes the running instance. False when another live instance holds the name.
    // A name left behind by a crashed instance is taken over.
    bool Listen();
    bool Listening() const;

    // Runs for each message received, before the sender is answered. Messages that
    // came before a handler was set are handed to it when it is set.
    void SetHandler(std::function<void(int message)> handler);
    // What the running instance tells a starting one of itself (its display).
    void SetAnswer(std::string text);

    const std::string& ServerName() const { return Name; }
    // Where the socket is: <runtime folder>/<name> when the user has a private
    // runtime folder (XDG_RUNTIME_DIR), else the bare name (Qt puts it in the
    // temporary folder).
    const std::string& SocketPath() const { return Path; }
    static std::string NameFor(const std::string& key);

private:
    void Deliver(int message);
    std::string Name;
    std::string Path;
    std::unique_ptr<QLocalServer> Server;
    std::function<void(int)> Handler;
    std::string Answer;
    std::vector<int> Pending;
};

} // namespace tk
