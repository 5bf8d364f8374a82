/*
 * Builds, installs and removes the user's photograph set and runs the two menu commands for it.
 * MyPhotographsCommand gets a folder and opens the progress window, whose Step it hands to
 * MakeOwnPhotoSet as the callback. There WritePhotoSet fills a temporary folder, which is then
 * renamed into place. Progress travels down through the callback and a cancel comes back as its
 * false return. File errors surface as tk::EInOutError, which the commands turn into message
 * boxes.
 */
#include "main/OwnPhotos.h"

#include <stdio.h> // renameat2
#include <fcntl.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/Settings.h"
#include "main/ImageSheet.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/FormDesc.h"
#include "windows/MessageWindow.h"

namespace fs = std::filesystem;

namespace {

// Marks folders that may be thrown away: a build in progress and a set being removed both carry
// it, so the sweep at the start of the next build finds either kind.
constexpr const char* NewPrefix = "photos.new-";

// Turns "/a/b//" into "/a/b"; the length test keeps a lone "/" from becoming empty.
std::string WithoutSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Leftovers of a run that ended in the middle of building a set.
void RemoveStaleBuilds(const std::string& base) {
    std::error_code ec;
    // The error_code overloads keep a missing base from throwing. increment resets ec, so a folder
    // that could not be removed does not end the sweep.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(NewPrefix, 0) == 0) fs::remove_all(it->path(), ec);
}

// Deletes the folder at scope exit, on a return and on an exception alike. An empty Path means
// nothing is owned: the state before mkdtemp succeeds and after the folder was renamed away.
struct TempFolder {
    std::string Path;
    ~TempFolder() {
        std::error_code ec;
        if (!Path.empty()) fs::remove_all(Path, ec);
    }
};

} // namespace

void ProgramPhotoSize(int& w, int& h) {
    // Set first, so that a missing, unreadable or too small photograph leaves a usable size.
    w = 1536, h = 1024;
    std::string first = tk::FindCaseBlind(tk::ProgramDir(), PhotoFileName(1));
    if (!tk::FileExists(first)) return;
    try {
        tk::Bitmap b;
        b.LoadFromFile(first);
        if (b.Width() >= 48 && b.Height() >= 32) w = b.Width(), h = b.Height();
    } catch (const std::exception&) {
    }
}

TPhotoSetResult MakeOwnPhotoSet(const std::string& folder, const TPhotoProgress& progress) {
    const std::string base = tk::UserDataHome();
    std::error_code ec;
    fs::create_directories(base, ec);
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Must come before mkdtemp, since the sweep would delete the new folder too. Errors of the two
    // calls above are not looked at; a base that cannot be used shows up when mkdtemp fails.
    RemoveStaleBuilds(base);
    std::string pattern = base + NewPrefix + "XXXXXX";
    TempFolder tmp;
    if (!::mkdtemp(pattern.data())) throw tk::EInOutError(pattern, std::strerror(errno));
    tmp.Path = pattern;

    int w, h;
    ProgramPhotoSize(w, h);
    TPhotoSetResult r = WritePhotoSet(folder, tmp.Path, w, h, progress);
    if (r.Cancelled || r.Used.empty()) return r;

    tk::SafeWriteFile(tmp.Path + "/zelta.txt", r.Descriptions.data(), r.Descriptions.size());
    WriteImageSheet(tmp.Path + "/");
    std::vector<uint8_t> first = tk::ReadWholeFile(tmp.Path + "/" + PhotoFileName(1));
    tk::SafeWriteFile(tmp.Path + "/zelta.bmp", first.data(), first.size());

    // Into place in one step: the old set and the new one swap names.
    const std::string target = WithoutSlash(OwnPhotosDir());
    // A plain rename succeeds when target does not exist or is an empty folder. A filled one gives
    // EEXIST or ENOTEMPTY, and then the names are exchanged. If that fails too, the throw lets the
    // guard delete the new build.
    if (::rename(tmp.Path.c_str(), target.c_str()) != 0) {
        if (errno != EEXIST && errno != ENOTEMPTY) throw tk::EInOutError(target, std::strerror(errno));
        if (::renameat2(AT_FDCWD, tmp.Path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
            throw tk::EInOutError(target, std::strerror(errno));
        // tmp now names the old set, which its guard removes.
    } else {
        tmp.Path.clear();
    }
    return r;
}

bool RemoveOwnPhotoSet() {
    const std::string dir = WithoutSlash(OwnPhotosDir());
    std::error_code ec;
    if (!fs::exists(dir, ec)) return false;
    // Renamed first, so a removal that stops half-way leaves no half set in use.
    std::string gone = tk::UserDataHome() + NewPrefix + "removed";
    // A leftover of an earlier removal has to go first, because a folder cannot be renamed onto a
    // filled one.
    fs::remove_all(gone, ec);
    fs::rename(dir, gone, ec);
    if (ec) throw tk::EInOutError(dir, ec.message());
    // The result is not checked: the set is already out of use, and the prefix lets the next
    // build's sweep finish the job.
    fs::remove_all(gone, ec);
    return true;
}

// ---- Progress window ------------------------------------------------------------

namespace {
namespace d = tk::desc;
const tk::FormDesc& PhotoProgressDesc() {
    static const tk::FormDesc desc{
        .Name = "PhotoProgressWin",
        .Caption = MyPhotosTitle,
        .ClientWidth = 340,
        .ClientHeight = 124,
        .BorderIcons = 0,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Name = "MS Sans Serif", .Height = 13},
        .Controls = {
            d::Label("TextLabel").At(12, 10, 316, 16).Text("Converting your pictures . . ."),
            d::Label("NameLabel").At(12, 30, 316, 16),
            d::Panel("Panel2").At(12, 52, 316, 23).Bevel(tk::bvLowered),
            d::Gauge("ProgressBar").In("Panel2").Align(tk::alClient).Bold().Value(0).ForeColor(tk::clBlue),
            d::Button("CancelBtn").At(130, 86, 80, 26).Text("Cancel").Cancel(),
        }};
    return desc;
}
} // namespace

TPhotoProgressWin::TPhotoProgressWin(QWidget* parent) : tk::Form(parent) {
    const tk::Built b = tk::BuildForm(*this, PhotoProgressDesc());
    TextLabel = b.Get<tk::Label>("TextLabel");
    NameLabel = b.Get<tk::Label>("NameLabel");
    ProgressBar = b.Get<tk::Gauge>("ProgressBar");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    // The click just sets a flag; the conversion stops when the next Step reports it.
    CancelBtn->OnClick = [this](QWidget*) { CancelPressed = true; };
    // Escape or a click stops; a Return meant for the folder dialog before it must not.
    CancelBtn->setFocusPolicy(Qt::NoFocus);
    CancelBtn->setAutoDefault(false);
    // Only this window takes input while the pictures are converted.
    setWindowModality(Qt::ApplicationModal);
    Created();
}

// Runs on the thread that converts, so the window is kept alive by these calls: repaint draws at
// once, processEvents delivers a waiting click, and the flag is read last so that this click
// already counts.
bool TPhotoProgressWin::Step(int done, int total, const std::string& what) {
    ProgressBar->SetMaxValue(std::max(total, 1));
    ProgressBar->SetProgress(done);
    NameLabel->SetCaption(what.empty() ? std::string() : what);
    repaint();
    QCoreApplication::processEvents();
    return !CancelPressed;
}

// ---- Commands -------------------------------------------------------------------

namespace {
std::string PicturesFolder() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The reported location need not exist on disk, hence the test before it is preferred to the
    // home folder.
    if (!p.isEmpty() && QDir(p).exists()) return p.toStdString();
    return QDir::homePath().toStdString();
}
} // namespace

void MyPhotographsCommand(const std::function<void()>& changed, const std::string& given) {
    std::string folder = given;
    if (folder.empty()) {
        tk::TFileRequest req;
        req.ChooseFolder = true;
        req.Title = "My Photographs: choose a folder of pictures";
        req.Folder = PicturesFolder();
        folder = tk::PromptForFileName(req);
        if (folder.empty()) return;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        tk::MessageDlg("'" + folder + "' is not a folder.", tk::mtError, tk::mbOK);
        return;
    }
    TPhotoSetResult r;
    {
        // The block ends before the messages below, so the window is gone and the cursor restored
        // by then. cursor is declared after win and is therefore undone first.
        TPhotoProgressWin win;
        win.NameLabel->SetCaption("Reading the folder . . .");
        ShowPainted(win);
        tk::SetScreenCursor(tk::crHourGlass);
        struct Cursor {
            ~Cursor() { tk::SetScreenCursor(tk::crDefault); }
        } cursor;
        try {
            r = MakeOwnPhotoSet(folder, [&](int done, int total, const std::string& what) {
                return win.Step(done, total, what);
            });
        } catch (const tk::EInOutError& e) {
            win.hide();
            tk::MessageDlg("Your photographs could not be saved:\r" + e.File + "\r" + e.Reason +
                               "\r\rThe photographs in use are left as they were.",
                           tk::mtError, tk::mbOK);
            return;
        }
    }
    if (r.Cancelled) return;
    if (r.Used.empty()) {
        tk::MessageDlg(PhotoSetSummary(r) + "\r\rThe photographs in use are left as they were.", tk::mtWarning,
                       tk::mbOK);
        return;
    }
    // The week's photograph starts with the first picture.
    Settings().WriteString("DESKTOP", "ImageFile", PhotoFileName(1));
    // Runs after the setting is stored, so a callback that reads it gets the new file name.
    if (changed) changed();
    tk::MessageDlg(PhotoSetSummary(r), tk::mtInformation, tk::mbOK);
}

void ProgramPhotographsCommand(const std::function<void()>& changed) {
    if (!OwnPhotosChosen()) return;
    if (tk::MessageDlg(UseProgramPhotosQuestion, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) return;
    try {
        // A false result, when the set vanished while the question was open, is treated like a
        // removal: changed still runs.
        RemoveOwnPhotoSet();
    } catch (const tk::EInOutError& e) {
        tk::MessageDlg("Your own photographs could not be removed:\r" + e.File + "\r" + e.Reason, tk::mtError, tk::mbOK);
        return;
    }
    if (changed) changed();
}
