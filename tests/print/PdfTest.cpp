// "PDF file": the whole run in one file the user names, read back with poppler.
#include "PrintFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/ModalDriver.h"
#include "print/PrintDialog.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Drives the print dialog with the PDF printer selected and checks what reaches the disk: page
// count, page size, text and the files in the folder. Scripted tests queue a file name or message
// answer first, then call PrintWith, which ticks boxes and clicks OK. One test calls tk::Printer
// directly to look at the disk half-way through a run, and the last goes through real modal loops.
// RunTool supplies the poppler output that the helpers search. It also returns "(timeout)" when a
// tool cannot be started, and the helpers find no match in that text.
std::string RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000)) return "(timeout)";
    return p.readAllStandardOutput().toStdString();
}

// Gives -1 when pdfinfo printed no page count, as for a missing file, so a comparison fails
// instead of throwing. std::stoi skips the padding after the label and stops at the line end.
int PageCount(const QString& pdf) {
    const std::string info = RunTool("pdfinfo", {pdf});
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PageSize(const QString& pdf, int page) {
    const std::string info = RunTool("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf});
    const auto at = info.find("size:");
    if (at == std::string::npos) return "";
    // Cuts out what lies between the label and the unit. For "size: 612 x 792 pts" the label is at
    // 0 and " pts" at 15, so 15 - 0 - 5 = 10 characters are taken, and trimming leaves "612 x
    // 792".
    return QString::fromStdString(info.substr(at + 5, info.find(" pts", at) - at - 5)).trimmed().toStdString();
}

class Pdf : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        tk::Printer& p = tk::Printer::Instance();
        p.SetRecording(false);
        // Saved before the first assertion, because TearDown runs even when SetUp fails and puts
        // this index back.
        Before = p.PrinterIndex();
        // The PDF entry is expected last in the printer list; the assertion below stops the test
        // if another printer is there.
        p.SetPrinterIndex(int(p.Printers().size()) - 1);
        ASSERT_TRUE(p.IsPdf());
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override {
        // The printer is one shared instance, so the selection would otherwise carry over into the
        // next test.
        tk::Printer::Instance().SetPrinterIndex(Before);
        PrintFixture::TearDown();
    }
    // Runs the dialog: tick the boxes, OK, then (when it stays open) Cancel.
    int PrintWith(std::vector<tk::CheckBox* TPrint_Dlg::*> boxes, tk::ScriptedUi& ui) {
        TPrint_Dlg dlg;
        ui.ExpectModal([&](tk::Form&) {
            // The boxes come as pointers to members, so a caller can name them before the dialog
            // exists.
            for (auto b : boxes) (dlg.*b)->SetChecked(true);
            tk::MouseClick(dlg.OkBtn);
            return dlg.ModalResult();
        });
        // Used only when OK left the dialog open. A caller that gets mrCancel therefore knows that
        // the click on OK did not end the dialog.
        ui.ExpectModal([](tk::Form&) { return int(tk::mrCancel); });
        const int r = dlg.ShowModal();
        if (r == tk::mrOk) ui.Scripts.clear(); // the second script was not needed
        return r;
    }
    QString Leftovers() const {
        // Hidden files are listed too, so a temporary file with a leading dot would show up. Names
        // are joined by commas, and an empty folder gives an empty string.
        return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).join(",");
    }
    // Each test has its own fixture object and so starts with an empty folder, which is deleted
    // along with the object.
    QTemporaryDir Dir;
    int Before = 0;
};

} // namespace

TEST_F(Pdf, AllFiveGoIntoTheChosenFileAndReadBack) {
    AddToDo("Call the plumber", 0, MakeDate(2027, 1, 15));
    AddToDo("bring keys", 1);
    AddAddress("Ann", "Lee");
    AddAddress("Bob", "Ray");
    tk::ScriptedFiles files;
    const QString path = Dir.filePath("week.pdf");
    files.Answer(path.toStdString());
    tk::ScriptedUi ui;
    EXPECT_EQ(PrintWith({&TPrint_Dlg::ToDoBtn, &TPrint_Dlg::AddressBtn, &TPrint_Dlg::DailyBtn, &TPrint_Dlg::WeeklyBtn,
                         &TPrint_Dlg::MonthlyBtn},
                        ui),
              tk::mrOk);
    EXPECT_TRUE(ui.Messages.Calls.empty());
    // Must stop the test on failure, since the next lines index the first request.
    ASSERT_EQ(files.Requests.size(), 1u);
    EXPECT_TRUE(files.Requests[0].Save);
    EXPECT_EQ(files.Requests[0].Folder, tk::DocumentsFolder());
    // The suggested name carries the program's current day, so this holds only while the fixture
    // keeps that day at 2026-12-24.
    EXPECT_EQ(files.Requests[0].Name, "Organizer 2026-12-24.pdf");
    EXPECT_EQ(Leftovers(), "week.pdf") << "no temporary file left";
    EXPECT_EQ(tk::Printer::Instance().LastPdfFile(), path.toStdString());
    ASSERT_EQ(PageCount(path), 5);
    // Sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches upright. Pages follow the
    // order To Do, Address, Daily, Weekly, Monthly, so 4 and 5 are the two landscape calendars.
    EXPECT_EQ(PageSize(path, 1), "612 x 792");
    EXPECT_EQ(PageSize(path, 3), "612 x 792");
    EXPECT_EQ(PageSize(path, 4), "792 x 612");
    EXPECT_EQ(PageSize(path, 5), "792 x 612");
    // The final "-" sends the text to standard output, which is what RunTool returns.
    const std::string todo = RunTool("pdftotext", {"-f", "1", "-l", "1", "-layout", path, "-"});
    for (const char* s : {"To Do List", "Call the plumber", "bring keys", "01/15/2027"})
        EXPECT_NE(todo.find(s), std::string::npos) << s << " in\n" << todo;
    const std::string book = RunTool("pdftotext", {"-f", "2", "-l", "2", "-layout", path, "-"});
    for (const char* s : {"Address Book", "Ann Lee", "Bob Ray", "Home: 555-0100;", "EMail:Ann@example.org"})
        EXPECT_NE(book.find(s), std::string::npos) << s << " in\n" << book;
    const QString art = QString::fromUtf8(std::getenv("ZELTA_ARTIFACTS")) + "/print";
    QDir().mkpath(art);
    // At 60 dots per inch an upright page becomes 510 x 660 pixels. pdftoppm adds the page number
    // to the name, with a single digit for a file of five pages.
    RunTool("pdftoppm", {"-png", "-r", "60", path, art + "/pdf-page"});
    EXPECT_TRUE(QFile::exists(art + "/pdf-page-1.png"));
}

TEST_F(Pdf, NameWithoutExtensionGetsPdf) {
    AddToDo("one");
    tk::ScriptedFiles files;
    files.Answer(Dir.filePath("plain").toStdString());
    tk::ScriptedUi ui;
    EXPECT_EQ(PrintWith({&TPrint_Dlg::ToDoBtn}, ui), tk::mrOk);
    // Also shows that no second file was left under the bare name.
    EXPECT_EQ(Leftovers(), "plain.pdf");
    EXPECT_EQ(PageCount(Dir.filePath("plain.pdf")), 1);
}

TEST_F(Pdf, CancelledFileDialogPrintsNothingAndStaysOpen) {
    AddToDo("one");
    tk::ScriptedFiles files;
    files.Answer("");
    tk::ScriptedUi ui;
    // mrCancel comes from the second script in PrintWith: the click on OK did not close the
    // dialog.
    EXPECT_EQ(PrintWith({&TPrint_Dlg::ToDoBtn}, ui), tk::mrCancel);
    EXPECT_TRUE(ui.Messages.Calls.empty());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(Pdf, NothingToPrintAsksForNoFileAndSaysSo) {
    tk::ScriptedFiles files;
    tk::ScriptedUi ui;
    ui.Messages.Answer(tk::mrOk);
    EXPECT_EQ(PrintWith({&TPrint_Dlg::ToDoBtn, &TPrint_Dlg::AddressBtn}, ui), tk::mrCancel) << "the dialog stays";
    // The empty lists are noticed before a file name is asked for.
    EXPECT_TRUE(files.Requests.empty());
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "There is nothing to print: the lists ticked are empty.");
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtInformation);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(Pdf, UnwritablePathGivesTheMessageAndNoFile) {
    AddToDo("one");
    AddAddress("Ann", "Lee");
    const QString existing = Dir.filePath("keep.pdf");
    // The first path lacks its folder; the second has an existing folder in which the system lets
    // no file be created.
    for (const QString& path : {Dir.filePath("missing/folder/out.pdf"), QString("/proc/zelta-print-test.pdf")}) {
        // New scripts for each path, so the count of one message below is per path, even though
        // two lists are due to print.
        tk::ScriptedFiles files;
        files.Answer(path.toStdString());
        tk::ScriptedUi ui;
        ui.Messages.Answer(tk::mrOk);
        EXPECT_EQ(PrintWith({&TPrint_Dlg::ToDoBtn, &TPrint_Dlg::AddressBtn}, ui), tk::mrCancel) << path.toStdString();
        ASSERT_EQ(ui.Messages.Calls.size(), 1u);
        EXPECT_EQ(ui.Messages.Calls[0].Text,
                  "The PDF file could not be written:\r" + path.toStdString() + "\r\rNo such file or directory.");
        EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
        EXPECT_FALSE(QFile::exists(path));
        // The printer is shared, so a run left open here would reach into the next path and later
        // tests.
        EXPECT_FALSE(tk::Printer::Instance().InPdfFile());
        EXPECT_FALSE(tk::Printer::Instance().Printing());
    }
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(Pdf, PrinterReplacesTheFileOnlyWhenTheRunEnds) {
    tk::Printer& p = tk::Printer::Instance();
    const QString path = Dir.filePath("old.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    // Jobs between BeginPdfFile and EndPdfFile gather in one file; each still needs its own
    // BeginDoc and EndDoc.
    p.BeginPdfFile(path.toStdString());
    p.BeginDoc();
    p.Canvas().TextOut(100, -100, "first job");
    p.EndDoc();
    // Half-way: the chosen name still holds the old file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    f.close();
    p.AbortPdfFile();
    // The abandoned run must also take its temporary file with it.
    EXPECT_EQ(Leftovers(), "old.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents") << "an abandoned run leaves the old file";
    f.close();
    // A finished run replaces it; a run without jobs writes nothing.
    p.BeginPdfFile(path.toStdString());
    p.BeginDoc();
    p.Canvas().TextOut(100, -100, "new");
    p.EndDoc();
    p.EndPdfFile();
    EXPECT_EQ(PageCount(path), 1);
    p.BeginPdfFile(Dir.filePath("none.pdf").toStdString());
    p.EndPdfFile();
    // Neither none.pdf nor a temporary file appears after the run without jobs.
    EXPECT_EQ(Leftovers(), "old.pdf");
}

// Through the real loop with real boxes: empty lists say so, a folder that does
// not exist says which file and why; both keep the dialog open, and a good path
// then prints.
TEST_F(Pdf, RealLoopEmptyListsAndAnUnwritableFileSayWhy) {
    RealMessageBoxes real;
    tk::ScriptedFiles files;
    const QString bad = Dir.filePath("missing/out.pdf"), good = Dir.filePath("out.pdf");
    TPrint_Dlg dlg;
    ModalDriver drive;
    std::vector<std::string> boxes;
    bool openAfterEmpty = false, openAfterBad = false;
    // While a message box is up it is the active modal widget, so this stays false and the next
    // dialog step waits until the box has closed.
    auto atDialog = [&] { return QApplication::activeModalWidget() == &dlg && dlg.isActiveWindow(); };
    drive.When("the print dialog", atDialog, [&] {
        ModalDriver::Click(dlg.ToDoBtn);
        ModalDriver::Click(dlg.AddressBtn);
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.When("the nothing-to-print box", ModalDriver::BoxShown, [&] {
        boxes.push_back(ModalDriver::BoxText());
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the dialog again", atDialog, [&] {
        openAfterEmpty = true;
        // Added while the dialog is open, so the same ticked boxes now have something to print.
        AddToDo("one");
        // Queued before the click, because the click on OK is what asks for the file name.
        files.Answer(bad.toStdString());
        ModalDriver::Click(dlg.OkBtn);
    });
    drive.When("the file error", ModalDriver::BoxShown, [&] {
        boxes.push_back(ModalDriver::BoxText());
        ModalDriver::Key(Qt::Key_Return);
    });
    drive.When("the dialog once more", atDialog, [&] {
        openAfterBad = true;
        files.Answer(good.toStdString());
        ModalDriver::Click(dlg.OkBtn);
    });
    // The steps must be set up and started first, since ShowModal does not return until the dialog
    // ends.
    drive.Start();
    const int result = dlg.ShowModal();
    EXPECT_TRUE(drive.Finished()) << drive.Failure;
    EXPECT_EQ(result, tk::mrOk);
    // The real box gives its line breaks as \n, where the scripted messages hold \r.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "There is nothing to print: the lists ticked are empty.",
                         "The PDF file could not be written:\n" + bad.toStdString() + "\n\nNo such file or directory."}));
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_TRUE(openAfterBad);
    // One page though two boxes are ticked: the address book is still empty.
    EXPECT_EQ(PageCount(good), 1);
    EXPECT_EQ(Leftovers(), "out.pdf");
}
