/*
 * Builds the dialog for one address entry from a table of fields and carries the texts between its
 * controls and Rec. The opener fills Rec before showing, because FormShow overwrites every field
 * from it. Add, Update and Add Another write the controls back into Rec, while Cancel and Remove
 * have no click handler and leave it as it was. For an existing entry SetEditForm changes the
 * buttons.
 */
#include "address/PersonDialog.h"

#include <string>

#include "toolkit/core/Ansi.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// One row of the dialog: the control, its label and where the text goes.
struct TField {
    // Also names the label, as in "Label_EdFax", and the constructor looks the control up by the
    // same string, so a rename has to be made in both places.
    const char* Name;
    const char* Caption;
    int Top;
    int Height; // 0: a one-line edit
    int Capacity;
};

// The order of the rows is both the tab order and the order down the form. One-line edits step by
// 27: 9, 36, 63, 90. The address memo ends at 90 + 78 = 168, so the next row starts at 171. The
// access letters after & differ from each other and from those of the buttons.
constexpr TField Fields[] = {
    {"EdFirstName", "&First Name:", 9, 0, 31},   {"EdLastName", "&Last Name:", 36, 0, 31},
    {"EdOrgan", "&Organization:", 63, 0, 63},    {"EdAddr", "A&ddress:", 90, 78, 127},
    {"EdHome", "&Home Phone:", 171, 0, 25},      {"EdWork", "&Work Phone:", 198, 0, 25},
    {"EdFax", "Fa&x:", 225, 0, 25},              {"EdEMail", "&E-mail:", 252, 0, 63},
    {"EdNotes", "&Notes:", 279, 74, 250},
};

tk::FormDesc PersonForm() {
    tk::TFont bold;
    bold.Height = 11;
    bold.Bold = true;
    tk::TFont editFont;
    editFont.Height = 13;
    tk::FormDesc f{
        .Name = "PersonDlg",
        .Caption = "Add New Address",
        .ClientWidth = 424,
        .ClientHeight = 360,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = bold,
        .ActiveControl = "EdFirstName",
    };
    // Runs on through both groups: the nine fields take 0 to 8 and the buttons 9 to 12.
    int order = 0;
    for (const TField& fl : Fields) {
        // The height chooses the kind of control: EdAddr with 78 becomes a memo, EdFax with 0 an
        // edit 24 high. The constructor must ask for the same kind.
        tk::Ctl c = fl.Height ? d::Memo(fl.Name).At(99, fl.Top, 215, fl.Height).ScrollBars(tk::ssVertical)
                              : d::Edit(fl.Name).At(99, fl.Top, 215, 24);
        f.Controls.push_back(c.MaxLength(fl.Capacity).Font(editFont).TabOrder(order++));
    }
    // A label cannot hold the cursor, so FocusControl sends its access key on to the field.
    for (const TField& fl : Fields)
        f.Controls.push_back(d::Label(std::string("Label_") + fl.Name)
                                 .At(7, fl.Top + 5, 87, 16)
                                 .Text(fl.Caption)
                                 .Alignment(tk::taRightJustify)
                                 .FocusControl(fl.Name));
    f.Controls.push_back(d::Button("OkBtn").At(323, 8, 94, 25).Text("&Add").Result(tk::mrOk).Default().TabOrder(order++));
    f.Controls.push_back(
        d::Button("CancelBtn").At(323, 36, 94, 25).Text("&Cancel").Result(tk::mrCancel).Cancel().TabOrder(order++));
    // Stores the record just as OkBtn does; only the different result tells the opener to go on
    // with another entry.
    f.Controls.push_back(d::Button("BitBtn1").At(323, 64, 94, 25).Text("Add Ano&ther").Result(tk::mrRetry).TabOrder(order++));
    f.Controls.push_back(
        d::Button("RemoveBtn").At(323, 92, 94, 26).Text("&Remove").Result(tk::mrAbort).Hidden().TabOrder(order++));
    return f;
}

std::string Shown(std::string_view ansi) { return tk::AnsiToUtf8(ansi); }
std::string Stored(const std::string& utf8) { return tk::Utf8ToAnsi(utf8); }

} // namespace

TPersonDlg::TPersonDlg() {
    tk::Built b = tk::BuildForm(*this, PersonForm());
    EdFirstName = b.Get<tk::Edit>("EdFirstName");
    EdLastName = b.Get<tk::Edit>("EdLastName");
    EdOrgan = b.Get<tk::Edit>("EdOrgan");
    EdAddr = b.Get<tk::Memo>("EdAddr");
    EdHome = b.Get<tk::Edit>("EdHome");
    EdWork = b.Get<tk::Edit>("EdWork");
    EdFax = b.Get<tk::Edit>("EdFax");
    EdEMail = b.Get<tk::Edit>("EdEMail");
    EdNotes = b.Get<tk::Memo>("EdNotes");
    OkBtn = b.Get<tk::Button>("OkBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    BitBtn1 = b.Get<tk::Button>("BitBtn1");
    RemoveBtn = b.Get<tk::Button>("RemoveBtn");

    for (tk::Edit* e : {EdFirstName, EdLastName, EdOrgan}) e->OnChange = [this](QWidget*) { NameChange(); };
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    BitBtn1->OnClick = [this](QWidget*) { OkBtnClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

// Nothing here turns the form back, so adding an entry needs a new dialog. Remove moves up from 92
// to 64, into the place of the hidden button.
void TPersonDlg::SetEditForm() {
    SetCaption("Edit Address");
    OkBtn->SetCaption("&Update");
    BitBtn1->Hide();
    RemoveBtn->SetBounds(BitBtn1->Left(), BitBtn1->Top(), RemoveBtn->Width(), RemoveBtn->Height());
    RemoveBtn->Show();
}

void TPersonDlg::FormShow() {
    EdFirstName->SetText(Shown(Rec.FirstName.view()));
    EdLastName->SetText(Shown(Rec.LastName.view()));
    EdOrgan->SetText(Shown(Rec.Organization.view()));
    EdAddr->SetText(Shown(Rec.PostalAddress.view()));
    EdHome->SetText(Shown(Rec.HomePhone.view()));
    EdWork->SetText(Shown(Rec.WorkPhone.view()));
    EdFax->SetText(Shown(Rec.Fax.view()));
    EdEMail->SetText(Shown(Rec.EMail.view()));
    EdNotes->SetText(Shown(Rec.Notes.view()));
    // Called directly so that the buttons are right even if setting the texts changed nothing, as
    // with an empty new record.
    NameChange();
    EdFirstName->SetFocus();
}

// An entry needs a first name, last name or organization; a phone number alone leaves both buttons
// disabled. The texts are not trimmed, so a single space counts.
void TPersonDlg::NameChange() {
    bool named = !EdFirstName->Text().empty() || !EdLastName->Text().empty() || !EdOrgan->Text().empty();
    OkBtn->SetEnabled(named);
    BitBtn1->SetEnabled(named);
}

void TPersonDlg::OkBtnClick() {
    // Each field cuts to its capacity; the memos are read whole, line breaks included.
    Rec.FirstName = Stored(EdFirstName->Text());
    Rec.LastName = Stored(EdLastName->Text());
    Rec.Organization = Stored(EdOrgan->Text());
    Rec.PostalAddress = Stored(EdAddr->Text());
    Rec.HomePhone = Stored(EdHome->Text());
    Rec.WorkPhone = Stored(EdWork->Text());
    Rec.Fax = Stored(EdFax->Text());
    Rec.EMail = Stored(EdEMail->Text());
    Rec.Notes = Stored(EdNotes->Text());
}
