#include "data/Changes.h"

namespace {

TChangeListener& Listener() {
    static TChangeListener listener;
    return listener;
}

} // namespace

void SetChangeListener(TChangeListener listener) { Listener() = std::move(listener); }

void AnnounceChanges(uint8_t changes, TUserData& data) {
    if (changes == 0) return;
    if (!data.ViewsLive) {
        if (data.OpenBatches > 0) data.HeldChanges |= changes;
        return;
    }
    changes |= data.HeldChanges;
    data.HeldChanges = 0;
    if (!Listener()) return;
    // A copy: the listener may replace itself while it runs.
    TChangeListener listener = Listener();
    listener(changes, data);
}

void TChangeBatch::End(uint8_t changes) {
    if (Ended) return;
    Ended = true;
    --Data.OpenBatches;
    Data.ViewsLive = WasLive;
    if (WasLive) AnnounceChanges(changes | Data.HeldChanges, Data);
    else if (Data.OpenBatches > 0) Data.HeldChanges |= changes; // the outer batch tells them
}
