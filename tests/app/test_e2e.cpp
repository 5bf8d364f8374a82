// The whole program in a program directory written by the installation tool:
// registration of a new user, a second start that restores the tool windows and
// changes the photograph, the end by a signal, an unreadable user file, and a
// second instance.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "../support/Installation.h"
#include "TempDir.h"
#include "app/Logo.h"
#include "app/UserDialog.h"
#include "app/Zelta.h"
#include "data/Settings.h"
#include "main/ImageCatalog.h"
#include "main/MainWindow.h"
#include "main/SelectImageDialog.h"
#include "storage/UserFile.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/ui/Help.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWindows.h"

namespace {

// A file that is not there gives an empty result, the same as a file of no bytes, so a test can
// fetch the user file without asking first whether it was written. Callers that go on to index the
// result check its size before.
std::vector<uint8_t> Bytes(const std::string& path) {
    return tk::FileExists(path) ? tk::ReadWholeFile(path) : std::vector<uint8_t>{};
}
// Reads two bytes with the low one first: 0x47 0x01 gives 0x47 + 0x100 = 327. Nothing is checked
// here, so the caller must know that at + 1 lies inside the vector.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Offsets in the user data file.
constexpr size_t PrefsAt = 8, WinOpenAt = PrefsAt + 194, WinPosAt = PrefsAt + 200, WinRankAt = PrefsAt + 224,
                 FindAt = PrefsAt + 230, EventCountAt = 283, EventsAt = 285;

// Runs the real program inside the test process. A test queues answers for the modal windows and
// message boxes, sets a loop hook that works on the main window, and calls Run, which comes back
// with the exit code once the program has ended. Successive runs in one test share the directory,
// so a later start finds the user file and settings the earlier one left.
class Program : public ::testing::Test {
protected:
    // A skip or a failed assertion in here keeps the test body from running, but TearDown still
    // follows, so what is undone there must bear never having been done.
    void SetUp() override {
        if (!InstallationToolBuilt()) GTEST_SKIP() << "the installation tool mkdata is not built";
        const std::string failed = WriteInstallation(dir.Dir, "1,2,3");
        ASSERT_TRUE(failed.empty()) << failed;
        // The process id keeps test processes running side by side from taking each other for a
        // first instance. The second-instance test builds the same string for its child, so the
        // two must be changed together.
        SetZeltaInstanceKey("zelta-test-" + std::to_string(::getpid()));
        SetZeltaExePath(dir.Path("zelta"));
        for (int k = 0; k < ToolWinKindCount; ++k) {
            auto kind = static_cast<TToolWinKind>(k);
            RegisterToolWinClass(kind, [] {
                auto* w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
                w->resize(120, 80);
                return w;
            });
        }
        // The kinds whose windows are real replace these stand-ins at start-up, so
        // the windows opened are seen by their showing.
        qApp->installEventFilter(&ShowWatch);
        // The third entry points into dir.Dir itself, so that string must not be changed while
        // Argv is in use. The closing null is not counted: Run passes 3.
        Argv = {const_cast<char*>("zelta"), const_cast<char*>("--dir"), dir.Dir.data(), nullptr};
    }
    // The hook, the executable path, the window makers and the filter on qApp belong to the whole
    // process and would otherwise reach into the next test; the hook and the filter also refer to
    // objects that end with this one.
    void TearDown() override {
        qApp->removeEventFilter(&ShowWatch);
        SetZeltaLoopHook({});
        SetZeltaExePath({});
        for (int k = 0; k < ToolWinKindCount; ++k) RegisterToolWinClass(static_cast<TToolWinKind>(k), {});
        QApplication::processEvents();
    }
    int Run() { return RunZelta(3, Argv.data()); }
    // The identification dialog answered with a name and OK.
    void TypeUser(tk::ScriptedUi& ui, const std::string& name, std::string* proposed = nullptr) {
        // The answer is used later, inside Run, so the name is captured by value, while the string
        // behind proposed must live until Run is over. The proposed name is read before SetText
        // replaces it.
        ui.ExpectModal([name, proposed](tk::Form& f) {
            auto& d = static_cast<TUserIdDlg&>(f);
            if (proposed) *proposed = d.UserId->Text();
            d.UserId->SetText(name);
            d.OKBtn->Click();
            return d.ModalResult();
        });
    }
    // Registers "tester" with two tool windows open at exit, the daily view in front.
    void FirstRun() {
        tk::ScriptedUi ui;
        TypeUser(ui, "tester");
        // Answers the question a name without a user file brings up. Runs that find tester.ZEL
        // queue no such answer.
        ui.Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([this](TMainWin& main) {
            // Taken before anything else in the hook, because the exit writes the same file again.
            // The first test compares the two states.
            RegisteredFile = Bytes(dir.Path("tester.ZEL"));
            // The window marked active last gets rank 0, so the order of these calls decides the
            // saved ranks: daily 0, to-do 1.
            ShowToolWin(twToDo, true, true);
            MarkToolWinActive(twToDo, UserData);
            ShowToolWin(twDaily, true, true);
            MarkToolWinActive(twDaily, UserData);
            ToolWinWidget(twDaily)->move(300, 200);
            main.Exit1Click();
        });
        ASSERT_EQ(Run(), 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    TempProgramDir dir;
    std::vector<char*> Argv;
    std::vector<TToolWinKind> Opened;
    std::vector<uint8_t> RegisteredFile;
    // Holds a reference to the fixture's list, so Opened is declared before ShowWatch and is
    // destroyed after it.
    struct TShowWatch : QObject {
        explicit TShowWatch(std::vector<TToolWinKind>& opened) : Opened(opened) {}
        bool eventFilter(QObject* obj, QEvent* ev) override {
            if (ev->type() == QEvent::Show && !ev->spontaneous())
                for (int k = 0; k < ToolWinKindCount; ++k)
                    if (obj == ToolWinWidget(static_cast<TToolWinKind>(k))) Opened.push_back(static_cast<TToolWinKind>(k));
            return false;
        }
        std::vector<TToolWinKind>& Opened;
    } ShowWatch{Opened};
};

} // namespace

TEST_F(Program, RegisterThenRestoreAndChangeImage) {
    FirstRun();
    EXPECT_TRUE(tk::FileExists(tk::FindCaseBlind(dir.Dir, "images.BMP"))) << "the sheet is built at start";

    // The file as registration wrote it.
    const auto& reg = RegisteredFile;
    // The smallest possible file: the fixed part up to the events, no events, and the 8 bytes
    // after them. It must stop the test when it fails, since the reads below index the vector
    // unchecked.
    ASSERT_GE(reg.size(), EventsAt + 8);
    // A length byte of 5 and then the five letters. The count of 6 is for both strings: the bytes
    // in the file have no closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reg.data()), 6), std::string("\x05ZELTA", 6));
    EXPECT_EQ(Word(reg, 6), 327);
    size_t events = Word(reg, EventCountAt);
    EXPECT_GT(events, 0u) << "holidays and moon phases of the installation";
    // An event takes 338 bytes, so a file with 10 of them has 285 + 3380 + 8 = 3673 bytes.
    EXPECT_EQ(reg.size(), EventsAt + 338 * events + 8) << "no addresses, no to-do items, an empty puzzle block";
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(reg[WinOpenAt + k], 0) << k;
        EXPECT_EQ(reg[WinRankAt + k], k) << k;
    }
    // A window's place is two words, left and top, so kind k starts at WinPosAt + 4 * k. These two
    // lines look at kind 0.
    EXPECT_EQ(Word(reg, WinPosAt), 32);
    EXPECT_EQ(Word(reg, WinPosAt + 2), 64);
    EXPECT_EQ(reg[FindAt], 7) << "search scope of a new user";
    for (int i = 1; i < 37; ++i) EXPECT_EQ(reg[FindAt + i], 0);
    EXPECT_EQ(reg[reg.size() - 7], 0) << "puzzle state none";

    // The file as the first exit wrote it: the two windows open, daily in front.
    auto saved = Bytes(dir.Path("tester.ZEL"));
    // Opening and moving windows changes only values in the fixed part, so the length must stay
    // the same.
    ASSERT_EQ(saved.size(), reg.size());
    EXPECT_EQ(saved[WinOpenAt + twToDo], 1);
    EXPECT_EQ(saved[WinOpenAt + twDaily], 1);
    EXPECT_EQ(saved[WinRankAt + twDaily], 0);
    EXPECT_EQ(saved[WinRankAt + twToDo], 1);
    EXPECT_EQ(Word(saved, WinPosAt + 4 * twDaily), 300) << "the move was remembered";
    EXPECT_EQ(Word(saved, WinPosAt + 4 * twDaily + 2), 200);
    // The name was typed as "tester": the settings hold it with a capital, while the file keeps
    // the small letter.
    EXPECT_EQ(tk::IniFile(dir.Path("zelta.INI")).ReadString("Desktop", "User_Name", ""), "Tester");

    // Second start: the user is proposed, the windows come back back to front,
    // and the photograph is changed before the exit.
    Opened.clear();
    {
        tk::ScriptedUi ui;
        std::string proposed;
        TypeUser(ui, "Tester", &proposed);
        std::vector<TToolWinKind> atLoop;
        bool daily = false;
        SetZeltaLoopHook([&](TMainWin& main) {
            // Copied at once, since start-up has already shown the restored windows and what the
            // hook does next could add to the list. Ranks are restored from the highest down:
            // to-do (1) first, then daily (0), which so ends on top.
            atLoop = Opened;
            daily = ToolWinWidget(twDaily) && ToolWinWidget(twDaily)->pos() == QPoint(300, 200);
            main.Image2Click();
            EXPECT_TRUE(main.Item("NextImage1")->Enabled());
            main.NextImage1Click();
            // The installation's description of photograph 2, the About box and the help.
            std::string description;
            // Queued before the click, because the handler runs the modal window and returns only
            // after the answer has been given.
            ui.ExpectModal([&](tk::Form& f) {
                description = tk::FindChild<tk::Memo>(&f, "Memo")->Text();
                tk::FindChild<tk::Button>(&f, "OKBtn")->Click();
                return f.ModalResult();
            });
            main.Description1Click();
            EXPECT_GT(description.size(), 20u) << description;
            EXPECT_EQ(description.find("No:"), std::string::npos) << "no marker line shown";
            std::string about;
            // No button is pressed here: the value returned by the script serves as the window's
            // result.
            ui.ExpectModal([&](tk::Form& f) {
                about = f.Caption();
                return tk::mrOk;
            });
            main.AboutCDCalendar1Click();
            EXPECT_EQ(about, "About");
            main.Contents1Click();
            EXPECT_EQ(tk::HelpShowing(), "contents");
            main.HowToUseHelp1Click();
            EXPECT_EQ(tk::HelpShowing(), "howto");
            main.SearchForHelpOn1Click();
            EXPECT_TRUE(tk::HelpSearchVisible());
            main.repaint();
            tk::GrabToPng(&main, "app_e2e_main_window");
            main.Exit1Click();
        });
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(proposed, "Tester");
        EXPECT_EQ(atLoop, (std::vector<TToolWinKind>{twToDo, twDaily})) << "to-do first, the daily view last, in front";
        EXPECT_TRUE(daily) << "at its saved place";
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    auto again = Bytes(dir.Path("tester.ZEL"));
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_EQ(again[WinOpenAt + twToDo], 1) << "still open at exit";
    EXPECT_EQ(again[WinOpenAt + twDaily], 1);
    // The windows were shown in the reverse order of their ranks, so a restore that marked them
    // active as it went could have changed these numbers.
    EXPECT_EQ(again[WinRankAt + twDaily], 0) << "restoring kept the ranks";
    EXPECT_EQ(again[WinRankAt + twToDo], 1);
    tk::IniFile ini(dir.Path("zelta.INI"));
    EXPECT_EQ(ini.ReadString("DESKTOP", "ImageFile", ""), "img02.bmp");
    EXPECT_EQ(Bytes(dir.Path("zelta.bmp")), Bytes(dir.Path("img02.bmp"))) << "the working image is photograph 2";
}

TEST_F(Program, PhotographFromTheCd) {
#ifdef MKDATA_EXE
    // The CD holds the photographs; the program directory only photograph 1.
    std::string cd = dir.Path("cdrom");
    QProcess mk;
    mk.start(MKDATA_EXE, {"--out", QString::fromStdString(dir.Dir), "--cd", QString::fromStdString(cd), "--small",
                          "--only", "1,2,3"});
    ASSERT_TRUE(mk.waitForFinished(120000));
    // Removed after the tool has written both places and before the first start, so that the
    // catalogue finds only photograph 1 while the CD folder still holds 2 and 3.
    std::remove(dir.Path("img02.bmp").c_str());
    std::remove(dir.Path("img03.bmp").c_str());
    // Makes the folder stand for a CD drive with the letter E. It has to be in the settings before
    // the program starts.
    tk::IniFile(dir.Path("zelta.INI")).WriteString("Drives", "E", cd + ",cdrom");
    FirstRun();
    tk::ScriptedUi ui;
    TypeUser(ui, "tester");
    SetZeltaLoopHook([&](TMainWin& main) {
        main.Image2Click();
        EXPECT_FALSE(main.Item("NextImage1")->Enabled()) << "only photograph 1 in the catalogue";
        ui.ExpectModal([](tk::Form& f) {
            TRect r = SheetCellFrame(3);
            // A press 5 pixels in from the top left corner of cell 3 picks that photograph; OK
            // then takes it.
            static_cast<TSelImgDlg&>(f).ImageMouseDown(tk::mbLeft, r.Left + 5, r.Top + 5);
            tk::FindChild<tk::Button>(&f, "OKBtn")->Click();
            return f.ModalResult();
        });
        main.ChangeImage1Click();
        main.Exit1Click();
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(tk::IniFile(dir.Path("zelta.INI")).ReadString("DESKTOP", "ImageFile", ""), "img03.bmp");
    EXPECT_EQ(Bytes(dir.Path("zelta.bmp")), Bytes(tk::FindCaseBlind(cd, "img03.bmp"))) << "copied from the CD";
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
#endif
}

TEST_F(Program, SignalEndsTheProgramWithOneSave) {
    FirstRun();
    // Without the file "tester" is a new user again, hence the Yes below, and what is read at the
    // end can only come from this run.
    std::remove(dir.Path("tester.ZEL").c_str());
    {
        tk::ScriptedUi ui;
        TypeUser(ui, "tester");
        ui.Messages.Answer(tk::mrYes);
        SetZeltaLoopHook([](TMainWin&) {
            UserData.Prefs.WinPos[twAddress] = {111, 222};
            // The hook does not call Exit1Click: the signal alone has to end the loop, and the
            // exit that follows has to save the position set above.
            std::raise(SIGTERM);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    auto saved = Bytes(dir.Path("tester.ZEL"));
    ASSERT_GT(saved.size(), WinPosAt + 8);
    EXPECT_EQ(Word(saved, WinPosAt + 4 * twAddress), 111) << "the change made before the signal is saved";
    EXPECT_EQ(Word(saved, WinPosAt + 4 * twAddress + 2), 222);
}

TEST_F(Program, SignalWhileAskingForTheUserEndsAtOnce) {
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        std::raise(SIGHUP);
        // Without this the script would return before the program had a chance to act on the
        // signal while the dialog is still up.
        QApplication::processEvents(); // the loop wakes up on the signal
        return f.ModalResult();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(tk::FindFiles(dir.Dir, "*.ZEL").empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(Program, DamagedUserFileEndsWithAnErrorReport) {
    // The name and the word 327 (0x47, 0x01) are those of a good file, so the header matches, but
    // only three bytes follow where the fixed part alone runs to 285.
    std::vector<uint8_t> damaged = {5, 'Z', 'E', 'L', 'T', 'A', 0x47, 0x01, 1, 2, 3};
    tk::SafeWriteFile(dir.Path("broken.ZEL"), damaged.data(), damaged.size());
    tk::ScriptedUi ui;
    TypeUser(ui, "broken");
    ui.Messages.Answer(tk::mrOk);
    EXPECT_EQ(Run(), ExitInOutError);
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
    EXPECT_NE(ui.Messages.Calls[0].Text.find(dir.Path("broken.ZEL")), std::string::npos) << ui.Messages.Calls[0].Text;
    EXPECT_EQ(Bytes(dir.Path("broken.ZEL")), damaged) << "the file is left as it was";
    EXPECT_FALSE(UserData.DataValid);
}

// A full disk at exit: the old file stays; the user is asked, may retry, may
// put the changes elsewhere, and only ends without them by choosing so.
TEST_F(Program, FailedSaveAtExitKeepsTheOldFileAndTheChanges) {
    FirstRun();
    auto before = Bytes(dir.Path("tester.ZEL"));
    struct Case {
        const char* what;
        std::vector<int> answers; // to the question, in turn
        bool copy;                // a copy elsewhere is chosen
        int exit;
    };
    const Case cases[] = {
        {"end without the changes", {tk::mrAbort}, false, ExitInOutError},
        {"retry, then end without them", {tk::mrRetry, tk::mrAbort}, false, ExitInOutError},
        {"a copy elsewhere", {tk::mrIgnore}, true, 0},
    };
    // The cases share one user file. That works because a failed save must leave it as it was, so
    // the next round finds the same user and starts from the same bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::ScriptedUi ui;
        tk::ScriptedFiles files;
        const std::string copy = dir.Path("elsewhere.zel");
        std::remove(copy.c_str());
        if (c.copy) files.Answer(copy);
        TypeUser(ui, "tester");
        for (int a : c.answers) ui.Messages.Answer(a);
        // A sticky fault goes on failing: in the retry case the first rename fails, Retry is
        // answered, the second fails too, and Abort ends it, which makes two questions. A fault
        // that is not sticky hits one rename only. It is set here, just before the exit, so that
        // start-up is not touched.
        SetZeltaLoopHook([sticky = !c.copy](TMainWin& main) {
            UserData.Prefs.WinPos[twAddress] = {5, 5};
            // The disk is full; the copy elsewhere (the second rename) finds room.
            tk::InjectFault(tk::FsOp::Rename, 1, ENOSPC, sticky);
            main.Exit1Click();
        });
        EXPECT_EQ(Run(), c.exit);
        // Cleared before the checks and the next round, whose start must find a working disk.
        tk::ClearFaults();
        ASSERT_EQ(ui.Messages.Calls.size(), c.answers.size());
        for (const auto& call : ui.Messages.Calls) {
            EXPECT_EQ(call.Type, tk::mtError);
            EXPECT_NE(call.Text.find(dir.Path("tester.ZEL")), std::string::npos) << call.Text;
        }
        EXPECT_EQ(Bytes(dir.Path("tester.ZEL")), before) << "the old file survives";
        EXPECT_EQ(tk::FindFiles(dir.Dir, "*tmp*").size(), 0u) << "no temporary file left";
        if (c.copy) {
            ASSERT_TRUE(tk::FileExists(copy));
            TUserData back;
            ASSERT_TRUE(ParseUserFile(back, Bytes(copy), copy));
            EXPECT_EQ(static_cast<int>(back.Prefs.WinPos[twAddress].Left), 5) << "the copy holds the change";
            FreeUserData(back);
        }
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

// No answer for the user dialog is queued: the program has to stop at the message, before it asks
// for a name or builds the sheet, and still ends with 0.
TEST_F(Program, MissingWorkingImage) {
    std::remove(dir.Path("zelta.bmp").c_str());
    tk::ScriptedUi ui;
    ui.Messages.Answer(tk::mrOk);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "File 'ZELTA.BMP' is missing!\r\rPlease install ZELTA Calendar again.");
    EXPECT_FALSE(tk::FileExists(tk::FindCaseBlind(dir.Dir, "images.BMP"))) << "nothing else happened";
}

TEST_F(Program, CancelAtTheUserNameWritesNothing) {
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        static_cast<TUserIdDlg&>(f).CancelBtn->Click();
        return f.ModalResult();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(tk::FindFiles(dir.Dir, "*.ZEL").empty());
    // The default "(none)" tells a key that was never written from one written empty.
    EXPECT_EQ(tk::IniFile(dir.Path("zelta.INI")).ReadString("Desktop", "User_Name", "(none)"), "(none)");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

#ifdef ZELTA_EXE
namespace {
// Remembers that the main window was minimised at some moment. By the time the child has ended the
// window is restored, so its state then would not show it.
struct TStateWatch : QObject {
    using QObject::QObject;
    bool SawMinimized = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(o)->isMinimized()) SawMinimized = true;
        return false;
    }
};
} // namespace

TEST_F(Program, SecondInstanceRaisesTheFirstAndEnds) {
    FirstRun();
    tk::ScriptedUi ui;
    TypeUser(ui, "tester");
    int childExit = -1;
    bool raised = false;
    SetZeltaLoopHook([&](TMainWin& main) {
        auto* child = new QProcess(&main);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same key as in SetUp, so that the child finds this process as the first instance.
        env.insert("ZELTA_INSTANCE_KEY", QString::fromStdString("zelta-test-" + std::to_string(::getpid())));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child->setProcessEnvironment(env);
        // The raise is a minimise and a restore: watch for the minimised state.
        auto* watch = new TStateWatch(&main);
        main.installEventFilter(watch);
        // The hook has returned by the time this runs, so the local pointer watch is copied, while
        // childExit and raised belong to the test and outlive the run.
        QObject::connect(child, &QProcess::finished, [&, watch](int code) {
            childExit = code;
            raised = watch->SawMinimized && !main.isMinimized() && main.isVisible();
            main.Exit1Click();
        });
        child->start(ZELTA_EXE, {"--dir", QString::fromStdString(dir.Dir)});
        // If the child does not finish within 30 seconds the program is ended all the same;
        // childExit is then still -1 and the check below fails.
        QTimer::singleShot(30000, [&main] { main.Exit1Click(); });
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(childExit, 0) << "the second start ends with 0";
    EXPECT_TRUE(raised);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}
#endif

#ifdef MKDATA_EXE
// The start-up windows on full-size installation data, saved as pictures to look at.
TEST(ProgramPictures, SplashSheetAndMainWindow) {
    TempProgramDir dir;
    QProcess mk;
    mk.start(MKDATA_EXE, {"--out", QString::fromStdString(dir.Dir), "--only", "1,12,30"});
    ASSERT_TRUE(mk.waitForFinished(120000));
    ASSERT_EQ(mk.exitCode(), 0);
    tk::ScriptedUi ui;
    {
        TLogo logo;
        EXPECT_TRUE(logo.Image->Visible()) << "the installation's splash picture";
        EXPECT_EQ(logo.ClientWidth(), 333);
        EXPECT_EQ(logo.ClientHeight(), 106);
        logo.Show();
        tk::GrabToPng(&logo, "app_splash");
    }
    // No program start builds the sheet in this test, so it is made here, before the dialog that
    // shows it.
    BuildImageSheet();
    {
        TSelImgDlg dlg;
        ASSERT_EQ(dlg.LoadFlag, 0);
        dlg.Selected = 12;
        dlg.FormShow();
        dlg.Show();
        tk::GrabToPng(&dlg, "app_select_image_full");
    }
    TMainWin w;
    w.Show();
    w.SetWindowState(tk::wsNormal);
    w.SetClientSize(1200, 800);
    w.FormResize();
    // The callback fits the picture to the window again for the new photograph; the width check
    // below relies on it. Photograph 30 is one of the three the tool was told to write.
    ChangeImageTo(30, [&w] { w.FormResize(); });
    w.repaint();
    tk::GrabToPng(&w, "app_main_window_full");
    EXPECT_EQ(w.Image->Picture().Width(), w.ClientWidth());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}
#endif
