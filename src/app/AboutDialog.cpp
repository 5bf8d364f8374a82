#include "app/AboutDialog.h"

#include "art/Art.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/core/Paths.h"

#include <algorithm>

namespace {

tk::Label* MakeLabel(QWidget* parent, const char* name, int x, int y, const std::string& caption) {
    auto* l = new tk::Label(parent);
    l->SetName(name);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetAutoSize(true);
    l->SetCaption(caption);
    return l;
}

tk::Label* MakeNotice(QWidget* parent, const char* name, int x, int y, int w, int h, const std::string& text,
                      tk::TColor color) {
    auto* l = new tk::Label(parent);
    l->SetName(name);
    l->SetBounds(x, y, w, h);
    l->SetWordWrap(true);
    tk::TFont f = tk::DefaultFont();
    f.Color = color;
    l->SetFont(f);
    l->SetCaption(text);
    return l;
}

tk::Memo* MakeMemo(QWidget* parent, const char* name, int x, int y) {
    auto* m = new tk::Memo(parent);
    m->SetName(name);
    m->SetBounds(x, y, 161, 69);
    m->SetReadOnly(true);
    m->SetScrollBars(tk::ssVertical);
    return m;
}

tk::Bevel* MakeLine(QWidget* parent, const char* name, int y) {
    auto* b = new tk::Bevel(parent);
    b->SetName(name);
    b->SetShape(tk::bsTopLine);
    b->SetBounds(8, y, 329, 2);
    return b;
}

} // namespace

std::string TAboutBoxDlg::DescriptionFile() {
    const std::string txt = tk::ChangeFileExt(tk::ExePath(), ".TXT");
    return tk::ProgramFile(tk::ExtractFileName(txt));
}

TAboutBoxDlg::TAboutBoxDlg(QWidget* parent) : tk::Form(parent) {
    SetName("AboutBoxDlg");
    SetBorderStyle(tk::bsDialog);
    SetCaption("About");
    SetPosition(tk::poScreenCenter);
    SetScaled(false);
    SetClientSize(361, 442);

    Panel1 = new tk::Panel(this);
    Panel1->SetName("Panel1");
    Panel1->SetBounds(8, 8, 345, 426);
    Panel1->SetBevelOuter(tk::bvRaised);
    Panel1->SetBevelInner(tk::bvLowered);

    ProgramIcon = new tk::Image(Panel1);
    ProgramIcon->SetName("ProgramIcon");
    ProgramIcon->SetBounds(12, 12, 32, 32);
    ProgramIcon->SetCenter(true);
    ProgramIcon->SetPicture(art::EventIcon(2, tk::clBtnFace));

    ProductName = MakeLabel(Panel1, "ProductName", 56, 12, "");
    tk::TFont bold = tk::DefaultFont();
    bold.Bold = true;
    bold.Height = 14;
    ProductName->SetFont(bold);
    Version = MakeLabel(Panel1, "Version", 56, 32, "Version 1.0");
    Copyright = MakeNotice(Panel1, "Copyright", 12, 52, 321, 28,
                           "Copyright \u00A9 the publisher of the CD calendar. All rights reserved.", tk::clBlack);
    Bevel1 = MakeLine(Panel1, "Bevel1", 84);
    Label2 = MakeLabel(Panel1, "Label2", 12, 94, "E-mail:");
    E_MailAdress = MakeLabel(Panel1, "E_MailAdress", 60, 94, "");
    Comments = MakeNotice(Panel1, "Comments", 12, 116, 321, 28,
                          "This program is protected by copyright law and international treaties.", tk::clRed);
    Comments1 = MakeNotice(Panel1, "Comments1", 12, 146, 321, 42,
                           "Unauthorised copying or distribution of this program, or of any part of it, "
                           "may result in civil and criminal penalties.",
                           tk::clRed);
    Bevel2 = MakeLine(Panel1, "Bevel2", 194);
    Compiled = MakeLabel(Panel1, "Compiled", 12, 204, "");
    TextBy = MakeLabel(Panel1, "TextBy", 12, 224, "");
    Bevel3 = MakeLine(Panel1, "Bevel3", 246);
    Label3 = MakeNotice(Panel1, "Label3", 12, 256, 321, 56,
                        "The photographs on this CD belong to their authors. They may be used as the "
                        "pictures of this calendar only and must not be copied for any other use.",
                        tk::clRed);
    Bevel4 = MakeLine(Panel1, "Bevel4", 318);
    Label4 = MakeLabel(Panel1, "Label4", 8, 333, "Photos by:");
    Label5 = MakeLabel(Panel1, "Label5", 176, 333, "Developed by:");
    PhotosMemo = MakeMemo(Panel1, "PhotosMemo", 8, 349);
    Memo2 = MakeMemo(Panel1, "Memo2", 176, 349);
    Memo2->SetLines({"Program design and code:", "the CD calendar team", "", "Linux edition:",
                     "C++20 on Qt 6 Widgets"});

    OKButton = new tk::BitBtn(this);
    OKButton->SetName("OKButton");
    OKButton->SetKind(tk::bkOK);
    OKButton->SetBounds(268, 18, 75, 25);

    FormCreate();
    Created();
}

void TAboutBoxDlg::FormCreate() {
    const tk::IniFile ini(DescriptionFile());
    auto read = [&ini](const char* key) { return tk::AnsiToUtf8(ini.ReadString("About", key, "")); };
    ProductName->SetCaption(read("ProductName"));
    E_MailAdress->SetCaption(read("E_MailAdress"));
    Compiled->SetCaption(read("Compiled"));
    TextBy->SetCaption(read("TextBy"));
    if (Compiled->Caption().empty()) TextBy->SetTop(TextBy->Top() - 8);

    PhotosMemo->Clear();
    const long count = ini.ReadInteger("About", "PhotoCount", 0);
    if (count == 0) {
        Label4->Hide();
        PhotosMemo->Hide();
        Label5->SetLeft(Label4->Left());
        Memo2->SetWidth(2 * Memo2->Width() + Memo2->Left() - (PhotosMemo->Left() + PhotosMemo->Width()));
        Memo2->SetLeft(PhotosMemo->Left());
        return;
    }
    // A damaged count would add empty lines until memory runs out.
    constexpr long MostPhotoLines = 9999;
    const long lines = std::min(count, MostPhotoLines);
    for (long i = 1; i <= lines; ++i) PhotosMemo->AddLine(tk::AnsiToUtf8(ini.ReadString("About", std::to_string(i), "")));
}
