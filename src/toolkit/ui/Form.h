#pragma once
// Top-level windows.
//
// How this works: a Form is a Qt top-level widget holding one client widget.
// Controls made "on" the form go into the client (see ClientOf), so their
// coordinates are client coordinates; a main menu sits above the client and is
// not part of it, as on the original platform. The form's own mouse and paint
// events are the client's.
//
// ShowModal shows the form and runs a nested event loop that looks at ModalResult
// after every event it handled, as the original message loop did: when the result
// is non-zero then, OnCloseQuery and OnClose are asked, and unless they refuse
// (which sets the result back to 0) the loop ends and ShowModal returns it.
// Setting ModalResult therefore never ends the loop in the middle of a handler: a
// button with a modal result gives it to the form before its OnClick runs, and a
// handler that sets ModalResult back to 0 (a refused input, even after showing a
// message box with its own loop) keeps the dialog open. Closing the window gives
// 2 = Cancel. Modal loops nest (a dialog opened from a dialog, a reminder over a
// dialog, timers keep running in all of them); each ShowModal returns its own
// form's result. Under the scripted UI of the tests there is no loop: the script
// gets the form after its OnShow ran (ScriptedUi.h).
//
// Windows of the program: a window manager is told what each window is. A
// dialog border makes a dialog (close box only); a tool window (SetToolWindow) is
// a utility window of the main one; both are transient for the window they
// belong to: a modal form for the window that was active when it opened, the
// others for the form named by SetMainForm. So they stay above it, go and come
// back with it, and are not listed as windows of their own. Only the main window
// (a sizeable border) can be resized: the others keep the size the program
// gives them. When a modal form closes the window that was active before it
// (else the main form) gets the keyboard focus back, so its shortcuts work
// without a click. RaiseModalWindows puts the open modal windows back in front.
//
// Windows that stay on top (the tool windows) must never cover the program's
// modal windows: a modal form, message box, file dialog or help window opened
// while one is shown stays on top too (LiftAboveStayOnTop).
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

class Form;
// The program's main window: transient parent of the other forms, and the one
// that gets the focus back when a modal form closes and nothing else was active.
void SetMainForm(Form* form);
Form* MainForm();
// Raises the open modal windows (forms in ShowModal, message boxes) in the order
// they were opened, so the innermost ends in front, and activates it. Call it after
// raising the main window (a second start of the program): a modal dialog hidden
// behind the full-screen main window would leave the program looking frozen.
void RaiseModalWindows();
// The run is ending (a signal, the session's end): every modal window open ends
// as its Cancel would, and one opened from now on returns Cancel at once, so no
// question asked on the way out can hold the program.
void EndModalRuns();
bool ModalRunsEnded();
// A new run (the program's start; tests that run it again).
void ResumeModalRuns();
// Gives the keyboard back when a modal window has closed: to the window it was
// opened over if that is still shown, else to the innermost modal window still
// open, else to the main form. (Without it the focus may stay nowhere, and the
// main window's shortcuts would wait for a click.)
void ReturnFocusAfterModal(QWidget* openedOver);
// The top-level window a new modal window belongs to: the active window of the
// program, else the main form (null when neither is shown).
QWidget* OwnerForModal();
// True when a top-level form other than `except` is shown and stays on top.
bool StayOnTopFormShown(const QWidget* except = nullptr);
// Makes a window about to be shown stay on top when a form that stays on top is
// shown, so that the window manager puts it above that form. True when it did.
bool LiftAboveStayOnTop(QWidget* window);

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
    // A tool window of the main window (the views, the notebook, the puzzle).
    bool ToolWindow() const { return Tool; }
    void SetToolWindow(bool tool);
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
    // During ShowModal a result still non-zero when the current event has been
    // handled closes the form (unless OnCloseQuery or OnClose refuse); 0 keeps it open.
    void SetModalResult(int r);
    int ShowModal();
    // The closing step of the modal loop, for runners without a loop (the scripted
    // UI calls it after each script): with a non-zero result asks OnCloseQuery and
    // OnClose; true when the form may close, else the result is 0 again.
    bool CloseModal();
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
    // Stops painting the form and its controls until the matching ResumeRepaint
    // (calls nest), so that many controls can change at once (the 42 cells of a
    // month) without the screen showing each step; Repaint does nothing meanwhile.
    // The last ResumeRepaint repaints the whole form at once.
    void SuspendRepaint();
    void ResumeRepaint();
    bool RepaintSuspended() const { return Suspended > 0; }
    // A picture of the client area (menu bar excluded) as it paints now, controls
    // included, also while the form is hidden or lies outside the screen (the
    // printed calendar pages are taken from a view moved to x = screen width).
    Bitmap GetFormImage();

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

    // Key preview (KeyPreview on): every key press meant for a control of the form,
    // whatever control has the focus (inner parts of controls and plain Qt widgets
    // too), goes to the form's OnKeyDown first. A handler that sets key to 0
    // consumes it; one that puts another key there (Ctrl+X becomes vkDelete) hands
    // the control that key instead, with the same shift keys, and the control's own
    // OnKeyDown and default handling see the new key. Called by the toolkit for
    // each key press; true when the form took the event.
    bool RunKeyPreview(QWidget* target, QKeyEvent* e);
    // Kept for the controls that report a finished key; the preview needs nothing.
    void ForgetKey(QKeyEvent*) {}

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
    bool Tool = false;
    // The window a modal run belongs to, while it runs.
    QPointer<QWidget> Owner;
    int Result = 0;
    bool Modal = false;
    bool ClientPressed = false;
    bool InLoop = false;
    int Suspended = 0;
    bool Releasing = false;
    QPointer<QWidget> Active;
    QKeyEvent* Previewed = nullptr;
    bool DestroyRan = false;
};

} // namespace tk
