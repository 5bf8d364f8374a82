/*
 * Lets the user tick documents, a date, an organizer size and a printer, then runs the print jobs.
 * PrintDesc describes the form; the constructor builds it, looks the controls up by name and wires
 * the handlers. The ticks, Date and PageRect are the state the handlers share: OkBtnClick checks
 * that printing can succeed, opens a PDF file if the printer is one, fills PageRect and only then
 * calls PrintTicked. When a check or a job fails, the modal result goes back to mrNone, which
 * keeps the dialog and its choices on screen.
 */
#include "print/PrintDialog.h"

#include "art/Art.h"
#include "scheduler/SelectDateDialog.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/ui/FormDesc.h"

#include <filesystem>

namespace d = tk::desc;

namespace {

struct TBoxRow {
    const char* Name;
    const char* Text;
};
// The names tie three places together: these rows, the Get calls of the constructor and the
// members. A renamed row must be renamed in the constructor too.
constexpr TBoxRow Documents[] = {
    {"ToDoBtn", "&To Do List"},
    {"AddressBtn", "&Address Book"},
    {"DailyBtn", "&Daily Schedule"},
    {"WeeklyBtn", "&Weekly Schedule"},
    {"MonthlyBtn", "&Monthly Schedule"},
};
// The order matches the size index of OrganizerRect: row 0 is the largest page, row 2 the
// smallest.
constexpr TBoxRow Sizes[] = {
    {"Format1Btn", "&8\xC2\xBD * 11"},
    {"Format2Btn", "&5\xC2\xBD * 8\xC2\xBD"},
    {"Format3Btn", "&3\xC2\xBE * 6\xC2\xBD"},
};

tk::TFont BoldFont() {
    tk::TFont f = tk::DefaultFont();
    f.Bold = true;
    return f;
}

tk::FormDesc PrintDesc() {
    tk::FormDesc f{
        .Name = "Print_Dlg",
        .Caption = "Print",
        .ClientWidth = 300,
        .ClientHeight = 235,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = BoldFont(),
        .ActiveControl = "ToDoBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Label("Label1").At(8, 10).Text("Printer:"),
                d::Label("PrinterType").At(64, 10, 228, 16).Text("Default Printer"),
                d::Edit("EdDate").At(8, 34, 146, 22).ReadOnly().NoTabStop(),
                d::Button("SelDateBtn").At(162, 32, 130, 25).Text("&Select Date...").TabOrder(5),
                d::Label("Label3").At(8, 66).Text("Print What:"),
                d::Panel("Panel1").At(8, 82, 146, 108).Bevel(tk::bvLowered),
                d::Label("Label4").At(162, 66).Text("Organizer Size:"),
                d::Panel("Panel2").At(162, 82, 130, 70).Bevel(tk::bvLowered),
                d::BitBtn("OkBtn").At(8, 202, 86, 27).ButtonKind(tk::bkOK).Default().TabOrder(7),
                d::BitBtn("CancelBtn").At(102, 202, 86, 27).ButtonKind(tk::bkCancel).TabOrder(8),
                d::BitBtn("PrinterBtn").At(196, 202, 96, 27).Text("&Printer...").Picture(art::PrinterGlyph)
                    .TabOrder(9),
            },
    };
    // Rows lie 20 pixels apart from 5 down, so the fifth box spans 85 to 103 and still fits the
    // panel's height of 108. A sixth would need a taller panel.
    int row = 0;
    for (const TBoxRow& b : Documents) {
        f.Controls.push_back(d::CheckBox(b.Name).In("Panel1").At(8, 5 + 20 * row, 132, 18).Text(b.Text));
        ++row;
    }
    row = 0;
    for (const TBoxRow& b : Sizes) {
        auto c = d::RadioButton(b.Name).In("Panel2").At(8, 5 + 20 * row, 116, 18).Text(b.Text);
        // One size is chosen from the start, the same one OkBtnClick falls back to.
        if (row == 0) c.Checked();
        f.Controls.push_back(std::move(c));
        ++row;
    }
    return f;
}

// "name" alone becomes "name.pdf"; another extension is kept.
std::string WithPdfExtension(std::string path) {
    if (std::filesystem::path(path).extension().empty()) path += ".pdf";
    return path;
}

} // namespace

// FormCreate uses PrinterType, EdDate and the three schedule boxes, so the pointers are filled
// before OnCreate is set, and Created comes last of all.
TPrint_Dlg::TPrint_Dlg() {
    tk::Built b = tk::BuildForm(*this, PrintDesc());
    Label1 = b.Get<tk::Label>("Label1");
    PrinterType = b.Get<tk::Label>("PrinterType");
    EdDate = b.Get<tk::Edit>("EdDate");
    SelDateBtn = b.Get<tk::Button>("SelDateBtn");
    Label3 = b.Get<tk::Label>("Label3");
    Label4 = b.Get<tk::Label>("Label4");
    Panel1 = b.Get<tk::Panel>("Panel1");
    Panel2 = b.Get<tk::Panel>("Panel2");
    ToDoBtn = b.Get<tk::CheckBox>("ToDoBtn");
    AddressBtn = b.Get<tk::CheckBox>("AddressBtn");
    DailyBtn = b.Get<tk::CheckBox>("DailyBtn");
    WeeklyBtn = b.Get<tk::CheckBox>("WeeklyBtn");
    MonthlyBtn = b.Get<tk::CheckBox>("MonthlyBtn");
    Format1Btn = b.Get<tk::RadioButton>("Format1Btn");
    Format2Btn = b.Get<tk::RadioButton>("Format2Btn");
    Format3Btn = b.Get<tk::RadioButton>("Format3Btn");
    OkBtn = b.Get<tk::BitBtn>("OkBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    PrinterBtn = b.Get<tk::BitBtn>("PrinterBtn");

    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    // One handler serves the five boxes because it looks at all of them again, whichever was
    // clicked.
    for (tk::CheckBox* box : {ToDoBtn, AddressBtn, DailyBtn, WeeklyBtn, MonthlyBtn})
        box->OnClick = [this](QWidget*) { ToDoBtnClick(); };
    SelDateBtn->OnClick = [this](QWidget*) { SelDateBtnClick(); };
    PrinterBtn->OnClick = [this](QWidget*) { PrinterBtnClick(); };
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    Created();
}

void TPrint_Dlg::FormCreate() {
    PrinterType->SetCaption(tk::Printer::Instance().Description());
    Date = TodayStamp();
    ShowDate();
    // Without the views' print faces there is nothing to put on a calendar page.
    const bool views = static_cast<bool>(ViewPictureSource());
    for (tk::CheckBox* box : {DailyBtn, WeeklyBtn, MonthlyBtn}) box->SetEnabled(views);
}

void TPrint_Dlg::ShowDate() { EdDate->SetText(FormatStamp(Date, "mmmm dd, yyyy")); }

// PrintDesc ticks no box, so this first pass leaves OK disabled until the user chooses a document.
void TPrint_Dlg::FormShow() { ToDoBtnClick(); }

void TPrint_Dlg::ToDoBtnClick() {
    OkBtn->SetEnabled(ToDoBtn->Checked() || AddressBtn->Checked() || DailyBtn->Checked() || WeeklyBtn->Checked() ||
                      MonthlyBtn->Checked());
}

// The date dialog works on its own copy of the date; Date changes on OK alone, and a cancel leaves
// it and the text as they were.
void TPrint_Dlg::SelDateBtnClick() {
    TSelDateDlg dlg;
    dlg.Date = Date;
    if (dlg.ShowModal() == tk::mrOk) {
        Date = dlg.Date;
        ShowDate();
    }
}

void TPrint_Dlg::PrinterBtnClick() {
    tk::Printer& printer = tk::Printer::Instance();
    printer.Setup(this);
    // The setup may have switched to another printer, so the description is read again.
    PrinterType->SetCaption(printer.Description());
}

// The checks run from cheap to costly: printer mode, something to print, file name, opening the
// file. Nothing has been printed when one of them refuses.
void TPrint_Dlg::OkBtnClick() {
    tk::Printer& printer = tk::Printer::Instance();
    if ((printer.RasterCaps() & tk::rcBanding) == 0) {
        tk::MessageDlg("Please set your printer to\rRaster Graphics Mode using\rthe 'Printer...' button!",
                       tk::mtWarning, tk::mbOK);
        SetModalResult(tk::mrNone);
        return;
    }
    // An empty list or book is skipped; with nothing left there is no file to ask for.
    const bool views = static_cast<bool>(ViewPictureSource());
    // Mirrors what the print functions skip by themselves. With an empty to-do list and a filled
    // but unticked address book, ticking the list alone ends here rather than in a PDF without
    // pages.
    const bool any = (ToDoBtn->Checked() && UserData.ToDoCount > 0) ||
                     (AddressBtn->Checked() && UserData.AddrCount > 0) ||
                     (views && (DailyBtn->Checked() || WeeklyBtn->Checked() || MonthlyBtn->Checked()));
    if (!any) {
        tk::MessageDlg("There is nothing to print: the lists ticked are empty.", tk::mtInformation, tk::mbOK);
        SetModalResult(tk::mrNone);
        return;
    }
    // "PDF file" puts the whole run into one file the user names.
    const bool pdf = printer.IsPdf() && !printer.Recording();
    if (pdf) {
        const std::string path = tk::PromptForFileName(
            {.Save = true, .Title = "Print to PDF File", .Filter = "PDF files (*.pdf)",
             .Folder = tk::DocumentsFolder(), .Name = "Organizer " + FormatStamp(Date, "yyyy-mm-dd") + ".pdf"});
        if (path.empty()) { // cancelled: nothing printed, the choices stay
            SetModalResult(tk::mrNone);
            return;
        }
        // ".pdf" added to the name typed makes a file the dialog did not ask about.
        const std::string file = WithPdfExtension(path);
        if (!tk::MayReplace(file, path)) {
            SetModalResult(tk::mrNone);
            return;
        }
        try {
            // Opened before the first job, so a file that cannot be created is reported before any
            // page is drawn.
            printer.BeginPdfFile(file);
        } catch (const tk::EFileWriteError& e) {
            tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
            SetModalResult(tk::mrNone);
            return;
        }
    }
    tk::SetScreenCursor(tk::crHourGlass);
    // Format1Btn needs no test of its own: it is what remains when the other two are off.
    const int size = Format3Btn->Checked() ? 2 : Format2Btn->Checked() ? 1 : 0;
    // PrintTicked reads PageRect, so it is set first. Size 1, for example, turns the table's 50,
    // 50, 550, 850 into L 25, T 25, R 500, B 800.
    PageRect = OrganizerRect(size);
    std::string fileError;
    bool ok = PrintTicked(&fileError);
    // The file is completed after every ticked job went through. Completing it can fail as well,
    // and then counts as a failed print.
    if (ok && pdf) {
        try {
            printer.EndPdfFile();
        } catch (const tk::EFileWriteError& e) {
            ok = false;
            fileError = e.what();
        } catch (const tk::EPrinterError&) {
            ok = false;
        }
    }
    if (!ok) {
        // Reached for each failure, also when no PDF file was begun.
        printer.AbortPdfFile();
        tk::SetScreenCursor(tk::crDefault);
        // A file that could not be written says why; a printer that failed is
        // the printer's to fix.
        if (!fileError.empty()) tk::MessageDlg(fileError, tk::mtError, tk::mbOK);
        else tk::MessageDlg("Please, specify correct printer!", tk::mtWarning, tk::mbOK);
        SetModalResult(tk::mrNone);
    }
    tk::SetScreenCursor(tk::crDefault);
}

// Runs one job after another in a fixed order and stops at the first failure; the jobs after it
// are not started. Only a file error hands back a text, and OkBtnClick picks its message by
// whether fileError is empty.
bool TPrint_Dlg::PrintTicked(std::string* fileError) {
    tk::Printer& printer = tk::Printer::Instance();
    try {
        if (ToDoBtn->Checked()) PrintToDoList(printer, UserData, PageRect);
        if (AddressBtn->Checked()) PrintAddressBook(printer, UserData, PageRect);
        const std::pair<tk::CheckBox*, TToolWinKind> views[] = {
            {DailyBtn, twDaily}, {WeeklyBtn, twWeekly}, {MonthlyBtn, twMonthly}};
        for (const auto& [box, kind] : views) {
            // Calling an empty std::function would throw bad_function_call, which neither handler
            // below catches.
            if (!box->Checked() || !ViewPictureSource()) continue;
            const tk::Bitmap picture = ViewPictureSource()(kind, Date);
            // A view that gives no picture is passed over and does not count as a failure.
            if (!picture.Empty()) PrintViewPage(printer, kind, picture, PageRect);
        }
    } catch (const tk::EFileWriteError& e) {
        if (fileError) *fileError = e.what();
        return false;
    } catch (const tk::EPrinterError&) {
        return false;
    }
    return true;
}
