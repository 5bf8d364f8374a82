#pragma once
// The current printer. The list holds the CUPS printers Qt finds and, always, a
// "PDF file" printer that writes each job to a new PDF file. The canvas is in
// 0.01-inch units with y growing upward: the top-left corner of the printable
// area is (0, 0) and a point d units below it has y = -d. Text stays upright.
//
// For tests the printer can record instead of printing: each job keeps its pages
// and every drawing call with the logical coordinates it was given.
#include "toolkit/ui/Canvas.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace tk {

enum TPrinterOrientation { poPortrait, poLandscape };

// Raster capability bits.
constexpr int rcBitBlt = 0x0001, rcBanding = 0x0002, rcBitmap64 = 0x0008, rcDiBitmap = 0x0080,
              rcDibToDev = 0x0200, rcStretchBlt = 0x0800, rcStretchDib = 0x2000;

// A printer that cannot start, take or finish a job.
class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The chosen PDF file could not be written; what() says which file and why, in
// words for the user.
class EFileWriteError : public EPrinterError {
public:
    EFileWriteError(const std::string& file, const std::string& reason);
};

struct PrintCall {
    std::string Kind; // as the canvas names its calls (see ICanvasRecorder)
    std::vector<int> Coords;
    std::string Text;
    TFont Font;
    TPen Pen;
    TBrush Brush;
};
struct PrintPage {
    std::vector<PrintCall> Calls;
};
struct PrintJob {
    std::string Title;
    std::string Printer; // description of the printer it went to
    TPrinterOrientation Orientation = poPortrait;
    std::vector<PrintPage> Pages;
    bool Finished = false; // EndDoc reached (false after Abort)
};

extern const char* const PdfPrinterName; // "PDF file"

class Printer {
public:
    static Printer& Instance();
    Printer();
    ~Printer();

    // Descriptions of the printers; PrinterIndex points into them.
    std::vector<std::string> Printers() const;
    int PrinterIndex() const { return Index; }
    void SetPrinterIndex(int index); // out of range: the default printer
    std::string Description() const;
    bool IsPdf() const;
    // Reads the CUPS list again (the current printer stays when it still exists).
    void Refresh();

    TPrinterOrientation Orientation() const { return Orient; }
    void SetOrientation(TPrinterOrientation o); // ignored while a job runs
    void SetTitle(const std::string& title) { Title = title; }

    // Raise EPrinterError; after a failed BeginDoc no job runs.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return Running; }
    int PageNumber() const { return Page; }

    // Valid for the whole run; drawing reaches the device only between BeginDoc and EndDoc.
    tk::Canvas& Canvas();
    // The 0.01-inch mapping with y upward (BeginDoc and NewPage set it too).
    void SetLoEnglish();
    // Printable area in 0.01-inch units, for the current orientation.
    int PageWidth() const;
    int PageHeight() const;
    int Dpi() const { return Resolution; }

    int RasterCaps() const { return Caps; }
    void SetRasterCaps(int caps) { Caps = caps; }

    // The printer setup dialog: choose the printer and the orientation. Returns true on OK.
    bool Setup(QWidget* parent = nullptr);
    // The dialog itself, whatever the platform (Setup without its hook and check).
    bool RunSetupDialog(QWidget* parent);
    // Tests answer the setup dialog themselves (empty: the real dialog; on the
    // offscreen platform without a hook the dialog is not shown and false returned).
    void SetSetupHook(std::function<bool(Printer&)> hook) { SetupHook = std::move(hook); }

    // Where "PDF file" jobs go (default: the Documents folder, else home).
    void SetPdfFolder(const std::string& folder) { PdfDir = folder; }
    std::string PdfFolder() const;
    std::string LastPdfFile() const { return LastPdf; }
    // "PDF file" into one chosen file: the jobs between BeginPdfFile and EndPdfFile
    // go into the same document, each job its own range of pages. The pages are
    // written to a temporary file beside it, which replaces the chosen file only
    // when EndPdfFile succeeds; AbortPdfFile (or a failed EndPdfFile) removes it, so
    // no half-written PDF is left under the chosen name. Recording ignores this.
    void BeginPdfFile(const std::string& path);
    void EndPdfFile(); // raises EPrinterError when the file could not be written
    void AbortPdfFile();
    bool InPdfFile() const { return !PdfFile.empty(); }

    // Recording instead of printing.
    void SetRecording(bool on);
    bool Recording() const { return Rec != nullptr; }
    const std::vector<PrintJob>& Jobs() const;
    void ClearJobs();
    // While recording: the next BeginDoc (or all of them) fail like a broken printer.
    void SetFailJobs(bool fail) { FailJobs = fail; }

private:
    struct Device;
    class Recorder;
    void PrepareCanvas();
    void FinishDevice();

    std::vector<std::string> Cups;
    int Index = 0;
    TPrinterOrientation Orient = poPortrait;
    std::string Title = "Zelta";
    bool Running = false;
    int Page = 0;
    int Caps = rcBitBlt | rcBanding | rcBitmap64 | rcDiBitmap | rcDibToDev | rcStretchBlt | rcStretchDib;
    int Resolution = 300;
    std::string PdfDir;
    std::string LastPdf;
    std::string PdfFile, PdfTemp;
    bool FailJobs = false;
    std::function<bool(Printer&)> SetupHook;
    std::unique_ptr<Device> Dev;
    std::unique_ptr<Recorder> Rec;
    std::unique_ptr<tk::Canvas> Cv;
};

} // namespace tk
