/*
 * Remembers for each kind which window registered the refresh reaction last, so an older window
 * going away leaves the reaction of a newer one in place.
 */
#include "windows/ToolWin.h"

#include <array>

namespace {

std::array<const TToolWin*, ToolWinKindCount>& Listening() {
    static std::array<const TToolWin*, ToolWinKindCount> listening{};
    return listening;
}

} // namespace

TToolWin::~TToolWin() { StopListening(); }

void TToolWin::ListenForRefresh(TRefreshReaction reaction) {
    Listening()[Kind] = this;
    SetRefreshReaction(Kind, std::move(reaction));
}

void TToolWin::StopListening() {
    if (Listening()[Kind] != this) return;
    Listening()[Kind] = nullptr;
    SetRefreshReaction(Kind, {});
}
