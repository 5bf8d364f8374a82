#pragma once
// Top-level windows.
//
// How this works: a Form is a Qt top-level widget holding one client widget.
// Controls made "on" the form go into the client (see ClientOf), so their
// coordinates are client coordinates; a main menu sits above the client and is
// not part of it, as on the original platform. The form's own mouse and paint
// events are the client's.
//
// ShowModal shows the form and runs a nested event loop until ModalResult becomes
// non-zero (a button with a modal result, code, or closing the window, which
// gives 2 = Cancel). Under the scripted UI of the tests there is no loop: the
// script gets the form after its OnShow ran (ScriptedUi.h).
//
// A derived window builds its controls in its constructor and then calls
// Created(), which runs OnCreate. OnDestroy runs from ~Form, when the derived
// part is already gone: a window with state of its own cleans up in its own
// destructor.
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QEventLoop;
class QMenuBar;

namespace tk {

class MainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4;

// Runs modal forms instead of an event loop (the scripted UI installs one).
class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    // Called after the form was shown and its OnShow ran. Returns when the form's
    // ModalResult is non-zero.
    virtual void RunModal(class Form& form) = 0;
};
void SetModalRunner(IModalRunner* runner);
IModalRunner* ModalRunner();

class Form : public QWidget {
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    std::string Name() const { return StdStr(objectName()); }
    void SetName(const std::string& n) { setObjectName(QStr(n)); }
    std::string Caption() const { return StdStr(windowTitle()); }
    void SetCaption(const std::string& c) { setWindowTitle(QStr(c)); }

    // The client area excludes the menu bar.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    void SetClientSize(int w, int h);
    QWidget* Client() const { return ClientW; }

    // Outer bounds on the screen.
    int Left() const { return frameGeometry().x(); }
    int Top() const { return frameGeometry().y(); }
    int Width() const { return frameGeometry().width(); }
    int Height() const { return frameGeometry().height(); }
    void SetLeft(int x) { move(x, y()); }
    void SetTop(int y) { move(x(), y); }
    void SetBounds(int l, int t, int w, int h);

    TFormBorderStyle BorderStyle() const { return Border; }
    void SetBorderStyle(TFormBorderStyle b);
    TBorderIcons BorderIcons() const { return Icons; }
    void SetBorderIcons(TBorderIcons i);
    TFormStyle FormStyle() const { return Style; }
    void SetFormStyle(TFormStyle s);
    TPosition Position() const { return Pos; }
    void SetPosition(TPosition p) { Pos = p; }
    // Nothing is scaled here; kept so that the windows can say so.
    bool Scaled() const { return false; }
    void SetScaled(bool) {}
    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);

    const TFont& Font() const { return Fnt; }
    void SetFont(const TFont& f);
    TColor Color() const { return Col; }
    void SetColor(TColor c);

    bool KeyPreview() const { return Preview; }
    void SetKeyPreview(bool v) { Preview = v; }

    int ModalResult() const { return Result; }
    // Non-zero during ShowModal closes the form (unless OnCloseQuery or OnClose refuse).
    void SetModalResult(int r);
    int ShowModal();
    bool InModal() const { return Modal; }
    void Show();
    void Hide() { hide(); }
    // Closes as the window's close box does (during ShowModal: result Cancel).
    void Close() { close(); }
    // Frees the form once the events in progress are done.
    void Release();
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool v) { setVisible(v); }
    void BringToFront();
    // Paints the form and its controls now / later.
    void Repaint() { repaint(); }
    void Invalidate() { ClientW->update(); }

    // The control that gets the focus when the form is shown.
    void SetActiveControl(QWidget* w);
    QWidget* ActiveControl() const;

    MainMenu* Menu() const { return Mnu; }
    // Called by MainMenu; the menu bar goes above the client.
    void SetMenu(MainMenu* menu, QMenuBar* bar);

    // Runs OnCreate; the derived constructor calls it last.
    void Created();

    TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnResize, OnDestroy, OnClick, OnDblClick;
    // Screen position of the client origin after a move.
    std::function<void(QWidget* sender, int x, int y)> OnMove;
    std::function<void(QWidget* sender, TCloseAction& action)> OnClose;
    std::function<void(QWidget* sender, bool& canClose)> OnCloseQuery;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    // Paints the client; the canvas draws on the client, clip is the update rectangle.
    std::function<void(Canvas& canvas, const Rect& clip)> OnPaint;

    void setVisible(bool visible) override;

    // Used by the controls: key preview and the default / cancel buttons.
    bool RunKeyPreview(QWidget* target, QKeyEvent* e);
    void ForgetKey(QKeyEvent* e) {
        if (e == Previewed) Previewed = nullptr;
    }

protected:
    // Paints the client: by default fills with Color and runs OnPaint.
    virtual void PaintClient(QPainter& p, const QRect& update);
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    friend class FormClient;
    void ApplyFlags();
    void LayoutClient();
    bool CloseAllowed(TCloseAction& action);
    void ClientMouse(QMouseEvent* e, int kind);
    bool PressDefaultButton(bool cancel);

    QWidget* ClientW = nullptr;
    QMenuBar* Bar = nullptr;
    MainMenu* Mnu = nullptr;
    TFormBorderStyle Border = bsSizeable;
    TBorderIcons Icons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle Style = fsNormal;
    TPosition Pos = poDesigned;
    TFont Fnt = DefaultFont();
    TColor Col = clBtnFace;
    bool Preview = false;
    int Result = 0;
    bool Modal = false;
    bool ClientPressed = false;
    QEventLoop* Loop = nullptr;
    QPointer<QWidget> Active;
    QKeyEvent* Previewed = nullptr;
    bool DestroyRan = false;
};

} // namespace tk
