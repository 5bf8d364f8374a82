/*
 * Tells the registered listeners which parts of the user data changed, and lets nested batches
 * gather their changes into one announcement, made when the batch that found the views live ends.
 */
#include "data/Changes.h"

#include <vector>

namespace {

TChangeListener& Listener() {
    static TChangeListener listener;
    return listener;
}

struct TMore {
    int Id;
    TChangeListener Listener;
};
std::vector<TMore>& More() {
    static std::vector<TMore> more;
    return more;
}

} // namespace

void SetChangeListener(TChangeListener listener) { Listener() = std::move(listener); }

int AddChangeListener(TChangeListener listener) {
    static int last = 0;
    More().push_back({++last, std::move(listener)});
    return last;
}

void RemoveChangeListener(int id) { std::erase_if(More(), [id](const TMore& m) { return m.Id == id; }); }

void AnnounceChanges(uint8_t changes, TUserData& data) {
    if (changes == 0) return;
    if (!data.ViewsLive) {
        // Outside a batch, changes made while the views are off are dropped.
        if (data.OpenBatches > 0) data.HeldChanges |= changes;
        return;
    }
    changes |= data.HeldChanges;
    data.HeldChanges = 0;
    // Copies: a listener may replace itself while it runs.
    if (TChangeListener listener = Listener()) listener(changes, data);
    std::vector<TMore> more = More();
    for (TMore& m : more) m.Listener(changes, data);
}

void TChangeBatch::End(uint8_t changes) {
    if (Ended) return;
    Ended = true;
    --Data.OpenBatches;
    Data.ViewsLive = WasLive;
    // The held bits are added here too because AnnounceChanges returns at once on 0: inner 0x01
    // and outer 0 still announce 0x01.
    if (WasLive) AnnounceChanges(changes | Data.HeldChanges, Data);
    else if (Data.OpenBatches > 0) Data.HeldChanges |= changes; // the outer batch tells them
}
