// Controls: events from code and from the user, texts, fonts, colours, groups.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "Helpers.h"
#include "RealInput.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

// The middle of a scroll bar's thumb, where a user grabs it.
QPoint ThumbCentre(QScrollBar* bar) {
    // A scroll bar keeps its own filler for this option protected, so the fields the style needs
    // to place the thumb are copied by hand. The result is in the bar's own coordinates and holds
    // for the current value and range, so ask again after either changes.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    // Both callers measure the thumb before pressing it, when the slider position and the value
    // are the same number.
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).center();
}

TEST(CheckBox, SettingCheckedFromCodeRunsOnClickWhenItChanges) {
    tk::Form f;
    // No delete follows: the control is handed a parent, and a Qt parent destroys its children
    // along with itself.
    auto* c = new tk::CheckBox(&f);
    int clicks = 0;
    c->OnClick = [&](QWidget* s) {
        EXPECT_EQ(s, c);
        ++clicks;
    };
    c->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    c->SetChecked(true); // no change, no click
    EXPECT_EQ(clicks, 1);
    c->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    // The changes from code above work on a hidden form; showing it is left until a mouse click
    // has to land on the control.
    f.Show();
    // The box is unchecked at this point, so the user's click turns it on and takes the count from
    // 2 to 3, one click for one change as from code.
    tk::MouseClick(c, 5, 8);
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(clicks, 3);
}

TEST(RadioButton, GroupedByParentAndOnlyTheOneBecomingCheckedClicks) {
    tk::Form f;
    auto* p1 = new tk::Panel(&f);
    auto* p2 = new tk::Panel(&f);
    tk::RadioButton* a = new tk::RadioButton(p1);
    tk::RadioButton* b = new tk::RadioButton(p1);
    tk::RadioButton* c = new tk::RadioButton(p2);
    std::vector<std::string> clicks;
    a->OnClick = [&](QWidget*) { clicks.push_back("a"); };
    b->OnClick = [&](QWidget*) { clicks.push_back("b"); };
    c->OnClick = [&](QWidget*) { clicks.push_back("c"); };
    // The order matters: a is on when b is set, so the group has to switch a off, while c in the
    // other panel is set in between and must survive that.
    a->SetChecked(true);
    c->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()); // another parent, another group
    // Three entries, not four: a going off because b went on adds no second "a".
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "c", "b"}));
    b->SetChecked(false); // none checked is allowed from code
    // Clearing b does not hand the check back to a, which held it before.
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST(RadioGroup, ItemsAndItemIndex) {
    tk::Form f;
    auto* g = new tk::RadioGroup(&f);
    g->SetBounds(0, 0, 185, 80);
    g->SetCaption("Sort Addresses By");
    g->SetItems({"&First Name", "&Last Name", "&Organization"});
    int clicks = 0;
    g->OnClick = [&](QWidget*) { ++clicks; };
    // -1 stands for no choice; filling the items selects nothing by itself.
    EXPECT_EQ(g->ItemIndex(), -1);
    g->SetItemIndex(1);
    EXPECT_TRUE(g->ButtonAt(1)->isChecked());
    // Setting the index from code checks the button and reports one click of the group.
    EXPECT_EQ(clicks, 1);
    f.Show();
    // The point is in the coordinates of the button, not of the group, so the test does not depend
    // on where the layout puts it.
    tk::MouseClick(g->ButtonAt(2), 5, 5);
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    // The buttons are laid out one under the other inside the frame, below its
    // caption and clear of its lines.
    EXPECT_LT(g->ButtonAt(0)->y(), g->ButtonAt(1)->y());
    // Both limits below are inclusive: a QRect's bottom is its top plus its height minus one, so a
    // button may touch the last inside row but not pass it. Three rows have to fit into a group 80
    // pixels high.
    const QRect inside = g->contentsRect();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(g->ButtonAt(i)->y(), inside.top()) << i;
        EXPECT_LE(g->ButtonAt(i)->geometry().bottom(), inside.bottom()) << i;
    }
}

TEST(TextControls, SettingTheTextFromCodeRunsOnChange) {
    tk::Form f;
    auto* e = new tk::Edit(&f);
    auto* m = new tk::MaskEdit(&f);
    // The mask is set before the handler is attached, so whatever it does to the text is not
    // recorded.
    m->SetEditMask("!99/99/99;1; ");
    auto* s = new tk::SpinEdit(&f);
    std::vector<std::string> seen;
    e->OnChange = [&](QWidget*) { seen.push_back("edit:" + e->Text()); };
    m->OnChange = [&](QWidget*) { seen.push_back("mask:" + m->Text()); };
    s->OnChange = [&](QWidget*) { seen.push_back("spin:" + s->Text()); };
    e->SetText("Dentist");
    m->SetText("05/12/26");
    s->SetText("7");
    // A change made through the number is seen by the handler as text, so 9 arrives as "spin:9".
    s->SetValue(9);
    e->SetText("Dentist"); // unchanged: nothing
    // Four of the five writes change something and each runs its handler once, in the order of the
    // writes and before the setter returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"edit:Dentist", "mask:05/12/26", "spin:7", "spin:9"}));
}

TEST(Edit, MaxLengthAndReadOnly) {
    tk::Form f;
    auto* e = new tk::Edit(&f);
    e->SetMaxLength(8);
    testutil::ShowActive(f);
    // Ten letters against a limit of eight: "i" and "j" are dropped and the first eight stay.
    tk::TypeText(e, "abcdefghij");
    EXPECT_EQ(e->Text(), "abcdefgh");
    e->SetReadOnly(true);
    // The limit alone would refuse this letter too, since the field is full; the check shows that
    // read-only leaves the text as it was.
    tk::TypeText(e, "x");
    EXPECT_EQ(e->Text(), "abcdefgh");
}

TEST(MaskEdit, TextKeepsLiteralsAndShowsBlanksAsSpaces) {
    // One mask and what the field gives back at each stage. Empty and AfterTyping are compared
    // with Text(), where a blank is a space, and Shown with EditText(), where a blank is the
    // mask's own blank character.
    struct Case {
        const char* Mask;
        const char* Empty;
        const char* Typed;
        const char* AfterTyping;
        const char* Shown; // what the field shows when empty
    };
    // The part after the last semicolon is the blank character: "_" shows "__:__", a space shows
    // spaces, and nothing at all shows underscores as well. In the second case four digits fill
    // half the date, and Text() keeps the unfilled places as spaces: "05/12/  ".
    const Case cases[] = {
        {"!99:99;1;_", "  :  ", "1230", "12:30", "__:__"},
        {"!99/99/99;1;", "  /  /  ", "0512", "05/12/  ", "__/__/__"},
        {"!99/99/99;1; ", "  /  /  ", "051226", "05/12/26", "  /  /  "},
    };
    for (const auto& c : cases) {
        tk::Form f;
        auto* m = new tk::MaskEdit(&f);
        m->SetEditMask(c.Mask);
        EXPECT_EQ(m->Text(), c.Empty) << c.Mask;
        EXPECT_EQ(m->EditText(), c.Shown) << c.Mask;
        testutil::ShowActive(f);
        m->SetFocus();
        // The cursor is put at the start so that the first digit fills the first blank, wherever
        // taking the focus left it. The typed digits hold no separators; "1230" becomes "12:30"
        // because typing steps over the colon.
        m->setCursorPosition(0);
        tk::TypeText(m, c.Typed);
        EXPECT_EQ(m->Text(), c.AfterTyping) << c.Mask;
        // The text the field reports when empty must also be accepted as input and leave it empty
        // again, so callers can store it and write it back.
        m->SetText(c.Empty);
        EXPECT_EQ(m->Text(), c.Empty) << c.Mask;
    }
}

// A handler that fills a blank time field when its first digit is typed (the
// Schedule Event dialog's untimed check box does this) leaves the cursor after
// that digit, so the typing goes on over the filled-in time.
TEST(MaskEdit, TypingContinuesOverTextSetByTheChangeHandler) {
    tk::Form f;
    auto* m = new tk::MaskEdit(&f);
    m->SetEditMask("!99:99;1;_");
    // The last state the handler saw, so that it acts on the step from blank to filled and not on
    // every digit.
    bool blank = true;
    m->OnChange = [&](QWidget*) {
        const bool nowBlank = m->Text() == "  :  ";
        if (nowBlank == blank) return;
        // This must be stored before the text is set. SetText changes the text and so runs this
        // handler again from inside itself; the inner call then finds the same state and returns
        // at the check above instead of setting the text once more.
        blank = nowBlank;
        if (!blank) m->SetText("12:00");
    };
    testutil::ShowActive(f);
    m->SetFocus();
    m->setCursorPosition(0);
    tk::TypeText(m, "1");
    EXPECT_EQ(m->Text(), "12:00");
    // The text was replaced while the key was still being handled, yet the cursor stands after the
    // typed digit and not at the end of "12:00".
    EXPECT_EQ(m->cursorPosition(), 1);
    // Typing overwrites from position 1: "0" replaces the 2 and gives "10:00", the colon is
    // stepped over, "3" gives "10:30" and the last "0" replaces a 0.
    tk::TypeText(m, "030");
    EXPECT_EQ(m->Text(), "10:30");
}

TEST(SpinEdit, RawTextUntilTheFieldIsLeftThenClamped) {
    tk::Form f;
    auto* s = new tk::SpinEdit(&f);
    s->SetName("EdDay");
    s->SetMinValue(1);
    s->SetMaxValue(31);
    s->SetValue(12);
    // A second field, placed below the first, gives the focus somewhere to go; leaving the spin
    // edit is what triggers the clamp.
    auto* other = new tk::Edit(&f);
    other->SetTop(40);
    std::vector<std::string> changes;
    std::string atExit;
    s->OnChange = [&](QWidget*) { changes.push_back(s->Text()); };
    s->OnExit = [&](QWidget*) { atExit = s->Text(); };
    testutil::ShowActive(f);
    tk::FocusTo(s);
    // With the old "12" selected the first key replaces it, so the changes start with "2" and not
    // with a mix of old and new digits.
    s->Editor()->selectAll();
    tk::TypeText(s, "250");
    EXPECT_EQ(changes, (std::vector<std::string>{"2", "25", "250"}));
    EXPECT_EQ(s->Text(), "250"); // out of range is kept while typing
    // Value() reads the number as typed, so code that runs before the field is left can get a
    // value outside 1..31.
    EXPECT_EQ(s->Value(), 250);
    tk::FocusTo(other);
    EXPECT_EQ(atExit, "250"); // the exit handler sees the raw text ...
    EXPECT_EQ(s->Text(), "31"); // ... and then the value is clamped
    EXPECT_EQ(s->Value(), 31);

    // Anything the clamp on leaving added to the list is dropped, so the next check sees the
    // typing alone.
    changes.clear();
    tk::FocusTo(s);
    s->Editor()->selectAll();
    tk::TypeText(s, "x");
    EXPECT_EQ(changes, (std::vector<std::string>{"x"}));
    // The text stays "x" while the value reads as 1, so text and value can disagree until the
    // field is left.
    EXPECT_EQ(s->Value(), 1); // not a number reads as the minimum
    s->Editor()->selectAll();
    tk::KeyPress(s, tk::vkBack);
    EXPECT_EQ(s->Text(), "");
    // Leaving clamps a number but does not fill in a missing one; the minimum of 1 is not written
    // into the empty field.
    tk::FocusTo(other);
    EXPECT_EQ(s->Text(), ""); // an empty field stays empty

    s->SetValue(30);
    // The first step goes from 30 to 31 and the second has no room left.
    s->UpClick();
    s->UpClick();
    EXPECT_EQ(s->Value(), 31); // the arrows stay in range
    // A value set from code is clamped at once, from -5 to 1, without waiting for the field to be
    // left as typed text does.
    s->SetValue(-5);
    EXPECT_EQ(s->Text(), "1");
    tk::FocusTo(s);
    // The up key steps the value as the up arrow does, from 1 to 2.
    tk::KeyPress(s, tk::vkUp);
    EXPECT_EQ(s->Value(), 2);
}

// A key the text part does not use (Enter, Esc) reaches the spin edit's key
// handler once, not a second time on its way to the form.
TEST(SpinEdit, KeyDownRunsOncePerKey) {
    tk::Form f;
    auto* s = new tk::SpinEdit(&f);
    std::vector<int> keys;
    // The key comes by reference, so a handler could change it. This one only records it, and the
    // key keeps its normal effect afterwards.
    s->OnKeyDown = [&](QWidget* sender, int& key, tk::TShiftState) {
        EXPECT_EQ(sender, s);
        keys.push_back(key);
    };
    auto* ok = new tk::Button(&f);
    ok->SetTop(40);
    // Making the button the default gives Enter a visible effect on the form, which the click
    // count below measures.
    ok->SetDefault(true);
    int okClicks = 0;
    ok->OnClick = [&](QWidget*) { ++okClicks; };
    testutil::ShowActive(f);
    tk::FocusTo(s);
    tk::KeyPress(s, tk::vkReturn);
    tk::KeyPress(s, tk::vkEscape);
    tk::KeyPress(s, '7');
    // A key delivered by the text part and again by the spin edit would show here as a repeated
    // entry.
    EXPECT_EQ(keys, (std::vector<int>{tk::vkReturn, tk::vkEscape, '7'}));
    EXPECT_EQ(okClicks, 1); // Enter still goes on to the form's default button
}

TEST(SpinEdit, EditorDisabledLeavesOnlyTheArrows) {
    tk::Form f;
    auto* s = new tk::SpinEdit(&f);
    s->SetMinValue(2);
    s->SetMaxValue(9);
    s->SetValue(4);
    s->SetEditorEnabled(false);
    testutil::ShowActive(f);
    tk::FocusTo(s);
    // The typed 7 lies within 2..9, so it is refused because the editor is off and not because of
    // the range.
    tk::TypeText(s, "7");
    EXPECT_EQ(s->Text(), "4");
    s->DownClick();
    EXPECT_EQ(s->Value(), 3);
}

TEST(Label, AutoSizeIsTheFontMetricsWidth) {
    tk::Form f;
    auto* l = new tk::Label(&f);
    tk::TFont font;
    font.Name = "Arial";
    font.Height = 20;
    font.Bold = true;
    l->SetFont(font);
    l->SetAutoSize(true);
    l->SetCaption("Wednesday &Night");
    // The expected sizes come from the same font conversion the label uses, so the check does not
    // hang on the measurements of one particular font.
    const QFontMetrics fm(tk::MakeQFont(font));
    // The '&' marks the shortcut letter and takes no room: the width is that of "Wednesday Night",
    // without it.
    EXPECT_EQ(l->Width(), fm.horizontalAdvance("Wednesday Night"));
    EXPECT_EQ(l->Height(), fm.height());
    EXPECT_EQ(l->ShownText(), "Wednesday Night");

    // Without accelerator characters '&' is shown as it is.
    auto* plain = new tk::Label(&f);
    plain->SetShowAccelChar(false);
    plain->SetAutoSize(true);
    // Here the font is set after AutoSize, for the first label before it; the width must fit the
    // caption in both orders.
    plain->SetFont(font);
    plain->SetCaption("Smith & Sons");
    EXPECT_EQ(plain->ShownText(), "Smith & Sons");
    EXPECT_EQ(plain->Width(), fm.horizontalAdvance("Smith & Sons"));

    // Right-aligned labels keep their right edge.
    auto* r = new tk::Label(&f);
    r->SetBounds(100, 0, 50, 13);
    r->SetAlignment(tk::taRightJustify);
    r->SetAutoSize(true);
    r->SetCaption("12:30");
    // The right edge starts at 100 + 50 = 150. As the width adapts to the caption, Left has to
    // move by the same amount the other way.
    EXPECT_EQ(r->Left() + r->Width(), 150);

    // Word wrap with AutoSize keeps the width and grows the height.
    auto* w = new tk::Label(&f);
    w->SetBounds(0, 0, 60, 13);
    w->SetWordWrap(true);
    w->SetAutoSize(true);
    w->SetCaption("one two three four five six");
    EXPECT_EQ(w->Width(), 60);
    // Six words do not fit on two lines of 60 pixels, so at least three lines are expected. The
    // exact number depends on the font and is left open.
    EXPECT_GE(w->Height(), 3 * QFontMetrics(w->font()).height());

    // Without AutoSize the label keeps the size it was given.
    auto* fixed = new tk::Label(&f);
    fixed->SetBounds(0, 0, 122, 31);
    fixed->SetCaption("Monday");
    EXPECT_EQ(fixed->Width(), 122);
}

TEST(Label, AltAndTheUnderlinedLetterFocusTheLabelledControl) {
    tk::Form f;
    auto* l = new tk::Label(&f);
    l->SetCaption("De&scription:");
    auto* e = new tk::Edit(&f);
    e->SetTop(20);
    auto* other = new tk::Edit(&f);
    other->SetTop(50);
    l->SetFocusControl(e);
    testutil::ShowActive(f);
    // The focus starts in the other field, so finding it in the labelled one afterwards can be put
    // down to the key.
    tk::FocusTo(other);
    // The key goes to the focused field and not to the label: the form has to find the label whose
    // marked letter is S and follow its focus control.
    tk::KeyPress(other, 'S', Qt::AltModifier);
    EXPECT_TRUE(e->hasFocus());
}

TEST(Control, MadeOnAShownFormIsVisible) {
    tk::Form f;
    f.Show();
    // Qt leaves a child made after its parent was shown hidden until someone shows it, so the
    // control must take care of that itself.
    auto* s = new tk::Shape(&f); // e.g. a mark made on first use
    auto* spin = new tk::SpinEdit(&f);
    EXPECT_TRUE(s->isVisible());
    // The text part is a widget of its own inside the spin edit and has to become visible together
    // with it.
    EXPECT_TRUE(spin->Editor()->isVisible());
    s->Hide();
    EXPECT_FALSE(s->Visible());
}

TEST(Label, TransparentShowsWhatLiesBehind) {
    tk::Form f;
    auto* p = new tk::Panel(&f);
    p->SetBounds(0, 0, 100, 40);
    p->SetBevelOuter(tk::bvNone);
    p->SetColor(tk::clRed);
    auto* l = new tk::Label(p);
    l->SetBounds(10, 10, 60, 20);
    // A caption of one space paints no letters, so the sampled pixel is pure background.
    l->SetCaption(" ");
    f.Show();
    // Point (40, 20) of the panel is (30, 10) inside the label, its middle. Red there means the
    // label, whose colour was not set, has painted nothing of its own.
    EXPECT_EQ(testutil::Shot(p).pixel(40, 20), qRgb(255, 0, 0));
    // Giving the label a colour ends the see-through look: from now on it fills its own area.
    l->SetColor(tk::clWhite);
    EXPECT_EQ(testutil::Shot(p).pixel(40, 20), qRgb(255, 255, 255));
}

TEST(Fonts, NamesMapToTheInstalledFontsAndHeightsArePixels) {
    struct Case {
        const char* Name;
        // The family that must really be in use, so the Liberation fonts have to be installed
        // where the test runs.
        const char* Family;
    };
    const Case cases[] = {{"MS Sans Serif", "Liberation Sans"},
                          {"Arial", "Liberation Sans"},
                          {"System", "Liberation Sans"},
                          {"Times New Roman", "Liberation Serif"}};
    for (const auto& c : cases) {
        tk::Form f;
        auto* l = new tk::Label(&f);
        tk::TFont font;
        font.Name = c.Name;
        font.Height = 17;
        l->SetFont(font);
        // QFontInfo reports the font the system found, while the QFont itself would just repeat
        // the name that was asked for.
        EXPECT_EQ(QFontInfo(l->font()).family().toStdString(), c.Family) << c.Name;
        // A height of 17 is taken as pixels, not points, so the size does not vary with the screen
        // resolution.
        EXPECT_EQ(l->font().pixelSize(), 17) << c.Name;
    }
}

TEST(Fonts, ControlsWithoutTheirOwnFontUseTheirParents) {
    tk::Form f;
    tk::TFont sys;
    sys.Name = "System";
    sys.Height = 14;
    f.SetFont(sys);
    auto* p = new tk::Panel(&f);
    // The label's parent is the panel, which has no font set either, so "System" has to come down
    // two levels from the form.
    auto* l = new tk::Label(p);
    EXPECT_EQ(l->Font().Name, "System");
    EXPECT_EQ(l->Font().Height, 14);
    EXPECT_EQ(l->font().pixelSize(), 14);
    tk::TFont bold = tk::DefaultFont();
    bold.Bold = true;
    // The label exists already and still follows: it looks to its nearest ancestor with a font,
    // now the panel, and no longer to the form. The height becomes the default font's 11 instead
    // of 14.
    p->SetFont(bold);
    EXPECT_TRUE(l->Font().Bold);
    EXPECT_EQ(l->Font().Height, 11);
}

TEST(Colours, BgrValuesAndSystemColours) {
    struct Case {
        tk::TColor Color;
        QRgb Expected;
    };
    // The low byte is red and the high one blue, the reverse of QRgb: 0x0000FF is red, 0xFF0000 is
    // blue, and 0x00FFFF has red and green full, which makes yellow.
    const Case cases[] = {{0x0000FF, qRgb(255, 0, 0)}, {0xFF0000, qRgb(0, 0, 255)},
                          {tk::clBtnFace, qRgb(192, 192, 192)}, {0x00FFFF, qRgb(255, 255, 0)}};
    for (const auto& c : cases) {
        tk::Form f;
        auto* p = new tk::Panel(&f);
        p->SetBounds(0, 0, 30, 30);
        p->SetBevelOuter(tk::bvNone);
        p->SetColor(c.Color);
        f.Show();
        EXPECT_EQ(testutil::Shot(p).pixel(15, 15), c.Expected) << std::hex << c.Color;
    }
    tk::Form f;
    // A negative number is not a BGR value but has to be looked up; the pixel check below expects
    // the same grey as for clBtnFace.
    f.SetColor(-16);
    auto* panel = new tk::Panel(&f);
    panel->SetBounds(0, 40, 200, 60);
    panel->SetColor(tk::clYellow);
    // The edits sit on a yellow panel to show that a parent's colour, unlike its font, is not
    // taken over by a field.
    auto* onPanel = new tk::Edit(panel);
    onPanel->SetBounds(10, 10, 80, 21);
    auto* grey = new tk::Edit(panel);
    grey->SetBounds(100, 10, 80, 21);
    grey->SetColor(tk::clSilver);
    f.Show();
    // Point (5, 5) lies above the panel, which starts at y = 40, so this is the form's own
    // background.
    EXPECT_EQ(testutil::Shot(f.Client()).pixel(5, 5), qRgb(192, 192, 192));
    EXPECT_EQ(testutil::Shot(onPanel).pixel(40, 10), qRgb(255, 255, 255)); // fields keep their own colour
    EXPECT_EQ(testutil::Shot(grey).pixel(40, 10), qRgb(192, 192, 192));
}

TEST(Mouse, EventsComeInTheOriginalOrder) {
    tk::Form f;
    auto* l = new tk::Label(&f);
    l->SetBounds(10, 10, 80, 20);
    std::vector<std::string> log;
    l->OnMouseDown = [&](QWidget*, tk::TMouseButton b, tk::TShiftState s, int x, int y) {
        // An entry is built as "down", then "2" for the second press of a double click, "R" for
        // the right button, and the position.
        log.push_back(std::string("down") + (s & tk::ssDouble ? "2" : "") + (b == tk::mbRight ? "R" : "") + "@" +
                      std::to_string(x) + "," + std::to_string(y));
    };
    l->OnMouseUp = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { log.push_back("up"); };
    l->OnClick = [&](QWidget*) { log.push_back("click"); };
    l->OnDblClick = [&](QWidget*) { log.push_back("dbl"); };
    f.Show();
    tk::MouseDoubleClick(l, 5, 6);
    // The click comes before the release that causes it. The second press reports the double click
    // first and then a mouse down marked as double, and its release brings no further click.
    EXPECT_EQ(log, (std::vector<std::string>{"down@5,6", "click", "up", "dbl", "down2@5,6", "up"}));
    log.clear();
    tk::MouseClick(l, 5, 6, Qt::RightButton);
    EXPECT_EQ(log, (std::vector<std::string>{"downR@5,6", "up"})); // no click for the right button
    // A press on a label does not reach the form behind it.
    int formDowns = 0;
    f.OnMouseDown = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { ++formDowns; };
    tk::MouseDown(l, 3, 3);
    tk::MouseUp(l, 3, 3);
    EXPECT_EQ(formDowns, 0);
    // The counter-check: a press on the bare form does reach this handler, so the zero above means
    // the label kept its press and not that the handler is deaf.
    tk::MouseDown(f.Client(), 150, 150);
    EXPECT_EQ(formDowns, 1);
}

TEST(Button, ClickIsCancelledWhenTheFieldTakesTheFocusBack) {
    tk::Form f;
    f.SetClientSize(200, 100);
    auto* e = new tk::Edit(&f);
    e->SetBounds(5, 5, 100, 21);
    auto* b = new tk::Button(&f);
    b->SetBounds(5, 50, 75, 25);
    int clicks = 0;
    bool refuse = true;
    b->OnClick = [&](QWidget*) { ++clicks; };
    // Pressing the button moves the focus off the field, which runs this handler before the click
    // is delivered. When the handler takes the focus back, the button has lost it again and drops
    // the click.
    e->OnExit = [&](QWidget*) {
        if (refuse) e->SetFocus(); // an invalid entry keeps the focus
    };
    testutil::ShowActive(f);
    tk::FocusTo(e);
    // Without the focus here the exit handler would not run and the rest of the test would prove
    // nothing.
    ASSERT_TRUE(e->hasFocus());
    tk::MouseClick(b);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(e->hasFocus());
    refuse = false;
    // The same click with a handler that lets go now counts, so the focus was what stopped the
    // first one.
    tk::MouseClick(b);
    EXPECT_EQ(clicks, 1);
}

TEST(SpeedButton, GroupsAllowAllUpAndDownFromCode) {
    tk::Form f;
    auto* a = new tk::SpeedButton(&f);
    auto* b = new tk::SpeedButton(&f);
    auto* plain = new tk::SpeedButton(&f);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // The buttons are moved apart so that each mouse click meets the one it is meant for.
    b->SetLeft(30);
    plain->SetLeft(60);
    int clicks = 0;
    for (auto* s : {a, b, plain}) s->OnClick = [&](QWidget*) { ++clicks; };
    f.Show();

    tk::MouseClick(a);
    EXPECT_TRUE(a->Down());
    tk::MouseClick(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // This press changes nothing, so it brings no click either: the count stays at 2, one for each
    // button that went down.
    tk::MouseClick(b); // the only down button of a group that cannot be all up stays down
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks, 2);
    b->SetAllowAllUp(true);
    // With all-up allowed the same press releases the button, and that change counts as a click.
    tk::MouseClick(b);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicks, 3);

    tk::MouseClick(plain); // group 0 springs back
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(clicks, 4);

    a->SetDown(true); // from code: no click
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks, 4);

    // Each button its own group: each stays down and all may be up.
    auto* c = new tk::SpeedButton(&f);
    c->SetGroupIndex(2);
    c->SetAllowAllUp(true);
    c->SetDown(true);
    EXPECT_TRUE(c->Down());
    // This button is in group 2, so going down leaves the one in group 1, set down from code
    // above, as it was.
    EXPECT_TRUE(a->Down());
    c->SetDown(false);
    EXPECT_FALSE(c->Down());
}

TEST(Memo, LinesTextAndMaxLength) {
    tk::Form f;
    auto* m = new tk::Memo(&f);
    m->SetText("first\r\nsecond");
    EXPECT_EQ(m->LineCount(), 2);
    EXPECT_EQ(m->Line(1), "second");
    EXPECT_EQ(m->Text(), "first\r\nsecond");
    m->Clear();
    // A cleared memo has no lines at all, rather than a single empty one.
    EXPECT_EQ(m->LineCount(), 0);
    m->AddLine("a");
    m->AddLine("b");
    EXPECT_EQ(m->Lines(), (std::vector<std::string>{"a", "b"}));
    m->SetMaxLength(10);
    // The limit also cuts text set from code. Four digits, the line break as two and four more
    // digits make 10, so "89abc" is lost.
    m->SetText("0123\r\n456789abc");
    EXPECT_EQ(m->Text(), "0123\r\n4567"); // a line break counts two characters
}

TEST(ScrollBar, PositionChangesAndScrollSteps) {
    tk::Form f;
    auto* s = new tk::ScrollBar(&f, tk::sbVertical);
    s->SetParams(0, 0, 10);
    int changes = 0;
    std::vector<int> codes;
    s->OnChange = [&](QWidget*) { ++changes; };
    // The position arrives by reference before the bar moves, and what the handler leaves in it is
    // where the bar goes.
    s->OnScroll = [&](QWidget*, tk::TScrollCode code, int& pos) {
        codes.push_back(code);
        if (pos > 5) pos = 5; // the handler may hold the position back
    };
    s->SetPosition(3);
    EXPECT_EQ(changes, 1);
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s->Position(), 4);
    // The maximum is 10, but the handler lowers the request to 5 and the bar stops there.
    s->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(s->Position(), 5);
    // Two codes for three moves: SetPosition runs OnChange but not OnScroll, which is kept for
    // scrolling actions.
    EXPECT_EQ(codes, (std::vector<int>{tk::scLineDown, tk::scBottom}));
}

TEST(Panel, AlignedChildrenFillTheInside) {
    tk::Form f;
    f.SetClientSize(283, 79);
    auto* p = new tk::Panel(&f);
    p->SetAlign(tk::alClient);
    p->SetBevelInner(tk::bvLowered);
    auto* top = new tk::Panel(p);
    top->SetHeight(20);
    top->SetAlign(tk::alTop);
    auto* rest = new tk::Image(p);
    rest->SetAlign(tk::alClient);
    EXPECT_EQ(p->geometry(), QRect(0, 0, 283, 79));
    // The outer and inner bevels take one pixel each, so the inside starts at (2, 2) and is 283 -
    // 4 = 279 wide.
    EXPECT_EQ(top->geometry(), QRect(2, 2, 279, 20));
    // The rest begins below the top panel at 2 + 20 = 22 and is 79 - 4 - 20 = 55 high.
    EXPECT_EQ(rest->geometry(), QRect(2, 22, 279, 55));
    f.SetClientSize(300, 100);
    // Resizing the form lays the children out again without another call: 300 - 4 = 296 wide and
    // 100 - 4 - 20 = 76 high.
    EXPECT_EQ(rest->geometry(), QRect(2, 22, 296, 76));
}

TEST(Gauge, PercentageAndBar) {
    tk::Form f;
    auto* g = new tk::Gauge(&f);
    g->SetBounds(0, 0, 102, 20);
    g->SetForeColor(tk::clBlue);
    g->SetMaxValue(8);
    g->SetProgress(2);
    EXPECT_EQ(g->PercentDone(), 25);
    // Progress beyond the maximum is cut to it, so 20 is stored as 8 and the percentage cannot
    // pass 100.
    g->SetProgress(20);
    EXPECT_EQ(g->Progress(), 8);
    EXPECT_EQ(g->PercentDone(), 100);
    // 4 of 8 fills about 51 of the 102 pixels. The two samples sit near the ends, well clear of
    // that border.
    g->SetProgress(4);
    f.Show();
    const QImage img = testutil::Shot(g);
    EXPECT_EQ(img.pixel(5, 10), qRgb(0, 0, 255));   // the done half is blue
    EXPECT_EQ(img.pixel(96, 10), qRgb(255, 255, 255)); // the rest white
    // A maximum of zero must give 0 percent instead of a division by zero.
    g->SetMaxValue(0);
    EXPECT_EQ(g->PercentDone(), 0);
}

TEST(Shape, PenAndBrush) {
    tk::Form f;
    auto* s = new tk::Shape(&f);
    s->SetBounds(0, 0, 40, 40);
    s->SetShape(tk::stRectangle);
    s->SetPen(tk::TPen{tk::clRed, 2});
    s->SetBrush(tk::TBrush{tk::clBlue, tk::bsSolid});
    f.Show();
    QImage img = testutil::Shot(s);
    // The 2-pixel line lies inside the bounds, so column 0 already shows the pen.
    EXPECT_EQ(img.pixel(0, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(20, 20), qRgb(0, 0, 255));
    s->SetShape(tk::stCircle);
    s->SetBrush(tk::TBrush{tk::clWhite, tk::bsClear});
    img = testutil::Shot(s);
    EXPECT_NE(img.pixel(1, 1), qRgb(255, 0, 0)); // corners lie outside the circle
    // The circle touches the top of its box in the middle, and row 1 still belongs to the 2-pixel
    // line.
    EXPECT_EQ(img.pixel(20, 1), qRgb(255, 0, 0));
}

// The eight colours all differ, so one pixel of a shot tells which pixel of the picture landed
// there.
tk::Bitmap Pattern() {
    // 4 x 2: red green blue white / black yellow aqua silver (the bottom-left is black).
    tk::Bitmap b(4, 2);
    const tk::TColor px[2][4] = {{tk::clRed, tk::clLime, tk::clBlue, tk::clWhite},
                                 {tk::clBlack, tk::clYellow, tk::clAqua, tk::clSilver}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) b.SetPixel(x, y, px[y][x]);
    return b;
}

TEST(Image, AutoSizeStretchCentreAndTransparent) {
    tk::Form f;
    // Fuchsia does not occur in the pattern, so seeing it means that the form shows through.
    f.SetColor(tk::clFuchsia);
    auto* a = new tk::Image(&f);
    a->SetAutoSize(true);
    a->SetPicture(Pattern());
    EXPECT_EQ(a->size(), QSize(4, 2));

    auto* s = new tk::Image(&f);
    s->SetBounds(10, 0, 8, 4);
    s->SetStretch(true);
    s->SetPicture(Pattern());
    auto* c = new tk::Image(&f);
    c->SetBounds(20, 0, 10, 10);
    c->SetCenter(true);
    c->SetPicture(Pattern());
    auto* t = new tk::Image(&f);
    t->SetBounds(40, 0, 4, 2);
    t->SetTransparent(true);
    t->SetPicture(Pattern());
    f.Show();
    const QImage img = testutil::Shot(f.Client());
    // (7, 3) in the 8 x 4 image comes from (3, 1) of the picture, silver; (2, 0) below comes from
    // (1, 0), lime.
    EXPECT_EQ(img.pixel(10 + 7, 3), qRgb(192, 192, 192)); // stretched: each pixel twice as large
    EXPECT_EQ(img.pixel(10 + 2, 0), qRgb(0, 255, 0));
    // The free room is 10 - 4 = 6 across and 10 - 2 = 8 down; half of each gives the offset (3,
    // 4).
    EXPECT_EQ(img.pixel(20 + 3, 4), qRgb(255, 0, 0)); // centred at (3, 4)
    EXPECT_EQ(img.pixel(20 + 0, 0), qRgb(255, 0, 255)); // outside the picture: the form
    EXPECT_EQ(img.pixel(40 + 0, 1), qRgb(255, 0, 255)); // the bottom-left colour lets the form show
    EXPECT_EQ(img.pixel(40 + 1, 1), qRgb(255, 255, 0));
    // Drawing through Picture() shows without anything else to call.
    a->Picture().SetPixel(0, 0, tk::clNavy);
    EXPECT_EQ(testutil::Shot(a).pixel(0, 0), qRgb(0, 0, 128));
}

TEST(Bevels, RaisedAndLoweredColours) {
    struct Case {
        const char* What;
        std::function<QWidget*(tk::Form&)> Make;
        // One point on the white edge and one on the dark grey edge, in the control's own
        // coordinates. Light at the top left means raised, light at the bottom right means
        // lowered.
        QPoint Light, Dark;
    };
    const Case cases[] = {
        {"lowered box", [](tk::Form& f) {
             // Neither shape nor style is set, so this also pins the bevel's defaults: a box,
             // lowered.
             auto* b = new tk::Bevel(&f);
             b->SetBounds(0, 0, 20, 20);
             return static_cast<QWidget*>(b);
         }, {19, 19}, {0, 0}},
        {"raised panel", [](tk::Form& f) {
             // A panel without any bevel setting is expected to be raised.
             auto* p = new tk::Panel(&f);
             p->SetBounds(0, 0, 20, 20);
             return static_cast<QWidget*>(p);
         }, {0, 0}, {19, 19}},
        {"lowered panel", [](tk::Form& f) {
             auto* p = new tk::Panel(&f);
             p->SetBounds(0, 0, 20, 20);
             p->SetBevelOuter(tk::bvLowered);
             return static_cast<QWidget*>(p);
         }, {19, 19}, {0, 0}},
        {"raised top line", [](tk::Form& f) {
             auto* b = new tk::Bevel(&f);
             // Two pixels of height are just enough for the line: its light half in row 0 and its
             // dark half in row 1.
             b->SetBounds(0, 0, 20, 2);
             b->SetShape(tk::bsTopLine);
             b->SetStyle(tk::bsRaised);
             return static_cast<QWidget*>(b);
         }, {5, 0}, {5, 1}},
    };
    for (const auto& c : cases) {
        tk::Form f;
        QWidget* w = c.Make(f);
        f.Show();
        const QImage img = testutil::Shot(w);
        EXPECT_EQ(img.pixel(c.Light), qRgb(255, 255, 255)) << c.What;
        EXPECT_EQ(img.pixel(c.Dark), qRgb(128, 128, 128)) << c.What;
    }
}

TEST(Hints, ShowOnHoverWithLineBreaks) {
    tk::Form f;
    auto* s = new tk::SpeedButton(&f);
    s->SetHint("Expert (with Rotation)\rTip: To rotate - click\rthe right mouse button");
    // The carriage returns turn into line feeds for the tooltip alone; Hint() must give back the
    // text exactly as it was set.
    EXPECT_EQ(s->toolTip().toStdString(), "Expert (with Rotation)\nTip: To rotate - click\nthe right mouse button");
    EXPECT_EQ(s->Hint(), "Expert (with Rotation)\rTip: To rotate - click\rthe right mouse button");
}

// A glyph of two square halves: the up look and the disabled look, each with a
// silver bottom-left corner (the transparent colour).
tk::Bitmap TwoGlyphs(int size, tk::TColor up, tk::TColor disabled) {
    // Right and bottom edges of the filled rectangles are exclusive, so for size 8 the halves
    // cover x 0..7 and 8..15. Each half gets its own corner pixel, at (0, 7) and (8, 7).
    tk::Bitmap g(2 * size, size);
    g.Canvas().Brush.Color = up;
    g.Canvas().FillRect({0, 0, size, size});
    g.Canvas().Brush.Color = disabled;
    g.Canvas().FillRect({size, 0, 2 * size, size});
    g.SetPixel(0, size - 1, tk::clSilver);
    g.SetPixel(size, size - 1, tk::clSilver);
    return g;
}

TEST(SpeedButton, SecondGlyphIsTheDisabledLook) {
    tk::Form f;
    auto* s = new tk::SpeedButton(&f);
    s->SetBounds(0, 0, 26, 26);
    s->SetGlyph(TwoGlyphs(8, tk::clBlue, tk::clRed));
    // The count tells the button to cut the 16-pixel picture into two glyphs of 8. Drawn whole and
    // centred, it would bring the red half under the sampled middle.
    s->SetNumGlyphs(2);
    f.Show();
    EXPECT_EQ(testutil::Shot(s).pixel(13, 13), qRgb(0, 0, 255));
    s->SetEnabled(false);
    EXPECT_EQ(testutil::Shot(s).pixel(13, 13), qRgb(255, 0, 0));
}

TEST(ScrollBox, ContentScrollsLiveAndPaintsInClientCoordinates) {
    tk::Form f;
    auto* b = new tk::ScrollBox(&f);
    b->SetBounds(0, 0, 200, 80);
    b->SetHorzVisible(true);
    b->SetHorzIncrement(20);
    b->SetHorzRange(500);
    b->SetColor(tk::clWhite);
    b->OnPaint = [b](QWidget*, tk::Canvas& c, const tk::Rect&) {
        // A red block at content x 250..270.
        c.Brush.Color = tk::clRed;
        // The handler gets a canvas in window coordinates and has to subtract the scroll position
        // itself.
        c.FillRect({250 - b->HorzPosition(), 0, 270 - b->HorzPosition(), 20});
    };
    int scrolled = 0;
    b->OnScrolled = [&](QWidget*) { ++scrolled; };
    int downX = -1;
    b->OnMouseDown = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int x, int) { downX = x; };
    f.Show();
    EXPECT_TRUE(b->horizontalScrollBar()->isVisible());
    // The bar's range is the part of the content that does not fit, so the far end can be reached
    // but not passed.
    EXPECT_EQ(b->horizontalScrollBar()->maximum(), 500 - b->ClientWidth());
    // At position 0 the block starts at 250, outside the 200-pixel box, so the view is plain
    // white.
    EXPECT_EQ(testutil::Shot(b->viewport()).pixel(100, 10), qRgb(255, 255, 255));
    b->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b->HorzPosition(), 20);
    b->SetHorzPosition(150);
    EXPECT_GE(scrolled, 2);
    // At position 150 the block stands at 250 - 150 = 100 up to 120, and 105 lies in it.
    EXPECT_EQ(testutil::Shot(b->viewport()).pixel(105, 10), qRgb(255, 0, 0));
    tk::MouseDown(b->viewport(), 30, 10);
    EXPECT_EQ(downX, 30); // client coordinates; the handler adds the position
    b->SetHorzRange(100); // content narrower than the box: nothing to scroll
    EXPECT_EQ(b->horizontalScrollBar()->maximum(), 0);
}

// The puzzle tray: dragging the thumb scrolls the content while the button is
// still down.
TEST(ScrollBox, ThumbDragScrollsLive) {
    tk::Form f;
    f.SetClientSize(220, 100);
    auto* b = new tk::ScrollBox(&f);
    b->SetBounds(0, 0, 200, 80);
    b->SetHorzVisible(true);
    b->SetHorzIncrement(20);
    b->SetHorzRange(1000);
    b->SetColor(tk::clWhite);
    b->OnPaint = [b](QWidget*, tk::Canvas& c, const tk::Rect&) {
        c.Brush.Color = tk::clRed; // a 10-pixel red stripe every 50 pixels of content
        for (int x = 0; x < 1000; x += 50) c.FillRect({x - b->HorzPosition(), 0, x + 10 - b->HorzPosition(), 20});
    };
    std::vector<int> positions;
    b->OnScrolled = [&](QWidget*) { positions.push_back(b->HorzPosition()); };
    testutil::ShowActive(f);
    QScrollBar* bar = b->horizontalScrollBar();
    // Measured once before the press; the moves below count from this point and not from where the
    // thumb has got to.
    const QPoint start = ThumbCentre(bar);
    realinput::Press(bar, start);
    for (int dx = 10; dx <= 60; dx += 10) {
        QTest::mouseMove(realinput::WindowOf(bar), realinput::InWindow(bar, start + QPoint(dx, 0)));
        // Each move is handled before the next is sent, so it can cause a scroll of its own.
        QApplication::processEvents();
    }
    // The button must still be down here, or the checks below would say nothing about live
    // scrolling.
    ASSERT_TRUE(bar->isSliderDown());
    ASSERT_GE(positions.size(), 3u); // one scroll per move, not one at the end
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    const int pos = b->HorzPosition();
    EXPECT_GT(pos, 0);
    // At position 130 the remainder is 30 and the next stripe, at content 150, stands at 20. The
    // outer remainder turns 50 into 0 when the position is itself a multiple of 50.
    const int stripe = (50 - pos % 50) % 50; // where a stripe starts on the screen now
    const QImage img = testutil::Shot(b->viewport());
    EXPECT_EQ(img.pixel(stripe + 5, 10), qRgb(255, 0, 0));
    // A stripe is 10 wide in every 50, so 30 past its start is white.
    EXPECT_EQ(img.pixel(stripe + 30, 10), qRgb(255, 255, 255));
    realinput::Release(bar, start + QPoint(60, 0));
    // Letting go where the last move ended must not shift the content again.
    EXPECT_EQ(b->HorzPosition(), pos);
}

TEST(Timer, RunsWhileEnabled) {
    tk::Timer t(nullptr);
    int ticks = 0;
    t.OnTimer = [&](QWidget*) { ++ticks; };
    t.SetInterval(10);
    // The timer was not enabled by hand; with a handler and an interval it runs from the start.
    EXPECT_TRUE(t.Running());
    QEventLoop loop;
    QTimer::singleShot(80, &loop, &QEventLoop::quit);
    loop.exec();
    // Up to about eight ticks fit into 80 ms, but two are enough, so that a busy machine does not
    // fail the test.
    EXPECT_GE(ticks, 2);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Running());
    const int before = ticks;
    // Four intervals pass with the timer off; a tick still waiting in the queue would be caught
    // here.
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, before);
}

// The to-do dialog's subitem bar: 0..21, large change 3, never focused.
TEST(ScrollBar, StepsPagesAndThumbThroughTheMouse) {
    tk::Form f;
    f.SetClientSize(100, 160);
    auto* edit = new tk::Edit(&f);
    edit->SetBounds(30, 5, 60, 21);
    auto* s = new tk::ScrollBar(&f, tk::sbVertical);
    s->SetBounds(5, 5, 16, 145);
    s->SetParams(0, 0, 21);
    s->SetLargeChange(3);
    s->SetTabStop(false);
    EXPECT_EQ(s->LargeChange(), 3);
    EXPECT_EQ(s->SmallChange(), 1);
    std::vector<std::string> seen;
    s->OnScroll = [&](QWidget*, tk::TScrollCode code, int& pos) {
        // Records the requested position next to the current one, which shows whether the bar had
        // already moved when the handler ran.
        seen.push_back(std::to_string(code) + ":" + std::to_string(pos) + " was " + std::to_string(s->Position()));
    };
    int changes = 0;
    s->OnChange = [&](QWidget*) { ++changes; };
    testutil::ShowActive(f);
    edit->SetFocus();
    auto code = [](tk::TScrollCode c, int pos, int was) {
        return std::to_string(c) + ":" + std::to_string(pos) + " was " + std::to_string(was);
    };

    realinput::Click(s, QPoint(8, 130)); // the track below the thumb
    // The page step is announced while the bar still stands at 0; the closing event comes after
    // the move and so reads "3 was 3".
    EXPECT_EQ(seen, (std::vector<std::string>{code(tk::scPageDown, 3, 0), code(tk::scEndScroll, 3, 3)}));
    EXPECT_EQ(s->Position(), 3);
    seen.clear();
    realinput::Click(s, QPoint(8, 143)); // the down arrow
    EXPECT_EQ(seen, (std::vector<std::string>{code(tk::scLineDown, 4, 3), code(tk::scEndScroll, 4, 4)}));
    seen.clear();
    realinput::Click(s, QPoint(8, 2)); // the up arrow
    EXPECT_EQ(seen, (std::vector<std::string>{code(tk::scLineUp, 3, 4), code(tk::scEndScroll, 3, 3)}));
    // The moves 0 to 3, 3 to 4 and 4 to 3 give one change each; the closing events add none.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit->hasFocus()); // the bar takes no focus

    // The thumb dragged to the end: track steps, then the final position.
    seen.clear();
    realinput::Press(s, ThumbCentre(s));
    // Point 200 lies well below the 145-pixel bar, so the thumb runs against its end and the
    // position stops at 21.
    QTest::mouseMove(realinput::WindowOf(s), realinput::InWindow(s, QPoint(8, 200)));
    realinput::Release(s, QPoint(8, 200));
    ASSERT_GE(seen.size(), 3u);
    // Two characters hold the code and its colon, which works as long as the code has one digit.
    EXPECT_EQ(seen.front().substr(0, 2), std::to_string(tk::scTrack) + ":");
    // The tracking has already moved the bar, so the final position event reports 21 both as the
    // new and as the old value.
    EXPECT_EQ(seen[seen.size() - 2], code(tk::scPosition, 21, 21));
    EXPECT_EQ(seen.back(), code(tk::scEndScroll, 21, 21));
    EXPECT_EQ(s->Position(), 21);
}

TEST(RadioGroup, ColumnsFillDownwardsAndAClickChooses) {
    tk::Form f;
    f.SetClientSize(240, 120);
    auto* g = new tk::RadioGroup(&f);
    g->SetBounds(5, 5, 230, 100);
    g->SetCaption("Level");
    g->SetColumns(2);
    g->SetItems({"One", "Two", "Three", "Four", "Five"});
    std::vector<int> clicks;
    g->OnClick = [&](QWidget*) { clicks.push_back(g->ItemIndex()); };
    testutil::ShowActive(f);
    // Three in the first column, two in the second, rows level across columns.
    for (int i : {0, 1, 2}) EXPECT_EQ(g->ButtonAt(i)->x(), g->ButtonAt(0)->x()) << i;
    // Two columns in a 230-pixel group stand roughly 115 apart; asking for more than 80 leaves
    // room for margins.
    for (int i : {3, 4}) EXPECT_GT(g->ButtonAt(i)->x(), g->ButtonAt(0)->x() + 80) << i;
    EXPECT_EQ(g->ButtonAt(3)->y(), g->ButtonAt(0)->y());
    EXPECT_EQ(g->ButtonAt(4)->y(), g->ButtonAt(1)->y());
    // The point is near the left end, at half height, where the round mark is.
    realinput::Click(g->ButtonAt(4), QPoint(6, g->ButtonAt(4)->height() / 2));
    realinput::Click(g->ButtonAt(1), QPoint(6, g->ButtonAt(1)->height() / 2));
    // The handler reads the index during the click, so the index must be updated before the
    // handler runs.
    EXPECT_EQ(clicks, (std::vector<int>{4, 1}));
    EXPECT_TRUE(g->ButtonAt(1)->isChecked());
    EXPECT_FALSE(g->ButtonAt(4)->isChecked());
    // Changing the columns moves the existing buttons at once, without setting the items again.
    g->SetColumns(1);
    EXPECT_EQ(g->ButtonAt(4)->x(), g->ButtonAt(0)->x());
    EXPECT_EQ(g->Columns(), 1);
}

// A picture with a different colour at every pixel, so that any pixel painted
// over it shows.
tk::Bitmap Gradient(int w, int h) {
    // Red grows with x and green with y, two steps a pixel, over a fixed blue of 0x40. Both sides
    // must stay at 128 or below, or the doubled value would run into the next colour byte; the
    // widest use is 120, where x = 119 gives 238.
    tk::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, tk::TColor((x * 2) | (y * 2) << 8 | 0x40 << 16));
    return b;
}

TEST(Shape, ClearBrushShowsThePictureBelowEverywhereButThePen) {
    struct Case {
        const char* What;
        tk::TShapeType Kind;
        int W, H, PenWidth;
        tk::TColor Pen;
    };
    const Case cases[] = {
        {"red letter circle", tk::stCircle, 25, 21, 2, tk::clRed},
        {"ellipse", tk::stEllipse, 60, 30, 3, tk::clBlue},
        {"rectangle", tk::stRectangle, 50, 40, 1, tk::clYellow},
    };
    for (const Case& c : cases) {
        tk::Form f;
        f.SetClientSize(100, 80);
        // Made before the shape and so below it: siblings stack in the order they are made.
        auto* img = new tk::Image(&f);
        img->SetBounds(0, 0, 100, 80);
        img->SetPicture(Gradient(100, 80));
        auto* s = new tk::Shape(&f);
        s->SetBounds(10, 10, c.W, c.H);
        s->SetShape(c.Kind);
        s->SetPen(tk::TPen{c.Pen, c.PenWidth});
        // The brush has a colour but the clear style, and the style must win: a white inside would
        // fail the comparison.
        s->SetBrush(tk::TBrush{tk::clWhite, tk::bsClear});
        f.Show();
        const QImage shot = testutil::Shot(f.Client());
        // Brought to the same opaque format as a pen colour, so that whole pixel values can be
        // compared.
        const QImage picture = img->Picture().Image().convertToFormat(QImage::Format_RGB32);
        // The three pens have a blue part of 0 or 255 while the picture has 0x40 everywhere, so a
        // pen pixel cannot be mistaken for the picture.
        const QRgb pen = tk::QColorOf(c.Pen).rgb();
        int penPixels = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb px = shot.pixel(x, y);
                // Every pixel is either exactly the pen or exactly the picture. A softened edge
                // that blends the two would fail as well.
                if (px == pen) ++penPixels;
                else ASSERT_EQ(px, picture.pixel(x, y)) << c.What << " at " << x << "," << y;
            }
        // The line goes round the figure: about its perimeter times the pen width.
        const int perimeter = c.Kind == tk::stRectangle ? 2 * (c.W + c.H) : int(3.1 * std::min(c.W, c.H));
        // The limits are loose because the perimeter is an estimate. For the 25 x 21 circle it is
        // 3.1 * 21 = 65, times 2 for the pen is 130, so from 92 to 189 pixels pass.
        EXPECT_GT(penPixels, perimeter * c.PenWidth * 7 / 10) << c.What;
        EXPECT_LT(penPixels, perimeter * c.PenWidth * 14 / 10 + 8) << c.What;
        // The centre is the picture.
        EXPECT_EQ(shot.pixel(10 + c.W / 2, 10 + c.H / 2), picture.pixel(10 + c.W / 2, 10 + c.H / 2)) << c.What;
    }
}

TEST(Label, TransparentOverAPictureShowsItBetweenTheLetters) {
    tk::Form f;
    f.SetClientSize(120, 40);
    auto* img = new tk::Image(&f);
    img->SetBounds(0, 0, 120, 40);
    img->SetPicture(Gradient(120, 40));
    auto* l = new tk::Label(&f);
    l->SetBounds(5, 5, 110, 30);
    tk::TFont font = tk::DefaultFont();
    font.Height = 20;
    font.Color = tk::clWhite;
    l->SetFont(font);
    l->SetCaption("Wednesday");
    f.Show();
    const QImage shot = testutil::Shot(f.Client());
    const QImage picture = img->Picture().Image().convertToFormat(QImage::Format_RGB32);
    // Softened letter edges are neither white nor picture and count in neither number.
    int same = 0, white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            if (shot.pixel(x, y) == picture.pixel(x, y)) ++same;
            else if (shot.pixel(x, y) == qRgb(255, 255, 255)) ++white;
        }
    EXPECT_GT(white, 40);                // the letters
    EXPECT_GT(same, 120 * 40 * 3 / 4);   // and the picture around them
    // This point is inside the label but right of and below the text, so a label that filled its
    // background would show here.
    EXPECT_EQ(shot.pixel(112, 30), picture.pixel(112, 30));
}

// The puzzle window's buttons: flat, the second half of the glyph for the
// disabled look, a frame only under the mouse.
TEST(SpeedButton, FlatFrameUnderTheMouseAndDisabledGlyph) {
    tk::Form f;
    f.SetClientSize(100, 50);
    auto* s = new tk::SpeedButton(&f);
    s->SetBounds(5, 5, 36, 36);
    s->SetFlat(true);
    s->SetGlyph(TwoGlyphs(16, tk::clBlue, tk::clGray));
    s->SetNumGlyphs(2);
    testutil::ShowActive(f);
    // The pointer is parked off the button first, so the look at rest does not depend on where an
    // earlier test left it.
    realinput::MoveTo(f.Client(), QPoint(80, 40));
    const QRgb face = tk::QColorOf(tk::clBtnFace).rgb();

    QImage img = testutil::Shot(s);
    EXPECT_EQ(img.pixel(18, 18), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(0, 0), face); // flat: no frame at rest
    EXPECT_EQ(img.pixel(35, 35), face);
    EXPECT_FALSE(s->MouseInControl());

    realinput::MoveTo(s, QPoint(18, 18));
    EXPECT_TRUE(s->MouseInControl());
    img = testutil::Shot(s);
    // The frame is light at the top left and dark at the bottom right, on the outermost pixels of
    // the 36-pixel button.
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)); // raised under the mouse
    EXPECT_EQ(img.pixel(35, 35), qRgb(128, 128, 128));
    realinput::MoveTo(f.Client(), QPoint(80, 40));
    EXPECT_FALSE(s->MouseInControl());
    EXPECT_EQ(testutil::Shot(s).pixel(0, 0), face);

    s->SetEnabled(false);
    // The pointer goes onto the disabled button on purpose: hovering must no longer bring up the
    // frame.
    realinput::MoveTo(s, QPoint(18, 18));
    img = testutil::Shot(s);
    EXPECT_EQ(img.pixel(18, 18), qRgb(128, 128, 128)); // the disabled half
    EXPECT_EQ(img.pixel(0, 0), face);                  // and no frame
    int clicks = 0;
    s->OnClick = [&](QWidget*) { ++clicks; };
    realinput::Click(s);
    EXPECT_EQ(clicks, 0);
}

} // namespace

TEST(Controls, DisabledControlsKeepTheirGreyTextUnderAFontOfTheirOwn) {
    tk::Form form;
    auto* b = new tk::Button(&form);
    tk::TFont bold;
    bold.Bold = true;
    form.SetFont(bold);
    b->SetFont(bold);
    auto* l = new tk::Label(&form);
    l->SetFont(bold);
    // The expected grey is read from the application's palette, so the test does not fix one
    // shade.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    // Were the disabled text black as well, the comparisons below could not tell a kept grey from
    // an overwritten one.
    ASSERT_NE(grey, QColor(Qt::black));
    b->SetEnabled(false);
    l->SetEnabled(false);
    // A font carries a text colour, which has to go into the palette without replacing the entry
    // for the disabled state.
    EXPECT_EQ(b->palette().color(QPalette::Disabled, QPalette::ButtonText), grey);
    EXPECT_EQ(l->palette().color(QPalette::Disabled, QPalette::WindowText),
              QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    // The enabled text does take the font's colour, black here.
    EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
}

// A group's frame shows on the silver of the dialogs: a grey line with a white
// one inside it, and the caption over the frame's top line.
TEST(GroupBox, EtchedFrameShowsOnSilver) {
    tk::Form f;
    f.SetClientSize(200, 120);
    f.SetColor(tk::clBtnFace);
    auto* boxes = new tk::GroupBox(&f);
    boxes->SetCaption("Weekly View");
    boxes->SetBounds(10, 10, 150, 80);
    auto* radios = new tk::RadioGroup(&f);
    radios->SetBounds(10, 95, 150, 20);
    f.show();
    QApplication::processEvents();
    // Both kinds of group must draw the same frame, so they go through one loop as plain widgets.
    for (QWidget* g : std::initializer_list<QWidget*>{boxes, radios}) {
        const QImage img = g->grab().toImage();
        // With a caption the frame's top line runs through the middle of the text, half a font
        // height down; otherwise it is at the top edge.
        const int top = dynamic_cast<tk::GroupBox*>(g) ? QFontMetrics(g->font()).height() / 2 : 0;
        // Halfway between the top line and the bottom, clear of the corners: for a height of 80
        // and a top of 6 this is 43.
        const int mid = img.height() / 2 + top / 2;
        EXPECT_EQ(img.pixelColor(0, mid), QColor(128, 128, 128)) << "the grey line on the left";
        EXPECT_EQ(img.pixelColor(1, mid), QColor(Qt::white)) << "the white one inside it";
        // On the right the order seen from the edge is reversed, white outside and grey inside,
        // because the white line is the grey one moved by one pixel right and down.
        EXPECT_EQ(img.pixelColor(img.width() - 1, mid), QColor(Qt::white)) << "the white line on the right";
        EXPECT_EQ(img.pixelColor(img.width() - 2, mid), QColor(128, 128, 128));
        EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() - 2), QColor(128, 128, 128)) << "at the bottom";
    }
    // The caption covers the top line where it stands; the line goes on after it.
    const QImage img = boxes->grab().toImage();
    const int top = QFontMetrics(boxes->font()).height() / 2;
    // x = 8 falls where the caption stands, while ten pixels from the right edge is past its end.
    EXPECT_NE(img.pixelColor(8, top), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(img.width() - 10, top), QColor(128, 128, 128));
    tk::GrabToPng(&f, "tkforms_group_frames");
}
