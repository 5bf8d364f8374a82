#include "app/MessageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

void ShowPainted(tk::Form& w) {
    w.Show();
    // The display server maps the window and sends its first expose a little
    // later; until then a repaint draws nothing. Waiting runs neither timers nor
    // input, so no command starts in the middle of the caller's work.
    constexpr auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::processEvents(flags);
        const QWindow* handle = w.windowHandle();
        if (!handle || handle->isExposed() || waited.elapsed() > 1000) break;
        QThread::msleep(2);
    }
    w.repaint();
    QCoreApplication::processEvents(flags);
}

TMsgWin::TMsgWin(QWidget* parent) : tk::Form(parent) {
    SetName("MsgWin");
    SetBorderStyle(tk::bsNone);
    SetBorderIcons(0);
    SetFormStyle(tk::fsStayOnTop);
    SetPosition(tk::poScreenCenter);
    SetClientSize(318, 92);
    tk::TFont f;
    f.Name = "System";
    f.Height = 13;
    SetFont(f);

    Msg = new tk::Panel(this);
    Msg->SetName("Msg");
    Msg->SetBevelInner(tk::bvLowered);
    Msg->SetAlign(tk::alClient);
    Msg->SetCaption("Msg...");
    Created();
}
