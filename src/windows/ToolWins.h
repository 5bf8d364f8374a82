#pragma once
// The registry of the six floating tool windows: their slots, ranks and restore
// order, what each does on a refresh and how it shows one record. No window class
// is known here: each window enters itself in its slot when created and leaves it
// when destroyed; its subsystem's install unit registers the routine that creates
// or destroys it (used by ShowToolWin) and the one that shows a record. The
// registry hears the data floor's change announcements and refreshes the windows
// that show what changed.
#include <cstdint>
#include <functional>
#include <vector>

#include "data/Changes.h"
#include "data/UserData.h"

enum TToolWinKind { twToDo, twAddress, twPuzzle, twDaily, twWeekly, twMonthly };
constexpr int ToolWinKindCount = 6;

// Refresh masks: bit k is kind k.
constexpr uint8_t rmToDo = 0x01, rmAddress = 0x02, rmPuzzle = 0x04, rmDaily = 0x08, rmWeekly = 0x10,
                  rmMonthly = 0x20;
constexpr uint8_t rmEvents = rmDaily | rmWeekly | rmMonthly;  // 0x38
constexpr uint8_t rmToDos = rmToDo | rmDaily | rmWeekly;      // 0x19

// What a window does when its data changed.
using TRefreshReaction = std::function<void()>;
// Creates (open = true) or destroys (open = false) the window of a kind.
using TToolWinFactory = std::function<void(bool open, bool visible)>;

// The window slot: a window enters itself (any non-null handle) in its create
// handler and leaves (nullptr) in its destroy handler. The slot, not a flag, says
// whether the window exists.
void SetToolWin(TToolWinKind kind, void* window);
void* ToolWinOf(TToolWinKind kind);
bool ToolWinExists(TToolWinKind kind);

// An empty function clears the registration.
void SetRefreshReaction(TToolWinKind kind, TRefreshReaction reaction);
void SetToolWinFactory(TToolWinKind kind, TToolWinFactory factory);
const TToolWinFactory& ToolWinFactory(TToolWinKind kind);

// Step 1 of opening or closing a window: nothing when its existence already
// equals `open`, otherwise the registered factory. False when nothing was done
// (already so, or no factory registered).
bool CallToolWinFactory(TToolWinKind kind, bool open, bool visible);

// Runs the refresh reaction of every existing window whose bit is in mask, in the
// order to-do, address book, daily, weekly, monthly (the address book hears only an
// import's refresh). Nothing while data.ViewsLive is false.
void RefreshViews(uint8_t mask, TUserData& data);

// The windows that show a change (data/Changes.h): events the three views, to-dos
// the notebook and the daily and weekly views, addresses the address book, the
// settings the views draw with the monthly view (the only one with type icons).
uint8_t RefreshMaskOf(uint8_t changes);

// Shows record `index` of a kind's list in its window, opening it (Find's match,
// a to-do row of the weekly view). Registered by the kind's install unit; false
// when none is.
using TShowRecord = std::function<void(int index)>;
void SetShowRecord(TToolWinKind kind, TShowRecord show);
bool ShowRecord(TToolWinKind kind, int index);

// What the kind's toolbar spot and View menu item do, when more than opening the
// window and bringing it to the front (the views close each other, the puzzle
// replaces every window). Registered by the kind's install unit.
using TOpenCommand = std::function<void()>;
void SetOpenCommand(TToolWinKind kind, TOpenCommand command);
const TOpenCommand& OpenCommand(TToolWinKind kind);

// True while windows are reopened in bulk; activations then keep the ranks.
extern bool RestoringWins;

// Moves the window of kind to rank 0; those that were in front of it move back one.
void MarkToolWinActive(TToolWinKind kind, TUserData& data);

// The kinds to reopen, in the order to open them: rank 5 down to 0, within a rank
// kinds 0..5; only those marked in winOpen (data's own WinOpen, or the puzzle's
// saved copy).
std::vector<TToolWinKind> RestoreOrder(const TUserData& data, const TBool winOpen[ToolWinKindCount]);

// Reopens the windows of RestoreOrder with open(kind) (the window layer passes its
// ShowToolWin(kind, true, true)), with RestoringWins set for the duration.
void RestoreToolWindows(const TUserData& data, const TBool winOpen[ToolWinKindCount],
                        const std::function<void(TToolWinKind)>& open);

// Forgets every window, reaction, factory, show-a-record routine and open command (tests).
void ResetToolWinRegistry();
