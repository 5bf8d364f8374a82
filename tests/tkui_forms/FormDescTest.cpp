// Form descriptions: what the builder makes of an entry, and how its errors name
// the form, the control and the property.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Helpers.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// Builds forms from declarative tables and checks what comes out: the widgets with their settings,
// or the text of the error that stops the build. One sample description serves most of the tests;
// it is handed to BuildForm together with an empty form, and the Built result is then asked for
// controls by name and type. Entries are built in list order, so a parent has to stand before the
// controls placed in it, while a focus control may come later. The remaining tests write small
// descriptions of their own for faulty entries, looped entries and pictures.
tk::FormDesc SampleDesc() {
    return {
        .Name = "SampleDlg",
        .Caption = "Sample",
        .ClientWidth = 300,
        .ClientHeight = 200,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Name = "System", .Height = 13},
        .ActiveControl = "Descript",
        .Controls =
            {
                d::Panel("Box").At(5, 7, 220, 107).Bevel(tk::bvLowered),
                d::ComboBox("Month").In("Box").At(10, 22, 82, 20).Style(tk::csDropDownList).Items({"January", "February"}).ItemIndex(1),
                d::Label("MonthLabel").In("Box").At(10, 6).Text("Mont&h:").FocusControl("Month"),
                d::SpinEdit("Year").In("Box").At(151, 21, 58, 22).Range(1, 2999).Value(2026),
                d::MaskEdit("EdTime").In("Box").At(10, 77, 36, 22).Mask("!99:99;1;_").Text("  :  "),
                d::Edit("Descript").At(10, 130, 182, 21).MaxLength(63).TabOrder(2),
                d::CheckBox("Untimed").At(113, 160).Text("Untimed &Event").Checked().TabOrder(1),
                d::BitBtn("OkBtn").At(230, 6, 60, 26).ButtonKind(tk::bkOK).Text("&Update"),
                d::Button("RemoveBtn").At(230, 67, 60, 26).Text("&Remove").Result(3).Hidden(),
                d::Label("Warn").At(10, 180, 200, 16).Text("red").FontColor(tk::clRed).Bold(),
            },
    };
}

} // namespace

// Goes through the sample entry by entry, so a changed number in SampleDesc must be changed here
// too.
TEST(FormDesc, BuildsEveryEntryWithItsSettings) {
    tk::Form form;
    tk::Built b = tk::BuildForm(form, SampleDesc());
    EXPECT_EQ(form.Name(), "SampleDlg");
    EXPECT_EQ(form.Caption(), "Sample");
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    // Ten entries give ten controls; the ones inside Box count as well.
    EXPECT_EQ(b.InOrder().size(), 10u);

    auto* box = b.Get<tk::Panel>("Box");
    auto* month = b.Get<tk::ComboBox>("Month");
    // In("Box") makes the panel the Qt parent, so the geometry below is relative to the panel and
    // not to the form.
    EXPECT_EQ(month->parentWidget(), box);
    EXPECT_EQ(month->geometry(), QRect(10, 22, 82, 20));
    EXPECT_EQ(month->Count(), 2);
    // Item indexes start at 0, so 1 is "February".
    EXPECT_EQ(month->ItemIndex(), 1);
    EXPECT_EQ(month->Style(), tk::csDropDownList);

    auto* year = b.Get<tk::SpinEdit>("Year");
    EXPECT_EQ(year->MinValue(), 1);
    EXPECT_EQ(year->MaxValue(), 2999);
    EXPECT_EQ(year->Value(), 2026);
    // The blanks around the colon have to survive the mask: the text comes back as written,
    // without the "_" filler.
    EXPECT_EQ(b.Get<tk::MaskEdit>("EdTime")->Text(), "  :  ");
    EXPECT_EQ(b.Get<tk::Edit>("Descript")->MaxLength(), 63);
    EXPECT_TRUE(b.Get<tk::CheckBox>("Untimed")->Checked());

    auto* ok = b.Get<tk::BitBtn>("OkBtn");
    EXPECT_EQ(ok->ModalResult(), tk::mrOk);
    EXPECT_EQ(ok->Caption(), "&Update"); // the caption written after the kind wins
    auto* remove = b.Get<tk::Button>("RemoveBtn");
    // Result(3) is passed on as a plain number; it need not be one of the named modal results.
    EXPECT_EQ(remove->ModalResult(), 3);
    EXPECT_FALSE(remove->Visible());

    // The form's font reaches the controls; a changed part keeps the rest.
    const tk::TFont warn = b.Get<tk::Label>("Warn")->Font();
    // Warn sets only colour and boldness, so name and height must still be the form's.
    EXPECT_EQ(warn.Name, "System");
    EXPECT_EQ(warn.Height, 13);
    EXPECT_TRUE(warn.Bold);
    EXPECT_EQ(warn.Color, tk::clRed);

    // The same names are found by the toolkit's own lookup.
    EXPECT_EQ(tk::FindChildByName(&form, "EdTime"), b.Find("EdTime"));
    EXPECT_EQ(form.ActiveControl(), b.Find("Descript"));
}

// At with two numbers fixes only the position; the size then has to follow from the caption and
// the font.
TEST(FormDesc, PlaceWithoutSizeGivesTheNaturalSize) {
    tk::Form form;
    tk::Built b = tk::BuildForm(form, SampleDesc());
    auto* label = b.Get<tk::Label>("MonthLabel");
    EXPECT_TRUE(label->AutoSize());
    const QFontMetrics fm(label->font());
    // The "&" only marks the shortcut letter and takes no room, so "Month:" is measured without
    // it. Only a lower bound is checked, because margins may add to the width.
    EXPECT_GE(label->Width(), fm.horizontalAdvance("Month:"));
    EXPECT_EQ(label->Left(), 10);
    auto* check = b.Get<tk::CheckBox>("Untimed");
    EXPECT_EQ(check->pos(), QPoint(113, 160));
    // The box and its gap come on top of the text, so the check box must be at least as wide as
    // its caption.
    EXPECT_GE(check->Width(), fm.horizontalAdvance("Untimed Event"));
    EXPECT_GT(check->Height(), 8);
}

// Needs a shown and active window, since Qt gives the focus and runs shortcuts only there.
TEST(FormDesc, TabOrderAndFocusControl) {
    tk::Form form;
    tk::Built b = tk::BuildForm(form, SampleDesc());
    testutil::ShowActive(form);
    // Tab order 1 before 2, whatever the order of the entries.
    QWidget* untimed = b.Find("Untimed");
    QWidget* descript = b.Find("Descript");
    // Descript is listed before Untimed but has tab order 2 against 1, so list order alone would
    // put them the other way round.
    EXPECT_EQ(untimed->nextInFocusChain(), descript);
    // Alt+H (the label's underlined letter) focuses the month list.
    descript->setFocus();
    QApplication::processEvents();
    // The key goes to Descript, which has the focus; the month list can only get it through the
    // label's shortcut.
    QTest::keyClick(descript, Qt::Key_H, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), b.Find("Month"));
}

// Each case holds one faulty entry and the full message expected for it. Messages are compared
// whole, so a change of wording in the builder shows up here.
TEST(FormDesc, ErrorsNameFormControlAndProperty) {
    struct Case {
        const char* comment;
        std::vector<tk::Ctl> controls;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a setting the kind lacks", {d::Label("Title").At(0, 0, 50, 20).Items({"a"})},
         "form \"BadDlg\", control \"Title\": property Items: a Label has no such property"},
        {"a mask on a button", {d::Button("Ok").At(0, 0, 50, 20).Mask("99")},
         "form \"BadDlg\", control \"Ok\": property Mask: a Button has no such property"},
        {"a parent built later", {d::Edit("Text").In("Panel1").At(0, 0, 50, 20), d::Panel("Panel1")},
         "form \"BadDlg\", control \"Text\": parent \"Panel1\" is not built before it"},
        {"a name used twice", {d::Edit("Text"), d::Memo("Text")},
         "form \"BadDlg\", control \"Text\": the name is used twice"},
        {"a focus control that is not there", {d::Label("L").Text("&x").FocusControl("Nothing")},
         "form \"BadDlg\", control \"L\": property FocusControl: no control \"Nothing\""},
        {"a picture for a label", {d::Label("L").Picture([] { return tk::Bitmap(); })},
         "form \"BadDlg\", control \"L\": property Picture: a Label has no such property"},
    };
    // A new form for each case keeps controls left from a build that broke off out of the next
    // one.
    for (const Case& c : cases) {
        tk::Form form;
        tk::FormDesc desc{.Name = "BadDlg", .ClientWidth = 100, .ClientHeight = 100, .Controls = c.controls};
        try {
            tk::BuildForm(form, desc);
            // Reached only when the build went through. ADD_FAILURE does not end the test, so the
            // other cases still run.
            ADD_FAILURE() << c.comment << ": no error";
        } catch (const tk::EFormDesc& e) {
            EXPECT_EQ(e.what(), c.expected) << c.comment;
        }
    }
}

// Lookups after the build report in the same style as the build itself, with the form's name in
// front.
TEST(FormDesc, LookupErrorsNameTheControl) {
    tk::Form form;
    tk::Built b = tk::BuildForm(form, SampleDesc());
    try {
        b.Get<tk::Edit>("Nothing");
        ADD_FAILURE() << "no error";
    } catch (const tk::EFormDesc& e) {
        EXPECT_EQ(std::string(e.what()), "form \"SampleDlg\", control \"Nothing\": no such control");
    }
    // Month exists but is a ComboBox; asking for it as an Edit throws and does not return null.
    EXPECT_THROW(b.Get<tk::Edit>("Month"), tk::EFormDesc);
}

TEST(FormDesc, RegularRunsComeFromALoop) {
    tk::FormDesc desc{.Name = "Slots", .ClientWidth = 200, .ClientHeight = 300};
    // Hour1 sits at top 20 with the text "8", Hour12 at top 240 with the text "19".
    for (int i = 1; i <= 12; ++i)
        desc.Controls.push_back(d::Label("Hour" + std::to_string(i)).At(10, 20 * i, 100, 18).Text(std::to_string(i + 7)));
    tk::Form form;
    tk::Built b = tk::BuildForm(form, desc);
    for (int i = 1; i <= 12; ++i) {
        auto* l = tk::FindChild<tk::Label>(&form, "Hour" + std::to_string(i));
        // ASSERT ends the test here, as the next lines would otherwise go through a null pointer.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Top(), 20 * i);
        EXPECT_EQ(l->Caption(), std::to_string(i + 7));
    }
}

TEST(FormDesc, PicturesGoToImagesAndGlyphsToButtons) {
    // Pictures are given as a function that returns the bitmap, so the description holds no bitmap
    // itself.
    auto pattern = [] {
        tk::Bitmap b(4, 3, tk::pf24bit);
        b.Image().fill(Qt::red);
        return b;
    };
    tk::FormDesc desc{.Name = "Pictures",
                      .ClientWidth = 100,
                      .ClientHeight = 100,
                      .Controls = {d::Image("Pic").At(0, 0, 4, 3).Picture(pattern),
                                   d::BitBtn("Btn").At(10, 0, 60, 25).Picture(pattern, 2)}};
    tk::Form form;
    tk::Built b = tk::BuildForm(form, desc);
    EXPECT_EQ(b.Get<tk::Image>("Pic")->Picture().Width(), 4);
    EXPECT_EQ(b.Get<tk::Image>("Pic")->Picture().Height(), 3);
    // The second argument of Picture, 2, does not change the glyph's width: the whole 4 pixel
    // bitmap is kept.
    EXPECT_EQ(b.Get<tk::BitBtn>("Btn")->Glyph().Width(), 4);
}
