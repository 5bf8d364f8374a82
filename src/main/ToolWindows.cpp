/*
 * Opens, closes and places the tool windows, one per kind, and keeps their state in the user's
 * preferences. ShowToolWin leads to OpenOrClose, directly or through the factory set by
 * RegisterToolWinClass; there the registered maker creates the widget, which is entered in the
 * registry and given a TToolWinWatch. Windows are dragged by an outline: DragMoveBegin,
 * DragMoveTrack and DragMoveEnd work in that order on one shared drag state. The arrow sound goes
 * through a player set from outside.
 */
#include "main/ToolWindows.h"

#include <array>

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "data/Helpers.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

namespace {

// Made on first use, so registering works whatever the order of static initialisation. An empty
// entry means the kind has no class.
std::array<TToolWinMaker, ToolWinKindCount>& Makers() {
    static std::array<TToolWinMaker, ToolWinKindCount> makers;
    return makers;
}

QSize& ScreenOverride() {
    static QSize size;
    return size;
}

// Follows one tool window for its lifetime: moves go to WinPos, activations to
// the ranks, and its end clears the registry slot.
class TToolWinWatch : public QObject {
public:
    // The window is also the QObject parent, so the watch is deleted with it.
    TToolWinWatch(QWidget* window, TToolWinKind kind, TUserData& data)
        : QObject(window), Window(window), Kind(kind), Data(data) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == Window) {
            // Moves of a hidden window are not stored, so the placing that OpenOrClose does before
            // setVisible leaves the saved position alone.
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
    // The destroyed signal of a closed window comes late, when a new one may hold the slot; the
    // comparison keeps the new one registered. window may be dead by then, so it is compared but
    // not used.
    if (ToolWinOf(kind) != window) return;
    SetToolWin(kind, nullptr);
    data.Prefs.WinOpen[kind] = 0;
}

// Closing needs a registered window, which ShowToolWin checks first. Opening changes nothing when
// there is no maker or the maker returns null.
void OpenOrClose(TToolWinKind kind, bool open, bool visible, TUserData& data) {
    if (!open) {
        auto* w = static_cast<QWidget*>(ToolWinOf(kind));
        // Released at once for the registry (a reopening right after must create
        // anew); the object itself goes when the event loop next runs.
        Forget(kind, w, data);
        w->hide();
        w->deleteLater();
        return;
    }
    const TToolWinMaker& make = Makers()[kind];
    if (!make) return;
    QWidget* w = make();
    if (!w) return;
    SetToolWin(kind, w);
    data.Prefs.WinOpen[kind] = 1;
    new TToolWinWatch(w, kind, data);
    // Covers a window destroyed in some other way than by the branch above. data is held by
    // reference and must outlive the window.
    QObject::connect(w, &QObject::destroyed, [kind, w, &data] { Forget(kind, w, data); });
    w->move(data.Prefs.WinPos[kind].Left, data.Prefs.WinPos[kind].Top);
    KeepOnScreen(w);
    w->setVisible(visible);
}

// The outline that follows the mouse while a window is dragged: a frameless,
// input-transparent window above everything, drawing only its border.
class TDragOutline : public QWidget {
public:
    TDragOutline()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Dark and light together stay visible on any photograph.
        p.setPen(QPen(Qt::black, 1));
        // A rectangle drawn with a one-pixel pen reaches one pixel further right and down than its
        // size, hence the -1.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

struct TDragState {
    bool Dragging = false;
    QPoint Last;     // screen point of the mouse
    QPoint Origin;   // outline's top-left corner
    QPointer<QWidget> Form;
    std::unique_ptr<TDragOutline> Outline;
};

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
    // Read before the move, which may leave maker empty.
    bool have = static_cast<bool>(maker);
    Makers()[kind] = std::move(maker);
    if (have)
        SetToolWinFactory(kind, [kind](bool open, bool visible) { OpenOrClose(kind, open, visible, UserData); });
    else
        SetToolWinFactory(kind, {});
}

bool ToolWinClassRegistered(TToolWinKind kind) { return static_cast<bool>(Makers()[kind]); }

void ShowToolWin(TToolWinKind kind, bool open, bool visible, TUserData& data) {
    // Already as wanted, so CloseAllToolWins can ask for kinds that are not open. For a window
    // that is open, visible has no effect here.
    if (ToolWinExists(kind) == open) return;
    // The factories are bound to the global UserData, so other data goes straight to OpenOrClose.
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

QSize PlacementScreenSize() {
    if (!ScreenOverride().isEmpty()) return ScreenOverride();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return {640, 480};
}

void SetPlacementScreenSize(QSize size) { ScreenOverride() = size; }

void KeepOnScreen(QWidget* window) {
    QSize screen = PlacementScreenSize();
    QRect g = window->frameGeometry();
    // Right and bottom are computed as left + width and top + height, since QRect::right() and
    // bottom() are one less. The correction is applied as a difference: a frame sent from left
    // 1900 to 1720 moves by -180.
    TRect r = KeepRectOnScreen({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, screen.width(),
                               screen.height());
    window->move(window->pos() + QPoint(r.Left - g.left(), r.Top - g.top()));
}

void DragMoveBegin(QWidget* form, QWidget* sender, Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    TDragState& d = Drag();
    d.Dragging = true;
    d.Form = form;
    // Kept as a screen point, which does not depend on where the sender lies.
    d.Last = sender->mapToGlobal(QPoint(x, y));
    d.Origin = form->pos();
    d.Outline = std::make_unique<TDragOutline>();
    d.Outline->setGeometry(QRect(d.Origin, form->size()));
    d.Outline->show();
    tk::SetScreenCursor(tk::crSizeAll);
}

void DragMoveTrack(QWidget* /*form*/, QWidget* sender, int x, int y) {
    TDragState& d = Drag();
    if (!d.Dragging) return;
    QPoint p = sender->mapToGlobal(QPoint(x, y));
    // Follows by the difference: the mouse going from (500, 300) to (510, 295) takes an origin of
    // (100, 100) to (110, 95).
    d.Origin += p - d.Last;
    d.Last = p;
    if (d.Outline) d.Outline->move(d.Origin);
}

void DragMoveEnd(QWidget* form, QWidget* sender, int x, int y) {
    TDragState& d = Drag();
    if (!d.Dragging) return;
    d.Dragging = false;
    d.Outline.reset();
    QPoint p = sender->mapToGlobal(QPoint(x, y));
    // Adds the stretch since the last DragMoveTrack. The form itself moves here for the first time
    // in the drag.
    form->move(d.Origin + (p - d.Last));
    d.Form = nullptr;
    tk::SetScreenCursor(tk::crDefault);
}

bool DragMoveActive() { return Drag().Dragging; }

void SetArrowSoundPlayer(std::function<void(const std::string&)> player) { SoundPlayer() = std::move(player); }

void PlayArrowSound(const TUserData& data) {
    if (!data.Prefs.ArrowSound) return;
    std::string path = tk::ProgramFile("zelta.wav");
    // Without a player set, the arrow stays silent.
    if (SoundPlayer()) SoundPlayer()(path);
}
