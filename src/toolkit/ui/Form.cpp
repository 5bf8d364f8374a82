#include "toolkit/ui/Form.h"

#include "toolkit/ui/Menus.h"
#include "toolkit/ui/StdCtrls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>

namespace tk {

namespace {
IModalRunner* Runner = nullptr;
QPointer<Form> TheMainForm;
// The forms in ShowModal, outermost first.
std::vector<QPointer<Form>>& ModalStack() {
    static std::vector<QPointer<Form>> stack;
    return stack;
}
bool OnRealScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }
} // namespace

void SetModalRunner(IModalRunner* runner) { Runner = runner; }
IModalRunner* ModalRunner() { return Runner; }

void SetMainForm(Form* form) { TheMainForm = form; }
Form* MainForm() { return TheMainForm.data(); }

void RaiseModalWindows() {
    QWidget* last = nullptr;
    for (const QPointer<Form>& f : ModalStack()) {
        if (!f || !f->isVisible()) continue;
        if (OnRealScreen()) f->raise();
        last = f;
    }
    // A message box opened by the innermost form is above it.
    if (QWidget* box = QApplication::activeModalWidget(); box && box->isVisible()) {
        if (OnRealScreen()) box->raise();
        last = box;
    }
    if (last) last->activateWindow();
}

// The client area: paints for the form and gives it its mouse events.
class FormClient : public QWidget {
public:
    explicit FormClient(Form* f) : QWidget(f), F(f) {
        setObjectName(QString());
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        F->PaintClient(p, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { F->ClientMouse(e, 0); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { F->ClientMouse(e, 1); }
    void mouseReleaseEvent(QMouseEvent* e) override { F->ClientMouse(e, 2); }
    void mouseMoveEvent(QMouseEvent* e) override { F->ClientMouse(e, 3); }

private:
    Form* F;
};

namespace {

// Whether the press on w found the focus elsewhere in its window although w (or
// the control holding it) takes the focus on a click: the control that had the
// focus took it back (its OnExit refused the value).
bool FocusRefused(QWidget* w) {
    // The window's own focus widget: the window may not be active again yet when
    // the exit handler showed a message box.
    QWidget* fw = w->window()->focusWidget();
    if (!fw || fw == w || w->isAncestorOf(fw)) return false;
    for (QWidget* t = w; t && !t->isWindow(); t = t->parentWidget()) {
        QWidget* proxy = t;
        while (proxy->focusProxy()) proxy = proxy->focusProxy();
        if (proxy == fw || t == fw) return false;
        if (t->isEnabled() && (t->focusPolicy() & Qt::ClickFocus) && (proxy->focusPolicy() & Qt::ClickFocus))
            return true;
    }
    return false;
}

// Sees the input of every widget on a form before the widget does: key preview
// and clicks whose focus change was refused.
class FormInputWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(o);
            Form* f = w ? dynamic_cast<Form*>(w->window()) : nullptr;
            return f && w != f && f->RunKeyPreview(w, static_cast<QKeyEvent*>(e));
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !dynamic_cast<Form*>(w->window())) return false;
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (FocusRefused(w)) {
                Swallowed |= b; // and its release
                e->accept();
                return true;
            }
            Swallowed &= ~b;
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (!(Swallowed & b)) return false;
            Swallowed &= ~b;
            e->accept();
            return true;
        }
        case QEvent::ToolTip: {
            // Forms show hints whatever window of the program is active, but
            // not while another program's window is.
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !dynamic_cast<Form*>(w->window()) || QApplication::activeWindow()) return false;
            e->ignore();
            return true;
        }
        default: return false;
        }
    }

private:
    Qt::MouseButtons Swallowed;
};

void InstallInputWatch() {
    static FormInputWatch* watch = nullptr;
    if (watch || !QCoreApplication::instance()) return;
    watch = new FormInputWatch;
    QCoreApplication::instance()->installEventFilter(watch);
}

} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    InstallInputWatch();
    // Hints show while any window of the program is active, not only this one
    // (the input watch drops them while none is).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ClientW = new FormClient(this);
    setMouseTracking(true);
    ApplyFlags();
    SetClientSize(320, 240);
}

Form::~Form() {
    if (!DestroyRan) {
        DestroyRan = true;
        if (OnDestroy) OnDestroy(this);
    }
}

int Form::ClientWidth() const { return width(); }
int Form::ClientHeight() const { return height() - (Bar ? Bar->height() : 0); }

// Only a sizeable border lets the user change the size; the other windows keep
// the one the program sets (a window manager would otherwise offer to resize
// them, and the blank margins would show).
static bool FixedSize(TFormBorderStyle b) { return b != bsSizeable; }

void Form::SetClientSize(int w, int h) {
    const int barH = Bar ? Bar->height() : 0;
    if (FixedSize(Border)) setFixedSize(w, h + barH);
    else resize(w, h + barH);
    LayoutClient();
}

void Form::SetBounds(int l, int t, int w, int h) {
    move(l, t);
    if (FixedSize(Border)) setFixedSize(w, h);
    else resize(w, h);
    LayoutClient();
}

void Form::LayoutClient() {
    const int barH = Bar ? Bar->height() : 0;
    if (Bar) Bar->setGeometry(0, 0, width(), barH);
    ClientW->setGeometry(0, barH, width(), std::max(0, height() - barH));
    RealignChildren(ClientW);
}

void Form::ApplyFlags() {
    // The window's kind first: the window manager decorates, lists and stacks by it.
    Qt::WindowFlags f = Tool ? Qt::Tool : Border == bsDialog ? Qt::Dialog : Qt::Window;
    switch (Border) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsDialog:
    case bsSingle:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
        if (Icons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow: f = Qt::Tool; break;
    default:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (Icons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (Icons & biMinimize) f |= Qt::WindowMinimizeButtonHint;
        if (Icons & biMaximize) f |= Qt::WindowMaximizeButtonHint;
        break;
    }
    if (Style == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    const bool shown = isVisible();
    setWindowFlags(f);
    if (shown) QWidget::setVisible(true);
}

void Form::SetToolWindow(bool tool) {
    Tool = tool;
    ApplyFlags();
}

void Form::SetBorderStyle(TFormBorderStyle b) {
    const int w = ClientWidth(), h = ClientHeight();
    Border = b;
    if (!FixedSize(b)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    ApplyFlags();
    SetClientSize(w, h);
}

void Form::SetBorderIcons(TBorderIcons i) {
    Icons = i;
    ApplyFlags();
}

void Form::SetFormStyle(TFormStyle s) {
    Style = s;
    ApplyFlags();
}

TWindowState Form::WindowState() const {
    if (isMinimized()) return wsMinimized;
    if (isMaximized()) return wsMaximized;
    return wsNormal;
}

void Form::SetWindowState(TWindowState s) {
    Qt::WindowStates st = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (s == wsMinimized) st |= Qt::WindowMinimized;
    if (s == wsMaximized) st |= Qt::WindowMaximized;
    setWindowState(st);
}

void Form::SetFont(const TFont& f) {
    Fnt = f;
    detail::ApplyFont(this, f);
    detail::ApplyFont(ClientW, f);
}

void Form::SetColor(TColor c) {
    Col = c;
    ClientW->update();
}

void Form::SetMenu(MainMenu* menu, QMenuBar* bar) {
    const int w = ClientWidth(), h = ClientHeight();
    Mnu = menu;
    Bar = bar;
    bar->setParent(this);
    bar->setNativeMenuBar(false);
    bar->resize(w, bar->sizeHint().height());
    bar->show();
    SetClientSize(w, h);
}

void Form::Created() {
    if (OnCreate) OnCreate(this);
}

void Form::SetActiveControl(QWidget* w) {
    Active = w;
    if (w && isVisible()) w->setFocus(Qt::OtherFocusReason);
}

QWidget* Form::ActiveControl() const {
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == this) return f;
    return Active.data();
}

void Form::setVisible(bool visible) {
    if (visible && isHidden() && Pos == poScreenCenter) {
        const QSize s = ScreenSize();
        move((s.width() - width()) / 2, (s.height() - height()) / 2);
    }
    // Dialogs and tool windows belong to a window (a modal run to the one it was
    // opened over, the rest to the main window): the window manager keeps them
    // above it and hides and shows them with it.
    QWidget* ownerW = Owner ? Owner.data() : TheMainForm.data();
    if (visible && !parentWidget() && ownerW && ownerW != this) {
        ownerW->winId();
        if (QWindow* owner = ownerW->windowHandle()) {
            winId();
            if (QWindow* own = windowHandle(); own && own->transientParent() != owner) own->setTransientParent(owner);
        }
    }
    QWidget::setVisible(visible);
}

void Form::Show() {
    show();
    if (OnRealScreen()) raise();
    activateWindow();
    if (Active) Active->setFocus(Qt::OtherFocusReason);
}

void Form::BringToFront() {
    if (OnRealScreen()) raise();
    activateWindow();
}

QWidget* OwnerForModal() {
    QWidget* a = QApplication::activeWindow();
    // Not a pop-up, hint or overlay: a real window of the program.
    if (a && a->isVisible() && a->isWindow() && !(a->windowType() == Qt::Popup || a->windowType() == Qt::ToolTip))
        return a;
    if (TheMainForm && TheMainForm->isVisible()) return TheMainForm;
    return nullptr;
}

bool LiftAboveStayOnTop(QWidget* window) {
    if (!window || (window->windowFlags() & Qt::WindowStaysOnTopHint) || !StayOnTopFormShown(window)) return false;
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return true;
}

void ReturnFocusAfterModal(QWidget* openedOver) {
    QWidget* back = openedOver && openedOver->isVisible() ? openedOver : nullptr;
    if (!back)
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) back = m;
    if (!back && TheMainForm && TheMainForm->isVisible()) back = TheMainForm;
    if (back) back->activateWindow();
}

void Form::SuspendRepaint() {
    if (Suspended++ == 0) setUpdatesEnabled(false);
}

void Form::ResumeRepaint() {
    if (Suspended == 0 || --Suspended > 0) return;
    setUpdatesEnabled(true);
    if (isVisible()) repaint(); // at once, and the update the line above queued finds nothing left
}

Bitmap Form::GetFormImage() {
    // A form never shown has not laid its client out yet.
    LayoutClient();
    Bitmap b;
    b.SetImage(ClientW->grab().toImage());
    return b;
}

void Form::Release() {
    // Freed while shown modally: as if closed without a choice.
    if (Modal && Result == 0) Result = mrCancel;
    Releasing = true;
    deleteLater();
}

bool Form::CloseAllowed(TCloseAction& action) {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    if (!can) {
        action = caNone;
        return false;
    }
    if (OnClose) OnClose(this, action);
    return action != caNone;
}

void Form::SetModalResult(int r) {
    Result = r;
    // The loop looks at the result when the event in progress is done; make sure
    // it does not sleep on until the next one.
    if (InLoop && r != 0)
        if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool Form::CloseModal() {
    if (Result == 0) return false;
    if (Releasing) return true;
    QPointer<Form> self(this);
    TCloseAction action = caHide;
    if (!CloseAllowed(action)) {
        if (self) Result = 0;
        return false;
    }
    if (action == caFree) Release();
    return true;
}

namespace {
// Counts the requests to quit the application: a modal loop running when one
// comes ends as cancelled, as the main loop ends.
int QuitRequests = 0;
bool RunsEnded = false;
class QuitWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Quit && o == QCoreApplication::instance()) ++QuitRequests;
        return false;
    }
};
void WatchForQuit() {
    static QuitWatch* watch = nullptr;
    if (watch || !QCoreApplication::instance()) return;
    watch = new QuitWatch;
    QCoreApplication::instance()->installEventFilter(watch);
}
} // namespace

bool StayOnTopFormShown(const QWidget* except) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = dynamic_cast<Form*>(w);
        if (f && f != except && f->isVisible() && f->FormStyle() == fsStayOnTop) return true;
    }
    return false;
}

void EndModalRuns() {
    RunsEnded = true;
    for (const QPointer<Form>& f : ModalStack())
        if (f && f->InModal()) f->SetModalResult(mrCancel);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
}
bool ModalRunsEnded() { return RunsEnded; }
void ResumeModalRuns() { RunsEnded = false; }

int Form::ShowModal() {
    if (RunsEnded) return mrCancel;
    Result = 0;
    Modal = true;
    Releasing = false;
    QPointer<Form> self(this);
    QPointer<QWidget> before = QApplication::activeWindow();
    if (before == this) before = nullptr;
    Owner = OwnerForModal();
    if (Owner == this) Owner = TheMainForm != this ? TheMainForm.data() : nullptr;
    ModalStack().push_back(self);
    struct Unstack {
        ~Unstack() {
            auto& st = ModalStack();
            while (!st.empty() && (!st.back() || st.back() == F)) st.pop_back();
        }
        QPointer<Form>& F;
    } unstack{self};
    const bool ownLoop = !Runner;
    // A dialog opened while a window that stays on top is shown (a tool window, a
    // reminder) stays on top too for its run, or a window manager may put it
    // beneath that window, out of reach.
    const bool lifted = Style != fsStayOnTop && StayOnTopFormShown(this);
    if (lifted) SetFormStyle(fsStayOnTop);
    struct Unlift {
        ~Unlift() {
            if (On && F) F->SetFormStyle(fsNormal);
        }
        bool On;
        QPointer<Form>& F;
    } unlift{lifted, self};
    if (Runner) {
        Show();
        Runner->RunModal(*this);
        if (!self) return mrCancel;
    } else {
        WatchForQuit();
        setWindowModality(Qt::ApplicationModal);
        Show();
        const int quits = QuitRequests;
        InLoop = true;
        for (;;) {
            if (QuitRequests != quits || RunsEnded) {
                if (Result == 0) Result = mrCancel;
                break;
            }
            if (Result != 0 && CloseModal()) break;
            if (!self) break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!self) break;
        }
        if (!self) return mrCancel;
        InLoop = false;
    }
    Modal = false;
    const int r = Result;
    hide();
    Owner = nullptr;
    // Only after hiding: a modality dropped while shown leaves the other
    // windows blocked for the mouse.
    if (ownLoop) setWindowModality(Qt::NonModal);
    ReturnFocusAfterModal(before);
    return r;
}

bool Form::RunKeyPreview(QWidget* target, QKeyEvent* e) {
    if (!Preview || target == this || e == Previewed) return false;
    if (!OnKeyDown) return false;
    int key = VirtualKeyOf(e);
    if (!key) return false;
    const int before = key;
    OnKeyDown(this, key, ShiftOf(e->modifiers()));
    if (key == 0) {
        e->accept();
        return true;
    }
    // The control gets the key (the one the handler put in its place, with the
    // same shift keys) as an event marked as previewed, so that neither it nor
    // the form's own handling previews it again on its way up.
    const bool same = key == before;
    QKeyEvent copy(QEvent::KeyPress, same ? e->key() : QtKeyOf(key), e->modifiers(), e->nativeScanCode(),
                   e->nativeVirtualKey(), e->nativeModifiers(), same ? e->text() : KeyText(key, e->modifiers()),
                   e->isAutoRepeat(), ushort(e->count()));
    QKeyEvent* outer = Previewed;
    Previewed = &copy;
    QPointer<QWidget> alive(target);
    if (alive) QApplication::sendEvent(target, &copy);
    Previewed = outer;
    // The copy went up the parents as far as it had to: the original goes no further.
    e->accept();
    return true;
}

bool Form::PressDefaultButton(bool cancel) {
    if (!cancel) {
        if (auto* b = dynamic_cast<Button*>(QApplication::focusWidget()); b && b->window() == this) {
            b->Click();
            return true;
        }
    }
    for (Button* b : findChildren<Button*>()) {
        if (!b->isVisibleTo(this) || !b->isEnabled()) continue;
        if (cancel ? b->Cancel() : b->Default()) {
            b->Click();
            return true;
        }
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent* e) {
    const bool previewed = (e == Previewed);
    int key = VirtualKeyOf(e);
    if (!previewed && OnKeyDown && key) {
        OnKeyDown(this, key, ShiftOf(e->modifiers()));
        if (key == 0) {
            e->accept();
            return;
        }
    }
    if ((key == vkReturn || key == vkEscape) && e->modifiers() == Qt::NoModifier) {
        if (PressDefaultButton(key == vkEscape)) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void Form::PaintClient(QPainter& p, const QRect& update) {
    p.fillRect(update, QColorOf(Col));
    if (OnPaint) {
        Canvas c(p);
        c.Font = Fnt;
        OnPaint(c, Rect{update.left(), update.top(), update.right() + 1, update.bottom() + 1});
    }
}

void Form::ClientMouse(QMouseEvent* e, int kind) {
    const auto b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    const int x = int(e->position().x()), y = int(e->position().y());
    TShiftState s = ShiftOf(e->modifiers(), e->buttons());
    e->accept();
    switch (kind) {
    case 0:
        if (e->button() == Qt::LeftButton) ClientPressed = true;
        if (OnMouseDown) OnMouseDown(this, b, s, x, y);
        break;
    case 1:
        ClientPressed = false;
        if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
        if (OnMouseDown) OnMouseDown(this, b, s | ssDouble, x, y);
        break;
    case 2: {
        const bool click = ClientPressed && e->button() == Qt::LeftButton;
        if (e->button() == Qt::LeftButton) ClientPressed = false;
        if (click && OnClick) OnClick(this);
        if (OnMouseUp) OnMouseUp(this, b, s, x, y);
        break;
    }
    default:
        if (OnMouseMove) OnMouseMove(this, s, x, y);
        break;
    }
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && OnShow) OnShow(this);
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous() && OnHide) OnHide(this);
}

void Form::closeEvent(QCloseEvent* e) {
    if (Modal) {
        e->ignore();
        SetModalResult(mrCancel);
        return;
    }
    TCloseAction action = caHide;
    if (!CloseAllowed(action)) {
        e->ignore();
        return;
    }
    e->accept();
    if (action == caFree) Release();
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutClient();
    if (OnResize) OnResize(this);
}

void Form::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (OnMove) {
        const QPoint p = mapToGlobal(QPoint(0, Bar ? Bar->height() : 0));
        OnMove(this, p.x(), p.y());
    }
}

bool Form::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (OnActivate) OnActivate(this);
        break;
    case QEvent::WindowDeactivate:
        if (OnDeactivate) OnDeactivate(this);
        break;
    default: break;
    }
    return QWidget::event(e);
}

} // namespace tk
