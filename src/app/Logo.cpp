/*
 * Shows a picture or, failing that, the product name in a small borderless window. Both versions
 * are built at the start, with the text panel hidden, and FormCreate settles which one stays
 * visible.
 */
#include "app/Logo.h"
#include "toolkit/ui/FormDesc.h"

#include "toolkit/core/Errors.h"
#include "toolkit/core/Paths.h"

namespace {
namespace d = tk::desc;
const tk::FormDesc& LogoDesc() {
    // The name twice, black over white two pixels up and left: a shadow.
    static const tk::TFont title{.Name = "Times New Roman", .Height = 27, .Bold = true};
    static const tk::FormDesc desc{
        .Name = "Logo",
        .ClientWidth = 333,
        .ClientHeight = 106,
        .BorderStyle = tk::bsNone,
        .BorderIcons = 0,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Controls = {
            // The panel lies behind the picture.
            d::Panel("Panel1").Align(tk::alClient).Hidden(),
            d::Label("Label1").In("Panel1").At(49, 38).Font(title).Text("Zelta CD Calendar"),
            d::Label("Label2").In("Panel1").At(47, 36).Font(title).FontColor(tk::clWhite).Text("Zelta CD Calendar"),
            d::Image("Image").At(0, 0, 333, 106).AutoSize(),
        }};
    return desc;
}
} // namespace

TLogo::TLogo() {
    const tk::Built b = tk::BuildForm(*this, LogoDesc());
    Panel1 = b.Get<tk::Panel>("Panel1");
    Label1 = b.Get<tk::Label>("Label1");
    Label2 = b.Get<tk::Label>("Label2");
    Image = b.Get<tk::Image>("Image");
    // Assigned before Created, when the four control pointers are already set, because FormCreate
    // uses them.
    OnCreate = [this](QWidget*) { FormCreate(); };
    Created();
}

void TLogo::FormCreate() {
    std::string dir = tk::ProgramDir();
    // The folder may come without its final slash, and the file name is joined straight onto it.
    if (dir.empty() || dir.back() != '/') dir += '/';
    // Finds "logo.bmp" as well, which matters where file names are case-sensitive.
    std::string path = tk::FindCaseBlind(dir, "LOGO.BMP");
    if (tk::FileExists(path)) {
        try {
            Image->Picture().LoadFromFile(path);
            // The window takes the size of the picture. This comes after loading, so a failed load
            // leaves it at 333 by 106 for the text.
            Image->SetBounds(0, 0, Image->Picture().Width(), Image->Picture().Height());
            SetClientSize(Image->Picture().Width(), Image->Picture().Height());
            return;
        } catch (const tk::EInOutError&) {
            // A damaged picture must not stop the start: the text instead.
        }
    }
    // Reached both when there is no picture and when loading it failed.
    Image->Hide();
    Panel1->Show();
}
