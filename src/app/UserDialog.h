#pragma once
// The user identification dialog and the loop that loads (or registers) the
// user whose data the run works on.
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

inline constexpr const char* BadUserNameText = "Incorrect symbols in User Name!";

// Not empty, a letter or '_' first, then letters, digits or '_'.
bool IsValidUserName(std::string_view name);

class TUserIdDlg : public tk::Form {
public:
    TUserIdDlg();

    tk::Label* Label2;
    tk::ComboBox* UserId;
    tk::FileListBox* FileList;
    tk::BitBtn* OKBtn;
    tk::BitBtn* CancelBtn;
    tk::Bevel* Bevel1;

    // The user data file chosen, filled by OKBtnClick.
    std::string UserFile;

    void FormCreate();
    void FormShow();
    void UserIdChange();
    void OKBtnClick();
};

// Shows the dialog until a user data file has been loaded (true) or the user
// cancels (false); `stop` true ends it as a cancel (the program is closing).
// Input/output errors on the file pass through (tk::EInOutError).
bool IdentifyUser(const std::function<bool()>& stop = {});

// The lock on the user file for the run: taken by IdentifyUser before the file
// is read; a file held by another process is not loaded (that one is named in a
// message box) and IdentifyUser returns false.
class TUserFileLock;
TUserFileLock& RunLock();
// What the lock file says of this process: the program, its process, host and display.
std::string LockHolderText();
