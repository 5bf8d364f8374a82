// The real program on a real X server with a window manager (Xvfb, openbox):
// three events come due while the program runs behind another program's window.
// They must give one "Reminders" list, whole on the screen, whose buttons work
// with a real click. Every wait has a deadline instead of a fixed sleep, so a
// loaded machine only takes longer. Without Xvfb, openbox, xdotool or xlogo the
// test is skipped, saying which is missing.
#include "Support.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "../app/TempDir.h"
#include "../support/Installation.h"
#include "scheduler/Alarms.h"
#include "storage/UserFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `ok` until the deadline, checking every 100 ms.
bool WaitFor(const std::function<bool()>& ok, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (ok()) return true;
        QTest::qWait(100);
    }
    return ok();
}

class X11Session {
public:
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> Running;

    ~X11Session() {
        // The program first (it may still be saving), then the rest.
        for (auto it = Running.rbegin(); it != Running.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(5000)) (*it)->kill(), (*it)->waitForFinished(2000);
        }
    }
    QProcess& Start(const QString& program, const QStringList& args, QProcessEnvironment env = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env.isEmpty() ? Env : env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program, args);
        Running.push_back(std::move(p));
        return *Running.back();
    }
    // Runs a command to its end; its output, trimmed ("" when it failed).
    std::string Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(Env);
        p.start(program, args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
        return p.readAllStandardOutput().trimmed().toStdString();
    }
    std::vector<std::string> Windows(const std::string& title) {
        std::vector<std::string> ids;
        std::istringstream in(Run("xdotool", {"search", "--onlyvisible", "--name", QString::fromStdString("^" + title + "$")}));
        for (std::string id; in >> id;) ids.push_back(id);
        return ids;
    }
    std::map<std::string, int> Geometry(const std::string& id) {
        std::map<std::string, int> g;
        std::istringstream in(Run("xdotool", {"getwindowgeometry", "--shell", QString::fromStdString(id)}));
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return g;
    }
    std::string ActiveTitle() { return Run("xdotool", {"getactivewindow", "getwindowname"}); }
};

} // namespace

TEST(RealProgramX11, ThreeRemindersDueBehindAnotherWindowGiveOneListWithEveryButtonOnScreen) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xlogo", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
#ifndef ZELTA_EXE
    GTEST_SKIP() << "the program is not built";
#else
    TempProgramDir dir;
    ASSERT_EQ(WriteInstallation(dir.Dir, "1"), "");
    X11Session x;
    // A free display from :60 on; should another server take it first, the next.
    QString display;
    for (int n = 60; n < 90 && display.isEmpty(); ++n) {
        if (QFile::exists(QString("/tmp/.X%1-lock").arg(n)) || QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) continue;
        const QString d = QString(":%1").arg(n);
        x.Env.insert("DISPLAY", d);
        QProcess& xvfb = x.Start("Xvfb", {d, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (xvfb.waitForStarted(10000) && WaitFor([&] { return xvfb.state() != QProcess::Running || !x.Run("xdotool", {"getdisplaygeometry"}).empty(); }, 30) &&
            xvfb.state() == QProcess::Running)
            display = d;
    }
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start on any display between :60 and :89";
    x.Start("openbox", {});
    ASSERT_TRUE(WaitFor([&] { return x.Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos; }, 30))
        << "openbox did not start";

    QProcessEnvironment env = x.Env;
    const std::string home = dir.Path("home");
    QDir().mkpath(QString::fromStdString(home));
    ::chmod(home.c_str(), 0700); // also the runtime folder, which must be private
    env.insert("HOME", QString::fromStdString(home));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home + "/data"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home));
    env.insert("ZELTA_INSTANCE_KEY", QString("zelta-x11-test-%1").arg(::getpid()));
    env.remove("QT_QPA_PLATFORM");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    // Ann's file, written just before the start: three events 20 s ahead, alarm on.
    const TDateStamp due = NowStamp() + 20.0 / 86400;
    {
        TUserData ann;
        SetNewUserDefaults(ann);
        ann.FileName = dir.Path("Ann.ZEL");
        ann.DataValid = true;
        for (const char* text : {"Dentist", "Call Ann", "Tea with Bea"}) Add(ann, MakeEvent(due, text));
        ASSERT_TRUE(SaveUserData(ann));
        FreeUserData(ann);
    }
    QProcess& zelta = x.Start(ZELTA_EXE, {"--dir", QString::fromStdString(dir.Dir)}, env);

    std::vector<std::string> ids;
    ASSERT_TRUE(WaitFor([&] { return !(ids = x.Windows("User Identification")).empty(); }, 60)) << "no User Identification window";
    x.Run("xdotool", {"windowactivate", "--sync", QString::fromStdString(ids[0])});
    x.Run("xdotool", {"key", "Return"}); // Ann, the one user there is
    ASSERT_TRUE(WaitFor([&] { return !x.Windows("Zelta CD calendar").empty(); }, 60)) << "no main window";

    // Another program in front of it, before the events come due.
    x.Start("xlogo", {"-geometry", "1280x1024+0+0"});
    ASSERT_TRUE(WaitFor([&] {
        if (x.ActiveTitle() == "xlogo") return true;
        for (const std::string& id : x.Windows("xlogo")) x.Run("xdotool", {"windowactivate", QString::fromStdString(id)});
        return false;
    }, 30)) << "the other window never came to the front";
    ASSERT_LT(NowStamp(), due - AlarmLookAhead) << "the start took longer than 20 s: the events came due before the other window";

    ASSERT_TRUE(WaitFor([&] { return !(ids = x.Windows("Reminders")).empty(); }, 90)) << "no Reminders list";
    WaitFor([&] { return false; }, 4); // over a timer period: a second window would show by now
    EXPECT_EQ(x.Windows("Reminders").size(), 1u) << "one list";
    EXPECT_TRUE(x.Windows("Reminder").empty()) << "no single reminder window beside it";
    // What waits is kept in the user's data folder meanwhile, one line each.
    const QDir kept(QString::fromStdString(home + "/data/zelta/reminders"));
    const QStringList files = kept.entryList({"Ann-*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << kept.path().toStdString();
    QFile state(kept.filePath(files[0]));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_EQ(state.readAll().count("\nW "), 3);
    state.close();
    std::map<std::string, int> g = x.Geometry(ids[0]);
    EXPECT_GE(g["X"], 0);
    EXPECT_GE(g["Y"], 0);
    EXPECT_LE(g["X"] + g["WIDTH"], 1280);
    EXPECT_LE(g["Y"] + g["HEIGHT"], 1024);
    const std::string shot = std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler/x11_reminders.png";
    x.Run("import", {"-window", "root", QString::fromStdString(shot)});

    // "Dismiss All" with a real click at its place in the list's client area.
    // A window just mapped may not take a click yet: clicked again while it stays.
    bool gone = false;
    for (int tries = 0; tries < 6 && !gone; ++tries) {
        x.Run("xdotool", {"mousemove", "--window", QString::fromStdString(ids[0]), "92", "346", "click", "1"});
        gone = WaitFor([&] { return x.Windows("Reminders").empty(); }, 5);
    }
    EXPECT_TRUE(gone) << "the click did not reach Dismiss All";
    EXPECT_TRUE(WaitFor([&] { return kept.entryList({"Ann-*.txt"}, QDir::Files).isEmpty(); }, 10))
        << "nothing is left to keep";

    // The program ends as at a logout: SIGTERM closes it the normal way.
    zelta.terminate();
    ASSERT_TRUE(zelta.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(zelta.exitCode(), 0) << zelta.readAll().toStdString();
    tk::IniFile ini(dir.Path("zelta.INI"));
    EXPECT_FALSE(ini.ReadString("Reminders", "Ann.LastExit", "").empty()) << "the exit was noted";
#endif
}
