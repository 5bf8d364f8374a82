#pragma once
// The reminders waiting for the user: rung and not answered yet, or snoozed
// until a later moment. They are kept in a small file of the user's own in the
// user's data folder (not in the user file, whose layout stays as it is), so a
// restart loses neither. An entry names its event by its contents (a
// fingerprint of every field but AlarmFrom) and finds it again after any change
// of the list; an entry whose event is gone or was edited is dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/UserData.h"
#include "scheduler/Alarms.h"

struct TReminder {
    uint32_t Id = 0;              // stable while the program runs; windows hold it
    TEventRec Event{};            // the event as it rang
    uint16_t Hint = 0;            // its index then (FindEventLike's hint)
    TDateStamp Occurrence = 0;    // the occurrence's date and time
    TDateStamp SnoozedUntil = 0;  // 0: waiting for an answer; else it rings again then
    bool Deferred = false;        // waiting, but its list was closed without an answer
};

class TReminderQueue {
public:
    std::vector<TReminder> Items;

    // Adds a waiting entry for each due occurrence not waiting already; returns
    // how many were added.
    int AddDue(const TUserData& data, const std::vector<TDueAlarm>& due);
    // Snoozed entries whose moment came are waiting again; returns how many.
    int WakeSnoozed(TDateStamp now);
    // Waiting entries in the order they came; `fresh` leaves out the deferred ones.
    std::vector<uint32_t> Waiting(bool fresh = false) const;
    TReminder* Find(uint32_t id);
    void Snooze(uint32_t id, TDateStamp until);
    void Dismiss(uint32_t id);
    void Defer(uint32_t id);
    // The event an entry names, found again in the list; 0 when it is gone.
    uint16_t EventOf(const TUserData& data, uint32_t id) const;
    void Clear() { Items.clear(); }

    // The file's text, and reading it back: lines that do not parse and entries
    // whose event is gone are left out; what is read is waiting (not deferred)
    // or snoozed as it was.
    std::string Serialize() const;
    void Parse(const TUserData& data, std::string_view text);

private:
    uint32_t NextId = 1;
    TReminder& Push(const TEventRec& e, uint16_t hint, TDateStamp occurrence, TDateStamp snoozedUntil);
};

// Equal for two records that SameEvent finds the same.
uint64_t EventFingerprint(const TEventRec& e);

// Where the reminders of the user file `userFile` are kept: the user's data
// folder, a name made of the user's name and a digest of the whole path (two
// installations may have users of the same name).
std::string ReminderStateFile(std::string_view userFile);
// Writes the file safely (0600, its folder 0700); raises EInOutError. An empty
// queue removes the file.
void SaveReminderState(const TReminderQueue& queue, const std::string& path);
// Reads the file into the queue (emptied first); a missing or unreadable file
// leaves it empty. False when the file was there but could not be read.
bool LoadReminderState(TReminderQueue& queue, const TUserData& data, const std::string& path);
