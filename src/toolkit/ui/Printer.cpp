/*
 * Runs print jobs on one current printer, sending a shared canvas either to a QPrinter through its
 * own QPainter or, while recording, to a list of jobs in memory. A job goes from BeginDoc through
 * drawing and NewPage to EndDoc or Abort, and Running guards that order. BeginPdfFile and
 * EndPdfFile can bracket several jobs; the device then stays open between them, so their pages
 * land in one document. Index selects a name in Cups, and the index just past the last name stands
 * for the PDF printer.
 */
#include "toolkit/ui/Printer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "toolkit/ui/Form.h"

namespace tk {

const char* const PdfPrinterName = "PDF file";

class Printer::Recorder : public ICanvasRecorder {
public:
    std::vector<PrintJob> Jobs;
    void Record(const std::string& kind, const std::vector<int>& coords, const std::string& text,
                const tk::Canvas& c) override {
        if (Jobs.empty() || Jobs.back().Finished || Jobs.back().Pages.empty()) return; // outside a job
        // Font, pen and brush are copied into the call, so later changes on the canvas do not
        // alter what was recorded.
        Jobs.back().Pages.back().Calls.push_back({kind, coords, text, c.Font, c.Pen, c.Brush});
    }
};

// Member order matters: Painter is destroyed before Qp, as a painter must not outlive the device
// it paints on.
struct Printer::Device {
    QPrinter Qp{QPrinter::HighResolution};
    QPainter Painter;
};

Printer& Printer::Instance() {
    static Printer* p = new Printer; // outlives the application object's teardown
    return *p;
}

Printer::Printer() {
    Refresh();
    const QString def = QPrinterInfo::defaultPrinterName();
    // The PDF printer stays selected unless the system default is in the list. With two names and
    // the second as default, Index goes from 2 to 1.
    Index = int(Cups.size()); // the PDF printer
    for (size_t i = 0; i < Cups.size(); ++i)
        if (QString::fromStdString(Cups[i]) == def) Index = int(i);
}

Printer::~Printer() = default;

void Printer::Refresh() {
    // The name is taken before the list is cleared, because the same index may mean another
    // printer afterwards. If B at index 1 of A, B is now the only printer left, Index becomes 0.
    const std::string current = Description();
    Cups.clear();
    for (const QString& n : QPrinterInfo::availablePrinterNames()) Cups.push_back(n.toStdString());
    const auto list = Printers();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == current) Index = int(i);
    // A printer that has gone leaves Index unchanged; if that is now past the end, it falls back
    // to the last entry, the PDF printer.
    if (Index >= int(list.size())) Index = int(list.size()) - 1;
}

std::vector<std::string> Printer::Printers() const {
    std::vector<std::string> list = Cups;
    list.push_back(PdfPrinterName);
    return list;
}

void Printer::SetPrinterIndex(int index) {
    // The count includes the PDF printer, so n - 1 is its index and the fallback when no default
    // printer is found.
    const int n = int(Cups.size()) + 1;
    if (index < 0 || index >= n) {
        const QString def = QPrinterInfo::defaultPrinterName();
        index = n - 1;
        for (size_t i = 0; i < Cups.size(); ++i)
            if (QString::fromStdString(Cups[i]) == def) index = int(i);
    }
    Index = index;
}

std::string Printer::Description() const {
    if (Index >= 0 && Index < int(Cups.size())) return Cups[size_t(Index)];
    return PdfPrinterName;
}

bool Printer::IsPdf() const { return Index < 0 || Index >= int(Cups.size()); }

void Printer::SetOrientation(TPrinterOrientation o) {
    if (!Running) Orient = o;
}

std::string Printer::PdfFolder() const {
    if (!PdfDir.empty()) return PdfDir;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a Documents folder that does not exist, hence the directory test before it is
    // used.
    if (!docs.isEmpty() && QFileInfo(docs).isDir()) return docs.toStdString();
    return QDir::homePath().toStdString();
}

int Printer::PageWidth() const { // Letter, a quarter inch margin on each side
    // Letter is 850 by 1100 units; taking 25 off each side leaves 800 by 1050, swapped for
    // landscape.
    return Orient == poPortrait ? 800 : 1050;
}
int Printer::PageHeight() const { return Orient == poPortrait ? 1050 : 800; }

tk::Canvas& Printer::Canvas() {
    if (!Cv) {
        // Cv must be set before PrepareCanvas runs, since that comes back here through
        // SetLoEnglish and would otherwise recurse without end.
        Cv = std::make_unique<tk::Canvas>();
        PrepareCanvas();
    }
    return *Cv;
}

void Printer::SetLoEnglish() {
    tk::Canvas& c = Canvas();
    // At 300 dpi one unit is 3 device pixels, and the negative y scale turns the axis: (100, -200)
    // lands on pixel (300, 600). A portrait page is 2400 by 3150 pixels.
    c.SetScale(Resolution / 100.0, -Resolution / 100.0);
    c.SetWindowOrg(0, 0);
    c.SetViewportOrg(0, 0);
    c.SetDeviceSize(PageWidth() * Resolution / 100, PageHeight() * Resolution / 100);
}

void Printer::PrepareCanvas() {
    // This also creates the canvas if there is none yet, so Cv can be used on the next line. A
    // null Rec takes the recorder off.
    SetLoEnglish();
    Cv->SetRecorder(Rec.get());
}

void Printer::SetRecording(bool on) {
    // A job cannot change mode halfway: without Rec, NewPage would reach for a device that a
    // recorded job never opened.
    if (Running) Abort();
    // Turning recording on twice keeps the jobs already recorded; turning it off discards them.
    if (on && !Rec) Rec = std::make_unique<Recorder>();
    if (!on) Rec.reset();
    if (Cv) Cv->SetRecorder(Rec.get());
}

const std::vector<PrintJob>& Printer::Jobs() const {
    static const std::vector<PrintJob> none;
    return Rec ? Rec->Jobs : none;
}

void Printer::ClearJobs() {
    if (Rec) Rec->Jobs.clear();
}

void Printer::BeginDoc() {
    if (Running) throw EPrinterError("Printing in progress");
    tk::Canvas& c = Canvas();
    if (Rec) {
        if (FailJobs) throw EPrinterError("Printer error: " + Description());
        // The job starts with one empty page, because Record drops calls when there is no page to
        // put them on.
        Rec->Jobs.push_back({Title, Description(), Orient, {PrintPage{}}, false});
        // Recording has no device: a 96-dpi screen font is measured at the page scale.
        c.Reset(nullptr); // fresh settings per job, as a new device context
    } else if (IsPdf() && InPdfFile() && Dev) {
        // The next job of the chosen file starts on a new page of the same document.
        QPrinter& q = Dev->Qp;
        // Set before newPage, because QPrinter applies a new orientation from the next page on.
        q.setPageOrientation(Orient == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (!q.newPage()) {
            // A failure here gives up the whole chosen file, including the pages of earlier jobs.
            AbortPdfFile();
            throw EPrinterError("Printer error: " + Description());
        }
        c.Reset(&Dev->Painter);
    } else {
        Dev = std::make_unique<Device>();
        QPrinter& q = Dev->Qp;
        // All settings go in before the painter begins, as QPrinter does not accept most of them
        // while it is printing.
        q.setResolution(Resolution);
        q.setPageSize(QPageSize(QPageSize::Letter));
        q.setPageOrientation(Orient == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        q.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        q.setDocName(QString::fromStdString(Title));
        if (IsPdf() && InPdfFile()) {
            q.setOutputFormat(QPrinter::PdfFormat);
            q.setOutputFileName(QString::fromStdString(PdfTemp));
        } else if (IsPdf()) {
            const QDir dir(QString::fromStdString(PdfFolder()));
            QString file;
            // Takes the first free number: with zelta-print-001.pdf and 002 present, the job goes
            // to 003.
            for (int n = 1; n < 10000; ++n) {
                file = dir.filePath(QString("zelta-print-%1.pdf").arg(n, 3, 10, QChar('0')));
                if (!QFileInfo::exists(file)) break;
            }
            q.setOutputFormat(QPrinter::PdfFormat);
            q.setOutputFileName(file);
            LastPdf = file.toStdString();
        } else {
            q.setOutputFormat(QPrinter::NativeFormat);
            q.setPrinterName(QString::fromStdString(Description()));
        }
        if (!Dev->Painter.begin(&q)) {
            Dev.reset();
            // Copied first, because AbortPdfFile clears PdfFile and the name is still needed for
            // the message.
            const std::string chosen = PdfFile;
            if (InPdfFile()) AbortPdfFile();
            if (IsPdf()) LastPdf.clear();
            if (!chosen.empty()) throw EFileWriteError(chosen, "The printing system could not open it.");
            throw EPrinterError("Printer error: " + Description());
        }
        c.Reset(&Dev->Painter);
    }
    // Set only once nothing more can throw, so a failed BeginDoc leaves no job running.
    // PrepareCanvas follows the Reset calls above, which start the canvas with fresh settings.
    Running = true;
    Page = 1;
    PrepareCanvas();
}

void Printer::NewPage() {
    if (!Running) throw EPrinterError("Printer is not printing");
    if (Rec) {
        Rec->Jobs.back().Pages.emplace_back();
    } else if (!Dev->Qp.newPage()) {
        // Abort closes the device and also drops a chosen PDF file, so the caller has nothing left
        // to end.
        Abort();
        throw EPrinterError("Printer error: " + Description());
    }
    ++Page;
    SetLoEnglish();
}

void Printer::FinishDevice() {
    if (Cv) Cv->Reset(nullptr); // the canvas must not keep the painter
    if (Dev) {
        // Ending the painter completes the output, and it must happen while the QPrinter still
        // exists.
        if (Dev->Painter.isActive()) Dev->Painter.end();
        Dev.reset();
    }
}

void Printer::EndDoc() {
    if (!Running) throw EPrinterError("Printer is not printing");
    Running = false;
    if (Rec) Rec->Jobs.back().Finished = true;
    // The state is read now because FinishDevice destroys the device. A recorded job has no device
    // and counts as successful.
    const bool ok = !Dev || Dev->Qp.printerState() != QPrinter::Error;
    if (ok && Dev && InPdfFile() && IsPdf()) { // the document stays open for the next job
        // Only the canvas lets go of the painter; Dev stays, and the next BeginDoc finds it and
        // adds a page.
        Cv->Reset(nullptr);
        PrepareCanvas();
        return;
    }
    FinishDevice();
    if (!ok && InPdfFile()) AbortPdfFile();
    PrepareCanvas();
    if (!ok) throw EPrinterError("Printer error: " + Description());
}

void Printer::Abort() {
    if (!Running) return;
    // Cleared first, so that AbortPdfFile below does not try to abort the job a second time. A
    // recorded job simply keeps Finished false.
    Running = false;
    if (Dev) Dev->Qp.abort();
    FinishDevice();
    PrepareCanvas();
    if (InPdfFile()) AbortPdfFile();
}

// The "\r" characters are line breaks in a message box, so the reason stands apart after a blank
// line.
EFileWriteError::EFileWriteError(const std::string& file, const std::string& reason)
    : EPrinterError("The PDF file could not be written:\r" + file + "\r\r" + reason) {}

void Printer::BeginPdfFile(const std::string& path) {
    if (Running) throw EPrinterError("Printing in progress");
    AbortPdfFile();
    const std::filesystem::path target(path);
    // For plans/a.pdf this is plans/.a.pdf.part. Being in the same folder, it can later be renamed
    // over the target without copying.
    const std::string temp = (target.parent_path() / ("." + target.filename().string() + ".part")).string();
    // Asked now, while the reason is known: the printing system would only fail.
    QFile probe(QString::fromStdString(temp));
    // Opening creates the temporary file, or empties an old one. PdfFile is not yet set, so a
    // failure here leaves no chosen file active.
    if (!probe.open(QIODevice::WriteOnly)) throw EFileWriteError(path, probe.errorString().toStdString() + ".");
    probe.close();
    PdfFile = path;
    PdfTemp = temp;
}

void Printer::AbortPdfFile() {
    // With no chosen file this does nothing, which lets BeginPdfFile call it unconditionally.
    if (PdfFile.empty()) return;
    if (Running) {
        Running = false;
        if (Dev) Dev->Qp.abort();
    }
    FinishDevice();
    PrepareCanvas();
    // The error code keeps remove from throwing; its result is ignored.
    std::error_code ec;
    std::filesystem::remove(PdfTemp, ec);
    PdfFile.clear();
    PdfTemp.clear();
}

void Printer::EndPdfFile() {
    if (PdfFile.empty()) return;
    if (Running) throw EPrinterError("Printing in progress");
    // EndDoc leaves the device open after a job into the chosen file, so a device here means that
    // something was printed.
    const bool wrote = Dev != nullptr;
    bool ok = !Dev || Dev->Qp.printerState() != QPrinter::Error;
    // The painter has to end before the checks below, since that is when the last part of the PDF
    // is written.
    FinishDevice();
    PrepareCanvas();
    // The names are copied and the members cleared now, so that every way out, including the
    // throws, leaves no chosen file active.
    const std::string file = PdfFile, temp = PdfTemp;
    PdfFile.clear();
    PdfTemp.clear();
    std::error_code ec;
    if (!wrote) { // no job: no file
        std::filesystem::remove(temp, ec);
        return;
    }
    if (ok) { // a full disk shows as a file cut short
        QFile f(QString::fromStdString(temp));
        ok = f.open(QIODevice::ReadOnly) && f.size() > 0;
        if (ok) {
            // A complete PDF ends with the %%EOF mark, so the last 32 bytes are enough; a shorter
            // file is read from its start.
            f.seek(std::max<qint64>(0, f.size() - 32));
            ok = f.readAll().contains("%%EOF");
        }
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        throw EFileWriteError(file, "It came out incomplete; the disk may be full.");
    }
    // The old file under the chosen name is replaced only here; if the rename fails, the temporary
    // file is removed.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        throw EFileWriteError(file, why + ".");
    }
    LastPdf = file;
}

bool Printer::Setup(QWidget* parent) {
    if (SetupHook) return SetupHook(*this);
    if (QGuiApplication::platformName() == "offscreen") return false; // nobody could answer it
    return RunSetupDialog(parent);
}

bool Printer::RunSetupDialog(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle("Print Setup");
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel("&Printer:", &dlg);
    layout->addWidget(label);
    auto* combo = new QComboBox(&dlg);
    label->setBuddy(combo); // shows the letter underlined, and Alt+P reaches the list
    // The entries follow the order of Printers(), so a row number in the list is also a printer
    // index.
    for (const auto& p : Printers()) combo->addItem(QString::fromStdString(p));
    combo->setCurrentIndex(Index);
    layout->addWidget(combo);
    auto* box = new QGroupBox("Orientation", &dlg);
    auto* bl = new QVBoxLayout(box);
    auto* portrait = new QRadioButton("P&ortrait", box);
    auto* landscape = new QRadioButton("&Landscape", box);
    bl->addWidget(portrait);
    bl->addWidget(landscape);
    (Orient == poPortrait ? portrait : landscape)->setChecked(true);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Done before the answer is looked at, so focus returns after Cancel as well as OK.
    ReturnFocusAfterModal(parent);
    if (!ok) return false;
    // Nothing is changed until OK, so Cancel keeps both the printer and the orientation.
    SetPrinterIndex(combo->currentIndex());
    SetOrientation(landscape->isChecked() ? poLandscape : poPortrait);
    return true;
}

} // namespace tk
