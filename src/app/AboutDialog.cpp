/*
 * Lays out the About box from a fixed description and then fills in the texts that vary from one
 * calendar to another. The constructor first collects the controls, because FormCreate writes to
 * them and may move them. FormCreate reads the description file once for each box made, and the
 * number of photo credits decides whether the lower part shows two lists or one wide one.
 */
#include "app/AboutDialog.h"

#include "art/Art.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/FormDesc.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace d = tk::desc;

// The panel's lines: labels at their natural size, word-wrapped notices, the
// rules between the groups and the two read-only lists.
tk::Ctl Line(const char* name, int x, int y, const char* caption = "") {
    // The empty default caption is for labels that FormCreate fills from the description file.
    return d::Label(name).In("Panel1").At(x, y).Text(caption);
}
// The width is fixed, so h must hold all the wrapped lines, and the next y is worked out by hand:
// Comments1 ends at 146 + 42 = 188, just above the rule at 194.
tk::Ctl Notice(const char* name, int y, int h, const char* text, tk::TColor color) {
    return d::Label(name).In("Panel1").At(12, y, 321, h).WordWrap().FontColor(color).Text(text);
}
tk::Ctl Rule(const char* name, int y) { return d::Bevel(name).In("Panel1").At(8, y, 329, 2).BevelShape(tk::bsTopLine); }
// Two lists fit side by side in the panel: the first runs from 8 to 169, the second from 176 to
// 337.
tk::Ctl List(const char* name, int x) {
    return d::Memo(name).In("Panel1").At(x, 349, 161, 69).ReadOnly().ScrollBars(tk::ssVertical);
}

const tk::FormDesc& AboutDesc() {
    // Made on the first call and shared by every box after that. FormCreate changes the built
    // controls and not this description, so each box starts from the same layout.
    static const tk::FormDesc desc{
        .Name = "AboutBoxDlg",
        .Caption = "About",
        .ClientWidth = 361,
        .ClientHeight = 442,
        .Position = tk::poScreenCenter,
        .Controls = {
            d::Panel("Panel1").At(8, 8, 345, 426).Bevel(tk::bvRaised, tk::bvLowered),
            d::Image("ProgramIcon").In("Panel1").At(12, 12, 32, 32).Center().Picture([] {
                return art::EventIcon(2, tk::clBtnFace);
            }),
            Line("ProductName", 56, 12).Bold().FontHeight(14),
            Line("Version", 56, 32, "Version 1.0"),
            Notice("Copyright", 52, 28, "Copyright \u00A9 the publisher of the CD calendar. All rights reserved.",
                   tk::clBlack),
            Rule("Bevel1", 84),
            Line("Label2", 12, 94, "E-mail:"),
            Line("E_MailAdress", 60, 94),
            Notice("Comments", 116, 28, "This program is protected by copyright law and international treaties.",
                   tk::clRed),
            Notice("Comments1", 146, 42,
                   "Unauthorised copying or distribution of this program, or of any part of it, "
                   "may result in civil and criminal penalties.",
                   tk::clRed),
            Rule("Bevel2", 194),
            Line("Compiled", 12, 204),
            Line("TextBy", 12, 224),
            Rule("Bevel3", 246),
            Notice("Label3", 256, 56,
                   "The photographs on this CD belong to their authors. They may be used as the "
                   "pictures of this calendar only and must not be copied for any other use.",
                   tk::clRed),
            Rule("Bevel4", 318),
            Line("Label4", 8, 333, "Photos by:"),
            Line("Label5", 176, 333, "Developed by:"),
            List("PhotosMemo", 8),
            List("Memo2", 176),
            // The box's one button also answers Esc.
            d::BitBtn("OKButton").At(268, 18, 75, 25).ButtonKind(tk::bkOK).Cancel(),
        }};
    return desc;
}

} // namespace

// Only the file name is taken from the executable's path; ProgramFile then places it. An
// executable called "cal" gives "cal.TXT".
std::string TAboutBoxDlg::DescriptionFile() {
    const std::string txt = tk::ChangeFileExt(tk::ExePath(), ".TXT");
    return tk::ProgramFile(tk::ExtractFileName(txt));
}

TAboutBoxDlg::TAboutBoxDlg(QWidget* parent) : tk::Form(parent) {
    const tk::Built b = tk::BuildForm(*this, AboutDesc());
    Panel1 = b.Get<tk::Panel>("Panel1");
    ProgramIcon = b.Get<tk::Image>("ProgramIcon");
    ProductName = b.Get<tk::Label>("ProductName");
    Version = b.Get<tk::Label>("Version");
    Copyright = b.Get<tk::Label>("Copyright");
    Bevel1 = b.Get<tk::Bevel>("Bevel1");
    Label2 = b.Get<tk::Label>("Label2");
    E_MailAdress = b.Get<tk::Label>("E_MailAdress");
    Comments = b.Get<tk::Label>("Comments");
    Comments1 = b.Get<tk::Label>("Comments1");
    Bevel2 = b.Get<tk::Bevel>("Bevel2");
    Compiled = b.Get<tk::Label>("Compiled");
    TextBy = b.Get<tk::Label>("TextBy");
    Bevel3 = b.Get<tk::Bevel>("Bevel3");
    Label3 = b.Get<tk::Label>("Label3");
    Bevel4 = b.Get<tk::Bevel>("Bevel4");
    Label4 = b.Get<tk::Label>("Label4");
    Label5 = b.Get<tk::Label>("Label5");
    PhotosMemo = b.Get<tk::Memo>("PhotosMemo");
    Memo2 = b.Get<tk::Memo>("Memo2");
    OKButton = b.Get<tk::BitBtn>("OKButton");
    Memo2->SetLines({"Program design and code:", "the CD calendar team", "", "Linux edition:",
                     "C++20 on Qt 6 Widgets"});

    FormCreate();
    Created();
}

void TAboutBoxDlg::FormCreate() {
    const tk::IniFile ini(DescriptionFile());
    // The file holds ANSI text, while captions take UTF-8. A missing key gives an empty text, so
    // its label simply stays blank.
    auto read = [&ini](const char* key) { return tk::AnsiToUtf8(ini.ReadString("About", key, "")); };
    ProductName->SetCaption(read("ProductName"));
    E_MailAdress->SetCaption(read("E_MailAdress"));
    Compiled->SetCaption(read("Compiled"));
    TextBy->SetCaption(read("TextBy"));
    // Without the line above it, TextBy goes from 224 to 216, nearer the middle of the space
    // between the rules at 194 and 246.
    if (Compiled->Caption().empty()) TextBy->SetTop(TextBy->Top() - 8);

    PhotosMemo->Clear();
    // A missing count reads as 0 and so leads to the layout without photo credits.
    const long count = ini.ReadInteger("About", "PhotoCount", 0);
    if (count == 0) {
        Label4->Hide();
        PhotosMemo->Hide();
        Label5->SetLeft(Label4->Left());
        // Both memos and the gap between them: 2 * 161 + 176 - (8 + 161) = 329, which keeps the
        // right edge at 337. The width must be set before the left edge, since the sum uses the
        // old Left; with Left already at 8 it would give just 161.
        Memo2->SetWidth(2 * Memo2->Width() + Memo2->Left() - (PhotosMemo->Left() + PhotosMemo->Width()));
        Memo2->SetLeft(PhotosMemo->Left());
        return;
    }
    // A damaged count would add empty lines until memory runs out.
    constexpr long MostPhotoLines = 9999;
    const long lines = std::min(count, MostPhotoLines);
    std::vector<std::string> credits;
    // The credits are stored under the keys "1", "2" and so on, in the same section as the other
    // texts. A number missing in between gives an empty line and does not end the list.
    for (long i = 1; i <= lines; ++i) credits.push_back(tk::AnsiToUtf8(ini.ReadString("About", std::to_string(i), "")));
    // Set at once, so the memo opens at its first line, not scrolled to the last one added.
    PhotosMemo->SetLines(credits);
}
