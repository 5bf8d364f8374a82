#pragma once
// Change announcements: a model unit says what changed in the user's data; whoever
// shows that data (the window registry) listens. Nothing here knows a window.
// Announcements count only while data.ViewsLive is set: loading and a batch clear it.
#include <cstdint>
#include <functional>

#include "data/UserData.h"

// What changed, one bit each.
constexpr uint8_t chEvents = 0x01, chToDos = 0x02, chAddresses = 0x04, chPuzzle = 0x08,
                  chSettings = 0x10; // a setting the views draw with (the event types' icons)

// One listener; an empty function removes it.
using TChangeListener = std::function<void(uint8_t changes, TUserData& data)>;
void SetChangeListener(TChangeListener listener);
// Further listeners beside that one (the autosave), told after it. The number
// returned removes the listener again.
int AddChangeListener(TChangeListener listener);
void RemoveChangeListener(int id);

// Tells the listeners, unless data.ViewsLive is false or changes is 0. While a
// batch is open the changes are held and go out with the batch's own (so a
// record removed by a reminder while a dialog's batch is open still refreshes
// its views when the dialog ends); whatever was held goes out with the next
// announcement that reaches the listener.
void AnnounceChanges(uint8_t changes, TUserData& data);

// Changes announced once: clears ViewsLive for the batch (the single changes'
// announcements are then held) and puts it back as found. End() puts it back
// and, when it was set, announces the changes with those held meanwhile; a batch
// inside another one hands its changes to the outer one. Leaving the scope
// without End() (an exception) only puts the flag back; what was held waits for
// the next announcement.
class TChangeBatch {
public:
    explicit TChangeBatch(TUserData& data) : Data(data), WasLive(data.ViewsLive) {
        data.ViewsLive = false;
        ++data.OpenBatches;
    }
    TChangeBatch(const TChangeBatch&) = delete;
    TChangeBatch& operator=(const TChangeBatch&) = delete;
    ~TChangeBatch() {
        if (Ended) return;
        --Data.OpenBatches;
        Data.ViewsLive = WasLive;
    }
    // With 0 only what was held meanwhile is announced.
    void End(uint8_t changes);

private:
    TUserData& Data;
    bool WasLive;
    bool Ended = false;
};
