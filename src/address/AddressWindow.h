#pragma once
// The address book tool window: an open book with seven name lines on the left
// page, the current entry's details on the right page and eight index tabs along
// the right edge. The current entry is the user data's AddrCurrent; the window
// keeps only which tab and page it shows.
#include <array>

#include "data/UserData.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWin.h"

class TPersonDlg;

class TAddressWin : public TToolWin {
public:
    explicit TAddressWin(TUserData& data = UserData);
    ~TAddressWin() override;

    static constexpr int LineCount = 7;

    tk::Image* Image1;   // the book
    tk::Image* AddrIcon; // close
    tk::Label* Label8;   // drag area
    std::array<tk::Image*, 8> TabPics{};        // Image2 .. Image9
    std::array<tk::Bevel*, LineCount> Frames{}; // Bevel1 .. Bevel7
    std::array<tk::Label*, LineCount> Lines{};  // Label1 .. Label7
    tk::Label *EdName, *EdOrgan, *EdAddr, *EdWork, *EdHome, *EdFax, *EdEMail, *EdNotes;
    tk::Memo* MemNotes;
    tk::Image *LeftArrow, *RightArrow;
    tk::Image *Image10, *Image11; // new entry, sort

    // Re-selects tab and page of AddrCurrent and draws the page.
    void ShowPage();
    // Shows the tab of AddrCurrent (8 for an empty book) and works out its page.
    void SelectTabOfCurrent();
    // Empties the page and the details.
    void ClearPage();

    int Tab() const { return CurTab; }   // 1..8
    int Page() const { return CurPage; } // from 0
    int First() const { return FirstOnPage; }
    int Line() const { return CurLine; } // 1..7
    // The text of a name line for entry i, by the sort key.
    static std::string NameText(const TAddressRec& rec, uint8_t sortKey);

    void FormShow();
    void FormKeyDown(int& key);
    void TabMouseDown(int y);
    void RightArrowClick();
    void LeftArrowClick();
    void LineClick(int clicked);
    void LineDblClick(int clicked);
    void NewClick();
    void SortClick();
    void DeleteCurrentAsked();
    void EdNotesClick();
    void HideNotes();

private:
    void ShowTabPicture(int tab);
    // Shows tab at its first page: returns its first entry, or 0 after clearing
    // the page of a tab without entries.
    int ChooseTab(int tab);
    // After the question: removes the current entry and shows what remains.
    void RemoveCurrent();
    bool PageHasEntries() const;
    TUserData& Data;
    int CurTab = 1, CurPage = 0, FirstOnPage = 0, CurLine = 1;
    bool Cleared = true;
};

// Opens the address book (visible, in front) and makes entry index (1-based)
// current; an index outside the list just shows the book. The search calls this
// for an address match.
void ShowAddressEntry(int index);

// Registers the address book as tool window kind twAddress (toolbar spot, View
// menu and restoring at start-up).
void InstallAddressBook();
