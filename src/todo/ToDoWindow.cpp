/*
 * Shows the to-do list in a tool window, one page of rows at a time, and handles its mouse and
 * keyboard input. TToDoBox holds the view state: Top is the list index shown in the first row, and
 * Selected is the chosen index, with 0 for none. Clicks and keys reach the box as rows or indexes,
 * the box changes the list, and ShowToDoPage repaints the rows. Since the list can also change
 * from outside, Selected is brought back within the list before a repaint.
 */
#include "todo/ToDoWindow.h"

#include "art/Art.h"
#include "dates/Dates.h"
#include "todo/ToDoItemDialog.h"
#include "sync/EditGuard.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Screen.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

namespace d = tk::desc;

namespace {

constexpr int RowTop = 58, RowStep = 17;
constexpr int NumberX = 13, NumberW = 20, CheckX = 35, CheckSize = 18, TextX = 53, TextW = 152, DateX = 213,
              DateW = 54, RowH = 15;

tk::TFont RowFont(bool bold) { return tk::TFont{.Name = "MS Sans Serif", .Height = 11, .Bold = bold}; }

std::string RowName(const char* stem, int row) { return stem + std::to_string(row); }

tk::FormDesc ToDoWinDesc() {
    // The two hidden check images are only stores of pictures, which ShowCheck copies into the
    // rows. The labels given no text here are click areas that the constructor wires up.
    tk::FormDesc desc{
        .Name = "ToDoWin",
        .Caption = "To Do List",
        .ClientWidth = 280,
        .ClientHeight = 430,
        .BorderStyle = tk::bsNone,
        .FormStyle = tk::fsStayOnTop,
        .KeyPreview = true,
        .Controls =
            {
                d::Image("Image1").At(0, 0, 280, 430).Picture(art::ToDoPage),
                // The frame lies under everything so that it takes no clicks.
                d::Shape("Shape").At(11, 40, 256, 363).Pen({.Style = tk::psClear}).Brush({.Style = tk::bsClear}),
                d::Image("CheckedImage").At(0, 0, CheckSize, CheckSize).Picture([] { return art::CheckBox(true); }).Hidden(),
                d::Image("UncheckedImage").At(0, 0, CheckSize, CheckSize).Picture([] { return art::CheckBox(false); }).Hidden(),
                d::Label("Label11").At(1, 0, 152, 30),
                d::Label("CloseLabel").At(210, 5, 34, 33),
                d::Label("Label1").At(103, 406, 32, 17).Hint("Add new To Do item"),
                d::Label("Label2").At(142, 406, 32, 17).Hint("Edit selected To Do item"),
                d::Image("UpArrow").At(244, 40, 24, 22).Picture([] { return art::ToDoScrollArrow(true); }).Hint("Scroll Up").Hidden(),
                d::Image("DnArrow").At(243, 390, 25, 23).Picture([] { return art::ToDoScrollArrow(false); }).Hint("Scroll down").Hidden(),
            },
    };
    for (int r = 1; r <= ToDoRows; ++r) {
        // Row 1 is at 58 and row 3 at 58 + 17 * 2 = 92.
        const int top = RowTop + RowStep * (r - 1);
        desc.Controls.push_back(d::Label(RowName("NumberLabel", r)).At(NumberX, top, NumberW, RowH).Font(RowFont(true))
                                    .Alignment(tk::taRightJustify).Text(std::to_string(r) + "."));
        desc.Controls.push_back(d::Image(RowName("Check", r)).At(CheckX, top - 2, CheckSize, CheckSize)
                                    .Picture([] { return art::CheckBox(false); }));
        // The text is the user's own, so an ampersand in it has to show as typed and not mark a
        // shortcut key.
        desc.Controls.push_back(d::Label(RowName("ToDoLabel", r)).At(TextX, top, TextW, RowH).Font(RowFont(false)).NoAccelChar());
        desc.Controls.push_back(d::Label(RowName("DateLabel", r)).At(DateX, top, DateW, RowH).Font(RowFont(false)).NoAccelChar());
    }
    return desc;
}

// Holds the one open window, or null. It returns a reference so that the constructor and
// destructor can set the pointer through it.
TToDoWin*& TheToDoWin() {
    static TToDoWin* win = nullptr;
    return win;
}

} // namespace

// ---- The rows -------------------------------------------------------------------

TToDoBox::TToDoBox(TToDoWin& win, TUserData& data) : Win(win), Data(data) {
    Top = data.ToDoCount > 0 ? 1 : 0;
    for (int r = 1; r <= ToDoRows; ++r) {
        // Finds the row controls by name among the window's children, so the form must be built
        // before the box is created.
        NumberLabels[r] = tk::FindChild<tk::Label>(&win, RowName("NumberLabel", r));
        ToDoLabels[r] = tk::FindChild<tk::Label>(&win, RowName("ToDoLabel", r));
        DateLabels[r] = tk::FindChild<tk::Label>(&win, RowName("DateLabel", r));
        CheckImages[r] = tk::FindChild<tk::Image>(&win, RowName("Check", r));
        CheckImages[r]->OnClick = [this, r](QWidget*) { ToggleCheck(r); };
        for (tk::Label* l : {ToDoLabels[r], DateLabels[r]}) {
            // The row number is captured but Top is read at the time of the click, so the handler
            // stays right after scrolling.
            l->OnClick = [this, r](QWidget*) { SelectRow(static_cast<uint16_t>(Top + r - 1)); };
            l->OnDblClick = [this, r](QWidget*) {
                // Takes back the selection before the dialog opens. This leaves Top alone, so the
                // index worked out next is still the row that was clicked.
                SelectRow(0);
                EditItem(static_cast<uint16_t>(Top + r - 1));
            };
        }
    }
}

// Index 0 means no selection and is never on the page, even while Top is 0 for an empty list.
bool TToDoBox::OnPage(uint16_t index) const {
    return index != 0 && index <= Data.ToDoCount && index >= Top && index - Top < ToDoRows;
}

void TToDoBox::Highlight(uint16_t index, bool on) {
    // A record outside the page has no labels to repaint; ShowToDoPage gives it the right font
    // when it scrolls into view.
    if (!OnPage(index)) return;
    const int r = index - Top + 1;
    tk::TFont f = RowFont(on);
    f.Color = on ? tk::clBlue : tk::clBlack;
    ToDoLabels[r]->SetFont(f);
    DateLabels[r]->SetFont(f);
}

void TToDoBox::ShowCheck(int row, bool done) {
    CheckImages[row]->SetPicture((done ? Win.CheckedImage : Win.UncheckedImage)->Picture());
}

// Repaints all rows from the list. Top is first pulled back so that no row is left blank while
// earlier records could fill it: if a page had 20 rows, 25 records with Top at 10 would give 25 -
// 19 = 6. Call it after each change of Top or of the list.
void TToDoBox::ShowToDoPage() {
    const int count = Data.ToDoCount;
    if (count <= ToDoRows) Top = 1;
    else if (count - Top < ToDoRows - 1) Top = static_cast<uint16_t>(count - (ToDoRows - 1));
    for (int r = 1; r <= ToDoRows; ++r) {
        const int i = Top + r - 1;
        tk::Label* number = NumberLabels[r];
        tk::Label* text = ToDoLabels[r];
        tk::Label* date = DateLabels[r];
        tk::Image* check = CheckImages[r];
        if (i > count) {
            number->Hide();
            check->Hide();
            text->Hide();
            date->Hide();
            continue;
        }
        const TToDoRec& rec = *Data.ToDos[static_cast<size_t>(i)];
        // With the sizes above this is 35 + 18 + 2 = 55, and the text ends at 55 + 152 = 207,
        // short of the date at 213.
        const int besideCheck = check->Left() + check->Width() + 2;
        if (rec.SubNo != 0) {
            number->Hide();
            ShowCheck(r, rec.Done == 1);
            check->Show();
            text->SetBounds(besideCheck, text->Top(), TextW, text->Height());
        } else {
            number->SetCaption(std::to_string(rec.ItemNo) + ".");
            number->Show();
            if (CountSubitems(Data, static_cast<uint16_t>(i)) > 0) {
                // The item's state follows its subitems: its text takes the check's place.
                check->Hide();
                // Starts at 35 and is 18 + 152 + 2 = 172 wide, so the right edge stays at 207 as
                // in the other rows.
                text->SetBounds(check->Left(), text->Top(), check->Width() + TextW + 2, text->Height());
            } else {
                ShowCheck(r, rec.Done == 1);
                check->Show();
                text->SetBounds(besideCheck, text->Top(), TextW, text->Height());
            }
        }
        text->SetCaption(tk::AnsiToUtf8(rec.Text.view()));
        text->Show();
        // The font is set on each repaint, because after scrolling a row's labels may still carry
        // the highlight of another record.
        const bool selected = i == Selected;
        tk::TFont f = RowFont(selected);
        f.Color = selected ? tk::clBlue : tk::clBlack;
        text->SetFont(f);
        date->SetFont(f);
        if (rec.DueDate > 0.0) {
            date->SetCaption(FormatStamp(rec.DueDate, "mm/dd/yy"));
            date->Show();
        } else {
            date->Hide();
        }
    }
}

// Moves the highlight without scrolling; index 0 clears the selection. The old row has to be reset
// while Selected still names it.
void TToDoBox::SelectRow(uint16_t index) {
    if (index == Selected) return;
    Highlight(Selected, false);
    Selected = index;
    Highlight(index, true);
}

// Selects a record and scrolls just far enough to show it: one above the page becomes the first
// row, one below it the last. An index outside the list clears the selection.
void TToDoBox::SelectItem(uint16_t index) {
    if (index != 0 && index <= Data.ToDoCount) {
        if (index < Top) Top = index;
        else if (index > Top + ToDoRows - 1) Top = static_cast<uint16_t>(index - (ToDoRows - 1));
        ShowToDoPage();
    } else {
        index = 0;
    }
    SelectRow(index);
}

void TToDoBox::UpArrowClick() {
    if (Top > 1) {
        --Top;
        ShowToDoPage();
    }
}

void TToDoBox::DnArrowClick() {
    // Scrolls only while more than a page is left from Top on. If a page had 20 rows, 25 records
    // would allow a step from Top 5, with 21 left, but not from Top 6, with 20.
    if (Data.ToDoCount - Top + 1 > ToDoRows) {
        ++Top;
        ShowToDoPage();
    }
}

void TToDoBox::ToggleCheck(int row) {
    const uint16_t i = static_cast<uint16_t>(Top + row - 1);
    // The row may lie past the end of a short list.
    if (i == 0 || i > Data.ToDoCount) return;
    SelectRow(i);
    // The change is made on a copy, so the confirmation sees the record as it would become and a
    // refusal leaves the list as it was.
    TToDoRec ticked = *Data.ToDos[i];
    ticked.Done = ticked.Done == 1 ? 0 : 1;
    if (!ConfirmToDoEdit(Data, i, {ticked})) return;
    // Taken after the question (a modal window), not held across it.
    if (i > Data.ToDoCount) return;
    TToDoRec& rec = *Data.ToDos[i];
    rec.Done = ticked.Done;
    ShowCheck(row, rec.Done == 1);
    // A tick on a subitem can complete its main item, so the states are derived before the main
    // item's is tested.
    DeriveDoneStates(Data);
    const uint16_t m = MainItemOf(Data, i);
    // State 2, some subitems done, ends here as well: the offer to delete is made only for a fully
    // completed item.
    if (Data.ToDos[m]->Done != 1) return;
    const char* question = i == m ? "This To Do item is completed.\r\rDo you want to delete it?"
                                  : "All subitems of this To Do item are completed.\r\rDo you want to delete "
                                    "this item and all its subitems?";
    if (tk::MessageDlg(question, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) return;
    // The batch holds the announcement of the delete back until End, by when the selection and the
    // page already fit the shorter list.
    TChangeBatch batch(Data);
    DeleteToDo(Data, m);
    if (Data.ToDoCount < Selected) Selected = Data.ToDoCount;
    ShowToDoPage();
    batch.End(chToDos);
    SelectRow(0);
}

void TToDoBox::DeleteSelected() {
    if (Selected == 0 || Selected > Data.ToDoCount) return;
    const char* question = Data.ToDos[Selected]->SubNo != 0
                               ? "Do you want to delete selected To Do subitem?"
                               : "Do you want to delete selected To Do item\r       and all its subitems?";
    if (tk::MessageDlg(question, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) return;
    TChangeBatch batch(Data);
    DeleteToDo(Data, Selected);
    // The selection stays at its index and so names the record that moved up, or the last one if
    // the end was deleted. An empty list gives 0, no selection.
    if (Data.ToDoCount < Selected) Selected = Data.ToDoCount;
    ShowToDoPage();
    batch.End(chToDos);
}

// Shows the dialog for the record at index, or for a new item when index is 0, and repeats for as
// long as the user asks to add another. The dialog has already changed the list when ShowModal
// returns; what is left here is the selection, the announcement and the repaint.
void TToDoBox::EditItem(uint16_t index) {
    TToDoItemDlg dlg(Data);
    int code;
    do {
        // One batch for each showing, so that the views hear of each added item before the dialog
        // opens for the next.
        TChangeBatch batch(Data);
        dlg.EditIndex = index;
        dlg.ShowModal();
        code = dlg.ResultCode;
        if (code != TToDoItemDlg::rcCancelled) {
            // A removed or emptied item leaves a shorter list: the selection must
            // still name a record for the next Enter.
            if (Selected > Data.ToDoCount) Selected = Data.ToDoCount;
            batch.End(chToDos);
            ShowToDoPage();
        } else {
            // Cancelled, yet a reminder may have removed an event meanwhile:
            // the views hear of it now.
            batch.End(0);
        }
        // A further round is for a new item.
        index = 0;
    } while (code == TToDoItemDlg::rcAddAnother);
}

// ---- The window -----------------------------------------------------------------

TToDoWin::TToDoWin(TUserData& data) : TToolWin(twToDo), Data(data) {
    tk::Built b = tk::BuildForm(*this, ToDoWinDesc());
    Image1 = b.Get<tk::Image>("Image1");
    CheckedImage = b.Get<tk::Image>("CheckedImage");
    UncheckedImage = b.Get<tk::Image>("UncheckedImage");
    Label11 = b.Get<tk::Label>("Label11");
    CloseLabel = b.Get<tk::Label>("CloseLabel");
    Label1 = b.Get<tk::Label>("Label1");
    Label2 = b.Get<tk::Label>("Label2");
    UpArrow = b.Get<tk::Image>("UpArrow");
    DnArrow = b.Get<tk::Image>("DnArrow");
    Shape = b.Get<tk::Shape>("Shape");
    // Lets clicks through to whatever lies at the same place, as though the frame were not there.
    Shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The borderless window takes its size from the page picture.
    SetClientSize(Image1->Width(), Image1->Height());
    // Comes before the handlers and the refresh listener below, which all go through Box.
    Box = std::make_unique<TToDoBox>(*this, data);

    WireMoveLabel(this, Label11, "Click here & drag to move To Do List");
    WireCloseIcon(CloseLabel, twToDo, "Close To Do List");
    Label1->OnClick = [this](QWidget*) { Box->EditItem(0); };
    Label2->OnClick = [this](QWidget*) {
        // Without a selection this must do nothing, because index 0 would open the dialog for a
        // new item.
        if (Box->Selected != 0) Box->EditItem(Box->Selected);
    };
    // A quick second click arrives as a double click: it scrolls a row too.
    UpArrow->OnClick = UpArrow->OnDblClick = [this](QWidget*) { Box->UpArrowClick(); };
    DnArrow->OnClick = DnArrow->OnDblClick = [this](QWidget*) { Box->DnArrowClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    OnKeyDown = [this](QWidget*, int& key, tk::TShiftState shift) { FormKeyDown(key, shift); };

    TheToDoWin() = this;
    ListenForRefresh([this] { Refreshed(); });
    Created();
}

TToDoWin::~TToDoWin() {
    // The listener holds this window's pointer, so it has to go before the members it uses.
    StopListening();
    // Cleared only if it still names this window, so that a newer window's registration survives.
    if (TheToDoWin() == this) TheToDoWin() = nullptr;
}

void TToDoWin::FormShow() {
    Box->ShowToDoPage();
    ShowArrows();
}

void TToDoWin::Refreshed() {
    // The notebook's own changes redraw the page themselves, but an import adds
    // items while it is open: they must show at once.
    if (Box->Selected > Data.ToDoCount) Box->Selected = Data.ToDoCount;
    Box->ShowToDoPage();
    ShowArrows();
}

void TToDoWin::ShowArrows() {
    // Both arrows show whenever the list is longer than a page, also at its ends, where a click on
    // one of them does nothing.
    const bool more = Data.ToDoCount > ToDoRows;
    UpArrow->SetVisible(more);
    DnArrow->SetVisible(more);
}

void TToDoWin::FormKeyDown(int& key, tk::TShiftState shift) {
    // Ctrl+X is treated as Delete from here on, while a plain X falls through to the default and
    // is left to others.
    if (key == 'X' && (shift & tk::ssCtrl)) key = tk::vkDelete;
    TToDoBox& box = *Box;
    switch (key) {
    case tk::vkReturn:
    case 'E':
        // The test keeps Enter from opening the dialog for a new item when nothing is selected;
        // adding has its own key.
        if (box.Selected != 0) box.EditItem(box.Selected);
        break;
    case 'N':
        box.EditItem(0);
        break;
    case tk::vkSpace:
        // ToggleCheck takes a row and not an index, so a selection scrolled out of view is left
        // alone. With Top 5 and Selected 7 the row is 3.
        if (box.Selected != 0 && box.Selected >= box.Top && box.Selected - box.Top < ToDoRows)
            box.ToggleCheck(box.Selected - box.Top + 1);
        break;
    case tk::vkUp:
        // Both arrow keys need a selection to start from and stop at the ends of the list without
        // wrapping around.
        if (box.Selected >= 2) box.SelectItem(static_cast<uint16_t>(box.Selected - 1));
        break;
    case tk::vkDown:
        if (box.Selected != 0 && box.Selected < Data.ToDoCount) box.SelectItem(static_cast<uint16_t>(box.Selected + 1));
        break;
    case tk::vkDelete:
        box.DeleteSelected();
        break;
    default:
        // Leaves the key as it is for other handlers. The cases above reach the end and consume
        // it, even where there was nothing to do.
        return;
    }
    key = 0;
}

// Null while no window exists, so callers have to test it.
TToDoWin* ToDoWin() { return TheToDoWin(); }

void ShowToDoItem(int item) {
    OpenToolWin(twToDo);
    // The range is checked before narrowing to 16 bits, where 65537 would turn into 1 and select
    // the wrong item. A number out of range becomes 0, which clears the selection.
    if (TToDoWin* win = ToDoWin()) win->Box->SelectItem(item > 0 && item <= 65535 ? static_cast<uint16_t>(item) : 0);
}
