#include "app/Zelta.h"
#include "app/InstallWindows.h"
#include "app/AutoSave.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "app/Logo.h"
#include "app/ProgressWindow.h"
#include "app/UserDialog.h"
#include "data/Settings.h"
#include "main/ImageCatalog.h"
#include "main/MainWindow.h"
#include "main/SelectImageDialog.h"
#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleWindow.h"
#include "scheduler/ReminderWindow.h"
#include "storage/UserLock.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Screen.h"
#include "toolkit/ui/SingleInstance.h"
#include "windows/MessageWindow.h"
#include "windows/ToolWindows.h"

namespace {

// One running program per OS user; ZELTA_INSTANCE_KEY names a separate one
// (a second installation, or tests running side by side).
std::string& InstanceKey() {
    static std::string key = [] {
        const char* k = std::getenv("ZELTA_INSTANCE_KEY");
        return std::string(k && *k ? k : "zelta");
    }();
    return key;
}

std::string& ExeOverride() {
    static std::string exe;
    return exe;
}

std::vector<std::function<QWidget*()>>& StartupForms() {
    static std::vector<std::function<QWidget*()>> forms;
    return forms;
}

std::function<void(TMainWin&)>& LoopHook() {
    static std::function<void(TMainWin&)> hook;
    return hook;
}

// SIGTERM, SIGHUP and SIGINT end the program: the handler only writes a byte
// into a socket pair; the event loop, woken by it, saves, ends every modal
// window as cancelled and closes the main window; the save after the loop runs
// as at any exit.
int SignalFds[2] = {-1, -1};
constexpr int ShutdownSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void OnShutdownSignal(int sig) {
    unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(SignalFds[1], &b, 1);
}

class TShutdownSignals {
public:
    explicit TShutdownSignals(std::function<void()> onSignal) : OnSignal(std::move(onSignal)) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalFds) != 0) return;
        Notifier = std::make_unique<QSocketNotifier>(SignalFds[0], QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] {
            unsigned char b;
            [[maybe_unused]] ssize_t n = ::read(SignalFds[0], &b, 1);
            if (OnSignal) OnSignal();
        });
        for (size_t i = 0; i < std::size(ShutdownSignals); ++i) {
            struct sigaction sa = {};
            sa.sa_handler = OnShutdownSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            ::sigaction(ShutdownSignals[i], &sa, &Old[i]);
        }
    }
    ~TShutdownSignals() {
        if (!Notifier) return;
        for (size_t i = 0; i < std::size(ShutdownSignals); ++i) ::sigaction(ShutdownSignals[i], &Old[i], nullptr);
        Notifier.reset();
        ::close(SignalFds[0]);
        ::close(SignalFds[1]);
        SignalFds[0] = SignalFds[1] = -1;
    }

private:
    std::function<void()> OnSignal;
    std::unique_ptr<QSocketNotifier> Notifier;
    struct sigaction Old[std::size(ShutdownSignals)] = {};
};

// Ends every modal window as its Cancel would.
void EndModalWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = dynamic_cast<tk::Form*>(w); f && f->InModal()) f->SetModalResult(tk::mrCancel);
        else if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
    }
}

// The X display this process shows its windows on ("" when none is named).
std::string DisplayName() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "";
}

// The run's autosave while the user's data is loaded.
TAutoSave* LiveAutoSave = nullptr;

// The piece in the hand back into the tray, with the window's picture of it.
void PutBackHeldPiece() {
    if (auto* w = dynamic_cast<TPuzzleWin*>(ToolWinWidget(twPuzzle))) w->PutBackHeldPiece();
}

// The process may end without returning here: Qt's X11 connection ends the
// process (exit) when the X server goes away. What is whole is saved then.
bool RunEndedNormally = true;
extern "C" void SaveAtProcessExit() {
    if (RunEndedNormally || !LiveAutoSave) return;
    RunEndedNormally = true;
    try {
        // The window's picture is beyond reach now; the model's hand is not.
        if (UserData.UserPuzzle && UserData.UserPuzzle->HoldsPiece()) UserData.UserPuzzle->ReturnHeldPiece();
        LiveAutoSave->SaveNow();
    } catch (...) {
    }
}

// How long a signalled end may take before the process is ended from here.
constexpr int SignalGraceMs = 1500;

// Closes the tool windows that still exist once the data has been saved.
void DestroyToolWindows() {
    for (int k = 0; k < ToolWinKindCount; ++k)
        if (QWidget* w = ToolWinWidget(static_cast<TToolWinKind>(k))) delete w;
}

int RunSteps(int argc, char** argv) {
    // 1. Own initialisations before any window.
    tk::InitProgramDir(argc, argv, ExeOverride());
    tk::ResumeModalRuns();
    ResetSettings();
    Settings();
    tk::LoadDriveTable(Settings().FileName());
    InstallPuzzleEngine();
    InstallWindows();
    TPuzzleProgressWindow progress;
    SetPuzzleProgress(&progress);
    struct Unset {
        ~Unset() { SetPuzzleProgress(nullptr); }
    } unsetProgress;
    const int screenW = tk::Screen::Width(), screenH = tk::Screen::Height();
    UserData.DataValid = false;

    // 2. A running instance is brought to the front instead.
    // Run on another display, it is out of this user's sight: he is told where.
    tk::SingleInstance instance(InstanceKey());
    const std::string display = DisplayName();
    std::string runningOn;
    if (instance.SendToRunning(tk::WM_RAISE_INSTANCE, 3000, &runningOn)) {
        if (!runningOn.empty() && runningOn != display)
            tk::MessageDlg("ZELTA Calendar is already running for you on display " + runningOn +
                               ".\r\rOnly one copy runs at a time; it has been brought to the front there.",
                           tk::mtInformation, tk::mbOK);
        return 0;
    }
    instance.Listen();
    instance.SetAnswer(display);

    // 3. The working image is required (the user's own copy, else the installation's).
    if (!tk::FileExists(WorkingImageFile())) {
        tk::MessageDlg("File 'ZELTA.BMP' is missing!\r\rPlease install ZELTA Calendar again.", tk::mtError, tk::mbOK);
        return 0;
    }

    // 4. The thumbnail sheet.
    BuildImageSheet();

    // 5. The splash, painted at once.
    auto logo = std::make_unique<TLogo>();
    ShowPainted(*logo);

    // 6. The application's name (the help file is named by the help commands).
    // Not as the display name: on X11 that is appended to every window's title,
    // and the dialogs' captions are their own.
    QApplication::setApplicationName("Zelta CD calendar");

    // 7. The forms.
    auto main = std::make_unique<TMainWin>();
    // The dialogs and tool windows belong to it; it gets the keyboard back after them.
    tk::SetMainForm(main.get());
    QApplication::setQuitOnLastWindowClosed(false);
    // From here on a signal or the session's end closes the main window as the
    // user would. Closed before the loop runs, the loop is not entered at all.
    bool mainClosed = false;
    main->OnClosed = [&mainClosed] {
        mainClosed = true;
        // Before the loop runs (the identification dialog, a question) quitting
        // the loop does nothing: the open modal windows are ended as cancelled.
        EndModalWindows();
        QCoreApplication::quit();
    };
    // A signal or the session's end: what is whole goes to disk at once, every
    // modal window ends as cancelled, the main window closes. Should anything
    // still hold the loop, the process ends from a timer after a last save.
    bool ending = false;
    auto endRun = [&main, &ending] {
        if (LiveAutoSave) {
            PutBackHeldPiece();
            LiveAutoSave->SaveNow();
        }
        if (ending) return;
        ending = true;
        tk::EndModalRuns();
        QTimer::singleShot(SignalGraceMs, [] {
            if (LiveAutoSave) LiveAutoSave->SaveAtExit();
            RunEndedNormally = true;
            RunLock().Release();
            std::_Exit(0);
        });
        main->Close();
        // The quit request, which the windows may refuse, then the loop's end.
        QCoreApplication::quit();
        QCoreApplication::exit(0);
    };
    TShutdownSignals onSignal(endRun);
    auto session = QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                                    [endRun](QSessionManager&) { endRun(); });
    struct Disconnect {
        QMetaObject::Connection& C;
        ~Disconnect() { QObject::disconnect(C); }
    } disconnectSession{session};
    std::vector<std::unique_ptr<QWidget>> kept;
    for (auto& make : StartupForms())
        if (QWidget* w = make()) kept.emplace_back(w);
    instance.SetHandler([&main](int message) {
        if (message != tk::WM_RAISE_INSTANCE || !main) return;
        main->RaiseInstance();
        // An open dialog goes back in front of the full-screen window, or the
        // program would look frozen.
        tk::RaiseModalWindows();
    });

    // 8. The whole screen. Maximised before it is shown: shown first, its
    // resize would apply the 3:2 rule of a normal window, and without a window
    // manager to maximise it the window would stay taller than the screen.
    main->SetBounds(0, 0, screenW, screenH);
    main->SetWindowState(tk::wsMaximized);
    main->Show();
    main->repaint();

    // 9. The splash goes.
    logo.reset();
    main->repaint();

    // 10. Who is working today. (A close meanwhile ends the dialog as Cancel.)
    struct Unlock {
        ~Unlock() { RunLock().Release(); }
    } unlock;
    if (!IdentifyUser([&mainClosed] { return mainClosed; }) || mainClosed) {
        if (UserData.DataValid) SaveUserData(UserData);
        FreeUserData(UserData);
        return 0;
    }
    TAutoSave autosave(UserData);
    LiveAutoSave = &autosave;
    UserFileHooks().SaveNow = [&autosave](TUserData&) { return autosave.SaveNow(); };
    // The other file taken instead of this run's data: read as at the start, and
    // the windows shown anew on it.
    autosave.OnReload = [&main] {
        const std::string path = UserData.FileName.str();
        // As at the end of a run: the data goes first, then its windows.
        FreeUserData(UserData);
        DestroyToolWindows();
        tk::SetScreenCursor(tk::crHourGlass);
        bool loaded = false;
        try {
            loaded = LoadUserData(UserData, path);
        } catch (const tk::EInOutError& e) {
            tk::SetScreenCursor(tk::crDefault);
            tk::MessageDlg(InOutErrorText(e.File, e.Reason), tk::mtError, tk::mbOK);
        }
        if (!loaded) {
            // Nothing to show or to save: the program ends, the file as it is.
            main->Close();
            return;
        }
        main->UpdateMenus();
        RestoreToolWindowsAtStart(*main);
        main->UpdateMenus();
        main->repaint();
        tk::SetScreenCursor(tk::crDefault);
    };
    RunEndedNormally = false;
    static const bool atExit = [] {
        std::atexit(SaveAtProcessExit);
        return true;
    }();
    (void)atExit;
    struct Unset2 {
        ~Unset2() {
            LiveAutoSave = nullptr;
            UserFileHooks().SaveNow = nullptr;
            RunEndedNormally = true;
        }
    } unsetAutosave;

    // 11.-13.
    main->UpdateMenus();
    main->repaint();
    RestoreToolWindowsAtStart(*main);
    main->UpdateMenus();
    tk::SetScreenCursor(tk::crDefault);
    // What came due while the program was closed rings on the first tick.
    StartReminders(UserData);

    // 14. The message loop, then the one save.
    if (LoopHook()) {
        auto hook = LoopHook();
        QTimer::singleShot(0, [hook, &main] { hook(*main); });
    }
    if (!mainClosed) QApplication::exec();
    RestoringWins = false; // a hold begun at the restore ends with the run
    PutBackHeldPiece();
    const bool saved = autosave.SaveAtExit();
    EndReminders(UserData); // after the user's data: nothing of it may wait on this
    RunEndedNormally = true;
    FreeUserData(UserData);
    DestroyToolWindows();
    return saved ? 0 : ExitInOutError;
}

} // namespace

TPuzzleProgressWindow::~TPuzzleProgressWindow() = default;

void TPuzzleProgressWindow::Begin(const std::string& text, int max) {
    Win = std::make_unique<TProgressWin>();
    Win->TextLabel->SetCaption(text);
    Win->ProgressBar->SetMaxValue(max);
    Win->ProgressBar->SetProgress(0);
    ShowPainted(*Win);
}

void TPuzzleProgressWindow::Step(int position) {
    if (!Win) return;
    Win->ProgressBar->SetProgress(position);
    Win->repaint();
}

void TPuzzleProgressWindow::End() { Win.reset(); }

std::string InOutErrorText(const std::string& file, const std::string& reason) {
    return "Input/output error on the file\r" + file + "\r\r" + reason + "\r\rThe program ends; the file is left as it was.";
}

void SetZeltaInstanceKey(std::string key) { InstanceKey() = std::move(key); }
void RegisterStartupForm(std::function<QWidget*()> make) { StartupForms().push_back(std::move(make)); }

void SetZeltaExePath(std::string path) { ExeOverride() = std::move(path); }
void SetZeltaLoopHook(std::function<void(TMainWin&)> hook) { LoopHook() = std::move(hook); }

void RestoreToolWindowsAtStart(TMainWin& main) {
    if (UserData.UserPuzzle && UserData.UserPuzzle->IsOpen()) {
        RestoringWins = true;
        main.MainToolbar->Hide();
        ShowToolWin(twPuzzle, true, true);
        RestoringWins = false;
        if (ToolWinExists(twPuzzle)) KeepRanksUntilRestoreSettles();
        return;
    }
    bool any = false;
    RestoreToolWindows(UserData, UserData.Prefs.WinOpen, [&any](TToolWinKind k) {
        ShowToolWin(k, true, true);
        any = any || ToolWinExists(k);
    });
    if (any) KeepRanksUntilRestoreSettles();
}

int RunZelta(int argc, char** argv) {
    try {
        return RunSteps(argc, argv);
    } catch (const tk::EInOutError& e) {
        tk::SetScreenCursor(tk::crDefault);
        tk::MessageDlg(InOutErrorText(e.File, e.Reason), tk::mtError, tk::mbOK);
        FreeUserData(UserData);
        DestroyToolWindows();
        return ExitInOutError;
    } catch (const tk::EIniWriteError& e) {
        tk::SetScreenCursor(tk::crDefault);
        tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
        FreeUserData(UserData);
        DestroyToolWindows();
        return ExitInOutError;
    }
}
