#pragma once
// The About box: texts from the "About" section of the description file; without
// photo credits the development credits memo takes the room of both memos.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TAboutBoxDlg : public tk::Form {
public:
    explicit TAboutBoxDlg(QWidget* parent = nullptr);

    tk::Panel* Panel1;
    tk::Image* ProgramIcon;
    tk::Label* ProductName;
    tk::Label* Version;
    tk::Label* Copyright;
    tk::Label* Label2;
    tk::Label* E_MailAdress;
    tk::Label* Comments;
    tk::Label* Comments1;
    tk::Label* Compiled;
    tk::Label* TextBy;
    tk::Label* Label3;
    tk::Label* Label4;
    tk::Memo* PhotosMemo;
    tk::Label* Label5;
    tk::Memo* Memo2;
    tk::Bevel* Bevel1;
    tk::Bevel* Bevel2;
    tk::Bevel* Bevel3;
    tk::Bevel* Bevel4;
    tk::BitBtn* OKButton;

    // The description file: the executable's name with ".TXT", in the program folder.
    static std::string DescriptionFile();

private:
    void FormCreate();
};
