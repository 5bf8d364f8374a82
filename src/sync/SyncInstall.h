#pragma once
// File › Synchronize and File › Synchronization Settings..., and the mirror kept
// in step with each load and save of the user file.
#include <string>
#include <vector>

#include "data/UserData.h"
#include "sync/Mirror.h"
#include "sync/SyncConfig.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

void InstallSync();

// The programs a sync runs. Tests point them elsewhere (a password command that
// prints a test password instead of the desktop keyring).
struct TSyncTools {
    std::string Engine = "vdirsyncer";
    std::string Keyring = "secret-tool";
    std::string Resolver;                     // empty: zelta-sync-resolve beside the program
    std::vector<std::string> PasswordCommand; // empty: the keyring lookup
    int MinuteMs = 60 * 1000;                 // the timer's minute (shorter in tests)
};
TSyncTools& SyncTools();

// The settings file of the user file's synchronization, in its mirror folder.
std::string SyncSettingsFile(const TUserData& data);

struct TSyncResult {
    bool Done = false;                  // the server was reached and the mirror read back
    TSyncFailure Failure = TSyncFailure::None;
    TSyncOutcome Outcome;
    TMirrorReport Read;
    std::string Message;                // what the user was told
    std::string Log;                    // the engine's output
    std::string KeptIn;                 // where items were kept before a removal of all of them
    int ExitCode = 0;                   // the engine's (-1: it could not be started)
};
// Saves, runs the sync engine in the background (the window keeps working, the
// hourglass shows), reads back what changed and tells the user.
TSyncResult SynchronizeCommand(TUserData& data);
// The same, run by the interval timer: silent without settings and on success
// (unless conflicts were kept), each kind of failure told once until a run works.
TSyncResult TimedSynchronize(TUserData& data);
TSyncResult Synchronize(TUserData& data, bool timed);
bool SyncRunning();
// Starts (or stops, for an interval of 0 or incomplete settings) the timer that
// synchronizes `data` every interval of its settings. A tick that finds a sync
// running or a modal window open tries again a little later.
void RestartSyncTimer(TUserData& data);
void StopSyncTimer();
bool SyncTimerActive();
// The settings dialog; true when the settings were stored.
bool SyncSettingsCommand(TUserData& data);

// Runs a program (argument vector, no shell) with `input` on its standard input,
// the event loop turning meanwhile; its output and errors in `output`. -1 when it
// could not be started.
int RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& input,
            std::string& output, int timeoutMs = 10 * 60 * 1000);

class TSyncSettingsDlg : public tk::Form {
public:
    TSyncSettingsDlg();
    tk::Edit *Server, *UserName, *Password, *Calendar, *ToDoList, *AddressBook, *Interval;
    tk::Button *OKBtn, *CancelBtn, *DiscoverBtn;
    TSyncSettings Settings;   // filled by OKBtnClick
    void OKBtnClick();
    // Asks the server for its collections and lets the user pick them.
    void DiscoverBtnClick();
};
