/*
 * Connects the File menu's import and export commands to the code that reads and writes the
 * formats. Export turns one chosen name into a pair of files, a calendar and, when there are
 * addresses, a card file. Import runs in fixed stages: check the size, read into a batch, plan,
 * ask, apply. The user's lists change only in the last stage, so every earlier return leaves them
 * as they were.
 */
#include "interchange/InterchangeInstall.h"

#include "interchange/Interchange.h"
#include "main/MainWindow.h"
#include "storage/Identities.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

// The file name without its folder and last extension: "anna.dat" gives "anna". A name that is
// empty or only an extension falls back to "zelta", so the dialog never proposes a bare ".ics".
std::string UserNameOf(const TUserData& data) {
    std::string name = tk::ExtractFileName(data.FileName.str());
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name.empty() ? "zelta" : name;
}

// Looks for the dot in the file name alone, so a dot in a folder name is not taken for an
// extension. For "/a.b/list.ics" the name has 8 characters with the dot at 4, so the last 4 are
// dropped. A leading dot counts as part of the name: ".list" becomes ".list.ics".
std::string WithExtension(std::string path, const char* ext) {
    const std::string name = tk::ExtractFileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return path + ext;
    return path.substr(0, path.size() - (name.size() - dot)) + ext;
}

// Tied to a scope so that the cursor also comes back when an exception leaves it. It restores the
// default cursor, not the previous one, so an inner one would end an outer one's wait early.
struct Hourglass {
    Hourglass() { tk::SetScreenCursor(tk::crHourGlass); }
    ~Hourglass() { tk::SetScreenCursor(tk::crDefault); }
};

// Must skip the same entries as ExportICalendar, or the message would give a different count from
// the file. The lists count from 1.
int CountExported(const TUserData& data) {
    int n = 0;
    for (size_t i = 1; i <= data.Events.Size(); ++i)
        if (data.Events[i]->EventType != 22 && data.Events[i]->EventType != 23) ++n;
    return n;
}

} // namespace

void ExportCommand(TUserData& data) {
    const std::string chosen = tk::PromptForFileName({.Save = true,
                                                      .Title = "Export",
                                                      .Filter = "iCalendar files (*.ics)",
                                                      .Folder = tk::DocumentsFolder(),
                                                      .Name = UserNameOf(data) + ".ics"});
    if (chosen.empty()) return;
    const std::string ics = WithExtension(chosen, ".ics");
    const std::string vcf = WithExtension(chosen, ".vcf");
    // The dialog asked about the name chosen; a file named here is asked about before it is replaced.
    const bool writeIcs = tk::MayReplace(ics, chosen);
    // With an empty address book no card file is written and no question about it is asked.
    const bool writeVcf = data.Addresses.Size() > 0 && tk::MayReplace(vcf, chosen);
    if (!writeIcs && !writeVcf) {
        tk::MessageDlg("Nothing was exported.", tk::mtInformation, tk::mbOK);
        return;
    }
    std::string done;
    try {
        Hourglass wait;
        StampChanges(data); // the times written are the ones the next save keeps
        if (writeIcs) {
            const std::string calendar = ExportICalendar(data);
            tk::SafeWriteFile(ics, calendar.data(), calendar.size());
            done = Counted(CountExported(data), "event", "events") + " and " +
                   Counted(int(data.ToDos.Size()), "to-do item", "to-do items") + " to " + ics;
        }
        if (writeVcf) {
            const std::string cards = ExportVCards(data);
            tk::SafeWriteFile(vcf, cards.data(), cards.size());
            // The separator is needed only when the calendar part came first; it is missing when
            // the user kept the old .ics file.
            done += (done.empty() ? "" : ",\r") + Counted(int(data.Addresses.Size()), "address", "addresses") + " to " + vcf;
        }
    } catch (const tk::EInOutError& e) {
        tk::MessageDlg(std::string("The export failed: ") + e.what(), tk::mtError, tk::mbOK);
        return;
    }
    tk::MessageDlg("Exported " + done + ".", tk::mtInformation, tk::mbOK);
}

bool ImportFile(TUserData& data, const std::string& path) {
    const int64_t size = tk::FileSize(path);
    // Tested before the cast below, which would turn a negative size into a huge one and report
    // the file as too large.
    if (size < 0) {
        tk::MessageDlg("The file " + path + " cannot be read.", tk::mtError, tk::mbOK);
        return false;
    }
    if (static_cast<uint64_t>(size) > MaxImportBytes) {
        tk::MessageDlg("The file is too large to import (more than " + std::to_string(MaxImportBytes >> 20) + " MB).",
                       tk::mtWarning, tk::mbOK);
        return false;
    }
    TImportBatch batch;
    try {
        // Ends with the try block, so the normal cursor is back before an error dialog opens.
        Hourglass wait;
        const std::vector<uint8_t> bytes = tk::ReadWholeFile(path);
        batch = ReadImportText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), data);
    } catch (const tk::EInOutError& e) {
        tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
        return false;
    }
    if (!batch.Error.empty()) {
        tk::MessageDlg(batch.Error, tk::mtWarning, tk::mbOK);
        return false;
    }
    // A readable file can still give no records, for example when all its cards were skipped; the
    // summary tells why.
    if (batch.Empty()) {
        tk::MessageDlg("There is nothing to import in this file.\r" + ImportSummary(batch.Report), tk::mtInformation,
                       tk::mbOK);
        return false;
    }
    // The question counts what the import would bring, not what is already there.
    const TImportReport plan = PlanImport(data, batch);
    // Refused entries do not count as already there: with a full list the import goes on, so that
    // the summary can report them.
    if (plan.Events + plan.ToDos + plan.Addresses + plan.Updated == 0 && plan.Refused == 0) {
        tk::MessageDlg("Everything in " + tk::ExtractFileName(path) + " is already there (" +
                           Counted(plan.Duplicates + plan.KeptOurs, "entry", "entries") + ").",
                       tk::mtInformation, tk::mbOK);
        return false;
    }
    std::string question = "Import " + Counted(plan.Events, "event", "events") + ", " +
                           Counted(plan.ToDos, "to-do item", "to-do items") + " and " +
                           Counted(plan.Addresses, "address", "addresses") + " from " + tk::ExtractFileName(path) +
                           "?";
    if (plan.Updated) question += "\r" + Counted(plan.Updated, "entry is", "entries are") + " updated with the file's newer copy.";
    if (plan.Duplicates) question += "\r" + Counted(plan.Duplicates, "entry is", "entries are") + " already there.";
    if (tk::MessageDlg(question, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) return false;
    // Starts from the reader's report, so that cuts, losses and skipped entries appear in the
    // summary beside the counts ApplyImport adds.
    TImportReport report = batch.Report;
    {
        Hourglass wait;
        ApplyImport(data, batch, report);
    }
    tk::MessageDlg(ImportSummary(report), tk::mtInformation, tk::mbOK);
    return report.Events + report.ToDos + report.Addresses > 0;
}

void ImportCommand(TUserData& data) {
    const std::string path =
        tk::PromptForFileName({.Save = false,
                               .Title = "Import",
                               .Filter = "Calendars and address books (*.ics *.ical *.ifb *.vcf *.vcard);;All files (*)",
                               .Folder = tk::DocumentsFolder()});
    if (!path.empty()) ImportFile(data, path);
}

void InstallInterchange() {
    // Takes the global UserData when the command runs, not a copy made at installation.
    MainWinHooks().Export = [](TMainWin&) { ExportCommand(UserData); };
    MainWinHooks().Import = [](TMainWin&) { ImportCommand(UserData); };
}
