#pragma once
// What every control of the toolkit shares: event types, the small enums, key
// codes, and the Control<> mixin that gives a Qt widget the toolkit's geometry,
// font, colour and mouse/key events.
//
// Texts: every control takes and gives std::string in UTF-8. The records keep
// Windows ANSI (1252); the windows convert at the record boundary with
// tk::AnsiToUtf8 / tk::Utf8ToAnsi (toolkit/core/Ansi.h).
//
// Events are std::function members named as the windows name them (OnClick,
// OnMouseDown, ...). The first argument is always the sender, so one handler can
// serve many controls.
//
// Mouse events follow the original order: down, click, up; a double click gives
// DblClick and a second down (with ssDouble) but no second click. Mouse moves are
// reported without a button held too.
//
// Refusing a field's value on exit: an OnExit handler that does not accept the
// value puts the focus back with SetFocus() on its own control (after its message
// box, if any). The focus then stays in the field, and the mouse press that was
// moving the focus away is dropped with its release: the button, check box, list
// or field clicked gets no down, click or up (an OK button does not close the
// dialog). Tab away is undone the same way. Enter on the default button moves no
// focus and runs no OnExit: a dialog checks its fields again in its OK handler.
//
//   DateEdit->OnExit = [this](QWidget*) {
//       if (DateValid()) return;
//       tk::MessageDlg("Invalid date", tk::mtError, tk::mbOK);
//       DateEdit->SetFocus();
//   };
#include "toolkit/ui/Canvas.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace tk {

class Form;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

using TNotifyEvent = std::function<void(QWidget* sender)>;
using TMouseEvent = std::function<void(QWidget* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QWidget* sender, TShiftState shift, int x, int y)>;
// Set key to 0 to consume it.
using TKeyEvent = std::function<void(QWidget* sender, int& key, TShiftState shift)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Virtual key codes as the handlers test them.
constexpr int vkBack = 8, vkTab = 9, vkReturn = 13, vkShift = 16, vkControl = 17, vkMenu = 18, vkEscape = 27,
              vkSpace = 32, vkPrior = 33, vkNext = 34, vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38,
              vkRight = 39, vkDown = 40, vkInsert = 45, vkDelete = 46, vkF1 = 112;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
int VirtualKeyOf(const QKeyEvent* e);
// The Qt key for a virtual key code (0 when there is none).
int QtKeyOf(int vk);
// The text a key press of vk with these shift keys carries ("a", "A", " ", "\r"...).
QString KeyText(int vk, Qt::KeyboardModifiers mods);
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);

inline QString QStr(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
inline std::string StdStr(const QString& s) { return s.toUtf8().toStdString(); }
QColor QColorOf(TColor c);

// The form a widget lies on, or null.
Form* FormOf(QWidget* w);
// Where a control made "on" w really goes: a form's client area, else w itself.
QWidget* ClientOf(QWidget* w);
// Lays out the children of parent that have an Align other than alNone, inside
// its alignment rectangle (a panel keeps its bevels free).
void RealignChildren(QWidget* parent);

// The font a control has until told otherwise: MS Sans Serif, 8 points (11 pixels).
inline TFont DefaultFont() {
    TFont f;
    f.Height = 11;
    return f;
}

// The standard width of a vertical scroll bar.
int VScrollBarWidth();
// The height of a horizontal scroll bar.
int HScrollBarHeight();

namespace detail {
// Key preview by the form (KeyPreview): true when the form consumed the key.
bool PreviewKey(QWidget* target, QKeyEvent* e);
// The key event went no further (the form forgets it previewed it).
void EndKey(QWidget* target, QKeyEvent* e);
void InstallAlignWatch(QWidget* parent);
void ApplyFont(QWidget* w, const TFont& f);
// The font set on w or on the nearest parent that has one (DefaultFont when none).
TFont FontOf(const QWidget* w);
void ApplyColor(QWidget* w, TColor c, bool fill);
bool IsRealFocusChange(const QFocusEvent* e);
} // namespace detail

// Mixin for every control. Base is the Qt widget class it builds on.
template <class Base>
class Control : public Base {
public:
    // Visible from the start, also when made on a form that is already shown.
    explicit Control(QWidget* parent) : Base(ClientOf(parent)) {
        this->setMouseTracking(true);
        if (this->parentWidget() && this->parentWidget()->isVisible()) this->setVisible(true);
    }

    std::string Name() const { return StdStr(this->objectName()); }
    void SetName(const std::string& n) { this->setObjectName(QStr(n)); }

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int v) { this->move(v, this->y()); }
    void SetTop(int v) { this->move(this->x(), v); }
    void SetWidth(int v) { SetBounds(this->x(), this->y(), v, this->height()); }
    void SetHeight(int v) { SetBounds(this->x(), this->y(), this->width(), v); }
    virtual void SetBounds(int l, int t, int w, int h) {
        this->setGeometry(l, t, std::max(0, w), std::max(0, h));
        RealignChildren(this); // a hidden control gets no resize event
    }
    int ClientWidth() const { return this->width(); }
    int ClientHeight() const { return this->height(); }

    // The Visible property (true even while a parent is hidden).
    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool v) { this->setVisible(v); }
    void Show() { this->setVisible(true); }
    void Hide() { this->setVisible(false); }
    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool v) { this->setEnabled(v); }
    std::string Hint() const { return HintText; }
    // "\r" in a hint is a line break.
    void SetHint(const std::string& h) {
        HintText = h;
        QString t = QStr(h);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        this->setToolTip(t);
    }
    void SetShowHint(bool) {}
    int Tag = 0;

    // The control's own font, else its parent's (as the original ParentFont).
    const TFont& Font() const {
        Fnt = detail::FontOf(this);
        return Fnt;
    }
    virtual void SetFont(const TFont& f) {
        Fnt = f;
        detail::ApplyFont(this, f);
        this->update();
    }
    TColor Color() const { return Clr; }
    virtual void SetColor(TColor c) {
        Clr = c;
        detail::ApplyColor(this, c, FillsBackground());
        this->update();
    }
    TAlign Align() const { return Aln; }
    void SetAlign(TAlign a) {
        Aln = a;
        this->setProperty("tkAlign", int(a));
        if (this->parentWidget()) {
            detail::InstallAlignWatch(this->parentWidget());
            RealignChildren(this->parentWidget());
        }
    }

    // Off: Tab passes the control by (a click still focuses it).
    bool TabStop() const { return this->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool t) {
        const int p = this->focusPolicy();
        this->setFocusPolicy(Qt::FocusPolicy(t ? (p | Qt::TabFocus) : (p & ~int(Qt::TabFocus))));
    }
    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }
    bool Focused() const { return this->hasFocus(); }
    void Invalidate() { this->update(); }
    void Repaint() { this->repaint(); }
    void Refresh() { this->repaint(); }
    void BringToFront() { this->raise(); }
    void SendToBack() { this->lower(); }
    QPoint ClientToScreen(QPoint p) const { return this->mapToGlobal(p); }
    QPoint ScreenToClient(QPoint p) const { return this->mapFromGlobal(p); }

    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown, OnKeyUp;

    // Runs OnClick as a click would.
    virtual void Click() {
        if (OnClick) OnClick(this);
    }

protected:
    // Controls whose click comes from the Qt widget itself (buttons, check boxes)
    // turn this off; the others click on a left press and release inside.
    bool ClickOnRelease = true;
    // Containers and labels that paint their own background leave this false.
    virtual bool FillsBackground() const { return true; }

    static TMouseButton ButtonOf(Qt::MouseButton b) {
        return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (InDouble) { // the base double click handler reports a press too
            Base::mousePressEvent(e);
            return;
        }
        if (e->button() == Qt::LeftButton) Pressed = true;
        Base::mousePressEvent(e);
        e->accept();
        if (OnMouseDown)
            OnMouseDown(this, ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), int(e->position().x()),
                        int(e->position().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Pressed = false;
        InDouble = true;
        Base::mouseDoubleClickEvent(e);
        InDouble = false;
        e->accept();
        if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
        if (OnMouseDown)
            OnMouseDown(this, ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()) | ssDouble,
                        int(e->position().x()), int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool wasPressed = Pressed && e->button() == Qt::LeftButton;
        if (e->button() == Qt::LeftButton) Pressed = false;
        Base::mouseReleaseEvent(e);
        e->accept();
        if (wasPressed && ClickOnRelease && this->rect().contains(e->position().toPoint())) Click();
        if (OnMouseUp)
            OnMouseUp(this, ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), int(e->position().x()),
                      int(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        e->accept();
        if (OnMouseMove) OnMouseMove(this, ShiftOf(e->modifiers(), e->buttons()), int(e->position().x()), int(e->position().y()));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (detail::PreviewKey(this, e)) return;
        if (OnKeyDown) {
            int key = VirtualKeyOf(e);
            if (key) {
                OnKeyDown(this, key, ShiftOf(e->modifiers()));
                if (key == 0) {
                    e->accept();
                    detail::EndKey(this, e);
                    return;
                }
            }
        }
        Base::keyPressEvent(e);
        if (e->isAccepted()) detail::EndKey(this, e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (OnKeyUp && !e->isAutoRepeat()) {
            int key = VirtualKeyOf(e);
            if (key) {
                OnKeyUp(this, key, ShiftOf(e->modifiers()));
                if (key == 0) {
                    e->accept();
                    return;
                }
            }
        }
        Base::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        if (OnEnter && detail::IsRealFocusChange(e)) OnEnter(this);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        if (detail::IsRealFocusChange(e)) DoExit();
    }
    virtual void DoExit() {
        if (OnExit) OnExit(this);
    }

    mutable TFont Fnt = DefaultFont();
    TColor Clr = clBtnFace;
    TAlign Aln = alNone;
    bool Pressed = false;
    bool InDouble = false;
    std::string HintText;
};

// Depth first, in creation order: the first descendant of window whose object
// name equals name byte for byte, or null.
QWidget* FindChildByName(QWidget* window, const std::string& name);
template <class T>
T* FindChild(QWidget* window, const std::string& name) {
    return dynamic_cast<T*>(FindChildByName(window, name));
}

// Moves a window so that it lies inside the screen (without repainting); a child
// window is kept inside its parent's client area the same way.
void KeepOnScreen(QWidget* window);
// The screen size the toolkit places windows on: tk::Screen's (tests may set it;
// 0 puts back the real one).
QSize ScreenSize();
// The part of the screen that windows may use (without the desktop's panels).
QRect WorkArea();
void SetScreenSizeForTests(int width, int height);

} // namespace tk
