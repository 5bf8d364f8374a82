/*
 * Reports and changes the primary screen's size, pointer and pixels through Qt, with a little
 * file-level state laid over Qt's answers. A fixed size replaces the real one, one dimension at a
 * time, and a remembered point stands in for a pointer that did not land where it was sent.
 * SetPointerShape and ShowMouse store their part and leave it to ApplyPointer to rebuild the
 * override cursor from both.
 */
#include "toolkit/ui/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tk::Screen {
namespace {
int FixedW = 0, FixedH = 0;
int ShowCount = 0;
Point SetPos;
bool HaveSetPos = false;
QPoint RealAtSet;
} // namespace

int Width() {
    if (FixedW) return FixedW;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 640;
}

int Height() {
    if (FixedH) return FixedH;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 480;
}

void SetSize(int width, int height) {
    FixedW = width > 0 ? width : 0;
    FixedH = height > 0 ? height : 0;
}

Point CursorPos() {
    const QPoint real = QCursor::pos();
    if (HaveSetPos && real == RealAtSet) return SetPos;
    // Once the pointer has left RealAtSet the remembered point is dropped for good, even if the
    // pointer later comes back to that spot.
    HaveSetPos = false;
    return {real.x(), real.y()};
}

void SetCursorPos(Point p) {
    QCursor::setPos(p.X, p.Y);
    const QPoint real = QCursor::pos();
    HaveSetPos = real != QPoint(p.X, p.Y);
    SetPos = p;
    RealAtSet = real;
}

void SetCursor(TCursorKind kind) { SetScreenCursor(kind); }
TCursorKind Cursor() { return ScreenCursor(); }

namespace {
TCursorKind PointerKind = crDefault;

void ApplyPointer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    Qt::CursorShape shape;
    if (ShowCount < 0) shape = Qt::BlankCursor;
    else switch (PointerKind) {
        // With no override left, each widget's own cursor shows again.
        case crDefault: return;
        case crHourGlass: shape = Qt::WaitCursor; break;
        case crSizeAll: shape = Qt::SizeAllCursor; break;
        case crCross: shape = Qt::CrossCursor; break;
        case crHandPoint: shape = Qt::PointingHandCursor; break;
        default: shape = Qt::ArrowCursor; break;
        }
    QGuiApplication::setOverrideCursor(QCursor(shape));
}
} // namespace

void SetPointerShape(TCursorKind kind) {
    PointerKind = kind;
    ApplyPointer();
}

int ShowMouse(bool show) {
    const int before = ShowCount;
    ShowCount += show ? 1 : -1;
    // Just a crossing between 0 and -1 changes what is seen; going from -1 to -2 leaves the cursor
    // alone.
    if ((before >= 0) != (ShowCount >= 0)) ApplyPointer();
    return ShowCount;
}

bool MouseVisible() { return ShowCount >= 0; }

Bitmap Grab(const Rect& r) {
    Bitmap b(r.Width(), r.Height());
    b.Canvas().Brush.Color = clBtnFace;
    b.Canvas().FillRect({0, 0, r.Width(), r.Height()});
    if (b.Empty()) return b;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QPixmap pm = s->grabWindow(0, r.Left, r.Top, r.Width(), r.Height());
        // A scaled display can give more pixels than were asked for. Such a picture is dropped, so
        // the bitmap keeps the size of r.
        if (!pm.isNull() && pm.width() == r.Width() && pm.height() == r.Height()) b.SetImage(pm.toImage());
    }
    return b;
}

} // namespace tk::Screen
