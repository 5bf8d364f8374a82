#include "data/Changes.h"

namespace {

TChangeListener& Listener() {
    static TChangeListener listener;
    return listener;
}

} // namespace

void SetChangeListener(TChangeListener listener) { Listener() = std::move(listener); }

void AnnounceChanges(uint8_t changes, TUserData& data) {
    if (!data.ViewsLive || changes == 0 || !Listener()) return;
    // A copy: the listener may replace itself while it runs.
    TChangeListener listener = Listener();
    listener(changes, data);
}

void TChangeBatch::End(uint8_t changes) {
    if (Ended) return;
    Ended = true;
    Data.ViewsLive = WasLive;
    if (WasLive) AnnounceChanges(changes, Data);
}
