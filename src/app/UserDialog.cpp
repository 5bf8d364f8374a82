#include "app/UserDialog.h"

#include "data/Settings.h"
#include "data/UserFile.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"

bool IsValidUserName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    for (char c : name.substr(1))
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

TUserIdDlg::TUserIdDlg() {
    SetName("UserIdDlg");
    SetCaption("User Identification");
    SetBorderStyle(tk::bsDialog);
    SetFormStyle(tk::fsStayOnTop);
    SetPosition(tk::poScreenCenter);
    SetClientSize(236, 88);

    Label2 = new tk::Label(this);
    Label2->SetName("Label2");
    Label2->SetCaption("User Name:");
    Label2->SetBounds(12, 21, 72, 16);
    Label2->SetAutoSize(true);

    UserId = new tk::ComboBox(this);
    UserId->SetName("UserId");
    UserId->SetStyle(tk::csDropDown);
    UserId->SetBounds(90, 17, 134, 22);
    UserId->SetMaxLength(8);
    UserId->OnChange = [this](QWidget*) { UserIdChange(); };

    FileList = new tk::FileListBox(this);
    FileList->SetName("FileList");
    FileList->SetMask("*.ZEL");
    FileList->SetBounds(0, 0, 10, 10);
    FileList->Hide();

    OKBtn = new tk::BitBtn(this);
    OKBtn->SetName("OKBtn");
    OKBtn->SetKind(tk::bkOK);
    OKBtn->SetBounds(32, 52, 80, 27);
    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };

    CancelBtn = new tk::BitBtn(this);
    CancelBtn->SetName("CancelBtn");
    CancelBtn->SetKind(tk::bkCancel);
    CancelBtn->SetBounds(124, 52, 80, 27);

    Bevel1 = new tk::Bevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetShape(tk::bsTopLine);
    Bevel1->SetBounds(0, 0, 236, 2);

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

void TUserIdDlg::FormShow() { UserIdChange(); }

void TUserIdDlg::UserIdChange() { OKBtn->SetEnabled(!UserId->Text().empty()); }

void TUserIdDlg::OKBtnClick() {
    std::string name = UserId->Text();
    if (!IsValidUserName(name)) {
        tk::MessageDlg(BadUserNameText, tk::mtError, tk::mbOK);
        SetModalResult(0);
    }
    // The name as typed; an existing file of another case is the same user.
    UserFile = tk::UserDirFile(name + ".ZEL");
}

bool IdentifyUser(const std::function<bool()>& stop) {
    TUserIdDlg dlg;
    std::string last = Settings().ReadString("Desktop", "User_Name", "");
    dlg.UserId->SetText(last);
    if (dlg.UserId->Text().empty() && dlg.UserId->Count() > 0) dlg.UserId->SetText(dlg.UserId->Item(0));
    for (;;) {
        tk::SetScreenCursor(tk::crDefault);
        if ((stop && stop()) || dlg.ShowModal() != tk::mrOk || (stop && stop())) return false;
        if (LoadUserData(UserData, dlg.UserFile)) break;
    }
    Settings().WriteString("Desktop", "User_Name", UserNameOfFile(dlg.UserFile));
    return true;
}
