// The address book window on the scripted UI: pages and tabs, the arrows and
// their sound, line clicks, the details, keys, deletion after the question, the
// new and sort pictures, Windows-1252 texts and the search's opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "AddressFixture.h"
#include "address/PersonDialog.h"
#include "address/SortDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

constexpr const char* Question = "This person will be deleted! It`s OK?";

// Blank lines are included, so an expected list has to fill up a short page with empty strings.
std::vector<std::string> ShownLines(const TAddressWin& w) {
    std::vector<std::string> lines;
    for (tk::Label* l : w.Lines) lines.push_back(l->Caption());
    return lines;
}

// Returns the marked line counted from 1, or 0 when none is bold. The bold font and the frame's
// shape have to agree on each line, so a line that lost only one of the two marks fails here, in
// whichever test called.
int MarkedLine(const TAddressWin& w) {
    int marked = 0;
    for (int k = 0; k < TAddressWin::LineCount; ++k)
        if (w.Lines[k]->Font().Bold) {
            EXPECT_EQ(marked, 0) << "two lines marked";
            EXPECT_EQ(w.Frames[k]->Shape(), tk::bsFrame);
            marked = k + 1;
        } else {
            EXPECT_EQ(w.Frames[k]->Shape(), tk::bsBox);
        }
    return marked;
}

// Returns the tab whose picture is on view, 1 to 8, or 0 when none is; TabPics itself counts from
// 0. The window shows its choice by making one of eight pictures visible, so a second visible one
// is a failure, and the later of the two is returned.
int VisibleTab(const TAddressWin& w) {
    int shown = 0;
    for (int t = 1; t <= 8; ++t)
        if (w.TabPics[t - 1]->Visible()) {
            EXPECT_EQ(shown, 0) << "two tab pictures visible";
            shown = t;
        }
    return shown;
}

constexpr const char* Notes = "Met at the spring fair.\r\nPrefers calls in the morning; birthday in May.";

// A card with every field filled.
TAddressRec JohnSmith() {
    TAddressRec r{};
    r.FirstName = "John";
    r.LastName = "Smith";
    r.Organization = "Acme Corporation";
    r.PostalAddress = "12 High Street\r\nSpringfield 40401";
    r.HomePhone = "555-0100";
    r.WorkPhone = "555-0199";
    r.Fax = "555-0198";
    r.EMail = "john.smith@acme.example";
    r.Notes = Notes;
    return r;
}

// Ten first names under A (A0 .. A9 sort in that order) and one under D.
void TenUnderA() {
    // A page has seven lines, so the ten names fill page 0 with entries 1 to 7 and page 1 with
    // entries 8 to 10. Dan becomes entry 11, the only one on tab 2. The tests below count on these
    // numbers.
    for (int i = 0; i < 10; ++i) AddressFixture::Add("A" + std::to_string(i));
    AddressFixture::Add("Dan");
}

} // namespace

TEST_F(AddressFixture, TenEntriesUnderAPageByPageThenTheNextTab) {
    TenUnderA();
    UserData.Prefs.ArrowSound = 1;
    TAddressWin* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(UserData.AddrCurrent, 1) << "every opening starts at the first entry";
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(VisibleTab(*w), 1);
    EXPECT_EQ(ShownLines(*w), (std::vector<std::string>{"A0", "A1", "A2", "A3", "A4", "A5", "A6"}));
    EXPECT_EQ(MarkedLine(*w), 1);

    // Turning a page also moves the current entry to the new page's first line: one full page of
    // seven lies before it, so that is entry 8, which is A7.
    tk::MouseClick(w->RightArrow);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(UserData.AddrCurrent, 8) << "the eighth entry is current";
    EXPECT_EQ(ShownLines(*w), (std::vector<std::string>{"A7", "A8", "A9", "", "", "", ""}));
    EXPECT_EQ(MarkedLine(*w), 1);
    // The caption is first name, space, last name. Without a last name the space stays at the end,
    // unlike in the name lines, which drop it.
    EXPECT_EQ(w->EdName->Caption(), "A7 ");

    // Page 1 holds the last three names under A, so there is no page 2 and the arrow goes on to
    // the first page of tab 2.
    tk::MouseClick(w->RightArrow);
    EXPECT_EQ(w->Tab(), 2);
    EXPECT_EQ(VisibleTab(*w), 2);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(UserData.AddrCurrent, 11);
    EXPECT_EQ(ShownLines(*w)[0], "Dan");
    EXPECT_EQ(Sounds.size(), 2u) << "each arrow click sounds once";
    // Stops the test before Sounds[0] is read from an empty vector; the size check above it would
    // only report and go on.
    ASSERT_FALSE(Sounds.empty());
    EXPECT_NE(Sounds[0].find("zelta.wav"), std::string::npos);
}

// Two quick clicks on an arrow come as a click and a double click: each turns a page.
TEST_F(AddressFixture, QuickClicksOnTheArrowsTurnAPageEach) {
    TenUnderA();
    UserData.Prefs.ArrowSound = 1;
    TAddressWin* w = Open();
    auto doubleClick = [w](tk::Image* arrow) {
        // The event goes to the native window and not straight to the image, so Qt itself finds
        // the widget and tells a click from a double click. geometry() is relative to the arrow's
        // parent, and its centre serves as the window position.
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, arrow->geometry().center());
    };
    doubleClick(w->RightArrow);
    EXPECT_EQ(w->Tab(), 2) << "page 1 of A, then D";
    EXPECT_EQ(UserData.AddrCurrent, 11);
    EXPECT_EQ(Sounds.size(), 2u);
    doubleClick(w->LeftArrow);
    EXPECT_EQ(w->Tab(), 1) << "the last page of A, then its first";
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(UserData.AddrCurrent, 1);
    EXPECT_EQ(Sounds.size(), 4u);
}

TEST_F(AddressFixture, ArrowsAreSilentWithoutTheSoundPreference) {
    TenUnderA();
    UserData.Prefs.ArrowSound = 0;
    TAddressWin* w = Open();
    tk::MouseClick(w->RightArrow);
    tk::MouseClick(w->LeftArrow);
    EXPECT_TRUE(Sounds.empty());
    EXPECT_EQ(UserData.AddrCurrent, 1) << "and they still turn the pages";
}

TEST_F(AddressFixture, LeftFromATabsFirstPageGoesToThePreviousTabsLastPage) {
    TenUnderA();
    TAddressWin* w = Open();
    // A tab's band is 32 pixels high and includes its lower edge: y 33 to 64 is tab 2, so 40 falls
    // in it.
    w->TabMouseDown(40); // tab 2
    ASSERT_EQ(w->Tab(), 2);
    tk::MouseClick(w->LeftArrow);
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(VisibleTab(*w), 1);
    EXPECT_EQ(w->Page(), 1);
    // Going back lands on the first line of the previous tab's last page, entry 8, and not on A9
    // (entry 10), the direct neighbour of Dan.
    EXPECT_EQ(UserData.AddrCurrent, 8);
    EXPECT_EQ(ShownLines(*w), (std::vector<std::string>{"A7", "A8", "A9", "", "", "", ""}));
    tk::MouseClick(w->LeftArrow);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(UserData.AddrCurrent, 1);
    tk::MouseClick(w->LeftArrow);
    EXPECT_EQ(w->Tab(), 1) << "nothing before the first tab";
    EXPECT_EQ(UserData.AddrCurrent, 1);
}

TEST_F(AddressFixture, ArrowsWalkPastEmptyTabsAndStopAtTheEnds) {
    Add("Al");
    Add("Zoe");
    TAddressWin* w = Open();
    std::vector<int> tabs;
    // Opening shows tab 1, so seven clicks reach tab 8 and the eighth has nowhere to go. The empty
    // tabs 2 to 7 take one click each and are not skipped.
    for (int i = 0; i < 8; ++i) {
        tk::MouseClick(w->RightArrow);
        tabs.push_back(w->Tab());
    }
    EXPECT_EQ(tabs, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 8}));
    EXPECT_EQ(UserData.AddrCurrent, 2) << "Zoe on tab 8";
    tk::MouseClick(w->LeftArrow);
    EXPECT_EQ(w->Tab(), 7);
    EXPECT_EQ(ShownLines(*w), std::vector<std::string>(7, "")) << "an empty tab shows an empty page";
    EXPECT_EQ(w->EdName->Caption(), "");
    EXPECT_EQ(UserData.AddrCurrent, 2) << "the current entry stays";
}

TEST_F(AddressFixture, LineClickMovesByTheLineDifference) {
    TenUnderA();
    TAddressWin* w = Open();
    tk::MouseClick(w->Lines[1]);
    ASSERT_EQ(MarkedLine(*w), 2);
    ASSERT_EQ(UserData.AddrCurrent, 2);
    tk::MouseClick(w->Lines[3]);
    EXPECT_EQ(UserData.AddrCurrent, 4) << "two places down";
    EXPECT_EQ(MarkedLine(*w), 4);
    EXPECT_EQ(w->EdName->Caption(), "A3 ");
    // An empty line does nothing.
    tk::MouseClick(w->RightArrow);
    // Page 1 has names on its first three lines only, so Lines[5] is blank. The current entry
    // stays at 8, where the arrow click put it.
    tk::MouseClick(w->Lines[5]);
    EXPECT_EQ(UserData.AddrCurrent, 8);
}

TEST_F(AddressFixture, DetailsOfTheCurrentEntry) {
    AddAddress(UserData, JohnSmith());
    // A record with no name at all. It sorts after John and becomes entry 2, which the Down key
    // reaches below.
    TAddressRec o{};
    o.Organization = "Zeta Works";
    AddAddress(UserData, o);
    TAddressWin* w = Open();
    EXPECT_EQ(w->EdName->Caption(), "John Smith");
    EXPECT_EQ(w->EdOrgan->Caption(), "Acme Corporation");
    EXPECT_EQ(w->EdAddr->Caption(), "12 High Street\r\nSpringfield 40401");
    EXPECT_EQ(w->EdAddr->Hint(), "12 High Street\r\nSpringfield 40401");
    EXPECT_EQ(w->EdHome->Caption(), "555-0100");
    EXPECT_EQ(w->EdWork->Caption(), "555-0199");
    EXPECT_EQ(w->EdFax->Caption(), "555-0198");
    EXPECT_EQ(w->EdEMail->Caption(), "john.smith@acme.example");
    // The notes sit in two controls, the label in the book and the memo that a click on the label
    // brings up. Both have to carry the whole text with its line break.
    EXPECT_EQ(w->EdNotes->Caption(), Notes);
    EXPECT_EQ(w->MemNotes->Text(), Notes);
    EXPECT_LT(w->EdWork->Top(), w->EdHome->Top()) << "work, home, fax, e-mail from the top";
    EXPECT_LT(w->EdFax->Top(), w->EdEMail->Top());

    // Only an organisation: it takes the name's place.
    tk::KeyPress(w, tk::vkDown);
    ASSERT_EQ(UserData.AddrCurrent, 2);
    EXPECT_EQ(w->EdName->Caption(), "Zeta Works");
    EXPECT_EQ(w->EdOrgan->Caption(), "");
    EXPECT_EQ(w->Lines[0]->Caption(), "Zeta Works") << "tab 8: no first name";
}

TEST_F(AddressFixture, NameTextBySortKeyWithSeparatorsOnlyBetweenParts) {
    // The key chooses which part leads. A space joins first and last name, a comma with a space
    // sets off the organisation, and a missing part takes its separator along: John and Acme
    // without a last name give "John, Acme" under skLastName, with no leading space.
    struct Case {
        const char *first, *last, *org;
        uint8_t key;
        const char* want;
    } cases[] = {
        {"John", "Smith", "Acme", skFirstName, "John Smith, Acme"},
        {"John", "Smith", "Acme", skLastName, "Smith John, Acme"},
        {"John", "Smith", "Acme", skOrganization, "Acme, John Smith"},
        {"", "Smith", "", skFirstName, "Smith"},
        {"John", "", "Acme", skLastName, "John, Acme"},
        {"", "", "Acme", skFirstName, "Acme"},
        {"", "", "Acme", skOrganization, "Acme"},
        {"John", "", "", skOrganization, "John"},
        {"", "Smith", "", skOrganization, "Smith"},
    };
    for (const Case& c : cases) {
        TAddressRec r{};
        r.FirstName = c.first;
        r.LastName = c.last;
        r.Organization = c.org;
        // NameText is called on the class with the key as an argument, so the table needs neither
        // an open window nor a sorted list.
        EXPECT_EQ(TAddressWin::NameText(r, c.key), c.want) << c.first << "|" << c.last << "|" << c.org << " key " << int(c.key);
    }
}

TEST_F(AddressFixture, LastNameSortingShowsLastNameFirst) {
    Add("John", "Smith", "Acme");
    Add("Ann", "Brown");
    // The second argument false means ascending. The key also decides which letter picks the tab:
    // Brown comes first and is on tab 1, while John Smith goes to tab 7 for his S instead of to
    // the tab of J.
    SortAddresses(UserData, false, skLastName);
    TAddressWin* w = Open();
    EXPECT_EQ(ShownLines(*w)[0], "Brown Ann");
    // 7 * 32 - 20 = 204, inside the band of tab 7, which runs from 193 to 224.
    w->TabMouseDown(7 * 32 - 20); // tab 7: S T U
    EXPECT_EQ(w->Tab(), 7);
    EXPECT_EQ(ShownLines(*w)[0], "Smith John, Acme");
}

TEST_F(AddressFixture, BandRuleOfTheTabStrip) {
    // One entry on every tab, so that each chosen tab shows its entry.
    for (const char* n : {"Al", "Dan", "Gil", "Jo", "Max", "Pat", "Sue", "Vic"}) Add(n);
    TAddressWin* w = Open();
    // Eight bands of 32 take up y 0 to 256, band 1 having one row more because y 0 belongs to it.
    // A height of 258 leaves y 257 as the single row below the bands, the last case of the table.
    ASSERT_EQ(w->TabPics[0]->Height(), 258);
    struct Case {
        int from, y, want;
    } cases[] = {
        {3, 0, 1},   {3, 32, 1},  {3, 33, 2},  {1, 64, 2},  {1, 65, 3},  {1, 96, 3},  {1, 128, 4},
        {1, 160, 5}, {1, 192, 6}, {1, 224, 7}, {1, 225, 8}, {1, 256, 8}, {5, 257, 5}, // below the bands: kept
    };
    for (const Case& c : cases) {
        // Puts tab c.from on view first, for example 3 * 32 - 10 = 86, within 65 to 96. Its
        // picture then is the visible one that receives the press, and the last case has a known
        // tab to keep.
        w->TabMouseDown(c.from * 32 - 10);
        ASSERT_EQ(w->Tab(), c.from);
        // The press goes to the tab picture on view, in its own coordinates.
        tk::MouseDown(w->TabPics[c.from - 1], 5, c.y);
        tk::MouseUp(w->TabPics[c.from - 1], 5, c.y);
        EXPECT_EQ(w->Tab(), c.want) << "y " << c.y;
        EXPECT_EQ(VisibleTab(*w), c.want) << "y " << c.y;
        // The eight names are in alphabetical order with one on each tab, so the entry number
        // equals the tab number and c.want serves for both.
        EXPECT_EQ(UserData.AddrCurrent, c.want) << "the tab's first entry is current, y " << c.y;
        EXPECT_EQ(w->Page(), 0);
    }
}

TEST_F(AddressFixture, TabWithoutEntriesClearsThePageAndKeepsTheCurrentEntry) {
    Add("Al");
    Add("Bob");
    TAddressWin* w = Open();
    tk::KeyPress(w, tk::vkDown);
    ASSERT_EQ(UserData.AddrCurrent, 2);
    // y 100 lies in the band from 97 to 128. Al and Bob are both on tab 1, so the page becomes
    // empty while Bob stays the current entry.
    w->TabMouseDown(100); // tab 4
    EXPECT_EQ(w->Tab(), 4);
    EXPECT_EQ(ShownLines(*w), std::vector<std::string>(7, ""));
    EXPECT_EQ(MarkedLine(*w), 0);
    EXPECT_EQ(w->EdName->Caption(), "");
    EXPECT_EQ(UserData.AddrCurrent, 2);
    // Delete on an empty page: no entry is on view, so nothing is asked or deleted.
    tk::ScriptedUi ui;
    // AddrCurrent still points at Bob, who is not on view. Deleting by that number alone would ask
    // about, and remove, an entry the user cannot see.
    tk::KeyPress(w, tk::vkDelete);
    EXPECT_TRUE(ui.Messages.Calls.empty());
    EXPECT_EQ(UserData.AddrCount, 2);
    // Up shows the entry above the current one again.
    tk::KeyPress(w, tk::vkUp);
    EXPECT_EQ(UserData.AddrCurrent, 1);
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(MarkedLine(*w), 1);
}

TEST_F(AddressFixture, UpAndDownStopAtTheEndsOfTheList) {
    TenUnderA();
    TAddressWin* w = Open();
    tk::KeyPress(w, tk::vkUp);
    EXPECT_EQ(UserData.AddrCurrent, 1);
    // Seven steps from entry 1 lead to entry 8, the first line of page 1.
    for (int i = 0; i < 7; ++i) tk::KeyPress(w, tk::vkDown);
    EXPECT_EQ(UserData.AddrCurrent, 8);
    EXPECT_EQ(w->Page(), 1) << "down past the page's last line turns the page";
    // Three of these five steps go from entry 8 to 11, crossing to tab 2 at the last; the other
    // two find the end of the list and change nothing.
    for (int i = 0; i < 5; ++i) tk::KeyPress(w, tk::vkDown);
    EXPECT_EQ(UserData.AddrCurrent, 11);
    EXPECT_EQ(w->Tab(), 2);
    tk::KeyPress(w, tk::vkDown);
    EXPECT_EQ(UserData.AddrCurrent, 11);
}

TEST_F(AddressFixture, DeletionIsAskedFirstAndTheLastOneLeavesAnEmptyBook) {
    Add("Al");
    Add("Zoe");
    TAddressWin* w = Open();
    tk::ScriptedUi ui;
    // The answer has to be queued before the key press, because the question is asked and answered
    // while the key is being handled.
    ui.Messages.Answer(tk::mrNo);
    tk::KeyPress(w, tk::vkDelete);
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, Question);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(ui.Messages.Calls[0].Buttons, tk::mbYesNo);
    EXPECT_EQ(UserData.AddrCount, 2) << "No leaves everything";

    ui.Messages.Answer(tk::mrYes);
    tk::KeyPress(w, tk::vkDelete);
    EXPECT_EQ(UserData.AddrCount, 1);
    // Zoe moved up from entry 2 to 1 when Al went. The number 1 is unchanged but now means her, so
    // the window has to go to her tab.
    EXPECT_EQ(UserData.AddrCurrent, 1);
    EXPECT_EQ(w->Tab(), 8);
    EXPECT_EQ(ShownLines(*w)[0], "Zoe");

    ui.Messages.Answer(tk::mrYes);
    tk::KeyPress(w, tk::vkDelete);
    EXPECT_EQ(UserData.AddrCount, 0);
    // 0 stands for no current entry, since the list counts from 1. With nobody left to follow, the
    // window keeps the tab of the entry just deleted.
    EXPECT_EQ(UserData.AddrCurrent, 0);
    EXPECT_EQ(w->Tab(), 8);
    EXPECT_EQ(VisibleTab(*w), 8);
    EXPECT_EQ(ShownLines(*w), std::vector<std::string>(7, ""));
    EXPECT_EQ(w->EdName->Caption(), "");
    EXPECT_EQ(w->MemNotes->Text(), "");
    // The empty book: keys ask nothing, the arrows still change tabs.
    tk::KeyPress(w, tk::vkDelete);
    tk::KeyPress(w, tk::vkUp);
    tk::KeyPress(w, tk::vkDown);
    tk::MouseClick(w->LeftArrow);
    EXPECT_EQ(w->Tab(), 7);
    // One question answered No and two answered Yes; the keys pressed on the empty book added
    // none.
    EXPECT_EQ(ui.Messages.Calls.size(), 3u);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(AddressFixture, NotesMemoShownAndHiddenByTheListedActions) {
    TAddressRec r{};
    r.FirstName = "Al";
    r.Notes = "A long note.";
    AddAddress(UserData, r);
    Add("Bea");
    TAddressWin* w = Open();
    using Hide = std::function<void()>;
    // All hiders run on the same window, so none of them may close it, Esc on the form included.
    // The name line clicked is already the current one: the memo has to go even though the entry
    // does not change.
    const std::vector<std::pair<const char*, Hide>> hiders = {
        {"book click", [w] { tk::MouseClick(w->Image1, 300, 20); }},
        {"detail label click", [w] { tk::MouseClick(w->EdName); }},
        {"address click", [w] { tk::MouseClick(w->EdAddr); }},
        {"memo double-click", [w] { tk::MouseDoubleClick(w->MemNotes); }},
        {"Esc in the memo", [w] { tk::KeyPress(w->MemNotes, tk::vkEscape); }},
        {"Esc on the form", [w] { tk::KeyPress(w, tk::vkEscape); }},
        {"name line click", [w] { tk::MouseClick(w->Lines[0]); }},
    };
    for (const auto& [what, hide] : hiders) {
        tk::MouseClick(w->EdNotes);
        // A fatal check, because with a memo that never opened the test for hiding it below would
        // pass without proving anything.
        ASSERT_TRUE(w->MemNotes->isVisible()) << what;
        EXPECT_EQ(w->MemNotes->Text(), "A long note.");
        hide();
        EXPECT_FALSE(w->MemNotes->isVisible()) << what;
    }
    EXPECT_EQ(w->EdNotes->Hint(), "Click to see the full text");
}

TEST_F(AddressFixture, HintsCloseAndPosition) {
    // The position is stored before Open, because the window takes its place from the preferences
    // when it is opened.
    UserData.Prefs.WinPos[twAddress] = {40, 50};
    TAddressWin* w = Open();
    EXPECT_EQ(w->pos(), QPoint(40, 50));
    EXPECT_EQ(w->ClientWidth(), 425);
    EXPECT_EQ(w->ClientHeight(), 306);
    EXPECT_EQ(w->BorderStyle(), tk::bsNone);
    EXPECT_EQ(w->FormStyle(), tk::fsStayOnTop);
    EXPECT_EQ(w->AddrIcon->Hint(), "Close Address Book");
    EXPECT_EQ(w->Label8->Hint(), "Click here & drag to move Adress Book");
    EXPECT_EQ(w->LeftArrow->Hint(), "Previous Page");
    EXPECT_EQ(w->RightArrow->Hint(), "Next Page");
    EXPECT_TRUE(UserData.Prefs.WinOpen[twAddress]);
    // The click closes the book and empties its slot, so w is not used after this line.
    tk::MouseClick(w->AddrIcon);
    EXPECT_EQ(ToolWinWidget(twAddress), nullptr);
    EXPECT_FALSE(UserData.Prefs.WinOpen[twAddress]);
}

TEST_F(AddressFixture, DragByTheTitleMovesTheBook) {
    UserData.Prefs.WinPos[twAddress] = {40, 50};
    TAddressWin* w = Open();
    tk::MouseDown(w->Label8, 10, 10);
    // The book moves by the distance from the point pressed: 40 - 10 = 30 to the right and 30 - 10
    // = 20 down, from (40, 50) to (70, 70).
    tk::MouseMove(w->Label8, 40, 30, Qt::LeftButton);
    tk::MouseUp(w->Label8, 40, 30);
    QApplication::processEvents();
    EXPECT_EQ(w->pos(), QPoint(70, 70));
    EXPECT_EQ(int{UserData.Prefs.WinPos[twAddress].Left}, 70) << "the move is remembered";
    EXPECT_EQ(int{UserData.Prefs.WinPos[twAddress].Top}, 70);
    tk::MouseDown(w->Label8, 10, 10, Qt::RightButton);
    tk::MouseUp(w->Label8, 60, 60, Qt::RightButton);
    EXPECT_EQ(w->pos(), QPoint(70, 70)) << "the right button does not drag";
}

TEST_F(AddressFixture, NewEntriesRepeatWhileAddAnother) {
    Add("Zoe");
    TAddressWin* w = Open();
    tk::ScriptedUi ui;
    std::vector<std::string> firstShown;
    // Queues one run of the dialog. The handler is called later, during the key press, when the
    // parameters of this lambda are gone; that is why first, last and another are captured by
    // value, while firstShown outlives it and is captured by reference.
    auto type = [&](const char* first, const char* last, bool another) {
        ui.ExpectModal([&, first, last, another](tk::Form& f) {
            auto& d = static_cast<TPersonDlg&>(f);
            EXPECT_EQ(d.Caption(), "Add New Address");
            EXPECT_EQ(d.FormStyle(), tk::fsStayOnTop) << "not beneath the book, which stays on top";
            firstShown.push_back(d.EdFirstName->Text());
            d.EdFirstName->SetText(first);
            d.EdLastName->SetText(last);
            (another ? d.BitBtn1 : d.OkBtn)->Click();
            return d.ModalResult();
        });
    };
    // The handlers are used in the order queued. A single Insert key runs through all three
    // dialogs: Add Another twice keeps the loop going, and Carl's plain Add ends it.
    type("Bob", "Brown", true);
    type("Amy", "Adams", true);
    type("Carl", "", false);
    tk::KeyPress(w, tk::vkInsert);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(firstShown, (std::vector<std::string>{"", "", ""})) << "each repetition starts empty";
    ASSERT_EQ(UserData.AddrCount, 4);
    // Addresses counts from 1, and each new entry is put at its sorted place: Amy, Bob, Carl, Zoe.
    // Carl, added last, is therefore entry 3 and not 4.
    EXPECT_EQ(UserData.Addresses[1]->FirstName.str(), "Amy");
    EXPECT_EQ(UserData.Addresses[3]->FirstName.str(), "Carl");
    EXPECT_EQ(UserData.AddrCurrent, 3) << "the last one added is current";
    EXPECT_EQ(MarkedLine(*w), 3);

    // Cancel adds nothing; the new picture opens the same dialog.
    ui.ExpectModal([](tk::Form&) { return tk::mrCancel; });
    tk::MouseClick(w->Image10);
    EXPECT_EQ(UserData.AddrCount, 4);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(AddressFixture, EditReplacesAndResortsOrRemovesAfterTheQuestion) {
    Add("Al");
    Add("Bob");
    Add("Cy");
    UserData.AddrSortDesc = 1; // a stored descending order is kept by every change
    // Descending order gives Cy, Bob, Al, so Lines[1] below is Bob.
    SortAddresses(UserData, true, skFirstName);
    TAddressWin* w = Open();
    ASSERT_EQ(ShownLines(*w)[0], "Cy");
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TPersonDlg&>(f);
        EXPECT_EQ(d.Caption(), "Edit Address");
        EXPECT_EQ(d.FormStyle(), tk::fsStayOnTop);
        EXPECT_EQ(d.EdFirstName->Text(), "Bob") << "a copy of the entry double-clicked";
        d.EdFirstName->SetText("Abe");
        d.OkBtn->Click();
        return d.ModalResult();
    });
    tk::MouseDoubleClick(w->Lines[1]);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // Abe sorts before Al, so in descending order the renamed entry moves from the second place to
    // the third.
    EXPECT_EQ(ShownLines(*w), (std::vector<std::string>{"Cy", "Al", "Abe", "", "", "", ""}));
    EXPECT_EQ(UserData.AddrCurrent, 3) << "the edited entry stays current at its new place";
    EXPECT_EQ(UserData.AddrSortDesc, 1);

    // Remove: the question first; No keeps it.
    ui.ExpectModal([](tk::Form& f) { return static_cast<TPersonDlg&>(f).RemoveBtn->ModalResult(); });
    // The dialog only returns the Remove result; the question comes from the window afterwards.
    // Each try therefore needs a modal handler as well as an answer.
    ui.Messages.Answer(tk::mrNo);
    tk::MouseDoubleClick(w->Lines[0]);
    EXPECT_EQ(UserData.AddrCount, 3);
    ui.ExpectModal([](tk::Form& f) { return static_cast<TPersonDlg&>(f).RemoveBtn->ModalResult(); });
    ui.Messages.Answer(tk::mrYes);
    tk::MouseDoubleClick(w->Lines[0]);
    ASSERT_EQ(ui.Messages.Calls.size(), 2u);
    EXPECT_EQ(ui.Messages.Calls[1].Text, Question);
    EXPECT_EQ(UserData.AddrCount, 2);
    EXPECT_EQ(ShownLines(*w)[0], "Al");
    // Cancel changes nothing; an empty line opens nothing.
    ui.ExpectModal([](tk::Form& f) {
        static_cast<TPersonDlg&>(f).EdFirstName->SetText("Changed");
        return tk::mrCancel;
    });
    tk::MouseDoubleClick(w->Lines[0]);
    EXPECT_EQ(UserData.Addresses[1]->FirstName.str(), "Al");
    // The list is down to two entries, so this line is blank. No handler is queued for it, and the
    // script still has to come out clean.
    tk::MouseDoubleClick(w->Lines[5]);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(AddressFixture, SortPictureSortsAscendingByTheChosenKey) {
    Add("John", "Smith", "Acme");
    Add("Ann", "Zorn", "Bolt");
    // The flag is set without sorting, so the list is still Ann, John and the book opens on Ann.
    // It is there to show that only OK in the dialog clears it.
    UserData.AddrSortDesc = 1;
    TAddressWin* w = Open();
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TSortDlg&>(f);
        EXPECT_EQ(d.SortGroup->ItemIndex(), 0) << "the stored key";
        EXPECT_EQ(d.FormStyle(), tk::fsStayOnTop);
        // Changes the choice before cancelling, so the key checked below shows that the choice was
        // dropped, not that none was made.
        d.SortGroup->SetItemIndex(1);
        return tk::mrCancel;
    });
    tk::MouseClick(w->Image11);
    EXPECT_EQ(UserData.AddrSortKey, 0) << "Cancel keeps the key";
    EXPECT_EQ(UserData.AddrSortDesc, 1);
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TSortDlg&>(f);
        d.SortGroup->SetItemIndex(1);
        d.OkBtn->Click();
        return d.ModalResult();
    });
    tk::MouseClick(w->Image11);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(UserData.AddrSortKey, 1);
    EXPECT_EQ(UserData.AddrSortDesc, 0) << "the dialog sorts ascending";
    // By last name Smith is now entry 1 and Zorn entry 2. Ann keeps being current, so AddrCurrent
    // has to change from 1 to 2 with her.
    EXPECT_EQ(UserData.Addresses[UserData.AddrCurrent]->FirstName.str(), "Ann") << "the current entry stays current";
    EXPECT_EQ(w->Tab(), 8) << "on its new tab (Zorn)";
    EXPECT_EQ(ShownLines(*w)[0], "Zorn Ann, Bolt");
    EXPECT_EQ(UserData.Addresses[1]->LastName.str(), "Smith");
}

TEST_F(AddressFixture, AccentedNamesAreStoredAsAnsiSortedUnderTheirTabAndShownBack) {
    Add("Al");
    TAddressWin* w = Open();
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TPersonDlg&>(f);
        // The controls take and give UTF-8, while the records hold Windows-1252 with one byte a
        // character: the accented e typed here is stored as the single byte E9.
        d.EdFirstName->SetText("Jos\u00e9");
        d.EdLastName->SetText("M\u00fcller");
        d.EdAddr->SetText("Stra\u00dfe 5\r\nK\u00f6ln");
        d.EdNotes->SetText("Price 5 \u20ac, \u03a9 sign");
        d.OkBtn->Click();
        return d.ModalResult();
    });
    tk::KeyPress(w, tk::vkInsert);
    ASSERT_EQ(UserData.AddrCount, 2);
    const TAddressRec& r = *UserData.Addresses[2];
    EXPECT_EQ(r.FirstName.str(), "Jos\xe9");
    EXPECT_EQ(r.LastName.str(), "M\xfcller");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the e
    // of the street name would become part of the escape.
    EXPECT_EQ(r.PostalAddress.str(), "Stra\xdf" "e 5\r\nK\xf6ln");
    // The euro sign has a place in the code page, 0x80, but the Greek letter has none. Only the
    // letter is dropped, so the spaces on both sides of it remain and stand together.
    EXPECT_EQ(r.Notes.str(), "Price 5 \x80,  sign") << "what the code page lacks is refused by the field";
    EXPECT_EQ(w->Tab(), 4) << "J";
    EXPECT_EQ(ShownLines(*w)[0], "Jos\u00e9 M\u00fcller");
    EXPECT_EQ(w->EdAddr->Caption(), "Stra\u00dfe 5\r\nK\u00f6ln");
    EXPECT_EQ(w->MemNotes->Text(), "Price 5 \u20ac,  sign");

    // An accented capital is no index letter: tab 8; and the edit form shows it back unchanged.
    ui.ExpectModal([](tk::Form& f) {
        auto& d = static_cast<TPersonDlg&>(f);
        d.EdFirstName->SetText("\u00c9mile");
        d.OkBtn->Click();
        return d.ModalResult();
    });
    tk::KeyPress(w, tk::vkInsert);
    EXPECT_EQ(w->Tab(), 8);
    EXPECT_EQ(ShownLines(*w)[0], "\u00c9mile");
    std::string shownInDialog;
    ui.ExpectModal([&](tk::Form& f) {
        shownInDialog = static_cast<TPersonDlg&>(f).EdFirstName->Text();
        return tk::mrCancel;
    });
    tk::MouseDoubleClick(w->Lines[0]);
    EXPECT_EQ(shownInDialog, "\u00c9mile");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(AddressFixture, SearchOpenerShowsTheEntry) {
    for (const char* n : {"Al", "Bob", "Dan", "Eve"}) Add(n);
    // No window is open yet, so the call has to create the book and then go to Dan, entry 3, the
    // first line of tab 2.
    ShowAddressEntry(3);
    auto* w = dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(UserData.AddrCurrent, 3);
    EXPECT_EQ(w->Tab(), 2);
    EXPECT_EQ(w->EdName->Caption(), "Dan ");
    EXPECT_EQ(MarkedLine(*w), 1);
    // Bob is the second entry of tab 1, so the open window has to change both its tab and its
    // marked line.
    ShowAddressEntry(2);
    EXPECT_EQ(ToolWinWidget(twAddress), w) << "an open book is reused";
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(MarkedLine(*w), 2);
    ShowAddressEntry(99);
    EXPECT_EQ(UserData.AddrCurrent, 2) << "an index outside the list changes nothing";
}

TEST_F(AddressFixture, InstalledAsTheAddressKindsRecordShower) {
    for (const char* n : {"Al", "Bob", "Dan"}) Add(n);
    // ShowRecord returns false when no routine is registered for the kind, so true shows that
    // InstallAddressBook, called in SetUp, registered one.
    EXPECT_TRUE(ShowRecord(twAddress, 2)); // Find's match
    EXPECT_NE(ToolWinWidget(twAddress), nullptr);
    EXPECT_EQ(UserData.AddrCurrent, 2);
}

TEST_F(AddressFixture, PictureOfTheBook) {
    AddAddress(UserData, JohnSmith());
    for (const char* n : {"Sue Miller", "Sam Stone", "Ted Young", "Uma Price", "Tina Gray", "Steve Ross"}) {
        std::string s(n);
        // Splits at the space: "Sue Miller" gives the first name Sue and the last name Miller.
        Add(s.substr(0, s.find(' ')), s.substr(s.find(' ') + 1));
    }
    Add("J\xfcrgen", "Wei\xdf"); // records hold Windows-1252
    QDir().mkpath(QString::fromUtf8(std::getenv("ZELTA_ARTIFACTS")) + "/address");
    TAddressWin* w = Open();
    ShowAddressEntry(1);
    // 7 * 32 - 10 = 214 is on tab 7, where the six names in S, T and U are. The two Down keys move
    // the mark from Sam past Steve to Sue, so the picture has a marked line in the middle of a
    // partly filled page.
    w->TabMouseDown(7 * 32 - 10);
    tk::KeyPress(w, tk::vkDown);
    tk::KeyPress(w, tk::vkDown);
    EXPECT_FALSE(tk::GrabToPng(w, "address/book").empty());
    ShowAddressEntry(1);
    ASSERT_EQ(w->EdName->Caption(), "John Smith");
    EXPECT_FALSE(tk::GrabToPng(w, "address/book_details").empty());
    tk::MouseClick(w->EdNotes);
    EXPECT_FALSE(tk::GrabToPng(w, "address/book_notes").empty());
    // The data is emptied before the window is opened anew, so that the last picture shows a book
    // without entries. w is assigned again because its old window has been closed.
    SetNewUserDefaults(UserData);
    CloseAllToolWins();
    w = Open();
    EXPECT_FALSE(tk::GrabToPng(w, "address/book_empty").empty());
}
