#pragma once
// The Person dialog: enters or edits one address entry. It works on its own copy
// of the record and leaves adding, replacing or deleting to its opener, which
// reads the result: 1 OK, 2 Cancel, 3 Remove (edit form), 4 Add Another.
#include "data/UserData.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TPersonDlg : public tk::Form {
public:
    TPersonDlg();

    tk::Edit *EdFirstName, *EdLastName, *EdOrgan;
    tk::Memo* EdAddr;
    tk::Edit *EdHome, *EdWork, *EdFax, *EdEMail;
    tk::Memo* EdNotes;
    tk::Button *OkBtn, *CancelBtn, *BitBtn1, *RemoveBtn;

    // The record being entered or edited (texts in Windows-1252).
    TAddressRec Rec{};

    // "Edit Address": "&Update" for OK, "&Remove" in place of "Add Ano&ther".
    void SetEditForm();

    void FormShow();
    void NameChange();
    void OkBtnClick();
};
