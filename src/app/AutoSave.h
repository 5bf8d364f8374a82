#pragma once
// Keeps the user file on disk close behind the work. Whatever may have changed
// the data (an announced change, a key or a click anywhere in the program) starts
// a wait; once the program has been idle IdleMs the whole file is saved the safe
// way. The bytes are made on the GUI thread, from a whole state only (no batch or
// load under way, no puzzle piece in the hand), and compared with the last
// written ones: equal, nothing is written. The write and its fsync run on a
// worker thread, so the window keeps answering.
//
// A file changed behind the program's back (another computer, a restore) is
// not written over blindly: the user keeps this run's changes (the other file
// is kept as a dated copy) or loads the other file (OnReload).
//
// A failing save keeps the data in memory, says so once and tries again later;
// SaveAtExit then offers to retry or to save a copy elsewhere, and when no
// question can be asked (a signal) it writes a copy beside the user's data.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QTimer>

#include "data/UserData.h"
#include "storage/DiskStamp.h"

class TAutoSave : public QObject {
public:
    explicit TAutoSave(TUserData& data, int idleMs = 2000);
    ~TAutoSave() override;

    // Something may have changed: the save follows once the program is idle.
    void Changed();
    // No batch or load is under way and no puzzle piece is in the hand.
    bool Whole() const;
    // Saves at once, on this thread, when the data is whole and differs from what
    // was last written (a write under way is waited for first). False when the
    // save failed; true when it succeeded or was not needed.
    bool SaveNow();
    // The save at the end of the run: puts nothing off. A failure asks the user
    // (Retry / save a copy elsewhere / end without saving) unless the run's
    // modal windows have been ended; then a copy is written to RescuePath().
    // False when the changes are in no file (the user chose to end without them,
    // or not even the copy could be written).
    bool SaveAtExit();

    bool Failing() const { return Failed; }
    bool Waiting() const { return Idle.isActive(); }
    int Writes() const { return WriteCount; }
    // How often the idle wait has ended (a save made, found needless or put off),
    // and whether a write is under way: what tests wait for instead of a time.
    int IdleRounds() const { return RoundCount; }
    bool Writing() const { return Worker.joinable(); }
    int IdleMs() const { return Interval; }
    // Where a copy goes when the file cannot be written and nobody can be asked.
    std::string RescuePath() const;
    // Tests watch the worker's writes.
    std::function<void()> OnWritten;
    // Reads the user file again into the data and shows it (the program sets it).
    std::function<void()> OnReload;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IdleSave();
    void Finish();
    void Failure(const std::string& reason);
    void Succeeded(size_t hash, size_t size);
    bool Differs(size_t hash, size_t size) const;
    // The file on disk is not the one last read or written: true when this run's
    // data is to be written (the other file kept aside), false when not (the
    // other file was loaded, or at exit kept with this run's data beside it).
    bool SettleOtherFile(bool atExit);

    TUserData& Data;
    const int Interval;
    QTimer Idle;
    bool Dirty = false;
    bool Failed = false;
    bool Warned = false;
    bool AtExit = false;
    qint64 DirtySince = 0;
    std::string LastError;
    size_t LastHash = 0, LastSize = 0;
    // The room the bytes of a save are made in, kept for the next: a full file's
    // first touch of new memory would cost the window more than the copy itself.
    std::vector<uint8_t> Buffer;
    bool Known = false;
    int WriteCount = 0;
    int RoundCount = 0;
    int Listener = 0;

    std::thread Worker;
    std::mutex ResultLock;
    bool ResultReady = false;
    bool ResultBehind = false;
    TDiskStamp ResultStamp;
    TDiskStamp Stamp;
    std::string ResultError;
    size_t ResultHash = 0, ResultSize = 0;
    std::vector<uint8_t> ResultBytes;
};
