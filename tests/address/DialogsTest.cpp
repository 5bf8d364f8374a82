// The Person and Sort dialogs on their own: fields and capacities, the enabling
// rule, the edit form, results, Windows-1252 texts, and their pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "address/PersonDialog.h"
#include "address/SortDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// mkpath creates missing parent folders too and succeeds when the folder exists, so each test that
// saves pictures can call this without regard to the others.
void ArtifactsFolder() { QDir().mkpath(QString::fromUtf8(std::getenv("ZELTA_ARTIFACTS")) + "/address"); }

} // namespace

TEST(PersonDialog, FieldsShowTheRecordAndTheFirstNameHasTheFocus) {
    TPersonDlg d;
    EXPECT_EQ(d.Caption(), "Add New Address");
    EXPECT_EQ(d.ClientWidth(), 424);
    EXPECT_EQ(d.ClientHeight(), 360);
    // Rec has to be filled before Show, which copies it into the fields; the accented letter goes
    // in as a Windows-1252 byte and comes out of the field as UTF-8.
    d.Rec.FirstName = "Ren\xe9";
    d.Rec.PostalAddress = "1 Rue\r\nParis";
    d.Rec.Notes = "two\r\nlines";
    d.Show();
    QApplication::processEvents();
    EXPECT_EQ(d.EdFirstName->Text(), "Ren\u00e9");
    EXPECT_EQ(d.EdAddr->Text(), "1 Rue\r\nParis");
    EXPECT_EQ(d.EdNotes->Text(), "two\r\nlines");
    EXPECT_EQ(d.ActiveControl(), d.EdFirstName);
    EXPECT_EQ(d.OkBtn->Caption(), "&Add");
    EXPECT_EQ(d.BitBtn1->Caption(), "Add Ano&ther");
    EXPECT_TRUE(d.BitBtn1->Visible());
    EXPECT_FALSE(d.RemoveBtn->Visible());
    // The result number is how the opener learns which button ended the dialog. It needs four
    // different values, because Add Another also stores the entry but asks for a further dialog.
    EXPECT_EQ(d.OkBtn->ModalResult(), 1);
    EXPECT_EQ(d.CancelBtn->ModalResult(), 2);
    EXPECT_EQ(d.RemoveBtn->ModalResult(), 3);
    EXPECT_EQ(d.BitBtn1->ModalResult(), 4);
}

TEST(PersonDialog, BothAddButtonsNeedANameOrAnOrganisation) {
    struct Case {
        const char *first, *last, *org;
        bool enabled;
    } cases[] = {
        {"", "", "", false}, {"Al", "", "", true}, {"", "Smith", "", true}, {"", "", "Acme", true}, {"Al", "Smith", "Acme", true},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so no text is left over from the row before. The texts are
        // set after Show, so the buttons have to follow changes made in the fields.
        TPersonDlg d;
        d.Show();
        d.EdFirstName->SetText(c.first);
        d.EdLastName->SetText(c.last);
        d.EdOrgan->SetText(c.org);
        EXPECT_EQ(d.OkBtn->Enabled(), c.enabled) << c.first << "|" << c.last << "|" << c.org;
        EXPECT_EQ(d.BitBtn1->Enabled(), c.enabled) << c.first << "|" << c.last << "|" << c.org;
    }
    // Shown with an empty record: both off at once; a phone alone does not count.
    TPersonDlg d;
    d.Rec.HomePhone = "555";
    // No field is touched after this Show, so the buttons must already be set by the showing
    // itself.
    d.Show();
    EXPECT_FALSE(d.OkBtn->Enabled());
    EXPECT_FALSE(d.BitBtn1->Enabled());
}

TEST(PersonDialog, CapacitiesOfTheFields) {
    TPersonDlg d;
    d.Show();
    struct Field {
        tk::Edit* edit;
        int capacity;
    } edits[] = {{d.EdFirstName, 31}, {d.EdLastName, 31}, {d.EdOrgan, 63}, {d.EdHome, 25},
                 {d.EdWork, 25},      {d.EdFax, 25},      {d.EdEMail, 63}};
    for (const Field& f : edits) {
        f.edit->SetFocus();
        // Types five characters more than fit; for a first name 36 are typed and 31 stay.
        tk::TypeText(f.edit, std::string(f.capacity + 5, 'x'));
        EXPECT_EQ(f.edit->Text().size(), size_t(f.capacity)) << f.edit->Name();
    }
    // Typing past the memo's limit keeps the first characters; a line break counts two.
    tk::TypeText(d.EdAddr, std::string(130, 'a'));
    EXPECT_EQ(d.EdAddr->Text(), std::string(127, 'a'));
    // 120 + 2 + 140 = 262 characters, 12 over the limit of 250. The line break takes 2 of them,
    // which leaves room for 250 - 122 = 128 of the second line.
    d.EdNotes->SetText(std::string(120, 'n') + "\r\n" + std::string(140, 'm'));
    // Calling the handler directly copies the fields into Rec without running the dialog modally.
    d.OkBtnClick();
    EXPECT_EQ(d.Rec.PostalAddress.str(), std::string(127, 'a'));
    EXPECT_EQ(d.Rec.Notes.str(), std::string(120, 'n') + "\r\n" + std::string(128, 'm'))
        << "the whole text, line breaks included, cut at 250";
    EXPECT_EQ(d.Rec.FirstName.str(), std::string(31, 'x'));
    EXPECT_EQ(d.Rec.EMail.str(), std::string(63, 'x'));
}

TEST(PersonDialog, TextsAreStoredInWindows1252) {
    TPersonDlg d;
    d.Show();
    d.EdFirstName->SetText("Zo\u00eb");
    d.EdLastName->SetText("Stra\u00dfer");
    d.EdOrgan->SetText("\u00c5kerlund & S\u00f6ner");
    // The euro sign and the long dash exist in Windows-1252 as 0x80 and 0x97, the last character
    // does not. The space before it stays, so the stored text ends with a space.
    d.EdNotes->SetText("5 \u20ac \u2014 \u4e2d");
    d.OkBtnClick();
    EXPECT_EQ(d.Rec.FirstName.str(), "Zo\xeb");
    // Split so that the e, itself a hex digit, is not read as part of the escape.
    EXPECT_EQ(d.Rec.LastName.str(), "Stra\xdf" "er");
    EXPECT_EQ(d.Rec.Organization.str(), "\xc5kerlund & S\xf6ner");
    EXPECT_EQ(d.Rec.Notes.str(), "5 \x80 \x97 ") << "the field refused what the code page lacks";
}

TEST(PersonDialog, EditFormHasUpdateAndRemoveInPlaceOfAddAnother) {
    ArtifactsFolder();
    TPersonDlg add;
    add.Rec.FirstName = "Ann";
    add.Show();
    EXPECT_FALSE(tk::GrabToPng(&add, "address/person_add").empty());

    TPersonDlg d;
    // Turns the add form into the edit form, before it is shown: new captions, Add Another hidden
    // and Remove visible in its place.
    d.SetEditForm();
    d.Rec.FirstName = "John";
    d.Rec.LastName = "Smith";
    d.Rec.Organization = "Acme Corporation";
    d.Rec.PostalAddress = "12 High Street\r\nSpringfield 40401";
    d.Rec.HomePhone = "555-0100";
    d.Rec.EMail = "john.smith@acme.example";
    d.Rec.Notes = "Met at the spring fair.";
    d.Show();
    EXPECT_EQ(d.Caption(), "Edit Address");
    EXPECT_EQ(d.OkBtn->Caption(), "&Update");
    EXPECT_FALSE(d.BitBtn1->Visible());
    EXPECT_TRUE(d.RemoveBtn->Visible());
    EXPECT_EQ(d.RemoveBtn->pos(), QPoint(323, 64)) << "at the place of Add Another";
    EXPECT_FALSE(tk::GrabToPng(&d, "address/person_edit").empty());
}

TEST(PersonDialog, RemoveAndCancelCopyNothing) {
    // Remove returns mrAbort. Like Cancel it must leave Rec alone, so that the text typed before
    // it never reaches the record.
    for (int result : {tk::mrAbort, tk::mrCancel}) {
        tk::ScriptedUi ui;
        TPersonDlg d;
        d.SetEditForm();
        d.Rec.FirstName = "Ann";
        ui.ExpectModal([result](tk::Form& f) {
            auto& p = static_cast<TPersonDlg&>(f);
            p.EdFirstName->SetText("Changed");
            (result == tk::mrAbort ? p.RemoveBtn : p.CancelBtn)->Click();
            return p.ModalResult();
        });
        // The handler queued above runs inside this call, and the button it clicks supplies the
        // result.
        EXPECT_EQ(d.ShowModal(), result);
        EXPECT_EQ(d.Rec.FirstName.str(), "Ann");
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
}

TEST(SortDialog, ShowsTheKeyAndOnlyOkTakesTheChoice) {
    tk::ScriptedUi ui;
    TSortDlg d;
    EXPECT_EQ(d.Caption(), "Sort Addresses");
    EXPECT_EQ(d.ClientWidth(), 221);
    EXPECT_EQ(d.ClientHeight(), 83);
    EXPECT_EQ(d.BorderIcons(), tk::biSystemMenu);
    EXPECT_EQ(d.SortGroup->ItemIndex(), 0) << "item 0 at creation";
    EXPECT_EQ(d.SortGroup->Items(), (std::vector<std::string>{"&First Name", "&Last Name", "&Organization"}));
    EXPECT_TRUE(d.OkBtn->Default());
    // The opener passes the stored key in through Key before showing the dialog, and reads the
    // choice back from it after OK.
    d.Key = 1;
    ui.ExpectModal([](tk::Form& f) {
        auto& s = static_cast<TSortDlg&>(f);
        EXPECT_EQ(s.SortGroup->ItemIndex(), 1) << "the key set by the opener";
        s.SortGroup->SetItemIndex(2);
        s.CancelBtn->Click();
        return s.ModalResult();
    });
    EXPECT_EQ(d.ShowModal(), tk::mrCancel);
    // The group was at item 2 when Cancel was clicked, so a dialog that copied the choice on every
    // ending would give 2 here.
    EXPECT_EQ(d.Key, 1) << "Cancel leaves the key";
    ui.ExpectModal([](tk::Form& f) {
        auto& s = static_cast<TSortDlg&>(f);
        s.SortGroup->SetItemIndex(2);
        s.OkBtn->Click();
        return s.ModalResult();
    });
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_EQ(d.Key, 2);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    ArtifactsFolder();
    // Setting the key anew makes the picture show the second item chosen instead of the 2 left by
    // the OK above.
    d.Key = 1;
    d.Show();
    EXPECT_FALSE(tk::GrabToPng(&d, "address/sort").empty());
}
