/*
 * Draws the address book as eight tabs with pages of seven name lines and the details of one
 * entry, and turns clicks and keys into moves and edits on the user data. Data.AddrCurrent steers
 * it all: a handler changes that index, then ShowPage works out tab, page and marked line from it
 * and redraws. A tab without entries is the exception: the page is blanked while the index stays
 * on an entry elsewhere, and Cleared records this. Adding, deleting and sorting go through the
 * list functions, which keep the index on a sensible entry before the redraw.
 */
#include "address/AddressWindow.h"

#include <memory>
#include <string>

#include "address/AddressList.h"
#include "address/PersonDialog.h"
#include "address/SortDialog.h"
#include "sync/EditGuard.h"
#include "art/Art.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Screen.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

namespace d = tk::desc;

namespace {

// Tops of the seven name lines; each bevel stands 7 pixels above its label.
constexpr int LineTops[TAddressWin::LineCount] = {53, 86, 119, 151, 184, 217, 250};

const char* const DeleteQuestion = "This person will be deleted! It`s OK?";

// The control names are the link to the constructor, which fetches the built controls by the same
// strings; a name changed here must change there too.
tk::FormDesc AddressForm() {
    tk::FormDesc f{
        .Name = "AddressWin",
        .Caption = "Address Book",
        .ClientWidth = 425,
        .ClientHeight = 306,
        .BorderStyle = tk::bsNone,
        .FormStyle = tk::fsStayOnTop,
        .Font = tk::DefaultFont(),
        .KeyPreview = false,
    };
    auto& c = f.Controls;
    c.push_back(d::Image("Image1").At(0, -1, 429, 308).Picture([] { return art::AddressBook(); }));
    c.push_back(d::Image("AddrIcon").At(376, 3, 46, 28).Picture([] { return art::CloseIcon(art::View::Address); }));
    c.push_back(d::Label("Label8").At(1, 1, 131, 25).NoAccelChar());
    // The eight tab pictures lie at one spot and differ in which tab they show in front. Tab t is
    // control Image(t+1), so tab 1 is Image2 and tab 8 is Image9. The form starts with the first
    // visible, and ShowTabPicture swaps them later.
    for (int t = 1; t <= 8; ++t) {
        tk::Ctl pic = d::Image("Image" + std::to_string(t + 1))
                          .At(395, 34, t == 1 ? 28 : 25, t == 1 ? 258 : 257)
                          .Picture([t] { return art::AddressTabs(t); });
        if (t != 1) pic.Hidden();
        c.push_back(pic);
    }
    for (int k = 1; k <= TAddressWin::LineCount; ++k)
        c.push_back(d::Bevel("Bevel" + std::to_string(k))
                        .At(15, LineTops[k - 1] - 7, 181, 24)
                        .BevelShape(tk::bsBox, tk::bsRaised));
    for (int k = 1; k <= TAddressWin::LineCount; ++k)
        c.push_back(d::Label("Label" + std::to_string(k)).At(16, LineTops[k - 1], 175, 15).NoAccelChar());
    c.push_back(d::Label("EdName").At(211, 68, 145, 15).NoAccelChar());
    c.push_back(d::Label("EdOrgan").At(232, 91, 167, 15).NoAccelChar());
    c.push_back(d::Label("EdAddr").At(232, 110, 161, 52).WordWrap().NoAccelChar());
    const char* phones[4] = {"EdWork", "EdHome", "EdFax", "EdEMail"};
    // The rows start 10 pixels apart, at 164, 174, 184 and 194, though each label is 14 high, so
    // neighbours overlap by 4.
    for (int i = 0; i < 4; ++i) c.push_back(d::Label(phones[i]).At(258, 164 + 10 * i, 139, 14).NoAccelChar());
    c.push_back(d::Label("EdNotes").At(214, 226, 182, 54).WordWrap().NoAccelChar().Hint("Click to see the full text"));
    // The full notes open over the address, phone and short notes labels, so this stays hidden
    // until EdNotes is clicked.
    c.push_back(d::Memo("MemNotes")
                    .At(213, 111, 183, 173)
                    .Color(tk::clSilver)
                    .ReadOnly()
                    .ScrollBars(tk::ssVertical)
                    .Hidden());
    c.push_back(d::Image("LeftArrow").At(12, 273, 22, 19).Picture([] { return art::PrevArrow(art::View::Address); }).Hint("Previous Page"));
    c.push_back(d::Image("RightArrow").At(181, 273, 22, 19).Picture([] { return art::NextArrow(art::View::Address); }).Hint("Next Page"));
    c.push_back(d::Image("Image10").At(67, 283, 32, 17).Picture([] { return art::AddressNewButton(); }));
    c.push_back(d::Image("Image11").At(107, 283, 32, 17).Picture([] { return art::AddressSortButton(); }));
    return f;
}

// Takes an int because callers pass computed positions that may lie before or after the list. The
// range check must come first: IndexLetter gives NoLetterMark for an index outside the list, and
// that mark belongs to tab 8, which would then seem to go on past its last entry.
bool InTab(const TUserData& data, int tab, int entry) {
    if (entry < 1 || entry > data.AddrCount) return false;
    return AddressTab(tab).find(static_cast<char>(IndexLetter(data, static_cast<uint16_t>(entry)))) !=
           std::string_view::npos;
}

// Records hold ANSI text and the controls take UTF-8, so record text passes through here on its
// way to the page.
std::string Shown(std::string_view ansi) { return tk::AnsiToUtf8(ansi); }

// The book stays on top, so a window manager would put a dialog of its own
// beneath it; the dialog stays on top too.
template <class D>
std::unique_ptr<D> OwnDialog() {
    auto dlg = std::make_unique<D>();
    dlg->SetFormStyle(tk::fsStayOnTop);
    return dlg;
}

// Parts joined by sep, the separator only between two non-empty parts.
std::string Joined(const std::string& a, const char* sep, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + sep + b;
}

// The book whose refresh reaction is registered.
TAddressWin*& TheAddressWin() {
    static TAddressWin* win = nullptr;
    return win;
}

} // namespace

TAddressWin::TAddressWin(TUserData& data) : TToolWin(twAddress), Data(data) {
    tk::Built b = tk::BuildForm(*this, AddressForm());
    Image1 = b.Get<tk::Image>("Image1");
    AddrIcon = b.Get<tk::Image>("AddrIcon");
    Label8 = b.Get<tk::Label>("Label8");
    // TabPics counts from 0 while the control names start at Image2, hence t + 2.
    for (int t = 0; t < 8; ++t) TabPics[t] = b.Get<tk::Image>("Image" + std::to_string(t + 2));
    for (int k = 0; k < LineCount; ++k) {
        Frames[k] = b.Get<tk::Bevel>("Bevel" + std::to_string(k + 1));
        Lines[k] = b.Get<tk::Label>("Label" + std::to_string(k + 1));
    }
    EdName = b.Get<tk::Label>("EdName");
    EdOrgan = b.Get<tk::Label>("EdOrgan");
    EdAddr = b.Get<tk::Label>("EdAddr");
    EdWork = b.Get<tk::Label>("EdWork");
    EdHome = b.Get<tk::Label>("EdHome");
    EdFax = b.Get<tk::Label>("EdFax");
    EdEMail = b.Get<tk::Label>("EdEMail");
    EdNotes = b.Get<tk::Label>("EdNotes");
    MemNotes = b.Get<tk::Memo>("MemNotes");
    LeftArrow = b.Get<tk::Image>("LeftArrow");
    RightArrow = b.Get<tk::Image>("RightArrow");
    Image10 = b.Get<tk::Image>("Image10");
    Image11 = b.Get<tk::Image>("Image11");

    WireMoveLabel(this, Label8, "Click here & drag to move Adress Book");
    AddrIcon->SetHint("Close Address Book");
    AddrIcon->OnClick = [](QWidget*) { ShowToolWin(twAddress, false, false); };
    for (tk::Image* pic : TabPics)
        pic->OnMouseDown = [this](QWidget*, tk::TMouseButton, tk::TShiftState, int, int y) { TabMouseDown(y); };
    for (int k = 0; k < LineCount; ++k) {
        // Lines are numbered from 1 in the handlers. LineDblClick opens the current entry, so it
        // relies on the first click of the pair having made this line current through LineClick.
        Lines[k]->OnClick = [this, k](QWidget*) { LineClick(k + 1); };
        Lines[k]->OnDblClick = [this, k](QWidget*) { LineDblClick(k + 1); };
    }
    Image1->OnClick = [this](QWidget*) { HideNotes(); };
    for (tk::Label* l : {EdName, EdOrgan, EdAddr, EdWork, EdHome, EdFax, EdEMail})
        l->OnClick = [this](QWidget*) { HideNotes(); };
    EdNotes->OnClick = [this](QWidget*) { EdNotesClick(); };
    MemNotes->OnDblClick = [this](QWidget*) { HideNotes(); };
    MemNotes->OnKeyDown = [this](QWidget*, int& key, tk::TShiftState) {
        if (key == tk::vkEscape) {
            HideNotes();
            key = 0;
        }
    };
    // A quick second click arrives as a double click: it turns a page too.
    RightArrow->OnClick = RightArrow->OnDblClick = [this](QWidget*) { RightArrowClick(); };
    LeftArrow->OnClick = LeftArrow->OnDblClick = [this](QWidget*) { LeftArrowClick(); };
    Image10->OnClick = [this](QWidget*) { NewClick(); };
    Image11->OnClick = [this](QWidget*) { SortClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    OnKeyDown = [this](QWidget*, int& key, tk::TShiftState) { FormKeyDown(key); };

    // Every opening starts at the first entry of the first tab.
    Data.AddrCurrent = 1;
    CurTab = 1;
    CurPage = 0;
    FirstOnPage = 0;
    CurLine = 1;
    ShowTabPicture(1);
    // An import adds entries and makes the last one current behind the book's
    // back: the page must follow, or a click or Delete would act on an entry
    // other than the one marked.
    TheAddressWin() = this;
    ListenForRefresh([this] { ShowPage(); });
    Created();
}

TAddressWin::~TAddressWin() {
    StopListening();
    if (TheAddressWin() == this) TheAddressWin() = nullptr;
}

// The sort field leads, so the lines read in the order of the list. Ann Lee of Acme shows as "Ann
// Lee, Acme" by first name, "Lee Ann, Acme" by last name and "Acme, Ann Lee" by organization. An
// empty part drops out with its separator.
std::string TAddressWin::NameText(const TAddressRec& rec, uint8_t sortKey) {
    std::string first = Shown(rec.FirstName.view()), last = Shown(rec.LastName.view()),
                org = Shown(rec.Organization.view());
    switch (sortKey) {
    case 1: return Joined(Joined(last, " ", first), ", ", org);
    case 2: return Joined(org, ", ", Joined(first, " ", last));
    default: return Joined(Joined(first, " ", last), ", ", org);
    }
}

void TAddressWin::ShowTabPicture(int tab) {
    for (int t = 1; t <= 8; ++t) TabPics[t - 1]->SetVisible(t == tab);
}

// The page is the whole number of seven-line pages between the tab's first entry and the current
// one: with the tab starting at 10 and entry 18 current, (18 - 10) / 7 gives page 1, the second.
// In an empty list TabOfEntry answers 8 and the page is 0.
void TAddressWin::SelectTabOfCurrent() {
    CurTab = TabOfEntry(Data, Data.AddrCurrent);
    ShowTabPicture(CurTab);
    int first = FirstOfTab(Data, CurTab);
    CurPage = first > 0 && Data.AddrCurrent >= first ? (Data.AddrCurrent - first) / LineCount : 0;
}

// Blanks the view but leaves Data.AddrCurrent alone. Setting Cleared is what stops Delete and a
// double click from acting on an entry that is no longer on view.
void TAddressWin::ClearPage() {
    MemNotes->Hide();
    for (int k = 0; k < LineCount; ++k) {
        Lines[k]->SetCaption("");
        tk::TFont f = Lines[k]->Font();
        f.Bold = false;
        Lines[k]->SetFont(f);
        Frames[k]->SetShape(tk::bsBox);
    }
    for (tk::Label* l : {EdName, EdOrgan, EdAddr, EdWork, EdHome, EdFax, EdEMail, EdNotes}) l->SetCaption("");
    EdAddr->SetHint("");
    MemNotes->Clear();
    Cleared = true;
}

// Callers set Data.AddrCurrent first; tab, page and line follow from it, so values they put in
// CurTab or CurPage are overwritten here. An empty list returns before anything is drawn, which is
// why RemoveCurrent calls ClearPage itself in that case.
void TAddressWin::ShowPage() {
    MemNotes->Hide();
    if (Data.AddrCount == 0) return;
    // A current index outside the list (the book opened on an empty list and
    // then filled elsewhere) falls back to the first entry.
    if (Data.AddrCurrent < 1 || Data.AddrCurrent > Data.AddrCount) Data.AddrCurrent = 1;
    SelectTabOfCurrent();
    // Removes the bold face and frame of the line marked before, and the old texts. It also sets
    // Cleared, so the flag has to be reset after this call, not before.
    ClearPage();
    Cleared = false;
    FirstOnPage = FirstOfTab(Data, CurTab) + LineCount * CurPage;
    for (int k = 1; k <= LineCount; ++k) {
        int e = FirstOnPage + k - 1;
        // Lines past the end of the tab keep the empty caption from ClearPage, and LineClick takes
        // an empty caption as no entry.
        if (InTab(Data, CurTab, e)) Lines[k - 1]->SetCaption(NameText(*Data.Addresses[e], Data.AddrSortKey));
    }
    // With the tab starting at 10 and entry 18 current, the page starts at 17 and the line is 2.
    // The result stays within 1..LineCount because SelectTabOfCurrent took the page from the same
    // first entry; the array accesses below depend on that.
    CurLine = Data.AddrCurrent - FirstOnPage + 1;
    tk::TFont bold = Lines[CurLine - 1]->Font();
    bold.Bold = true;
    Lines[CurLine - 1]->SetFont(bold);
    Frames[CurLine - 1]->SetShape(tk::bsFrame);

    const TAddressRec& r = *Data.Addresses[Data.AddrCurrent];
    std::string name = Shown(r.FirstName.view()) + " " + Shown(r.LastName.view());
    // A lone space means both names are empty. The organization then takes the place of the name,
    // and its own label stays blank.
    if (name == " ") {
        EdName->SetCaption(Shown(r.Organization.view()));
    } else {
        EdName->SetCaption(name);
        EdOrgan->SetCaption(Shown(r.Organization.view()));
    }
    EdAddr->SetCaption(Shown(r.PostalAddress.view()));
    EdAddr->SetHint(Shown(r.PostalAddress.view()));
    EdHome->SetCaption(Shown(r.HomePhone.view()));
    EdWork->SetCaption(Shown(r.WorkPhone.view()));
    EdFax->SetCaption(Shown(r.Fax.view()));
    EdEMail->SetCaption(Shown(r.EMail.view()));
    EdNotes->SetCaption(Shown(r.Notes.view()));
    // The memo is filled together with the label, so EdNotesClick has only to show it.
    MemNotes->SetText(Shown(r.Notes.view()));
}

// The index alone is not enough: on an empty tab it still names a valid entry of another tab.
bool TAddressWin::PageHasEntries() const {
    return !Cleared && Data.AddrCurrent >= 1 && Data.AddrCurrent <= Data.AddrCount;
}

void TAddressWin::FormShow() { ShowPage(); }

void TAddressWin::HideNotes() { MemNotes->Hide(); }

void TAddressWin::EdNotesClick() {
    MemNotes->Show();
    MemNotes->raise();
}

// Returns the tab's first entry, or 0 when it has none. The caller moves Data.AddrCurrent and
// calls ShowPage only for a nonzero result; on an empty tab ShowPage would jump back to the tab of
// the current entry. CurTab is kept even then, so the arrows go on from the empty tab.
int TAddressWin::ChooseTab(int tab) {
    CurTab = tab;
    ShowTabPicture(tab);
    CurPage = 0;
    int c = FirstOfTab(Data, tab);
    if (c == 0) ClearPage(); // the current entry stays
    return c;
}

void TAddressWin::TabMouseDown(int y) {
    // A height of 258 gives bands of 32 pixels. Neighbouring bands share their border and the
    // first match wins, so y = 32 is tab 1 and y = 33 is tab 2; y = 257 lies below the last band.
    const int band = TabPics[0]->Height() / 8;
    int tab = CurTab; // a point below the eighth band keeps the tab
    for (int i = 0; i < 8; ++i)
        if (i * band <= y && y <= (i + 1) * band) {
            tab = i + 1;
            break;
        }
    if (int c = ChooseTab(tab)) {
        Data.AddrCurrent = static_cast<uint16_t>(c);
        ShowPage();
    }
}

void TAddressWin::RightArrowClick() {
    PlayArrowSound(Data);
    // FirstOnPage may be left over from another tab when this one is empty, but InTab is then
    // false for every position and the click goes on to the next tab. Tab 8 is the end, without
    // wrapping round.
    if (InTab(Data, CurTab, FirstOnPage + LineCount)) {
        ++CurPage;
        Data.AddrCurrent = static_cast<uint16_t>(FirstOnPage + LineCount);
        ShowPage();
    } else if (CurTab < 8) {
        if (int c = ChooseTab(CurTab + 1)) {
            Data.AddrCurrent = static_cast<uint16_t>(c);
            ShowPage();
        }
    }
}

void TAddressWin::LeftArrowClick() {
    PlayArrowSound(Data);
    // A start of 8 is the lowest with a full page before it, entries 1 to 7.
    if (FirstOnPage >= 8 && InTab(Data, CurTab, FirstOnPage - LineCount)) {
        --CurPage;
        Data.AddrCurrent = static_cast<uint16_t>(FirstOnPage - LineCount);
        ShowPage();
    } else if (CurTab > 1) {
        int current = ChooseTab(CurTab - 1);
        if (current == 0) return;
        // To the tab's last page.
        while (InTab(Data, CurTab, current + LineCount)) {
            // Steps by whole pages so that the page keeps its alignment to the tab's first entry.
            // For a tab of entries 10 to 25 it goes 10, 17, 24 and ends on page 2, with the first
            // entry of that page current rather than the last.
            current += LineCount;
            ++CurPage;
        }
        Data.AddrCurrent = static_cast<uint16_t>(current);
        ShowPage();
    }
}

void TAddressWin::LineClick(int clicked) {
    MemNotes->Hide();
    if (Lines[clicked - 1]->Caption().empty()) return;
    Data.AddrCurrent = static_cast<uint16_t>(Data.AddrCurrent + (clicked - CurLine));
    ShowPage();
}

void TAddressWin::LineDblClick(int clicked) {
    if (Lines[clicked - 1]->Caption().empty() || !PageHasEntries()) return;
    auto dlg = OwnDialog<TPersonDlg>();
    dlg->SetEditForm();
    // The dialog edits a copy, so the list stays as it was unless the result is mrOk and
    // ConfirmAddressEdit agrees.
    dlg->Rec = *Data.Addresses[Data.AddrCurrent];
    int result = dlg->ShowModal();
    if (result == tk::mrOk) {
        if (!ConfirmAddressEdit(Data, Data.AddrCurrent, dlg->Rec)) return;
        *Data.Addresses[Data.AddrCurrent] = dlg->Rec;
        // The edit may have changed the key field, so the list is sorted again with its stored
        // direction and key. The sort keeps the index on this record, and ShowPage follows it, to
        // another tab if need be.
        SortAddresses(Data, Data.AddrSortDesc != 0, Data.AddrSortKey);
        ShowPage();
    } else if (result == tk::mrAbort) {
        if (tk::MessageDlg(DeleteQuestion, tk::mtConfirmation, tk::mbYesNo) == tk::mrYes) RemoveCurrent();
    }
}

// After the deletion the same index names the entry that followed, or the new last one: deleting 5
// of 9 shows the former 6, deleting 9 of 9 shows 8. Once the list is empty the index is 0 and the
// page is blanked.
void TAddressWin::RemoveCurrent() {
    DeleteAddress(Data, Data.AddrCurrent);
    SelectTabOfCurrent();
    if (Data.AddrCount > 0) ShowPage();
    else ClearPage();
}

void TAddressWin::DeleteCurrentAsked() {
    // Only the entry on view can be deleted: a tab without entries shows none.
    if (!PageHasEntries()) return;
    if (tk::MessageDlg(DeleteQuestion, tk::mtConfirmation, tk::mbYesNo) == tk::mrYes) RemoveCurrent();
}

// mrOk stores the entry and ends; mrRetry stores it and opens the dialog again with a blank
// record; another result ends without storing. AddAddress makes the new entry current, so ShowPage
// turns to it.
void TAddressWin::NewClick() {
    auto dlg = OwnDialog<TPersonDlg>();
    int result;
    do {
        dlg->Rec = TAddressRec{};
        result = dlg->ShowModal();
        if (result == tk::mrOk || result == tk::mrRetry) {
            uint16_t before = Data.AddrCount;
            AddAddress(Data, dlg->Rec);
            // A full list refused it (and said so): stop asking for more.
            if (Data.AddrCount == before) break;
            ShowPage();
        }
    } while (result == tk::mrRetry);
}

void TAddressWin::SortClick() {
    auto dlg = OwnDialog<TSortDlg>();
    dlg->Key = Data.AddrSortKey;
    if (dlg->ShowModal() == tk::mrOk) {
        // Choosing a key always sorts ascending, also when the list was stored as descending.
        SortAddresses(Data, false, dlg->Key);
        ShowPage();
    }
}

// Up and Down walk the whole list, across pages and tabs, and stop at its ends. From an empty tab
// they move on from the entry that was current before. Keys handled here are set to 0 at the end;
// others return early and keep their value.
void TAddressWin::FormKeyDown(int& key) {
    switch (key) {
    case tk::vkEscape: MemNotes->Hide(); break;
    case tk::vkUp:
        if (Data.AddrCurrent >= 2 && Data.AddrCount > 0) {
            --Data.AddrCurrent;
            ShowPage();
        }
        break;
    case tk::vkDown:
        if (Data.AddrCurrent < Data.AddrCount) {
            ++Data.AddrCurrent;
            ShowPage();
        }
        break;
    case tk::vkInsert: NewClick(); break;
    case tk::vkDelete: DeleteCurrentAsked(); break;
    default: return;
    }
    key = 0;
}

void ShowAddressEntry(int index) {
    // The window must be open before the index is set, because the constructor resets
    // Data.AddrCurrent to 1. An index outside the list leaves the current entry as it is.
    OpenToolWin(twAddress);
    auto* win = dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    if (!win) return;
    if (index >= 1 && index <= UserData.AddrCount) UserData.AddrCurrent = static_cast<uint16_t>(index);
    win->ShowPage();
}

void InstallAddressBook() {
    // The window gets the same global UserData that ShowAddressEntry changes; with another object
    // the index set there would not reach the page.
    RegisterToolWinClass(twAddress, [] { return new TAddressWin(UserData); });
    SetShowRecord(twAddress, ShowAddressEntry);
}
