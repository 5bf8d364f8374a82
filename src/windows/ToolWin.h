#pragma once
// The one base of the tool windows: a form of a registry kind. While it is the
// window that listens for its kind's refreshes it is the kind's refresh target,
// and it stops being one when it goes.
#include "toolkit/ui/Form.h"
#include "windows/ToolWins.h"

class TToolWin : public tk::Form {
public:
    explicit TToolWin(TToolWinKind kind) : Kind(kind) { SetToolWindow(true); }
    ~TToolWin() override;
    TToolWinKind ToolWinKind() const { return Kind; }

protected:
    // What a refresh of the kind does from now on; the newest window to ask wins.
    void ListenForRefresh(TRefreshReaction reaction);
    // Nothing unless this window is the one listening. A window whose reaction
    // uses its members calls it first in its destructor, before they go.
    void StopListening();

private:
    TToolWinKind Kind;
};
