#include "app/AutoSave.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "data/Changes.h"
#include "storage/Backups.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Form.h"

namespace {

// However busy the mouse, a change waits no longer than this for its save.
constexpr qint64 LongestWaitMs = 30000;
// After a failure the next try waits longer: the disk will not empty itself at once.
constexpr int RetryMs = 30000;

} // namespace

TAutoSave::TAutoSave(TUserData& data, int idleMs) : Data(data), Interval(idleMs) {
    Idle.setSingleShot(true);
    connect(&Idle, &QTimer::timeout, this, [this] { IdleSave(); });
    Listener = AddChangeListener([this](uint8_t, TUserData& d) {
        if (&d == &Data) Changed();
    });
    QCoreApplication::instance()->installEventFilter(this);
    // The file as the load found it.
    Stamp = StampFile(Data.FileName.str());
}

TAutoSave::~TAutoSave() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    RemoveChangeListener(Listener);
    if (Worker.joinable()) Worker.join();
}

void TAutoSave::Changed() {
    if (!Dirty) DirtySince = QDateTime::currentMSecsSinceEpoch();
    Dirty = true;
    Idle.start(Interval);
}

bool TAutoSave::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        // Delivered to a window and then to each parent: one is enough.
        if (watched->isWidgetType() || watched->isWindowType()) Changed();
        break;
    case QEvent::MouseMove:
        // Moving the mouse is not idle, but changes nothing by itself (a piece
        // dragged is in the hand and is saved once dropped).
        if (Dirty && Idle.isActive() && QDateTime::currentMSecsSinceEpoch() - DirtySince < LongestWaitMs)
            Idle.start(Interval);
        break;
    default:
        break;
    }
    return false;
}

bool TAutoSave::Whole() const {
    if (!Data.DataValid || !Data.ViewsLive) return false;
    return !(Data.UserPuzzle && Data.UserPuzzle->HoldsPiece());
}

bool TAutoSave::Differs(size_t hash, size_t size) const { return !Known || hash != LastHash || size != LastSize; }

void TAutoSave::IdleSave() {
    ++RoundCount;
    if (!Dirty) return;
    // A write still under way, or a change half made: try again after the next wait.
    if (Worker.joinable() || !Whole()) {
        Idle.start(Interval);
        return;
    }
    // The bytes are made and compared here, in the room the last save's had;
    // writing them is the worker's.
    std::vector<uint8_t> bytes = std::move(Buffer);
    TIdentitySnapshot ids;
    const size_t hash = StampedUserFileBytes(Data, bytes, ids);
    Dirty = false;
    if (!Differs(hash, bytes.size())) {
        Buffer = std::move(bytes);
        return;
    }
    {
        std::lock_guard<std::mutex> g(ResultLock);
        ResultReady = false;
    }
    const std::string path = Data.FileName.str(), date = BackupDateToday();
    QPointer<TAutoSave> self(this);
    Worker = std::thread([this, self, path, date, hash, stamp = Stamp, bytes = std::move(bytes),
                          ids = std::move(ids)]() mutable {
        std::string error;
        // Another program's file is not written over here: the GUI thread asks.
        const bool behind = ChangedOnDisk(path, stamp);
        if (!behind) {
            try {
                WriteUserFile(path, bytes, std::move(ids), date);
                stamp = StampFile(path, hash);
            } catch (const tk::EInOutError& e) {
                error = e.Reason.empty() ? "the file cannot be written" : e.Reason;
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        {
            std::lock_guard<std::mutex> g(ResultLock);
            ResultReady = true;
            ResultBehind = behind;
            ResultStamp = stamp;
            ResultError = error;
            ResultHash = hash;
            ResultSize = bytes.size();
            ResultBytes = std::move(bytes);
        }
        // Back on the GUI thread; dropped if the autosave is gone by then.
        QMetaObject::invokeMethod(self.data(), [this] { Finish(); }, Qt::QueuedConnection);
    });
}

void TAutoSave::Finish() {
    if (Worker.joinable()) Worker.join();
    bool ready, behind;
    std::string error;
    size_t hash, size;
    {
        std::lock_guard<std::mutex> g(ResultLock);
        ready = ResultReady;
        behind = ResultBehind;
        if (ready) {
            Stamp = ResultStamp;
            Buffer = std::move(ResultBytes);
        }
        ResultReady = false;
        error = ResultError;
        hash = ResultHash;
        size = ResultSize;
    }
    if (!ready) return;
    if (behind) {
        // Asked at once with no window waiting for an answer of its own, else later.
        Dirty = true;
        bool settled = false;
        if (!QApplication::activeModalWidget()) {
            try {
                settled = SettleOtherFile(false);
            } catch (const tk::EInOutError& e) {
                Failure(e.Reason.empty() ? "the file cannot be written" : e.Reason);
                return;
            }
        }
        if (!settled) {
            Idle.start(Interval);
            return;
        }
        SaveNow();
        return;
    }
    if (error.empty()) Succeeded(hash, size);
    else Failure(error);
}

void TAutoSave::Succeeded(size_t hash, size_t size) {
    LastHash = hash;
    LastSize = size;
    Known = true;
    Failed = false;
    Warned = false;
    ++WriteCount;
    // What keeps itself in step with the file (the mirror folder of the lists) follows.
    if (UserFileHooks().AfterSave) UserFileHooks().AfterSave(Data);
    if (OnWritten) OnWritten();
}

void TAutoSave::Failure(const std::string& reason) {
    Failed = true;
    Dirty = true;
    Idle.start(RetryMs);
    if (Warned) return;
    Warned = true;
    tk::MessageDlg("Your changes could not be saved to the file\r" + Data.FileName.str() + "\r\r" + reason +
                       "\r\rThey are kept: the program tries again in a while, and once more when it ends.",
                   tk::mtWarning, tk::mbOK);
}

bool TAutoSave::SaveNow() {
    Finish();
    if (!Whole()) return !Failed;
    // Its own bytes: a question below may run an idle save meanwhile.
    std::vector<uint8_t> bytes = std::move(Buffer);
    const size_t hash = StampedUserFileBytes(Data, bytes);
    const size_t size = bytes.size();
    struct GiveBack {
        std::vector<uint8_t>& From;
        std::vector<uint8_t>& To;
        ~GiveBack() { To = std::move(From); }
    } giveBack{bytes, Buffer};
    if (!Differs(hash, size)) {
        Dirty = false;
        return true;
    }
    try {
        if (ChangedOnDisk(Data.FileName.str(), Stamp) && !SettleOtherFile(AtExit)) {
            Dirty = false;
            return true;
        }
        WriteUserFile(Data.FileName.str(), bytes, SnapshotIdentities(Data), BackupDateToday());
        Stamp = StampFile(Data.FileName.str(), hash);
    } catch (const tk::EInOutError& e) {
        Failed = true;
        Dirty = true;
        LastError = e.Reason.empty() ? "the file cannot be written" : e.Reason;
        return false;
    }
    Dirty = false;
    Idle.stop();
    Succeeded(hash, size);
    return true;
}

bool TAutoSave::SettleOtherFile(bool atExit) {
    const std::string file = Data.FileName.str(), aside = ChangedCopyPath(file);
    int answer = tk::mrYes; // nobody to ask: this run's changes, the other file aside
    if (!tk::ModalRunsEnded()) {
        const std::string no = atExit ? "No: leave the other file as it is; the changes of this run are kept beside it as\r" + aside
                                      : std::string("No: load the other file; the changes of this run are dropped.");
        answer = tk::MessageDlg("The file\r" + file +
                                    "\rwas changed by another program since ZELTA Calendar read or saved it.\r\r"
                                    "Yes: keep the changes of this run; the other file is kept as\r" +
                                    aside + "\r" + no,
                                tk::mtConfirmation, tk::mbYesNo);
    }
    if (answer == tk::mrYes) {
        if (std::rename(file.c_str(), aside.c_str()) != 0 && tk::FileExists(file)) {
            // The other file cannot be moved: it stays, and this run's data goes beside it.
            atExit = true;
        } else {
            Stamp = TDiskStamp{};
            return true;
        }
    }
    if (atExit) {
        const std::vector<uint8_t> bytes = UserFileBytes(Data);
        // A failure here is the save's: the caller says so (and at exit asks).
        tk::SafeWriteFile(aside, bytes.data(), bytes.size());
        return false;
    }
    if (OnReload) {
        OnReload();
        Stamp = StampFile(Data.FileName.str());
        Known = false;
    }
    Dirty = false;
    return false;
}

std::string TAutoSave::RescuePath() const {
    std::string dir = tk::UserDataHome();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    return dir + tk::ExtractFileName(Data.FileName.str()) + ".unsaved-" + BackupDateToday();
}

bool TAutoSave::SaveAtExit() {
    Finish();
    Idle.stop();
    AtExit = true;
    if (!Data.DataValid) return true;
    // Nothing is half made any more: the run is over.
    if (Data.UserPuzzle && Data.UserPuzzle->HoldsPiece()) Data.UserPuzzle->ReturnHeldPiece();
    const bool live = Data.ViewsLive;
    Data.ViewsLive = true;
    struct Back {
        TUserData& D;
        bool L;
        ~Back() { D.ViewsLive = L; }
    } back{Data, live};
    for (;;) {
        if (SaveNow()) return true;
        const std::string reason = LastError;
        const std::vector<uint8_t> bytes = UserFileBytes(Data);
        if (tk::ModalRunsEnded()) {
            // Nobody to ask: a copy where the user's own files are.
            try {
                tk::SafeWriteFile(RescuePath(), bytes.data(), bytes.size());
                return true;
            } catch (const tk::EInOutError&) {
                return false;
            }
        }
        const int answer = tk::MessageDlg(
            "Your changes could not be saved to the file\r" + Data.FileName.str() + "\r\r" + reason +
                "\r\rRetry: try again.\rIgnore: save a copy of them in another place.\rAbort: end without saving them.",
            tk::mtError, tk::mbAbortRetryIgnore);
        if (answer == tk::mrRetry) continue;
        if (answer != tk::mrIgnore) return false;
        tk::TFileRequest request;
        request.Save = true;
        request.Title = "Save a copy of your data";
        request.Filter = "ZELTA files (*.zel)";
        request.Folder = tk::DocumentsFolder();
        request.Name = tk::ExtractFileName(Data.FileName.str());
        const std::string copy = tk::PromptForFileName(request);
        if (copy.empty()) continue;
        try {
            tk::SafeWriteFile(copy, bytes.data(), bytes.size());
            return true;
        } catch (const tk::EInOutError& e) {
            tk::MessageDlg("The copy could not be saved either:\r" + copy + "\r\r" + e.Reason, tk::mtError, tk::mbOK);
        }
    }
}
