#include "toolkit/ui/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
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
    const QString path = QDir::tempPath() + "/" + QString::fromStdString(SingleInstance::NameFor(Key()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SingleInstance again(Key());
    EXPECT_TRUE(again.Listen());
    EXPECT_TRUE(SingleInstance(Key()).SendToRunning());
}
