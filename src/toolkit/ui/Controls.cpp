/*
 * Glue between Qt and the toolkit's controls: it translates keys, modifiers and colours, lays out
 * aligned children, and stores and finds fonts. The Control mixin calls these functions from its
 * constructor, setters and event handlers. Alignment and fonts travel as dynamic properties on the
 * plain QWidget ("tkAlign", "tkAlignWatch", "tkFont"), so this code can handle a widget without
 * knowing its template type. The layout runs again whenever the event filter on a parent sees a
 * resize or layout request.
 */
#include "toolkit/ui/Controls.h"

#include "toolkit/core/Geometry.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Screen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace tk {

namespace {

struct KeyPair {
    int Vk;
    int Qt;
};
// Both lookups take the first match, so order matters: vkReturn gives Key_Return and vkTab gives
// Key_Tab, while Key_Enter and Key_Backtab are reached only from Qt to virtual key.
constexpr KeyPair KeyTable[] = {
    {vkBack, Qt::Key_Backspace}, {vkTab, Qt::Key_Tab},       {vkReturn, Qt::Key_Return}, {vkReturn, Qt::Key_Enter},
    {vkShift, Qt::Key_Shift},    {vkControl, Qt::Key_Control}, {vkMenu, Qt::Key_Alt},    {vkEscape, Qt::Key_Escape},
    {vkSpace, Qt::Key_Space},    {vkPrior, Qt::Key_PageUp},  {vkNext, Qt::Key_PageDown}, {vkEnd, Qt::Key_End},
    {vkHome, Qt::Key_Home},      {vkLeft, Qt::Key_Left},     {vkUp, Qt::Key_Up},         {vkRight, Qt::Key_Right},
    {vkDown, Qt::Key_Down},      {vkInsert, Qt::Key_Insert}, {vkDelete, Qt::Key_Delete}, {vkTab, Qt::Key_Backtab},
};

} // namespace

// Returns 0 for a key without a code; the Control key handlers then skip OnKeyDown and OnKeyUp.
// Digits, letters and F1 to F12 are offsets within contiguous ranges: Key_F3 gives 112 + 2 = 114.
int VirtualKeyOf(const QKeyEvent* e) {
    const int k = e->key();
    for (const auto& p : KeyTable)
        if (p.Qt == k) return p.Vk;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return vkF1 + (k - Qt::Key_F1);
    return 0;
}

int QtKeyOf(int vk) {
    for (const auto& p : KeyTable)
        if (p.Vk == vk) return p.Qt;
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= vkF1 && vk < vkF1 + 12) return Qt::Key_F1 + (vk - vkF1);
    return 0;
}

QString KeyText(int vk, Qt::KeyboardModifiers mods) {
    const bool letter = vk >= 'A' && vk <= 'Z';
    // Control is tested before Shift, so it wins when both are held. Ctrl+C gives 67 - 65 + 1 = 3,
    // the ASCII control character.
    if (letter && (mods & Qt::ControlModifier)) return QString(QChar(vk - 'A' + 1));
    if (letter) return QString(QChar(mods & Qt::ShiftModifier ? vk : vk + 32));
    if (vk >= '0' && vk <= '9') return QString(QChar(vk));
    switch (vk) {
    case vkSpace: return QStringLiteral(" ");
    case vkReturn: return QStringLiteral("\r");
    case vkEscape: return QString(QChar(27));
    case vkBack: return QString(QChar(8));
    case vkTab: return QStringLiteral("\t");
    case vkDelete: return QString(QChar(127));
    default: return {};
    }
}

// ssDouble is not set here, since neither argument tells of a double click; the mixin's double
// click handler adds it.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

QColor QColorOf(TColor c) { return QColor::fromRgb(ToQRgb(c)); }

Form* FormOf(QWidget* w) { return w ? dynamic_cast<Form*>(w->window()) : nullptr; }

// A null w comes back as null, so a control made without a parent stays without one.
QWidget* ClientOf(QWidget* w) {
    if (auto* f = dynamic_cast<Form*>(w)) return f->Client();
    return w;
}

// Each placed child cuts its strip off r, and the next child gets what is left. In a 200 x 100
// parent, an alTop child 20 high leaves top = 20, an alBottom child 10 high goes to y = 99 + 1 -
// 10 = 90, and alClient gets 200 x 70. Children of equal alignment are placed in the order of the
// parent's child list.
void RealignChildren(QWidget* parent) {
    if (!parent) return;
    QRect r = parent->rect();
    if (auto* p = dynamic_cast<Panel*>(parent)) r = p->InsideRect();
    // Tops first, then bottoms, lefts, rights and last the one that fills the rest.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // isHidden looks at the widget's own state, so children of a parent not yet shown are
            // still laid out. A hidden child takes no space.
            if (!w || w->isWindow() || w->isHidden()) continue;
            const QVariant v = w->property("tkAlign");
            if (!v.isValid() || v.toInt() != pass) continue;
            switch (pass) {
            case alTop:
                w->setGeometry(r.left(), r.top(), r.width(), w->height());
                r.setTop(r.top() + w->height());
                break;
            case alBottom:
                // QRect::bottom() is top + height - 1, hence the + 1; right() below works the same
                // way.
                w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case alRight:
                w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            default:
                // r is not reduced here, so several alClient children share the same rectangle.
                w->setGeometry(r);
                break;
            }
            RealignChildren(w); // hidden widgets get their resize events only when shown
        }
    }
}

int VScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
int HScrollBarHeight() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

namespace detail {

// Without a form this returns false and the key goes on to the control. An ignored key event
// travels to the parent widget, which asks for a preview again; EndKey is therefore called only
// once the event has been consumed.
bool PreviewKey(QWidget* target, QKeyEvent* e) {
    Form* f = FormOf(target);
    return f && f->RunKeyPreview(target, e);
}

void EndKey(QWidget* target, QKeyEvent* e) {
    if (Form* f = FormOf(target)) f->ForgetKey(e);
}

namespace {
class AlignWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
            RealignChildren(static_cast<QWidget*>(o));
        // False lets the parent still handle the event itself.
        return false;
    }
};
} // namespace

// The property keeps a second filter from being installed when more children of the same parent
// are aligned. The parent owns the filter, which is deleted with it.
void InstallAlignWatch(QWidget* parent) {
    if (parent->property("tkAlignWatch").toBool()) return;
    parent->setProperty("tkAlignWatch", true);
    parent->installEventFilter(new AlignWatch(parent));
}

void ApplyFont(QWidget* w, const TFont& f) {
    // FontOf reads this list back by position and checks for six entries, so both must change
    // together.
    w->setProperty("tkFont", QVariantList{QStr(f.Name), f.Height, f.Bold, f.Italic, f.Underline, int(f.Color)});
    w->setFont(MakeQFont(f));
    QPalette pal = w->palette();
    const QColor c = QColorOf(f.Color);
    // The disabled look keeps its grey, so a disabled control still looks it.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::WindowText, c);
        pal.setColor(g, QPalette::Text, c);
        pal.setColor(g, QPalette::ButtonText, c);
    }
    w->setPalette(pal);
}

TFont FontOf(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const QVariantList v = w->property("tkFont").toList();
        // A widget without its own font yields an empty list, and the search moves up to its
        // parent.
        if (v.size() != 6) continue;
        TFont f;
        f.Name = StdStr(v[0].toString());
        f.Height = v[1].toInt();
        f.Bold = v[2].toBool();
        f.Italic = v[3].toBool();
        f.Underline = v[4].toBool();
        f.Color = v[5].toInt();
        return f;
    }
    return DefaultFont();
}

void ApplyColor(QWidget* w, TColor c, bool fill) {
    QPalette pal = w->palette();
    const QColor q = QColorOf(c);
    // Text fields and lists colour their field; the others their face. Children
    // inherit the palette, so a coloured panel leaves the fields on it white.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w)) {
        pal.setColor(QPalette::Base, q);
    } else {
        pal.setColor(QPalette::Window, q);
        pal.setColor(QPalette::Button, q);
    }
    w->setPalette(pal);
    // Filling is only ever switched on here; passing false leaves the current setting alone.
    if (fill) w->setAutoFillBackground(true);
}

// Switching windows or opening a popup also moves Qt's focus. Filtering these out keeps OnExit
// checks from running when the user merely changes to another window.
bool IsRealFocusChange(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace detail

// The window itself is not compared. A widget is tested before its descendants, and its whole
// subtree before its next sibling.
QWidget* FindChildByName(QWidget* window, const std::string& name) {
    if (!window) return nullptr;
    const QString n = QStr(name);
    for (QObject* o : window->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (w->objectName() == n) return w;
        if (!w->children().isEmpty())
            if (QWidget* found = FindChildByName(w, name)) return found;
    }
    return nullptr;
}

QSize ScreenSize() { return {Screen::Width(), Screen::Height()}; }

QRect WorkArea() {
    const QSize size = ScreenSize();
    const QScreen* s = QGuiApplication::primaryScreen();
    // A size set for a test is a whole screen of its own.
    if (s && s->geometry().size() == size) return s->availableGeometry();
    return QRect(QPoint(0, 0), size);
}

void SetScreenSizeForTests(int width, int height) { Screen::SetSize(width, height); }

// The comparison is made in screen coordinates, so a child's corner is mapped to global and the
// result back to its parent. Only the position changes, not the size.
void KeepOnScreen(QWidget* window) {
    if (!window) return;
    const QSize screen = ScreenSize();
    QRect r;
    if (window->isWindow()) r = window->frameGeometry();
    else r = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The right and bottom edges are passed as exclusive: left 100 and width 50 give 150, where
    // QRect::right() would give 149.
    const TRect kept = KeepRectOnScreen({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                        screen.width(), screen.height());
    QPoint to(kept.Left, kept.Top);
    if (!window->isWindow() && window->parentWidget()) to = window->parentWidget()->mapFromGlobal(to);
    // Moving a top-level window moves its frame: pos() is the frame's corner.
    window->move(to);
}

} // namespace tk
