#include "app/ProgressWindow.h"

TProgressWin::TProgressWin(QWidget* parent) : tk::Form(parent) {
    SetName("ProgressWin");
    SetBorderStyle(tk::bsNone);
    SetBorderIcons(0);
    SetFormStyle(tk::fsStayOnTop);
    SetPosition(tk::poScreenCenter);
    SetScaled(false);
    SetClientSize(283, 79);

    Panel1 = new tk::Panel(this);
    Panel1->SetName("Panel1");
    Panel1->SetBevelInner(tk::bvLowered);
    Panel1->SetAlign(tk::alClient);

    TextLabel = new tk::Label(Panel1);
    TextLabel->SetName("TextLabel");
    TextLabel->SetBounds(5, 18, 273, 20);
    TextLabel->SetAlignment(tk::taCenter);
    tk::TFont bold = tk::DefaultFont();
    bold.Bold = true;
    TextLabel->SetFont(bold);
    TextLabel->SetCaption("Mixing up puzzle pieces . . . ");

    Panel2 = new tk::Panel(Panel1);
    Panel2->SetName("Panel2");
    Panel2->SetBounds(9, 46, 264, 23);
    Panel2->SetBevelOuter(tk::bvLowered);

    ProgressBar = new tk::Gauge(Panel2);
    ProgressBar->SetName("ProgressBar");
    ProgressBar->SetAlign(tk::alClient);
    ProgressBar->SetForeColor(tk::clBlue);
    ProgressBar->SetFont(bold);
    ProgressBar->SetProgress(0);
    Created();
}
