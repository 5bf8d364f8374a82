/*
 * Tests printing through the single shared Printer object: recorded jobs, error handling, text
 * placement, printer choice and real PDF output. A job runs from BeginDoc through drawing on the
 * printer's canvas and NewPage to EndDoc or Abort. With recording on, the drawing calls are kept
 * per page and can be compared; with it off, the PDF printer writes a file. Logical y grows
 * upward, so positions down the page are negative. Settings stay in the shared object after a
 * test, which is why tests put back the ones that would disturb others.
 */
#include "toolkit/ui/Printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace tk;

namespace {

struct RecordingPrinter : testing::Test {
    Printer& P = Printer::Instance();
    void SetUp() override {
        P.SetRecording(true);
        // Jobs from earlier tests are dropped, so Jobs()[0] is the first one of the running test.
        P.ClearJobs();
        P.SetOrientation(poPortrait);
    }
    // Runs even when an assertion ends the test early, so neither forced failures nor recording
    // leak into later tests.
    void TearDown() override {
        P.SetFailJobs(false);
        P.SetRecording(false);
    }
};

} // namespace

TEST_F(RecordingPrinter, KeepsJobsPagesAndLogicalCoordinates) {
    P.SetTitle("To Do");
    P.BeginDoc();
    Canvas& c = P.Canvas();
    EXPECT_LT(c.ScaleY(), 0) << "y grows upward";
    c.Font.Height = 14;
    // The text height depends on the installed font, so the positions are built from it. With h =
    // 16 the title would be recorded at (139, -91).
    const int h = c.TextHeight("H");
    EXPECT_GE(h, 14);
    EXPECT_LE(h, 18);
    c.Font.Bold = c.Font.Underline = true;
    c.TextOut(75 + 4 * h, -h - 75, "To Do List");
    // Changed after the title is drawn: the recorded call must hold the font as it was then, not
    // as it is when the job is examined.
    c.Font.Bold = c.Font.Underline = false;
    c.MoveTo(75, -120);
    c.LineTo(825, -120);
    P.NewPage();
    c.Rectangle(75, -75, 825, -1075);
    P.EndDoc();

    ASSERT_EQ(P.Jobs().size(), 1u);
    const PrintJob& job = P.Jobs()[0];
    EXPECT_EQ(job.Title, "To Do");
    EXPECT_TRUE(job.Finished);
    ASSERT_EQ(job.Pages.size(), 2u);
    const auto& first = job.Pages[0].Calls;
    // TextOut, MoveTo and LineTo are recorded; changes of the font are not calls of their own.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].Kind, "TextOut");
    EXPECT_EQ(first[0].Coords, (std::vector<int>{75 + 4 * h, -h - 75}));
    EXPECT_EQ(first[0].Text, "To Do List");
    EXPECT_TRUE(first[0].Font.Bold && first[0].Font.Underline);
    EXPECT_EQ(first[0].Font.Height, 14);
    EXPECT_EQ(first[2].Kind, "LineTo");
    EXPECT_EQ(first[2].Coords, (std::vector<int>{825, -120}));
    EXPECT_FALSE(first[2].Font.Bold);
    ASSERT_EQ(job.Pages[1].Calls.size(), 1u);
    EXPECT_EQ(job.Pages[1].Calls[0].Coords, (std::vector<int>{75, -75, 825, -1075}));
}

TEST_F(RecordingPrinter, EachDocumentIsItsOwnJobWithItsOrientation) {
    for (TPrinterOrientation o : {poPortrait, poLandscape}) {
        P.SetOrientation(o);
        P.BeginDoc();
        P.SetOrientation(poPortrait); // no change while printing
        EXPECT_EQ(P.Orientation(), o);
        P.EndDoc();
    }
    ASSERT_EQ(P.Jobs().size(), 2u);
    EXPECT_EQ(P.Jobs()[0].Orientation, poPortrait);
    EXPECT_EQ(P.Jobs()[1].Orientation, poLandscape);
    // The last orientation accepted was landscape, since the portrait calls made during the jobs
    // are ignored.
    EXPECT_EQ(P.PageWidth(), 1050);
}

TEST_F(RecordingPrinter, FailuresAreReportedAndLeaveNoJobRunning) {
    P.SetFailJobs(true);
    EXPECT_THROW(P.BeginDoc(), EPrinterError);
    EXPECT_FALSE(P.Printing());
    // After the refused start there is no job, so ending one or asking for a new page is an error
    // too.
    EXPECT_THROW(P.EndDoc(), EPrinterError);
    EXPECT_THROW(P.NewPage(), EPrinterError);
    P.SetFailJobs(false);
    P.BeginDoc();
    EXPECT_THROW(P.BeginDoc(), EPrinterError) << "one job at a time";
    P.Abort();
    EXPECT_FALSE(P.Printing());
    // The refused starts left no entry. The aborted job is kept but stays marked as unfinished.
    ASSERT_EQ(P.Jobs().size(), 1u);
    EXPECT_FALSE(P.Jobs()[0].Finished);
}

// What the printer canvas does with text: only the anchor is turned, so the
// glyphs come out exactly as on an unmirrored canvas at the converted point.
TEST(PrinterCanvas, TextIsUprightUnderTheUpwardMapping) {
    QImage up(120, 60, QImage::Format_RGB32), plain(120, 60, QImage::Format_RGB32);
    up.fill(Qt::white);
    plain.fill(Qt::white);
    {
        QPainter p(&up);
        Canvas c(p);
        // With y multiplied by -1, the anchor (10, -20) falls on (10, 20), the point used on the
        // plain canvas.
        c.SetScale(1, -1);
        c.SetViewportOrg(0, 0);
        c.TextOut(10, -20, "Lg");
    }
    {
        QPainter p(&plain);
        Canvas c(p);
        c.TextOut(10, 20, "Lg");
    }
    EXPECT_EQ(up, plain);
    // and the ink lies below the anchor, where a downward-growing page has it
    int above = 0, below = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (qGray(up.pixel(x, y)) < 128) (y < 20 ? above : below)++;
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 10);
}

TEST(Printer, AlwaysOffersThePdfPrinter) {
    Printer& p = Printer::Instance();
    const auto list = p.Printers();
    ASSERT_FALSE(list.empty());
    // The PDF printer comes last, after whatever printers the machine has; the tests below select
    // it as size - 1.
    EXPECT_EQ(list.back(), "PDF file");
    p.SetPrinterIndex(999);
    EXPECT_GE(p.PrinterIndex(), 0);
    EXPECT_LT(p.PrinterIndex(), int(list.size()));
    EXPECT_TRUE(p.RasterCaps() & 2);
}

TEST(Printer, SetupDialogNeverBlocksATestAndTheHookAnswers) {
    Printer& p = Printer::Instance();
    EXPECT_FALSE(p.Setup()); // offscreen and no hook
    // The hook stands in for the dialog: it may change the printer, and its return value becomes
    // the result of Setup.
    p.SetSetupHook([](Printer& pr) {
        pr.SetOrientation(poLandscape);
        pr.SetPrinterIndex(int(pr.Printers().size()) - 1);
        return true;
    });
    EXPECT_TRUE(p.Setup());
    EXPECT_EQ(p.Orientation(), poLandscape);
    EXPECT_EQ(p.Description(), "PDF file");
    p.SetSetupHook(nullptr);
    p.SetOrientation(poPortrait);
}

TEST(Printer, PdfJobWritesAReadablePdfPerJob) {
    QTemporaryDir dir;
    Printer& p = Printer::Instance();
    // Recording would keep the calls in memory, and no file would be written.
    p.SetRecording(false);
    p.SetPrinterIndex(int(p.Printers().size()) - 1);
    p.SetPdfFolder(dir.path().toStdString());
    std::vector<std::string> files;
    for (int job = 0; job < 2; ++job) {
        p.BeginDoc();
        Canvas& c = p.Canvas();
        c.Font.Height = 14;
        c.Rectangle(75, -75, 825, -1075);
        c.TextOut(100, -100, "To Do List");
        Bitmap pic(40, 20);
        pic.Canvas().Brush.Color = clBlack;
        pic.Canvas().Ellipse(0, 0, 40, 20);
        // The bottom, -400, is less than the top, -200, because y grows upward. The 40 x 20
        // picture is enlarged ten times to 400 x 200 units.
        c.StretchDraw({100, -200, 500, -400}, pic);
        p.NewPage();
        c.TextOut(100, -100, "page two");
        p.EndDoc();
        files.push_back(p.LastPdfFile());
    }
    ASSERT_NE(files[0], files[1]) << "a new file per job";
    for (const auto& f : files) {
        QFile file(QString::fromStdString(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f;
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        // The end marker is the last thing in a PDF, so its presence shows that the file was
        // completed by EndDoc.
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        EXPECT_GT(bytes.size(), 1000);
        // The character after "Page" is part of each pattern, so the page tree's "/Type /Pages" is
        // not counted as a page.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>") +
                      bytes.count("/Type /Page "),
                  2)
            << "two pages";
    }
    // The folder does not exist, so the job must fail at its start and leave the printer idle.
    p.SetPdfFolder(dir.filePath("missing/folder").toStdString());
    EXPECT_THROW(p.BeginDoc(), EPrinterError);
    EXPECT_FALSE(p.Printing());
    // The temporary folder is deleted when the test ends, so the shared printer must not keep
    // pointing to it.
    p.SetPdfFolder("");
}
