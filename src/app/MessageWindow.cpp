#include "app/MessageWindow.h"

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
