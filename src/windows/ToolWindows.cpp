#include "windows/ToolWindows.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "data/Helpers.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Overlay.h"
#include "toolkit/ui/Screen.h"
#include "toolkit/ui/Sound.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

std::array<TToolWinMaker, ToolWinKindCount>& Makers() {
    static std::array<TToolWinMaker, ToolWinKindCount> makers;
    return makers;
}

// Follows one tool window for its lifetime: moves go to WinPos, activations to
// the ranks, and its end clears the registry slot.
class TToolWinWatch : public QObject {
public:
    TToolWinWatch(QWidget* window, TToolWinKind kind, TUserData& data)
        : QObject(window), Window(window), Kind(kind), Data(data) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == Window) {
            if (ev->type() == QEvent::Move && Window->isVisible()) {
                QPoint p = Window->pos();
                Data.Prefs.WinPos[Kind] = {static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())};
            } else if (ev->type() == QEvent::WindowActivate) {
                MarkToolWinActive(Kind, Data);
            }
        }
        return false;
    }
    QWidget* Window;
    TToolWinKind Kind;
    TUserData& Data;
};

void Forget(TToolWinKind kind, QWidget* window, TUserData& data) {
    if (ToolWinOf(kind) != window) return;
    SetToolWin(kind, nullptr);
    data.Prefs.WinOpen[kind] = 0;
}

// The windows made here (the registry may also hold stand-ins that are no widgets).
std::array<QPointer<QWidget>, ToolWinKindCount>& Opened() {
    static std::array<QPointer<QWidget>, ToolWinKindCount> opened;
    return opened;
}

// The keyboard goes to the open tool window used last, else to the main window.
void HandKeyboardOn(const std::array<uint8_t, ToolWinKindCount>& ranks) {
    QWidget* next = nullptr;
    int best = ToolWinKindCount;
    for (int k = 0; k < ToolWinKindCount; ++k) {
        QWidget* w = Opened()[k];
        if (w && ToolWinOf(static_cast<TToolWinKind>(k)) == w && w->isVisible() && ranks[k] < best) {
            next = w;
            best = ranks[k];
        }
    }
    if (next) next->activateWindow();
    else tk::ReturnFocusAfterModal(nullptr);
}

// Without a window manager nothing hands the keyboard on when a window closes
// (and a click that activated the window it closed may hand it to that window
// after it has gone): the program does, when no window of it has the keyboard.
// Qt learns of a lost keyboard at once or only after its own short wait for a
// following focus, hence two looks.
void KeyboardBackAfterClose(const TUserData& data) {
    std::array<uint8_t, ToolWinKindCount> ranks{};
    std::copy(std::begin(data.Prefs.WinRank), std::end(data.Prefs.WinRank), ranks.begin());
    for (int ms : {0, 600})
        QTimer::singleShot(ms, [ranks] {
            const QWidget* active = QApplication::activeWindow();
            if (!active || !active->isVisible()) HandKeyboardOn(ranks);
        });
}

void OpenOrClose(TToolWinKind kind, bool open, bool visible, TUserData& data) {
    if (!open) {
        auto* w = static_cast<QWidget*>(ToolWinOf(kind));
        // Released at once for the registry (a reopening right after must create
        // anew); the object itself goes when the event loop next runs.
        Forget(kind, w, data);
        w->hide();
        w->deleteLater();
        KeyboardBackAfterClose(data);
        return;
    }
    const TToolWinMaker& make = Makers()[kind];
    if (!make) return;
    QWidget* w = make();
    if (!w) return;
    SetToolWin(kind, w);
    Opened()[kind] = w;
    data.Prefs.WinOpen[kind] = 1;
    new TToolWinWatch(w, kind, data);
    QObject::connect(w, &QObject::destroyed, [kind, w, &data] { Forget(kind, w, data); });
    w->move(data.Prefs.WinPos[kind].Left, data.Prefs.WinPos[kind].Top);
    tk::KeepOnScreen(w);
    w->setVisible(visible);
}

struct TDragState {
    bool Dragging = false;
    QPoint Last;     // screen point of the mouse
    QPoint Origin;   // outline's top-left corner
    QSize Size;      // the form's size
};

tk::Rect OutlineAt(const TDragState& d) {
    return {d.Origin.x(), d.Origin.y(), d.Origin.x() + d.Size.width(), d.Origin.y() + d.Size.height()};
}

TDragState& Drag() {
    static TDragState state;
    return state;
}

std::function<void(const std::string&)>& SoundPlayer() {
    static std::function<void(const std::string&)> player;
    return player;
}

} // namespace

void RegisterToolWinClass(TToolWinKind kind, TToolWinMaker maker) {
    bool have = static_cast<bool>(maker);
    Makers()[kind] = std::move(maker);
    if (have)
        SetToolWinFactory(kind, [kind](bool open, bool visible) { OpenOrClose(kind, open, visible, UserData); });
    else
        SetToolWinFactory(kind, {});
}

bool ToolWinClassRegistered(TToolWinKind kind) { return static_cast<bool>(Makers()[kind]); }

void ShowToolWin(TToolWinKind kind, bool open, bool visible, TUserData& data) {
    if (ToolWinExists(kind) == open) return;
    if (&data == &UserData) {
        CallToolWinFactory(kind, open, visible);
        return;
    }
    OpenOrClose(kind, open, visible, data);
}

QWidget* ToolWinWidget(TToolWinKind kind) { return static_cast<QWidget*>(ToolWinOf(kind)); }

void CloseAllToolWins(TUserData& data) {
    for (int k = 0; k < ToolWinKindCount; ++k) ShowToolWin(static_cast<TToolWinKind>(k), false, false, data);
}

void BringToolWinToFront(TToolWinKind kind) {
    if (QWidget* w = ToolWinWidget(kind)) {
        w->raise();
        w->activateWindow();
    }
}

void OpenToolWin(TToolWinKind kind) {
    tk::SetScreenCursor(tk::crHourGlass);
    ShowToolWin(kind, true, true);
    BringToolWinToFront(kind);
    tk::SetScreenCursor(tk::crDefault);
}

void RunOpenCommand(TToolWinKind kind) {
    // A copy: the command may re-register itself.
    TOpenCommand command = OpenCommand(kind);
    if (command) command();
    else OpenToolWin(kind);
}

void RaiseToolWindows(const TUserData& data) {
    TBool shown[ToolWinKindCount];
    for (int k = 0; k < ToolWinKindCount; ++k) {
        const QWidget* w = ToolWinWidget(static_cast<TToolWinKind>(k));
        shown[k] = w && w->isVisible() ? 1 : 0;
    }
    for (TToolWinKind kind : RestoreOrder(data, shown)) ToolWinWidget(kind)->raise();
}

void KeepRanksUntilRestoreSettles() {
    // A later bulk reopening starts its own wait; only the last one clears.
    static unsigned generation = 0;
    unsigned mine = ++generation;
    RestoringWins = true;
    QTimer::singleShot(RestoreSettleMs, [mine] {
        if (mine == generation) RestoringWins = false;
    });
}

void DragMoveBegin(QWidget* form, QWidget* sender, Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    TDragState& d = Drag();
    d.Dragging = true;
    d.Last = sender->mapToGlobal(QPoint(x, y));
    d.Origin = form->pos();
    d.Size = form->frameGeometry().size();
    tk::SetScreenCursor(tk::crSizeAll);
    tk::Screen::ShowMouse(false);
    tk::Overlay::Instance().ShowOutline(OutlineAt(d));
    tk::Screen::ShowMouse(true);
}

void DragMoveTrack(QWidget* /*form*/, QWidget* sender, int x, int y) {
    TDragState& d = Drag();
    if (!d.Dragging) return;
    tk::Screen::ShowMouse(false);
    QPoint p = sender->mapToGlobal(QPoint(x, y));
    d.Origin += p - d.Last;
    d.Last = p;
    tk::Overlay::Instance().MoveOutline(OutlineAt(d));
    tk::Screen::ShowMouse(true);
}

void DragMoveEnd(QWidget* form, QWidget* sender, int x, int y) {
    TDragState& d = Drag();
    if (!d.Dragging) return;
    d.Dragging = false;
    tk::Screen::ShowMouse(false);
    tk::Overlay::Instance().HideOutline();
    QPoint p = sender->mapToGlobal(QPoint(x, y));
    form->move(d.Origin + (p - d.Last));
    tk::Screen::ShowMouse(true);
    tk::SetScreenCursor(tk::crDefault);
}

bool DragMoveActive() { return Drag().Dragging; }

void WireMoveLabel(QWidget* form, tk::Label* label, const std::string& hint) {
    label->SetHint(hint);
    label->OnMouseDown = [form](QWidget* sender, tk::TMouseButton b, tk::TShiftState, int x, int y) {
        DragMoveBegin(form, sender, b == tk::mbLeft ? Qt::LeftButton : b == tk::mbRight ? Qt::RightButton : Qt::MiddleButton,
                      x, y);
    };
    label->OnMouseMove = [form](QWidget* sender, tk::TShiftState, int x, int y) { DragMoveTrack(form, sender, x, y); };
    label->OnMouseUp = [form](QWidget* sender, tk::TMouseButton, tk::TShiftState, int x, int y) {
        DragMoveEnd(form, sender, x, y);
    };
}

void WireCloseIcon(tk::Label* icon, TToolWinKind kind, const std::string& hint, std::function<void()> before) {
    icon->SetHint(hint);
    icon->OnClick = [kind, before](QWidget*) {
        if (before) before();
        ShowToolWin(kind, false, false);
    };
}

void SetArrowSoundPlayer(std::function<void(const std::string&)> player) { SoundPlayer() = std::move(player); }

void PlayArrowSound(const TUserData& data) {
    if (!data.Prefs.ArrowSound) return;
    std::string path = tk::ProgramFile("zelta.wav");
    if (SoundPlayer()) SoundPlayer()(path);
    else tk::PlaySoundAsync(path);
}
