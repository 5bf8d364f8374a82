#include "app/Logo.h"

#include "toolkit/core/Errors.h"
#include "toolkit/core/Paths.h"

TLogo::TLogo() {
    SetName("Logo");
    SetBorderStyle(tk::bsNone);
    SetBorderIcons(0);
    SetFormStyle(tk::fsStayOnTop);
    SetPosition(tk::poScreenCenter);
    SetClientSize(333, 106);

    // The panel lies behind the picture.
    Panel1 = new tk::Panel(this);
    Panel1->SetName("Panel1");
    Panel1->SetAlign(tk::alClient);
    Panel1->Hide();

    tk::TFont font;
    font.Name = "Times New Roman";
    font.Height = 27;
    font.Bold = true;
    Label1 = new tk::Label(Panel1);
    Label1->SetName("Label1");
    Label1->SetTransparent(true);
    font.Color = tk::clBlack;
    Label1->SetFont(font);
    Label1->SetAutoSize(true);
    Label1->SetCaption("Zelta CD Calendar");
    Label1->SetLeft(49);
    Label1->SetTop(38);

    Label2 = new tk::Label(Panel1);
    Label2->SetName("Label2");
    Label2->SetTransparent(true);
    font.Color = tk::clWhite;
    Label2->SetFont(font);
    Label2->SetAutoSize(true);
    Label2->SetCaption("Zelta CD Calendar");
    Label2->SetLeft(47);
    Label2->SetTop(36);

    Image = new tk::Image(this);
    Image->SetName("Image");
    Image->SetAutoSize(true);
    Image->SetBounds(0, 0, 333, 106);

    OnCreate = [this](QWidget*) { FormCreate(); };
    Created();
}

void TLogo::FormCreate() {
    std::string dir = tk::ProgramDir();
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::string path = tk::FindCaseBlind(dir, "LOGO.BMP");
    if (tk::FileExists(path)) {
        try {
            Image->Picture().LoadFromFile(path);
            Image->SetBounds(0, 0, Image->Picture().Width(), Image->Picture().Height());
            SetClientSize(Image->Picture().Width(), Image->Picture().Height());
            return;
        } catch (const tk::EInOutError&) {
            // A damaged picture must not stop the start: the text instead.
        }
    }
    Image->Hide();
    Panel1->Show();
}
