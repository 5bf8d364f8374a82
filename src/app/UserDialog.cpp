/*
 * Asks who is working, turns the name into a .ZEL path in the user directory, then locks and loads
 * that file. IdentifyUser drives it: the dialog leaves its choice in UserFile, the lock is taken
 * on it, and only then is it read. A load that returns false brings the dialog back, while a
 * refused lock ends the attempt. The lock outlives the call, so whoever started the run must
 * release it.
 */
#include "app/UserDialog.h"

#include <cstdlib>
#include <unistd.h>

#include "storage/UserLock.h"

#include "data/Settings.h"
#include "storage/UserFile.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

// Plain ASCII ranges keep the answer independent of the locale: "ann_2" passes, "2ann" and "" do
// not. Length is not checked here; the combo box limits typing to 8.
bool IsValidUserName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    for (char c : name.substr(1))
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

namespace {
namespace d = tk::desc;
const tk::FormDesc& UserIdDesc() {
    static const tk::FormDesc desc{
        .Name = "UserIdDlg",
        .Caption = "User Identification",
        .ClientWidth = 236,
        .ClientHeight = 88,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Controls = {
            d::Label("Label2").At(12, 21, 72, 16).AutoSize().Text("User Name:"),
            d::ComboBox("UserId").At(90, 17, 134, 22).Style(tk::csDropDown).MaxLength(8),
            d::FileListBox("FileList").At(0, 0, 10, 10).Mask("*.ZEL").Hidden(),
            d::BitBtn("OKBtn").At(32, 52, 80, 27).ButtonKind(tk::bkOK),
            d::BitBtn("CancelBtn").At(124, 52, 80, 27).ButtonKind(tk::bkCancel),
            d::Bevel("Bevel1").At(0, 0, 236, 2).BevelShape(tk::bsTopLine),
        }};
    return desc;
}
} // namespace

// The names looked up here must match those in UserIdDesc.
TUserIdDlg::TUserIdDlg() {
    const tk::Built b = tk::BuildForm(*this, UserIdDesc());
    Label2 = b.Get<tk::Label>("Label2");
    UserId = b.Get<tk::ComboBox>("UserId");
    FileList = b.Get<tk::FileListBox>("FileList");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    Bevel1 = b.Get<tk::Bevel>("Bevel1");

    UserId->OnChange = [this](QWidget*) { UserIdChange(); };
    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };
    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TUserIdDlg::FormCreate() {
    FileList->SetDirectory(tk::UserDir());
    std::vector<std::string> names;
    for (const std::string& file : FileList->Items()) names.push_back(UserNameOfFile(file));
    UserId->SetItems(names);
}

// The name may have been filled in before the dialog is shown, so the OK button is brought into
// line with it here.
void TUserIdDlg::FormShow() { UserIdChange(); }

void TUserIdDlg::UserIdChange() { OKBtn->SetEnabled(!UserId->Text().empty()); }

// Only here are the symbols checked; while typing, an empty name is all that disables OK.
void TUserIdDlg::OKBtnClick() {
    std::string name = UserId->Text();
    if (!IsValidUserName(name)) {
        tk::MessageDlg(BadUserNameText, tk::mtError, tk::mbOK);
        // Zero is no modal result, so the dialog stays open for another try.
        SetModalResult(0);
    }
    // The name as typed; an existing file of another case is the same user.
    UserFile = tk::UserDirFile(name + ".ZEL");
}

TUserFileLock& RunLock() {
    static TUserFileLock lock;
    return lock;
}

std::string LockHolderText() {
    char host[256] = {};
    // One byte less than the array is offered, so a cut-off name still ends in zero.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    const char* display = std::getenv("DISPLAY");
    std::string text = "ZELTA Calendar, process " + std::to_string(::getpid());
    if (host[0]) text += " on " + std::string(host);
    text += display && *display ? ", display " + std::string(display) : ", no display";
    return text;
}

namespace {
// The file as the load will find it (case-blind), locked for the run.
bool LockUserFile(const std::string& given) {
    std::string path = given;
    const std::string dir = tk::ExtractFilePath(path);
    // With ANN.ZEL on disk and "ann" typed, the lock must go on ANN.ZEL, or two programs could
    // hold different locks for one user.
    if (!tk::FileExists(path) && !dir.empty()) path = tk::FindCaseBlind(dir, tk::ExtractFileName(path));
    if (RunLock().Acquire(path, LockHolderText())) return true;
    if (!RunLock().Holder().empty())
        tk::MessageDlg("The file\r" + path + "\ris in use by " + RunLock().Holder() +
                           ".\r\rOnly one program may change it at a time; this one ends without changing it.",
                       tk::mtError, tk::mbOK);
    else
        tk::MessageDlg("The file\r" + path + "\rcannot be locked for this program: " + RunLock().Error() +
                           ".\r\rThe program ends without changing it.",
                       tk::mtError, tk::mbOK);
    return false;
}
} // namespace

bool IdentifyUser(const std::function<bool()>& stop) {
    TUserIdDlg dlg;
    std::string last = Settings().ReadString("Desktop", "User_Name", "");
    dlg.UserId->SetText(last);
    // With no remembered name, the first user file found is offered.
    if (dlg.UserId->Text().empty() && dlg.UserId->Count() > 0) dlg.UserId->SetText(dlg.UserId->Item(0));
    for (;;) {
        tk::SetScreenCursor(tk::crDefault);
        // Asked again after the dialog, since the program may begin closing while it is open; even
        // an OK then counts as cancel.
        if ((stop && stop()) || dlg.ShowModal() != tk::mrOk || (stop && stop())) return false;
        if (!LockUserFile(dlg.UserFile)) return false;
        if (LoadUserData(UserData, dlg.UserFile)) break;
        // The next round may choose another file, so this one is given up first.
        RunLock().Release();
    }
    // Remembered only after a successful load, so a failed choice is not offered next time.
    Settings().WriteString("Desktop", "User_Name", UserNameOfFile(dlg.UserFile));
    return true;
}
