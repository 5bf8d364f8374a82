#include "windows/MessageWindow.h"
#include "toolkit/ui/FormDesc.h"

namespace {
namespace d = tk::desc;
const tk::FormDesc& MsgWinDesc() {
    static const tk::FormDesc desc{
        .Name = "MsgWin",
        .ClientWidth = 318,
        .ClientHeight = 92,
        .BorderStyle = tk::bsNone,
        .BorderIcons = 0,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Name = "System", .Height = 13},
        .Controls = {
            d::Panel("Msg").Align(tk::alClient).Bevel(tk::bvRaised, tk::bvLowered).Text("Msg..."),
        }};
    return desc;
}
} // namespace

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
    Msg = tk::BuildForm(*this, MsgWinDesc()).Get<tk::Panel>("Msg");
    Created();
}
