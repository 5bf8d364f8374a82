/*
 * Holds one slot per kind of tool window: the current window, and the callbacks that refresh it,
 * open or close it, show a record in it and run its open command. A data change arrives as change
 * bits, becomes a mask of kinds, and runs the reactions of those kinds that have a window, in a
 * fixed order. The ranks in the preferences tell how recently each kind was active, 0 being the
 * latest, and set the order in which windows are reopened.
 */
#include "windows/ToolWins.h"

#include <array>
#include <cassert>

namespace {

// The window pointer is borrowed: clearing or replacing a slot deletes no window.
struct TSlot {
    void* Window = nullptr;
    TRefreshReaction Reaction;
    TToolWinFactory Factory;
    TShowRecord Show;
    TOpenCommand Open;
};

std::array<TSlot, ToolWinKindCount>& Slots() {
    static std::array<TSlot, ToolWinKindCount> slots;
    return slots;
}

TSlot& SlotOf(TToolWinKind kind) {
    assert(kind >= 0 && kind < ToolWinKindCount);
    return Slots()[static_cast<size_t>(kind)];
}

// The puzzle has no reaction; the address book hears only an import.
constexpr TToolWinKind RefreshOrder[] = {twToDo, twAddress, twDaily, twWeekly, twMonthly};

} // namespace

bool RestoringWins = false;

void SetToolWin(TToolWinKind kind, void* window) { SlotOf(kind).Window = window; }
void* ToolWinOf(TToolWinKind kind) { return SlotOf(kind).Window; }
bool ToolWinExists(TToolWinKind kind) { return SlotOf(kind).Window != nullptr; }

void SetRefreshReaction(TToolWinKind kind, TRefreshReaction reaction) {
    // Once a window wants to hear of changes, the registry listens to the data floor.
    static const bool listening = [] {
        SetChangeListener([](uint8_t changes, TUserData& data) { RefreshViews(RefreshMaskOf(changes), data); });
        return true;
    }();
    (void)listening;
    SlotOf(kind).Reaction = std::move(reaction);
}
void SetToolWinFactory(TToolWinKind kind, TToolWinFactory factory) { SlotOf(kind).Factory = std::move(factory); }
const TToolWinFactory& ToolWinFactory(TToolWinKind kind) { return SlotOf(kind).Factory; }

bool CallToolWinFactory(TToolWinKind kind, bool open, bool visible) {
    // Also stops a second open or close from reaching the factory.
    if (ToolWinExists(kind) == open) return false;
    // A copy: the factory may re-register itself while it runs.
    TToolWinFactory factory = SlotOf(kind).Factory;
    if (!factory) return false;
    factory(open, visible);
    return true;
}

void RefreshViews(uint8_t mask, TUserData& data) {
    if (!data.ViewsLive) return;
    for (TToolWinKind kind : RefreshOrder) {
        if (!(mask & (1u << kind)) || !ToolWinExists(kind)) continue;
        // A copy, so a reaction that replaces itself does not destroy the function still running.
        TRefreshReaction reaction = SlotOf(kind).Reaction;
        if (reaction) reaction();
    }
}

uint8_t RefreshMaskOf(uint8_t changes) {
    uint8_t mask = 0;
    if (changes & chEvents) mask |= rmEvents;
    if (changes & chToDos) mask |= rmToDos;
    if (changes & chAddresses) mask |= rmAddress;
    if (changes & chPuzzle) mask |= rmPuzzle;
    if (changes & chSettings) mask |= rmMonthly;
    return mask;
}

void SetOpenCommand(TToolWinKind kind, TOpenCommand command) { SlotOf(kind).Open = std::move(command); }
const TOpenCommand& OpenCommand(TToolWinKind kind) { return SlotOf(kind).Open; }

void SetShowRecord(TToolWinKind kind, TShowRecord show) { SlotOf(kind).Show = std::move(show); }

bool ShowRecord(TToolWinKind kind, int index) {
    // A copy: showing may re-register the routine.
    TShowRecord show = SlotOf(kind).Show;
    if (!show) return false;
    show(index);
    return true;
}

// Moves the kind to rank 0 and pushes back only those that were ahead of it, so distinct ranks
// stay distinct. With ranks 0, 1, 2, 3, activating the kind at 2 gives 1, 2, 0, 3.
void MarkToolWinActive(TToolWinKind kind, TUserData& data) {
    if (RestoringWins) return;
    uint8_t* rank = data.Prefs.WinRank;
    uint8_t r = rank[kind];
    for (int k = 0; k < ToolWinKindCount; ++k)
        if (rank[k] < r) ++rank[k];
    rank[kind] = 0;
}

std::vector<TToolWinKind> RestoreOrder(const TUserData& data, const TBool winOpen[ToolWinKindCount]) {
    std::vector<TToolWinKind> order;
    // Highest rank first, so the window used last is handled last and can end up in front. Of two
    // kinds with equal ranks the lower kind comes first; a rank of ToolWinKindCount or more leaves
    // its kind out.
    for (int r = ToolWinKindCount - 1; r >= 0; --r)
        for (int k = 0; k < ToolWinKindCount; ++k)
            if (data.Prefs.WinRank[k] == r && winOpen[k]) order.push_back(static_cast<TToolWinKind>(k));
    return order;
}

void RestoreToolWindows(const TUserData& data, const TBool winOpen[ToolWinKindCount],
                        const std::function<void(TToolWinKind)>& open) {
    // The order is fixed before the first window opens: opening one sets its
    // WinOpen entry, which may be the very array we were given.
    std::vector<TToolWinKind> order = RestoreOrder(data, winOpen);
    // The destructor clears the flag even if open throws; until then activations leave the ranks
    // alone.
    struct TRestoring {
        TRestoring() { RestoringWins = true; }
        ~TRestoring() { RestoringWins = false; }
    } restoring;
    for (TToolWinKind kind : order) open(kind);
}

void ResetToolWinRegistry() {
    for (TSlot& slot : Slots()) slot = TSlot{};
    RestoringWins = false;
}
