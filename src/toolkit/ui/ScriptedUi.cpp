/*
 * Stands in for the user in window tests: it answers modal forms from a queue of scripts and sends
 * mouse and key events straight to widgets. The constructor puts the object in as modal runner and
 * the destructor puts the previous one back, so nested instances must end in reverse order.
 * RunModal uses up the scripts and records captions, and Clean and Problems read what is left
 * over. The input functions first find the widget that would really get the event, then deliver it
 * synchronously with sendEvent.
 */
#include "toolkit/ui/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdlib>

// Qt's own test tool offers a key press to the shortcuts first through this.
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods, const QString& text,
                                  bool autorep, ushort count);

namespace tk {

ScriptedUi::ScriptedUi() : Previous(ModalRunner()) { SetModalRunner(this); }
ScriptedUi::~ScriptedUi() { SetModalRunner(Previous); }

void ScriptedUi::RunModal(Form& form) {
    const std::string caption = form.Caption().empty() ? form.Name() : form.Caption();
    ModalForms.push_back(caption);
    // A script may destroy the form, so it is watched through a QPointer and tested again after
    // each call that runs foreign code.
    QPointer<Form> alive(&form);
    // As the real loop does after each event: a result still set after the
    // script closes the form, unless its close handlers refuse.
    while (alive && !(form.ModalResult() != 0 && form.CloseModal())) {
        if (!alive) return;
        // This is also reached when the form refused the result of the last script: with nobody
        // left to answer, it counts as unexpected and is cancelled.
        if (Scripts.empty()) {
            UnexpectedForms.push_back(caption);
            form.SetModalResult(mrCancel);
            return;
        }
        // The script leaves the queue before it runs, so a modal form opened from inside it gets
        // the next script and not this one again.
        Script s = std::move(Scripts.front());
        Scripts.pop_front();
        const int r = s(form);
        if (!alive) return;
        // A result the form set itself, for instance through a clicked button, wins over the
        // script's return value.
        if (r != 0 && form.ModalResult() == 0) form.SetModalResult(r);
    }
}

bool ScriptedUi::Clean() const {
    return Messages.Unexpected.empty() && UnexpectedForms.empty() && Messages.Answers.empty() && Scripts.empty();
}

std::string ScriptedUi::Problems() const {
    std::string out;
    for (const auto& c : Messages.Unexpected) out += "unexpected message box: \"" + c.Text + "\"\n";
    for (const auto& f : UnexpectedForms) out += "unexpected modal form: \"" + f + "\"\n";
    if (!Messages.Answers.empty()) out += std::to_string(Messages.Answers.size()) + " message answers not used\n";
    if (!Scripts.empty()) out += std::to_string(Scripts.size()) + " form scripts not used\n";
    return out;
}

namespace {

// One negative coordinate is enough to choose the centre: (-1, 5) does not keep the 5.
QPoint PointIn(QWidget* w, int x, int y) { return x < 0 || y < 0 ? w->rect().center() : QPoint(x, y); }

// The deepest widget under the point, and the point in its coordinates.
QWidget* TargetAt(QWidget* w, QPoint& p) {
    QWidget* t = w->childAt(p);
    if (!t) return w;
    p = t->mapFrom(w, p);
    return t;
}

// A press moves the focus first, as one from the window system does.
void GiveClickFocus(QWidget* t) {
    // Climbs from the clicked widget to the first one that takes focus on a click, looking at its
    // focus proxy where it has one. The climb stops at the window, which gets no focus from here.
    for (QWidget* f = t; f; f = f->parentWidget()) {
        if (f->isWindow()) break;
        QWidget* target = f->focusProxy() ? f->focusProxy() : f;
        if ((target->focusPolicy() & Qt::ClickFocus) && target->isEnabled()) {
            target->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* t = TargetAt(w, p);
    if (type == QEvent::MouseButtonPress) GiveClickFocus(t);
    QMouseEvent e(type, QPointF(p), QPointF(t->mapToGlobal(p)), button, held, QApplication::keyboardModifiers());
    QApplication::sendEvent(t, &e);
}

QWidget* KeyTarget(QWidget* w) {
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}

} // namespace

void MouseDown(QWidget* w, int x, int y, Qt::MouseButton button) {
    SendMouse(w, QEvent::MouseButtonPress, PointIn(w, x, y), button, button);
}
void MouseMove(QWidget* w, int x, int y, Qt::MouseButtons held) {
    SendMouse(w, QEvent::MouseMove, PointIn(w, x, y), Qt::NoButton, held);
}
void MouseUp(QWidget* w, int x, int y, Qt::MouseButton button) {
    SendMouse(w, QEvent::MouseButtonRelease, PointIn(w, x, y), button, Qt::NoButton);
}

void MouseClick(QWidget* w, int x, int y, Qt::MouseButton button) {
    // The point is worked out once, so press and release hit the same place even if the press
    // resizes the widget.
    const QPoint p = PointIn(w, x, y);
    MouseDown(w, p.x(), p.y(), button);
    MouseUp(w, p.x(), p.y(), button);
}

void MouseDoubleClick(QWidget* w, int x, int y) {
    const QPoint p = PointIn(w, x, y);
    MouseClick(w, p.x(), p.y());
    // The double-click event takes the place of the second press, as Qt delivers it: press,
    // release, double click, release.
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    MouseUp(w, p.x(), p.y());
}

void KeyPress(QWidget* w, int vk, Qt::KeyboardModifiers mods) {
    QWidget* t = KeyTarget(w);
    const int key = QtKeyOf(vk);
    const QString text = KeyText(vk, mods);
    // Shortcuts (menu items, Alt + underlined letter) take the key before the widget.
    if (!qt_sendShortcutOverrideEvent(t, 0, key, mods, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(t, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(t, &release);
}

void TypeText(QWidget* w, const std::string& utf8) {
    QWidget* t = KeyTarget(w);
    for (const QChar ch : QStr(utf8)) {
        // Qt's key codes for letters are those of the capitals: 'a' (97) is sent as key 65 with
        // the text "a". Other characters use their own code.
        const int key = ch.isLetter() && ch.unicode() < 128 ? ch.toUpper().unicode() : ch.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(t, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(t, &release);
    }
}

void FocusTo(QWidget* w) {
    QWidget* win = w->window();
    if (!win->isVisible()) win->show();
    win->activateWindow();
    // Lets the window become active first, since focus set in an inactive window gives no focus
    // event yet.
    QApplication::processEvents();
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

std::string GrabToPng(QWidget* w, const std::string& name) {
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    QString folder = dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(".");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + QStr(name) + QStringLiteral(".png");
    if (!w->grab().save(path)) return {};
    return StdStr(path);
}

} // namespace tk
