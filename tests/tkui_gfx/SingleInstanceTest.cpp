#include "toolkit/ui/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

using namespace tk;

namespace {
// A key of its own so that a running program of the same user is not disturbed.
std::string Key() { return "zelta-test-" + std::to_string(::getpid()); }
} // namespace

TEST(SingleInstance, NameCarriesTheUser) {
    EXPECT_EQ(SingleInstance::NameFor("zelta"), "zelta-" + std::to_string(::getuid()));
}

TEST(SingleInstance, NobodyRunningMeansNoAnswerQuickly) {
    SingleInstance second(Key());
    const auto t = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.SendToRunning(2027, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - t, std::chrono::milliseconds(1500));
}

TEST(SingleInstance, RunningInstanceHandlesTheMessageBeforeTheSenderGoesOn) {
    SingleInstance first(Key());
    ASSERT_TRUE(first.Listen());
    std::vector<int> got;
    first.SetHandler([&](int m) { got.push_back(m); });

    SingleInstance second(Key());
    EXPECT_FALSE(second.Listen()) << "the name is taken";
    EXPECT_TRUE(second.SendToRunning());
    EXPECT_EQ(got, (std::vector<int>{2027}));
    EXPECT_TRUE(second.SendToRunning(7));
    EXPECT_EQ(got, (std::vector<int>{2027, 7}));
}

TEST(SingleInstance, MessagesBeforeTheHandlerAreKept) {
    SingleInstance first(Key());
    ASSERT_TRUE(first.Listen());
    EXPECT_TRUE(SingleInstance(Key()).SendToRunning());
    std::vector<int> got;
    first.SetHandler([&](int m) { got.push_back(m); });
    EXPECT_EQ(got, (std::vector<int>{2027}));
}

TEST(SingleInstance, ANameLeftBehindIsTakenOver) {
    {
        SingleInstance first(Key());
        ASSERT_TRUE(first.Listen());
    }
    // what a crash leaves: the socket's file without a listener
    const QString socket = QString::fromStdString(SingleInstance(Key()).SocketPath());
    const QString path = socket.startsWith('/') ? socket : QDir::tempPath() + "/" + socket;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SingleInstance again(Key());
    EXPECT_TRUE(again.Listen());
    EXPECT_TRUE(SingleInstance(Key()).SendToRunning());
}

// The socket lives in the user's own runtime folder when there is one, where no
// other user can put a socket of the same name first.
TEST(SingleInstance, SocketIsInTheUsersRuntimeFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    QTemporaryDir runtime; // made for this user only (0700)
    ASSERT_TRUE(runtime.isValid());
    ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    {
        SingleInstance first(Key());
        EXPECT_EQ(first.SocketPath(), runtime.path().toStdString() + "/" + SingleInstance::NameFor(Key()));
        ASSERT_TRUE(first.Listen());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(first.SocketPath())));
        std::vector<int> got;
        first.SetHandler([&](int m) { got.push_back(m); });
        EXPECT_TRUE(SingleInstance(Key()).SendToRunning());
        EXPECT_EQ(got, (std::vector<int>{2027}));
    }
    // A runtime folder that others may write to is not used.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther |
                                              QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(SingleInstance(Key()).SocketPath(), SingleInstance::NameFor(Key()));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance(Key()).SocketPath(), SingleInstance::NameFor(Key()));
    if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}
