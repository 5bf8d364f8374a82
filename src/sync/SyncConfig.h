#pragma once
// What a synchronization with a CalDAV/CardDAV server needs besides the mirror:
// the user's settings, the sync engine's configuration made from them, how its
// output reads, and the rule for an item changed on both sides since the last sync.
//
// The conflict rule: the copy with the newer LAST-MODIFIED (REV for a card) wins
// on both sides; the other is kept in the mirror's conflicts/ folder without its
// UID, and the next read of the mirror adds it as a record of its own, so nothing
// is lost and the summary counts it.
#include <cstdint>
#include <string>
#include <vector>

struct TSyncSettings {
    std::string Server;                  // http(s)://host[:port]/path
    std::string User;
    std::string Calendar = "calendar";   // the server's collections
    std::string ToDos = "tasks";
    std::string AddressBook = "contacts";
    int Interval = 0;                    // minutes between synchronizations on their own; 0: never
};

constexpr int MaxSyncInterval = 24 * 60;
// The interval as typed: empty when it is a whole number of minutes from 0 to
// MaxSyncInterval (then in `minutes`), else what is wrong with it.
std::string ReadSyncInterval(const std::string& text, int& minutes);

// Empty when the settings can be used, else what is wrong with them.
std::string CheckSyncSettings(const TSyncSettings& s);
TSyncSettings ReadSyncSettings(const std::string& iniPath);
void WriteSyncSettings(const std::string& iniPath, const TSyncSettings& s);

// The keyring entry's attributes of the password ("service" "zelta-sync" "account" ...).
std::vector<std::string> KeyringAttributes(const TSyncSettings& s);
// The command that prints the password: secret-tool lookup with those attributes.
std::vector<std::string> KeyringLookupCommand(const TSyncSettings& s);

// The sync engine's configuration: the mirror's three folders paired with the
// server's collections; the password fetched by passwordCommand; a conflict
// settled by `resolver conflicts-folder a b`.
std::string SyncEngineConfig(const TSyncSettings& s, const std::string& mirror,
                             const std::vector<std::string>& passwordCommand, const std::string& resolver);

enum class TSyncFailure { None, Password, Unreachable, Other };
struct TSyncOutcome {
    int Sent = 0;   // items the server took (new, changed or removed)
    TSyncFailure Failure = TSyncFailure::None;
};
// Reads the engine's output and exit code.
TSyncOutcome ReadSyncOutput(const std::string& output, int exitCode);
// The engine refuses to empty a whole collection when every item of one side
// went: each collection it refused ("zelta_calendar/events"), with the mirror
// folder ("events") and whether the emptied side is the server's.
struct TEmptied {
    std::string Collection, Folder;
    bool OnServer = false;
};
std::vector<TEmptied> EmptiedCollections(const std::string& output);
// The one message for a failed run.
std::string SyncFailureText(TSyncFailure f, const TSyncSettings& s, const std::string& output);

// An item's last change as its text gives it (LAST-MODIFIED, or a card's REV),
// seconds since 1970 UTC; 0 when it has none.
int64_t ItemStamp(const std::string& item);
// The conflict rule on two copies of an item: true when b is newer than a
// (a tie goes to b, the server's). Their stamps are read from the text.
bool SecondIsNewer(const std::string& a, const std::string& b);
// The item without its UID line (a copy that becomes a record of its own).
std::string WithoutUid(const std::string& item);
// What the resolver does with the two files: the newer text into both, the other
// into conflictsFolder. False with a message on a failure.
bool ResolveConflictFiles(const std::string& conflictsFolder, const std::string& a, const std::string& b,
                          std::string& error);
