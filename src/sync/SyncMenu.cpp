/*
 * Runs an external sync engine over the mirror folder and takes what it brought back into the user
 * file. The menu command and the interval timer both end in Synchronize, which saves the lists,
 * writes the mirror, lets the engine work, reads the mirror and saves again. Between runs, the
 * hooks set by InstallSync write the mirror after a save and read it after a load. RunTool turns a
 * nested event loop while a program runs, so timers, saves and clicks can re-enter this code; the
 * flags Running and EngineAtWork hold them off.
 */
#include "sync/SyncInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "main/MainWindow.h"
#include "storage/UserFile.h"
#include "sync/Discovery.h"
#include "sync/EditGuard.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/FormDesc.h"

namespace {

// The destructor puts the cursor back on an early return or an exception too. It sets the default
// cursor rather than the one before, so two of these should not be nested.
struct Hourglass {
    Hourglass() { tk::SetScreenCursor(tk::crHourGlass); }
    ~Hourglass() { tk::SetScreenCursor(tk::crDefault); }
};

// Set once Synchronize has passed its first checks and cleared when it returns, so the closing
// message boxes still count as running.
bool Running = false;
// The engine works on the mirror folder: a save or reload meanwhile (the loop
// turns) leaves the folder alone; the read-back after the run brings it in step.
bool EngineAtWork = false;
// The trouble a timed run last told of; None after a run that worked.
TSyncFailure TimedFailureTold = TSyncFailure::None;

// A copy of a mirror folder's items in removed/<time>/<folder>.
bool KeepRemoved(const std::string& mirror, const std::string& folder, std::string& keptIn) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With mirror "/m", folder "events" and time 1700000000 this is /m/removed/1700000000/events.
    const std::string to = mirror + "/removed/" + std::to_string(NowUnixSeconds()) + "/" + folder;
    fs::create_directories(to, ec);
    if (ec) return false;
    // Set on the parent, which closes the dated folders beneath it to other accounts as well.
    fs::permissions(mirror + "/removed", fs::perms::owner_all, ec);
    fs::copy(mirror + "/" + folder, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    // The dated folder without the list's name: /m/removed/1700000000 in the example above.
    keptIn = fs::path(to).parent_path().string();
    return true;
}

// Confirms that the user emptied the list before Synchronize lets the engine empty the server's
// side. An unknown folder name gives false, which withholds that permission.
bool ListIsEmpty(const TUserData& data, const std::string& folder) {
    if (folder == "todos") return data.ToDos.Size() == 0;
    if (folder == "contacts") return data.Addresses.Size() == 0;
    if (folder != "events") return false;
    // The list counts from 1. Records of type 22 or 23 do not count here, so a list of nothing
    // else is empty, while a single record of another type makes it not empty.
    for (size_t i = 1; i <= data.Events.Size(); ++i)
        if (data.Events[i]->EventType != 22 && data.Events[i]->EventType != 23) return false;
    return true;
}

std::string ResolverPath() {
    if (!SyncTools().Resolver.empty()) return SyncTools().Resolver;
    return (QCoreApplication::applicationDirPath() + "/zelta-sync-resolve").toStdString();
}

// Sent comes from the engine's output, the other counts from reading the mirror back. The lines
// are parted by \r, and the remarks on conflicts, kept and unreadable items appear just when there
// are some.
std::string Summary(const TSyncSettings& s, const TSyncOutcome& o, const TMirrorReport& r, const std::string& keptIn) {
    std::string text = "Synchronized with " + s.Server + ".\r" + "Sent: " + std::to_string(o.Sent) +
                       "\rReceived: " + std::to_string(r.Added) + "\rUpdated: " + std::to_string(r.Updated) +
                       "\rRemoved: " + std::to_string(r.Removed) + "\rIn conflict: " + std::to_string(r.Conflicts);
    if (r.Conflicts) text += " (the newer copy won; the other was kept as an entry of its own)";
    if (!keptIn.empty()) text += "\rThe server's lists were emptied; what was here is also kept in " + keptIn + ".";
    if (r.Unreadable) text += "\r" + std::to_string(r.Unreadable) + " item(s) on the server could not be read and were left there.";
    return text;
}

// Said once per trouble: the saves that follow every few seconds do not repeat it.
void TellMirrorError(const TMirrorReport& r) {
    // Compared by text: errors A, A, B, A in a row are told as A, B, A. It is stored before the
    // box opens, so the same error reported meanwhile returns above.
    static std::string told;
    if (r.Error.empty() || r.Error == told) return;
    told = r.Error;
    tk::MessageDlg("The synchronization folder could not be brought up to date: " + r.Error, tk::mtWarning, tk::mbOK);
}

// Items the server held with more than their records, replaced by a change
// that came without the question (an import, a main item done with its last
// subitem): said once, with where the copy is kept. Those the user agreed to replace are not mentioned again.
void TellReplaced(const TMirrorReport& r) {
    std::string text;
    for (const TMirrorReport::TReplaced& item : r.Replaced) {
        // erase both asks and uses up the agreement: a later replacement of the same item is told
        // again unless the user agrees anew.
        if (AgreedReplacements().erase(item.Uid)) continue;
        text += '"';
        text += tk::AnsiToUtf8(item.Name);
        text += "\" (";
        // Losses "x" and "y" of an item named N read: "N" (x; y), kept as ...
        for (size_t k = 0; k < item.Losses.size(); ++k) {
            if (k) text += "; ";
            text += item.Losses[k];
        }
        text += "), kept as " + item.KeptAs + "\r";
    }
    if (text.empty()) return;
    tk::MessageDlg("A change here replaced the server's copy of these items, which held details this program "
                   "cannot keep. The copies as they were are kept:\r\r" + text,
                   tk::mtWarning, tk::mbOK);
}

// For the save and load hooks. Synchronize calls TellReplaced by itself, because there a write
// error ends the run with its own message.
void AfterMirrorWrite(const TMirrorReport& r) {
    TellMirrorError(r);
    TellReplaced(r);
}

namespace d = tk::desc;
// The control names are the keys by which the TSyncSettingsDlg constructor fetches its fields, and
// FocusControl refers to them too, so a rename has to be made in each place. The interval's four
// characters are enough for MaxSyncInterval, 1440.
const tk::FormDesc& SettingsDesc() {
    static const tk::FormDesc desc{
        .Name = "SyncSettingsDlg",
        .Caption = "Synchronization",
        .ClientWidth = 380,
        .ClientHeight = 264,
        .Position = tk::poScreenCenter,
        .Controls = {
            d::Label("ServerLabel").At(12, 15, 100, 16).Text("&Server address:").FocusControl("Server"),
            d::Edit("Server").At(120, 12, 248, 22).MaxLength(250),
            d::Label("UserLabel").At(12, 45, 100, 16).Text("&User name:").FocusControl("UserName"),
            d::Edit("UserName").At(120, 42, 248, 22).MaxLength(120),
            d::Label("PasswordLabel").At(12, 75, 100, 16).Text("&Password:").FocusControl("Password"),
            d::Edit("Password").At(120, 72, 248, 22).MaxLength(250).Hint("Kept in the desktop's keyring. Left empty, the one kept stays."),
            d::Label("CalendarLabel").At(12, 105, 100, 16).Text("&Calendar:").FocusControl("Calendar"),
            d::Edit("Calendar").At(120, 102, 150, 22).MaxLength(100),
            d::Button("DiscoverBtn").At(280, 101, 88, 25).Text("Fin&d...").Hint("Ask the server for its calendars and address books"),
            d::Label("ToDoLabel").At(12, 135, 100, 16).Text("&To-do list:").FocusControl("ToDoList"),
            d::Edit("ToDoList").At(120, 132, 150, 22).MaxLength(100),
            d::Label("AddressLabel").At(12, 165, 100, 16).Text("&Address book:").FocusControl("AddressBook"),
            d::Edit("AddressBook").At(120, 162, 150, 22).MaxLength(100),
            d::Label("IntervalLabel").At(12, 195, 104, 16).Text("Sync e&very:").FocusControl("Interval"),
            d::Edit("Interval").At(120, 192, 50, 22).MaxLength(4),
            d::Label("MinutesLabel").At(178, 195, 180, 16).Text("minutes (0: only when asked)"),
            d::Button("OKBtn").At(196, 228, 80, 27).Text("OK").Default().Result(1),
            d::Button("CancelBtn").At(288, 228, 80, 27).Text("Cancel").Cancel().Result(2),
        }};
    return desc;
}

} // namespace

// One object for the whole program, handed out by reference, so a change made through it holds for
// later runs.
TSyncTools& SyncTools() {
    static TSyncTools tools;
    return tools;
}

std::string SyncSettingsFile(const TUserData& data) { return MirrorFolder(data.FileName.str()) + "/settings.ini"; }

// Returns the program's exit code, -1 when it did not start and -2 when it crashed or was killed
// at the timeout. Callers treat anything but 0 as a failure. Since other code runs before this
// returns, a caller must guard its own state against re-entry.
int RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& input,
            std::string& output, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    // Declared after the process and so destroyed before it. As the context of the connections
    // below it takes them along, and the process's destructor cannot call lambdas whose locals are
    // gone.
    QEventLoop loop;
    // A failed start may be reported before the loop is entered, when quit() has no effect yet.
    // This flag keeps the code below from entering a loop that nothing would end.
    bool ended = false;
    QObject::connect(&p, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // After a failed start QProcess sends no finished signal, so the loop has to be ended here.
    // Other errors are left to finished.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    // Killing does not end the loop directly; the finished signal that follows does, and the exit
    // status then gives -2.
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { p.kill(); });
    p.start(QString::fromStdString(program), list);
    if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
    // Lets a program that reads its input to the end see that end, also when there was no input.
    p.closeWriteChannel();
    timeout.start(timeoutMs);
    // The loop turns (paints, timers) while the program runs; user input goes
    // to the windows as usual and a second sync is refused meanwhile.
    if (!ended && p.state() != QProcess::NotRunning) loop.exec();
    else if (p.state() != QProcess::NotRunning) p.waitForFinished(timeoutMs);
    output = p.readAll().toStdString();
    if (p.error() == QProcess::FailedToStart) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

TSyncResult SynchronizeCommand(TUserData& data) { return Synchronize(data, false); }

namespace {

// Becomes null when the application object deletes the timer, so the functions below can still be
// called then.
QPointer<QTimer> SyncTimer;
// Borrowed, not owned: the data has to outlive the timer, or StopSyncTimer be called first.
TUserData* TimerData = nullptr;
// Keeps ticks that arrive while a retry is waiting from queuing another.
bool RetryPending = false;

// Called by the interval timer and by its own retry. It looks at Running itself, although
// Synchronize does so too, because a refusal there would lose the whole interval.
void TimerTick() {
    if (!TimerData || !TimerData->DataValid) return;
    // Never two at once, and not under a dialog the user is filling in: a little later.
    if (Running || QApplication::activeModalWidget()) {
        if (!RetryPending && SyncTimer) {
            RetryPending = true;
            // A quarter of a minute, 15000 ms by default, and at least 1 ms when tests shorten the
            // minute. The flag is cleared before the new attempt, so that one can queue a retry in
            // turn.
            QTimer::singleShot(std::max(1, SyncTools().MinuteMs / 4), SyncTimer, [] {
                RetryPending = false;
                TimerTick();
            });
        }
        return;
    }
    TimedSynchronize(*TimerData);
}

} // namespace

void RestartSyncTimer(TUserData& data) {
    if (!SyncTimer) {
        SyncTimer = new QTimer(QCoreApplication::instance());
        QObject::connect(SyncTimer, &QTimer::timeout, SyncTimer, [] { TimerTick(); });
    }
    TimerData = &data;
    // Without a file name the default settings are used; their interval of 0 stops the timer
    // below.
    const TSyncSettings s = data.FileName.empty() ? TSyncSettings{} : ReadSyncSettings(SyncSettingsFile(data));
    if (s.Interval <= 0 || !CheckSyncSettings(s).empty()) {
        SyncTimer->stop();
        return;
    }
    // 15 minutes give 900000 ms, and the longest interval, 1440 minutes, 86400000 ms, which fits
    // an int. Starting a running timer begins its interval afresh.
    SyncTimer->start(s.Interval * SyncTools().MinuteMs);
}

void StopSyncTimer() {
    if (SyncTimer) SyncTimer->stop();
    // A retry still queued finds no data and returns at once.
    TimerData = nullptr;
}

bool SyncTimerActive() { return SyncTimer && SyncTimer->isActive(); }
TSyncResult TimedSynchronize(TUserData& data) { return Synchronize(data, true); }

bool SyncRunning() { return Running; }

// The result is filled step by step, so an early return carries what was known by then; Done is
// set just at the end of a run without failure.
TSyncResult Synchronize(TUserData& data, bool timed) {
    TSyncResult result;
    // Refused without a word: the caller gets Done false and an empty Message.
    if (Running) return result;
    const TSyncSettings s = ReadSyncSettings(SyncSettingsFile(data));
    // What goes wrong is told; a timed run tells a trouble once, not at every interval while it lasts.
    auto tell = [&](TSyncFailure kind, const std::string& text, tk::TMsgDlgType type) {
        // Filled before the silent return below, so a caller learns of the trouble even when the
        // user is not told.
        result.Message = text;
        // Compared by kind: Unreachable, Unreachable, Password is told twice. Runs asked for by
        // the user are told each time and leave the remembered kind alone.
        if (timed && TimedFailureTold == kind) return;
        if (timed) TimedFailureTold = kind;
        const std::string every = s.Interval == 1 ? "minute" : std::to_string(s.Interval) + " minutes";
        tk::MessageDlg(timed ? text + "\r\rThe program synchronizes every " + every +
                                   " and tells nothing more until synchronizing works again."
                             : text,
                       type, tk::mbOK);
    };
    // The user gets the settings dialog, but no sync follows it; the command has to be given
    // again.
    if (const std::string problem = CheckSyncSettings(s); !problem.empty()) {
        result.Message = "Synchronization is not set up yet. " + problem;
        if (timed) return result;
        tk::MessageDlg(result.Message, tk::mtInformation, tk::mbOK);
        SyncSettingsCommand(data);
        return result;
    }
    // A bare name is looked up in PATH. A name with a slash passes here, and if it cannot be
    // started RunTool reports that with -1.
    if (QStandardPaths::findExecutable(QString::fromStdString(SyncTools().Engine)).isEmpty() &&
        SyncTools().Engine.find('/') == std::string::npos) {
        tell(TSyncFailure::Other,
             "Synchronizing needs the program \"" + SyncTools().Engine + "\" (Debian package vdirsyncer), which is not installed.",
             tk::mtError);
        return result;
    }
    Running = true;
    // Clears both flags on each way out, exceptions included. Without it an early return would
    // block later syncs and leave the hooks idle.
    struct Done {
        ~Done() { Running = EngineAtWork = false; }
    } done;
    const std::string mirror = MirrorFolder(data.FileName.str());
    const std::string config = mirror + "/engine.conf";
    std::string output, all;
    int code = 0;
    {
        // The user's own command shows the hourglass; a timed run works unseen.
        std::optional<Hourglass> wait;
        if (!timed) wait.emplace();
        try {
            // Done while EngineAtWork is still false, so the save's hook can write the mirror. A
            // false return is turned into an exception to share the message below.
            if (!SaveUserDataNow(data)) throw tk::EInOutError(data.FileName.str(), "the lists could not be saved");
            // A save with nothing new writes nothing: the mirror is brought in step here as well.
            const TMirrorReport w = WriteMirror(data, mirror);
            if (!w.Error.empty()) throw tk::EInOutError(mirror, w.Error);
            TellReplaced(w);
            // The configuration gets the command that prints the password, not the password
            // itself.
            const std::vector<std::string> password =
                SyncTools().PasswordCommand.empty() ? KeyringLookupCommand(s) : SyncTools().PasswordCommand;
            const std::string text = SyncEngineConfig(s, mirror, password, ResolverPath());
            tk::SafeWriteFile(config, text.data(), text.size());
        } catch (const tk::EInOutError& e) {
            tell(TSyncFailure::Other, std::string("The synchronization could not start: ") + e.what(), tk::mtError);
            return result;
        }
        // Finding the collections; a missing one is made (the engine asks, the answer is yes).
        EngineAtWork = true;
        code = RunTool(SyncTools().Engine, {"-c", config, "discover"}, "y\ny\ny\ny\ny\ny\n", output);
        all = output;
        // One collection at a time: some servers drop connections the engine
        // shares between collections run side by side.
        if (code == 0)
            for (const char* collection : {"zelta_calendar/events", "zelta_calendar/todos", "zelta_contacts/contacts"}) {
                // The collection stays last, at index 3, which the insertion below relies on.
                std::vector<std::string> args{"-c", config, "sync", collection};
                int one = RunTool(SyncTools().Engine, args, "", output);
                all += output;
                // Every item of one side removed: the engine asks before it empties
                // the other. Here the list itself is empty, so the user did it;
                // there, the items are kept in the mirror's removed/ folder first.
                for (const TEmptied& e : EmptiedCollections(output)) {
                    if (e.Collection != collection ||
                        (e.OnServer ? !KeepRemoved(mirror, e.Folder, result.KeptIn) : !ListIsEmpty(data, e.Folder)))
                        continue;
                    // Gives -c, config, sync, --force-delete, zelta_calendar/events,
                    // zelta_calendar/events: the option's value, then the collection to sync. The
                    // repeats below use these arguments too.
                    args.insert(args.begin() + 3, {"--force-delete", collection});
                    // The forced run's code takes the place of the refused run's, so a refusal
                    // that was settled does not count as a failure.
                    one = RunTool(SyncTools().Engine, args, "", output);
                    all += output;
                    break;
                }
                // A dropped connection: the sync repeated takes up where it stopped.
                for (int again = 0; again < 2 && one != 0 && output.find("Unknown error occurred") != std::string::npos &&
                                    ReadSyncOutput(output, one).Failure == TSyncFailure::Other;
                     ++again) {
                    // At most two repeats. output holds the latest attempt alone, so the loop's
                    // conditions judge that one, while all gathers the log.
                    one = RunTool(SyncTools().Engine, args, "", output);
                    all += output;
                }
                // The first failure is kept and the remaining collections still run: codes 0, 1, 0
                // give 1.
                if (one != 0 && code == 0) code = one;
            }
    }
    // Cleared before the read-back, so the save that follows writes the mirror through its hook
    // again.
    EngineAtWork = false;
    result.Log = all;
    result.ExitCode = code;
    // -1 is RunTool's own sign, not an exit code. It is read as an ordinary failure, and the kind
    // is then set to Other below.
    result.Outcome = ReadSyncOutput(all, code == -1 ? 1 : code);
    result.Failure = result.Outcome.Failure;
    if (code == -1) result.Failure = TSyncFailure::Other;
    // For these two kinds the mirror is not read back.
    if (result.Failure == TSyncFailure::Password || result.Failure == TSyncFailure::Unreachable) {
        tell(result.Failure, SyncFailureText(result.Failure, s, all), tk::mtError);
        return result;
    }
    // Whatever arrived is taken, also when part of the run failed.
    {
        std::optional<Hourglass> wait;
        if (!timed) wait.emplace();
        result.Read = ReadMirror(data, mirror);
        try {
            // Both ways a save can fail, false or an exception, end in Read.Error, which
            // TellMirrorError shows.
            if (result.Read.Changes() && !SaveUserDataNow(data))
                result.Read.Error = data.FileName.str() + ": the lists could not be saved";
        } catch (const tk::EInOutError& e) {
            result.Read.Error = e.what();
        }
    }
    TellMirrorError(result.Read);
    if (result.Failure != TSyncFailure::None) {
        tell(result.Failure, SyncFailureText(result.Failure, s, all), tk::mtError);
        return result;
    }
    result.Done = true;
    // A run that worked, timed or not, makes the next timed trouble worth telling again.
    TimedFailureTold = TSyncFailure::None;
    result.Message = Summary(s, result.Outcome, result.Read, result.KeptIn);
    // A timed run that went well says nothing, unless a copy was made that the user should know of.
    if (!timed || result.Read.Conflicts || !result.KeptIn.empty())
        tk::MessageDlg(result.Message, tk::mtInformation, tk::mbOK);
    return result;
}

// Fills in the defaults; SyncSettingsCommand then puts the stored settings over them.
TSyncSettingsDlg::TSyncSettingsDlg() {
    const tk::Built b = tk::BuildForm(*this, SettingsDesc());
    Server = b.Get<tk::Edit>("Server");
    UserName = b.Get<tk::Edit>("UserName");
    Password = b.Get<tk::Edit>("Password");
    Calendar = b.Get<tk::Edit>("Calendar");
    ToDoList = b.Get<tk::Edit>("ToDoList");
    AddressBook = b.Get<tk::Edit>("AddressBook");
    Interval = b.Get<tk::Edit>("Interval");
    OKBtn = b.Get<tk::Button>("OKBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    DiscoverBtn = b.Get<tk::Button>("DiscoverBtn");
    Password->SetPasswordChar('*');
    const TSyncSettings defaults;
    Calendar->SetText(defaults.Calendar);
    ToDoList->SetText(defaults.ToDos);
    AddressBook->SetText(defaults.AddressBook);
    Interval->SetText(std::to_string(defaults.Interval));
    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };
    DiscoverBtn->OnClick = [this](QWidget*) { DiscoverBtnClick(); };
    Created();
}

// Changes just the three collection fields, and those only after the user's choice is confirmed;
// nothing is stored before OK.
void TSyncSettingsDlg::DiscoverBtnClick() {
    TSyncSettings s;
    s.Server = Server->Text();
    s.User = UserName->Text();
    // Checked while s still holds the default collection names, so what is typed in those fields
    // cannot stop the search.
    if (const std::string problem = CheckSyncSettings(s); !problem.empty()) {
        tk::MessageDlg(problem, tk::mtError, tk::mbOK);
        return;
    }
    s.Calendar = Calendar->Text();
    s.ToDos = ToDoList->Text();
    s.AddressBook = AddressBook->Text();
    std::string password = Password->Text();
    if (password.empty()) {
        // The one kept in the keyring, fetched as the sync engine fetches it.
        const std::vector<std::string> cmd = SyncTools().PasswordCommand.empty() ? KeyringLookupCommand(s) : SyncTools().PasswordCommand;
        std::string output;
        // The first element is the program, the rest its arguments. A minute leaves time for a
        // keyring that has to be unlocked.
        const int code = RunTool(cmd[0], std::vector<std::string>(cmd.begin() + 1, cmd.end()), "", output, 60 * 1000);
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        // RunTool mixes error text into the output, so it may be taken for a password only when
        // the exit code is 0. An output of line breaks alone is empty by now.
        if (code != 0 || output.empty()) {
            tk::MessageDlg("Type the password: the desktop's keyring holds none for this user and server.", tk::mtError, tk::mbOK);
            SetActiveControl(Password);
            return;
        }
        password = output;
    }
    TDiscovery found;
    {
        // Its block ends before the message boxes and the list dialog, which appear with the
        // normal cursor.
        Hourglass wait;
        found = DiscoverCollections(s, password);
    }
    if (found.Failure != TSyncFailure::None) {
        tk::MessageDlg(found.Message, tk::mtError, tk::mbOK);
        return;
    }
    if (found.Collections.empty()) {
        tk::MessageDlg("The server holds no calendars or address books for " + s.User +
                           " yet. The names typed here are made at the first synchronization.",
                       tk::mtInformation, tk::mbOK);
        return;
    }
    TSyncCollectionsDlg dlg(found.Collections, s);
    if (dlg.ShowModal() != tk::mrOk) return;
    Calendar->SetText(dlg.Calendar());
    ToDoList->SetText(dlg.ToDos());
    AddressBook->SetText(dlg.AddressBook());
}

// The OK button closes the dialog with result 1; each refusal sets it back to 0, which keeps the
// dialog open. The password is stored last, so settings that fail a check leave the keyring
// untouched.
void TSyncSettingsDlg::OKBtnClick() {
    Settings.Server = Server->Text();
    Settings.User = UserName->Text();
    Settings.Calendar = Calendar->Text();
    Settings.ToDos = ToDoList->Text();
    Settings.AddressBook = AddressBook->Text();
    if (const std::string problem = ReadSyncInterval(Interval->Text(), Settings.Interval); !problem.empty()) {
        tk::MessageDlg(problem, tk::mtError, tk::mbOK);
        SetModalResult(0);
        SetActiveControl(Interval);
        return;
    }
    if (const std::string problem = CheckSyncSettings(Settings); !problem.empty()) {
        tk::MessageDlg(problem, tk::mtError, tk::mbOK);
        SetModalResult(0);
        return;
    }
    if (Password->Text().empty()) return; // the stored one stays
    // To the desktop's keyring, on the standard input: never on a command line or in a file.
    std::vector<std::string> args{"store", "--label=Zelta synchronization (" + Settings.User + ")"};
    // The same attributes that KeyringLookupCommand searches by; if they differed, the password
    // would not be found again.
    for (const std::string& a : KeyringAttributes(Settings)) args.push_back(a);
    std::string output;
    const int code = RunTool(SyncTools().Keyring, args, Password->Text(), output, 60 * 1000);
    if (code != 0) {
        tk::MessageDlg("The password could not be kept in the desktop's keyring" +
                           std::string(code == -1 ? " (the program secret-tool, package libsecret-tools, is missing)."
                                                  : ": " + output.substr(0, 200)),
                       tk::mtError, tk::mbOK);
        // Keeps the dialog open, so the settings are not stored as if the new password had been
        // kept.
        SetModalResult(0);
    }
}

// Cancelling leaves file and timer as they were.
bool SyncSettingsCommand(TUserData& data) {
    TSyncSettingsDlg dlg;
    const TSyncSettings s = ReadSyncSettings(SyncSettingsFile(data));
    dlg.Server->SetText(s.Server);
    dlg.UserName->SetText(s.User);
    dlg.Calendar->SetText(s.Calendar);
    dlg.ToDoList->SetText(s.ToDos);
    dlg.AddressBook->SetText(s.AddressBook);
    dlg.Interval->SetText(std::to_string(s.Interval));
    if (dlg.ShowModal() != tk::mrOk) return false;
    try {
        const std::string mirror = MirrorFolder(data.FileName.str());
        const TMirrorReport r = WriteMirror(data, mirror); // makes the private folder
        TellMirrorError(r);
        // Written after WriteMirror, which makes the folder it lies in, and before the timer
        // restarts, because RestartSyncTimer reads the settings from this file.
        WriteSyncSettings(SyncSettingsFile(data), dlg.Settings);
        RestartSyncTimer(data);
    } catch (const tk::EInOutError& e) {
        tk::MessageDlg(std::string("The settings could not be stored: ") + e.what(), tk::mtError, tk::mbOK);
        return false;
    }
    return true;
}

// Connects the sync to the user file's saves and loads and to the main window's two commands.
void InstallSync() {
    UserFileHooks().AfterSave = [](TUserData& data) {
        // While the engine works the folder is left alone, since both would be changing the same
        // files.
        if (!EngineAtWork) AfterMirrorWrite(WriteMirror(data, MirrorFolder(data.FileName.str())));
    };
    UserFileHooks().AfterLoad = [](TUserData& data) {
        if (EngineAtWork) return;
        // Read before written, so that what the mirror brings is in the lists when the mirror is
        // written from them.
        const TMirrorReport r = ReadMirror(data, MirrorFolder(data.FileName.str()));
        TellMirrorError(r);
        // What came in is saved at once: the mirror's record of it must not run ahead of the user file.
        if (r.Changes()) SaveUserDataNow(data);
        // A mirror from before (or none yet) is brought in step at once.
        AfterMirrorWrite(WriteMirror(data, MirrorFolder(data.FileName.str())));
        // The settings belong to the loaded file, so its interval replaces the one before.
        RestartSyncTimer(data);
    };
    MainWinHooks().Synchronize = [](TMainWin&) { SynchronizeCommand(UserData); };
    MainWinHooks().SyncSettings = [](TMainWin&) { SyncSettingsCommand(UserData); };
}
