// The program itself, on its own X server (Xvfb), driven as a user drives it
// (xdotool keys and clicks), ended the ways a desktop ends programs: kill -9,
// SIGTERM, the X server going away, a second copy on the same user file, a
// damaged file. Every wait is for a condition, with a deadline.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../support/Installation.h"
#include "calendar/Events.h"
#include "dates/Dates.h"
#include "windows/ToolWins.h"
#include "data/PuzzleStore.h"
#include "storage/Backups.h"
#include "storage/UserFile.h"
#include "storage/UserLock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (condition()) return true;
        if (t.elapsed() > ms) return false;
        QThread::msleep(20);
    }
}

// Under load a step may take long; none of these waits is reached when all is well.
constexpr int Deadline = 20000;

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The to-do texts in a user file; nullopt when it does not read.
std::optional<std::vector<std::string>> ToDoTexts(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    TUserData data;
    tk::ScriptedMessages quiet;
    try {
        if (!ParseUserFile(data, Bytes(path), path)) return std::nullopt;
    } catch (const tk::EInOutError&) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (size_t i = 1; i <= data.ToDos.Size(); ++i) texts.push_back(data.ToDos[i]->Text.str());
    FreeUserData(data);
    return texts;
}

bool HasToDo(const std::string& path, const std::string& text) {
    auto t = ToDoTexts(path);
    return t && std::find(t->begin(), t->end(), text) != t->end();
}

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ZELTA_EXE
        GTEST_SKIP() << "the program is not built";
#endif
        if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
        Xvfb = QStandardPaths::findExecutable("Xvfb").toStdString();
        Xdotool = QStandardPaths::findExecutable("xdotool").toStdString();
        if (Xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (Xdotool.empty()) GTEST_SKIP() << "xdotool is not installed";
        std::string pattern = (fs::temp_directory_path() / "zelta_real_XXXXXX").string();
        Root = mkdtemp(pattern.data());
        Dir = Root + "/dir";
        const std::string failed = WriteInstallation(Dir, "1");
        ASSERT_TRUE(failed.empty()) << failed;
        UserFile = Dir + "/tester.ZEL";
        ASSERT_TRUE(StartX());
    }
    void TearDown() override {
        if (HasFailure() && X) Snap(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (auto& p : Programs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        Programs.clear();
        StopX();
        std::error_code ec;
        if (!Root.empty()) fs::remove_all(Root, ec);
    }

    // An X server of its own: Xvfb picks a free display and names it.
    bool StartX() {
        X = StartServer(Display);
        return X != nullptr;
    }
    std::unique_ptr<QProcess> StartServer(std::string& display) {
        auto x = std::make_unique<QProcess>();
        x->start(QString::fromStdString(Xvfb),
                 {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!x->waitForStarted(Deadline)) return nullptr;
        std::string out;
        if (!WaitFor(
                [&] {
                    x->waitForReadyRead(50);
                    out += x->readAllStandardOutput().toStdString();
                    return out.find('\n') != std::string::npos;
                },
                Deadline))
            return nullptr;
        display = ":" + out.substr(0, out.find('\n'));
        return x;
    }
    void StopX() {
        if (!X) return;
        X->terminate();
        if (!X->waitForFinished(5000)) X->kill();
        X->waitForFinished(5000);
        X.reset();
    }

    // The screen as it was when a test failed, to look at.
    void Snap(const std::string& name) {
        const QString import = QStandardPaths::findExecutable("import");
        const char* dir = std::getenv("ZELTA_ARTIFACTS");
        if (import.isEmpty() || !dir) return;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(Display));
        p.setProcessEnvironment(env);
        p.start(import, {"-window", "root", QString::fromStdString(std::string(dir) + "/real_" + name + ".png")});
        p.waitForFinished(Deadline);
    }

    // xdotool on our display; its output.
    std::string Xdo(const QStringList& args, int* exitCode = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(Display));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(Xdotool), args);
        p.waitForFinished(Deadline);
        if (exitCode) *exitCode = p.exitCode();
        return p.readAllStandardOutput().toStdString();
    }
    bool Shown(const std::string& title) {
        int code = 1;
        const std::string out =
            Xdo({"search", "--onlyvisible", "--name", QString::fromStdString("^" + title + "$")}, &code);
        return code == 0 && !out.empty();
    }
    bool WaitShown(const std::string& title) {
        return WaitFor([&] { return Shown(title); }, Deadline);
    }
    bool WaitGone(const std::string& title) {
        return WaitFor([&] { return !Shown(title); }, Deadline);
    }
    // Top-left corner of the visible window with this title.
    std::pair<int, int> Where(const std::string& title) {
        const std::string id =
            Xdo({"search", "--onlyvisible", "--name", QString::fromStdString("^" + title + "$")});
        const std::string out = Xdo({"getwindowgeometry", QString::fromStdString(id.substr(0, id.find('\n')))});
        int x = 0, y = 0;
        const size_t at = out.find("Position: ");
        if (at != std::string::npos) std::sscanf(out.c_str() + at, "Position: %d,%d", &x, &y);
        return {x, y};
    }
    void Type(const std::string& text) { Xdo({"type", "--delay", "5", QString::fromStdString(text)}); }
    void Key(const std::string& key) { Xdo({"key", QString::fromStdString(key)}); }

    QProcess& Start(const std::string& home, const std::string& key, std::string display = {}) {
        if (display.empty()) display = Display;
        fs::create_directories(home);
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display));
        env.insert("HOME", QString::fromStdString(home));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home)); // a private one each
        env.insert("XDG_DATA_HOME", QString::fromStdString(home + "/data"));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
        env.insert("ZELTA_INSTANCE_KEY", QString::fromStdString(key));
        env.remove("QT_QPA_PLATFORM");
        p->setProcessEnvironment(env);
        ::chmod(home.c_str(), 0700);
#ifdef ZELTA_EXE
        p->start(ZELTA_EXE, {"--dir", QString::fromStdString(Dir)});
#endif
        p->waitForStarted(Deadline);
        Programs.push_back(std::move(p));
        return *Programs.back();
    }
    // Types the user's name into the identification dialog.
    bool LogIn() {
        if (!WaitShown("User Identification")) return false;
        Key("ctrl+a");
        Type("tester");
        Key("Return");
        return WaitGone("User Identification");
    }
    bool WaitEnded(QProcess& p, int ms = Deadline) {
        return WaitFor([&] { return p.state() == QProcess::NotRunning || p.waitForFinished(20); }, ms);
    }

    // A user file made before the run: registered, with the To Do window open
    // at start, and a reminder due now when asked for.
    void MakeUserFile(bool reminder) {
        TUserData data;
        {
            tk::ScriptedMessages yes;
            yes.Answer(tk::mrYes);
            ASSERT_TRUE(LoadUserData(data, UserFile));
        }
        data.Prefs.WinOpen[twToDo] = 1;
        if (reminder) {
            TEventRec e{};
            // Ahead of the steps before it (an event already past when added
            // counts as rung).
            e.DateTime = NowStamp() + 10.0 / 86400;
            e.Descript = "Call the dentist";
            e.Alarm = 1;
            InsertEvent(data, e);
        }
        SaveUserData(data);
        FreeUserData(data);
        for (const std::string& d : BackupDates(UserFile)) fs::remove(BackupPath(UserFile, d));
    }

    // The user file rewritten with a to-do item of its own before the others, as
    // another program would leave it.
    bool PutToDoFirst(const std::string& text) {
        TUserData data;
        tk::ScriptedMessages quiet;
        if (!ParseUserFile(data, Bytes(UserFile), UserFile)) return false;
        TToDoRec t{};
        t.Text = text;
        data.ToDos.InsertCopy(1, t);
        ++data.ToDoCount;
        const auto bytes = UserFileBytes(data);
        tk::SafeWriteFile(UserFile, bytes.data(), bytes.size());
        FreeUserData(data);
        return true;
    }

    // The New button of the To Do window, then the item typed and added.
    bool AddToDo(const std::string& text, bool confirm = true) {
        if (!WaitShown("To Do List")) return false;
        // Clicked again until the dialog shows: a click while the last one is
        // still closing goes nowhere.
        const auto [x, y] = Where("To Do List");
        if (!WaitFor(
                [&, x = x, y = y] {
                    Xdo({"mousemove", QString::number(x + 118), QString::number(y + 412), "click", "1"});
                    return WaitFor([&] { return Shown("Add To Do Item"); }, 1000);
                },
                Deadline))
            return false;
        Type(text);
        if (!confirm) return true;
        Key("Return");
        return WaitGone("Add To Do Item");
    }

    std::string Xvfb, Xdotool, Display, Root, Dir, UserFile;
    std::unique_ptr<QProcess> X;
    std::vector<std::unique_ptr<QProcess>> Programs;
};

TEST_F(RealProgram, TenToDosAreOnDiskAfterTheIdleTimeAndSurviveKillNine) {
    MakeUserFile(false);
    QProcess& p = Start(Root + "/home", "real-kill");
    ASSERT_TRUE(LogIn());
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(AddToDo("Task " + std::to_string(i))) << i;
    // The idle save: all ten reach the file without any exit.
    EXPECT_TRUE(WaitFor([&] { return ToDoTexts(UserFile) && ToDoTexts(UserFile)->size() == 10; }, Deadline));
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    ASSERT_TRUE(WaitEnded(p));
    auto texts = ToDoTexts(UserFile);
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->size(), 10u);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(HasToDo(UserFile, "Task " + std::to_string(i))) << i;
    // The day's copy is the file as it was before the first save.
    ASSERT_EQ(BackupDates(UserFile).size(), 1u);
    EXPECT_EQ(ToDoTexts(BackupPath(UserFile, BackupDates(UserFile)[0]))->size(), 0u);
}

TEST_F(RealProgram, SigtermWithAReminderAndAModalDialogOpenSavesAndEndsAtOnce) {
    MakeUserFile(true);
    QProcess& p = Start(Root + "/home", "real-term");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(AddToDo("Task saved"));
    // The next item's dialog stays open, half typed; the reminder rings over it.
    ASSERT_TRUE(AddToDo("half typed", false));
    ASSERT_TRUE(WaitShown("Reminder"));
    ASSERT_TRUE(Shown("Add To Do Item"));
    QElapsedTimer t;
    t.start();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(WaitEnded(p, 5000));
    EXPECT_LT(t.elapsed(), 2000) << "ended within 2 s";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(HasToDo(UserFile, "Task saved"));
    EXPECT_FALSE(HasToDo(UserFile, "half typed")) << "the open dialog ended as cancelled";
    // The reminder that rang is marked so in the file (no key or click made that change).
    {
        TUserData data;
        tk::ScriptedMessages quiet;
        ASSERT_TRUE(ParseUserFile(data, Bytes(UserFile), UserFile));
        bool rang = false;
        for (size_t i = 1; i <= data.Events.Size(); ++i)
            if (data.Events[i]->Descript.str() == "Call the dentist") rang = data.Events[i]->AlarmFrom != 0;
        EXPECT_TRUE(rang);
        FreeUserData(data);
    }
    EXPECT_FALSE(fs::exists(LockPathOf(UserFile))) << "the lock went with the run";
}

// SIGHUP (the terminal gone) and SIGINT (Ctrl+C) end it the same way.
TEST_F(RealProgram, SighupAndSigintOverAModalDialogSaveAndEnd) {
    for (int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        MakeUserFile(false);
        QProcess& p = Start(Root + "/home" + std::to_string(sig), "real-sig" + std::to_string(sig));
        ASSERT_TRUE(LogIn());
        const std::string text = "Task before signal " + std::to_string(sig);
        ASSERT_TRUE(AddToDo(text));
        ASSERT_TRUE(AddToDo("half typed", false));
        QElapsedTimer t;
        t.start();
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(WaitEnded(p, 5000));
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(HasToDo(UserFile, text));
        EXPECT_FALSE(HasToDo(UserFile, "half typed"));
    }
}

TEST_F(RealProgram, TheXServerGoingAwaySavesFirst) {
    MakeUserFile(false);
    QProcess& p = Start(Root + "/home", "real-x");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(AddToDo("Task before the crash"));
    // At once, well within the idle time.
    StopX();
    ASSERT_TRUE(WaitEnded(p));
    EXPECT_TRUE(HasToDo(UserFile, "Task before the crash"));
}

TEST_F(RealProgram, ASecondProcessOnTheSameUserFileIsRefused) {
    MakeUserFile(false);
    QProcess& first = Start(Root + "/home1", "real-first");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(AddToDo("Task of the first"));
    ASSERT_TRUE(WaitFor([&] { return HasToDo(UserFile, "Task of the first"); }, Deadline));
    const auto before = Bytes(UserFile);
    // Another HOME, another runtime folder: the single-instance rule does not see it.
    QProcess& second = Start(Root + "/home2", "real-second");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(WaitShown("Error")) << "the second says the file is held";
    Snap("file_in_use");
    const auto lockBytes = Bytes(LockPathOf(UserFile));
    const std::string lock(lockBytes.begin(), lockBytes.end());
    EXPECT_NE(lock.find("process " + std::to_string(first.processId())), std::string::npos) << lock;
    EXPECT_NE(lock.find("display " + Display), std::string::npos) << lock;
    Key("Return");
    ASSERT_TRUE(WaitEnded(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(Bytes(UserFile), before) << "the second wrote nothing";
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitEnded(first));
    EXPECT_TRUE(HasToDo(UserFile, "Task of the first"));
}

// The file replaced behind the program's back (a restore): the next save asks,
// and taking the other file shows it in the windows.
TEST_F(RealProgram, AFileChangedBehindItsBackIsAskedAboutAndCanBeTaken) {
    MakeUserFile(false);
    QProcess& p = Start(Root + "/home", "real-behind");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(WaitShown("To Do List"));
    ASSERT_TRUE(PutToDoFirst("restored elsewhere"));
    ASSERT_TRUE(AddToDo("Task of this run"));
    ASSERT_TRUE(WaitShown("Confirm")) << "asked before the other file is written over";
    Snap("other_file_question");
    Key("alt+n"); // load the other file
    ASSERT_TRUE(WaitGone("Confirm"));
    ASSERT_TRUE(WaitShown("To Do List")) << "the windows come back on the other file";
    Snap("other_file_taken");
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(WaitEnded(p));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(HasToDo(UserFile, "restored elsewhere"));
    EXPECT_FALSE(HasToDo(UserFile, "Task of this run"));
}

// The same user (same runtime folder) starting the program on a second display
// is told where it runs, instead of seeing nothing.
TEST_F(RealProgram, ASecondStartOnAnotherDisplaySaysWhereTheProgramRuns) {
    MakeUserFile(false);
    QProcess& first = Start(Root + "/home", "real-displays");
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(WaitShown("To Do List"));
    std::string second;
    auto x2 = StartServer(second);
    ASSERT_TRUE(x2);
    QProcess& other = Start(Root + "/home", "real-displays", second);
    const std::string firstDisplay = Display;
    Display = second; // xdotool on the second display
    EXPECT_TRUE(WaitShown("Information"));
    Snap("second_display");
    Key("Return");
    EXPECT_TRUE(WaitEnded(other));
    EXPECT_EQ(other.exitCode(), 0);
    Display = firstDisplay;
    EXPECT_EQ(first.state(), QProcess::Running);
    x2->terminate();
    x2->waitForFinished(5000);
}

TEST_F(RealProgram, ADamagedFileOffersItsNewestGoodCopy) {
    MakeUserFile(false);
    ASSERT_TRUE(PutToDoFirst("from the copy"));
    const auto good = Bytes(UserFile);
    fs::copy_file(UserFile, BackupPath(UserFile, "2026-12-30"));
    auto damaged = good;
    damaged.resize(damaged.size() / 2);
    tk::SafeWriteFile(UserFile, damaged.data(), damaged.size());
    for (const std::string& d : BackupDates(UserFile))
        if (d != "2026-12-30") fs::remove(BackupPath(UserFile, d));

    QProcess& p = Start(Root + "/home", "real-damaged");
    ASSERT_TRUE(WaitShown("User Identification"));
    Key("ctrl+a");
    Type("tester");
    Key("Return");
    ASSERT_TRUE(WaitShown("Confirm")) << "the copy is offered";
    Snap("damaged_file_offer");
    Key("Return"); // Yes
    ASSERT_TRUE(WaitShown("To Do List"));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(WaitEnded(p));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(HasToDo(UserFile, "from the copy"));
    EXPECT_EQ(Bytes(UserFile + ".damaged"), damaged) << "the damaged file kept aside";
}

} // namespace
