/*
 * Builds and runs a modal form that edits one to-do item through a working copy. FormShow loads
 * the item's records into Slots, with the overflow in Extra, and the four visible rows are a
 * window on Slots placed by ShownPosition. Leaving a field, ticking a box or scrolling writes the
 * rows back to the slots they show, so ShownPosition may change only after that write. Save and
 * the confirmed removal are the two places that change the user's list. EditIndex has to be set
 * before the form is shown, because FormShow chooses between adding and editing by it.
 */
#include "todo/ToDoItemDialog.h"

#include <algorithm>

#include <QApplication>

#include "art/Art.h"
#include "sync/EditGuard.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// Stands for "no date" in both directions: fields are filled with it, and a field's text is
// compared with it exactly, blanks included.
constexpr const char* EmptyDate = "  /  /  ";
constexpr const char* DateMask = "!99/99/99;1; ";
// At this position row 4 shows the last slot: 21 + 4 = 25.
constexpr int MaxScroll = ToDoSubitemSlots - ToDoSubitemRows; // 21
constexpr int SubRowTop = 10, SubRowStep = 28;

tk::TFont FieldFont(int height = 11) { return tk::TFont{.Name = "MS Sans Serif", .Height = height}; }

std::string RowName(const char* stem, int row) { return stem + std::to_string(row); }

// A stamp of zero or less means no due date. StoreDate compares a field with this same text to see
// whether it was edited, so filling and comparing must share one format.
std::string DateText(TDateStamp d) { return d > 0.0 ? FormatStamp(d, "mm/dd/yy") : EmptyDate; }

// An empty field or a date that converts.
bool DateParses(const std::string& text) {
    if (text == EmptyDate) return true;
    try {
        // Only the exception matters here, so the parsed value is dropped. Unlike StoreDate this
        // shows no message and stores nothing, which lets ScrollBarScroll test the rows before it
        // commits to anything.
        ParseDate(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

tk::FormDesc ToDoItemDlgDesc() {
    tk::FormDesc desc{
        .Name = "ToDoItemDlg",
        .Caption = "Add To Do Item",
        .ClientWidth = 420,
        .ClientHeight = 262,
        .BorderStyle = tk::bsDialog,
        .BorderIcons = tk::biSystemMenu,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Font = tk::TFont{.Name = "MS Sans Serif", .Height = 10, .Bold = true},
        .KeyPreview = true,
        .ActiveControl = "ItemEdit",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Label("PriorityLabel").At(12, 15).Text("&Priority:").Font(FieldFont()).FocusControl("PrioritySpinEdit"),
                d::SpinEdit("PrioritySpinEdit").At(84, 9, 50, 24).Font(FieldFont(13)).Range(1, 255).Value(1).MaxLength(3),
                d::Label("ItemLabel").At(12, 46).Text("&Item:").Font(FieldFont()).FocusControl("ItemEdit"),
                d::Edit("ItemEdit").At(84, 42, 222, 21).Font(FieldFont()).MaxLength(63),
                d::Label("DateLabel").At(12, 76).Text("&Due Date:").Font(FieldFont()).FocusControl("DateMaskEdit"),
                d::MaskEdit("DateMaskEdit").At(84, 72, 62, 21).Font(FieldFont()).Mask(DateMask).Text(EmptyDate),
                d::Label("SubitemsLabel").At(12, 108).Text("&Subitems:").Font(FieldFont()).FocusControl("SubitemsEdit1"),
                d::Panel("SubitemsPanel").At(12, 124, 396, 126).Bevel(tk::bvLowered),
            },
    };
    // The numbered names made here are the ones the constructor looks up again, so both loops must
    // use the same stems and run from 1.
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        // Row 1 sits at 10 and row 4 at 10 + 28 * 3 = 94, which with a field height of 21 still
        // ends inside the 126 high panel.
        const int top = SubRowTop + SubRowStep * (r - 1);
        desc.Controls.push_back(d::CheckBox(RowName("CheckBox", r)).In("SubitemsPanel").At(10, top + 2, 18, 18));
        desc.Controls.push_back(d::Edit(RowName("SubitemsEdit", r)).In("SubitemsPanel").At(32, top, 262, 21)
                                    .Font(FieldFont()).MaxLength(63));
        desc.Controls.push_back(d::MaskEdit(RowName("SDateMaskEdit", r)).In("SubitemsPanel").At(302, top, 62, 21)
                                    .Font(FieldFont()).Mask(DateMask).Text(EmptyDate));
    }
    // Position p shows slots p + 1 to p + 4, so the range ends at MaxScroll and not at the number
    // of slots.
    desc.Controls.push_back(d::ScrollBar("ScrollBar").In("SubitemsPanel").At(374, 6, 16, 114).Vertical()
                                .Range(0, MaxScroll).LargeChange(3).NoTabStop());
    desc.Controls.push_back(d::BitBtn("OKBtn").At(318, 9, 90, 27).ButtonKind(tk::bkOK).Text("&Add").Disabled());
    desc.Controls.push_back(d::BitBtn("CancelBtn").At(318, 42, 90, 27).ButtonKind(tk::bkCancel));
    desc.Controls.push_back(d::BitBtn("RemoveBtn").At(318, 75, 90, 27).Text("&Remove").Disabled());
    return desc;
}

} // namespace

TToDoItemDlg::TToDoItemDlg(TUserData& data) : Data(data) {
    tk::Built b = tk::BuildForm(*this, ToDoItemDlgDesc());
    PrioritySpinEdit = b.Get<tk::SpinEdit>("PrioritySpinEdit");
    ItemEdit = b.Get<tk::Edit>("ItemEdit");
    DateMaskEdit = b.Get<tk::MaskEdit>("DateMaskEdit");
    SubitemsPanel = b.Get<tk::Panel>("SubitemsPanel");
    // Element 0 of the three row arrays stays null; loops over rows start at 1 so that SlotOfRow
    // can simply add the row to the position.
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        CheckBoxes[r] = b.Get<tk::CheckBox>(RowName("CheckBox", r));
        SubitemsEdits[r] = b.Get<tk::Edit>(RowName("SubitemsEdit", r));
        SDateMaskEdits[r] = b.Get<tk::MaskEdit>(RowName("SDateMaskEdit", r));
    }
    ScrollBar = b.Get<tk::ScrollBar>("ScrollBar");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    RemoveBtn = b.Get<tk::BitBtn>("RemoveBtn");

    ItemEdit->OnChange = [this](QWidget*) { ItemEditChange(); };
    ScrollBar->OnChange = [this](QWidget*) { ScrollBarScroll(); };
    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };
    CancelBtn->OnClick = [this](QWidget*) { CancelBtnClick(); };
    RemoveBtn->OnClick = [this](QWidget*) { RemoveBtnClick(); };
    // A generic lambda, because it binds two different control types. Leaving the field stores it,
    // and the key handler gets the key by reference so that it can consume it.
    auto bindField = [this](auto* field) {
        field->OnExit = [this](QWidget* w) { FieldExit(w); };
        field->OnKeyDown = [this](QWidget* w, int& key, tk::TShiftState) { FieldKeyDown(w, key); };
    };
    bindField(ItemEdit);
    bindField(DateMaskEdit);
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        bindField(SubitemsEdits[r]);
        bindField(SDateMaskEdits[r]);
        // A tick goes to the working copy at once, without waiting for the focus to leave the box.
        CheckBoxes[r]->OnClick = [this](QWidget* w) { StoreField(w); };
    }
    // The form is reloaded at each showing, so one dialog object can be shown several times with a
    // different EditIndex.
    OnShow = [this](QWidget*) { FormShow(); };
    // However the dialog ends (a button, its system menu, an error), the date
    // settings come back.
    OnHide = [this](QWidget*) { DateFormat.reset(); };
    ResetSlots();
    Created();
}

TToDoItemDlg::~TToDoItemDlg() = default;

// Gives every slot a blank record numbered by its own place and drops the overflow. Without this,
// subitems of the previous showing would be saved with the next item.
void TToDoItemDlg::ResetSlots() {
    for (int s = 0; s <= ToDoSubitemSlots; ++s) {
        Slots[s] = TToDoRec{};
        Slots[s].ItemNo = 1;
        Slots[s].SubNo = static_cast<uint8_t>(s);
    }
    Extra.clear();
}

void TToDoItemDlg::FormShow() {
    if (!DateFormat) DateFormat = std::make_unique<TMonthDayYearScope>();
    // Cancelled is the result until a button says otherwise, so closing by the system menu reports
    // no change.
    ResultCode = rcCancelled;
    ResetSlots();
    PrioritySpinEdit->SetReadOnly(false);
    // The list is numbered without gaps, so the item number of the last record is also the number
    // of items, even when that record is a subitem.
    const uint16_t lastItem = Data.ToDoCount > 0 ? Data.ToDos[Data.ToDoCount]->ItemNo : 0;
    if (!Adding()) {
        OKBtn->SetCaption("&Update");
        OKBtn->SetEnabled(true);
        // EditIndex may name a subitem. With EditIndex 7 and SubNo 2 the main item is at 5, the
        // whole group is loaded from there, and FocusRow below becomes 2.
        const uint16_t m = MainItemOf(Data, EditIndex);
        const int k = CountSubitems(Data, m);
        for (int s = 0; s <= k; ++s) {
            // With 30 subitems, 1 to 25 go to the slots and 26 to 30 to Extra, in list order.
            const TToDoRec& rec = *Data.ToDos[static_cast<size_t>(m + s)];
            if (s <= ToDoSubitemSlots) Slots[s] = rec;
            else Extra.push_back(rec);
        }
        FocusRow = EditIndex - m;
        // A subitem held in Extra has no row to focus, so the focus falls back to the main item's
        // text.
        if (FocusRow > ToDoSubitemSlots) FocusRow = 0;
        RemoveBtn->SetKind(tk::bkCustom);
        RemoveBtn->SetCaption("&Remove");
        // While editing, this button must not close the form by itself: RemoveBtnClick asks first
        // and sets the modal result only after a yes.
        RemoveBtn->SetModalResult(tk::mrNone);
        RemoveBtn->SetEnabled(true);
        SetCaption("Edit To Do Item");
        SetLastPlace(lastItem);
        PrioritySpinEdit->SetValue(Slots[0].ItemNo);
        // With a single item there is no other place to move it to.
        PrioritySpinEdit->SetReadOnly(lastItem <= 1);
    } else {
        OKBtn->SetCaption("&Add");
        FocusRow = -1;
        RemoveBtn->SetKind(tk::bkAll);
        RemoveBtn->SetCaption("Add Anothe&r");
        SetCaption("Add To Do Item");
        // A new item may also go behind the last one: with three items, places 1 to 4 are allowed.
        SetLastPlace(lastItem + 1);
        PrioritySpinEdit->SetValue(1);
        PrioritySpinEdit->SetReadOnly(Data.ToDoCount == 0);
    }

    int position = 0;
    QWidget* focus = ItemEdit;
    if (FocusRow > 0) {
        // Subitems 1 to 22 are scrolled to the first row. Later ones would need a position past
        // the end, so the bar stays at 21 and the row moves instead: subitem 24 gets row 24 - 21 =
        // 3.
        if (FocusRow < MaxScroll + 2) {
            position = FocusRow - 1;
            focus = SubitemsEdits[1];
        } else {
            position = MaxScroll;
            focus = SubitemsEdits[FocusRow - MaxScroll];
        }
    }
    // The bar's handler would store the rows first, and they still hold the texts of the previous
    // showing, which would overwrite the slots just loaded.
    Scrolling = true;
    ScrollBar->SetPosition(position);
    Scrolling = false;
    // Set by hand because the handler was held off, and before ShowRows, which finds its slots
    // through it.
    ShownPosition = position;

    ItemEdit->SetText(tk::AnsiToUtf8(Slots[0].Text.view()));
    // Called directly so that the buttons are right even if setting the text reports no change, as
    // with an empty text over an empty one.
    ItemEditChange();
    DateMaskEdit->SetText(DateText(Slots[0].DueDate));
    ShowRows();
    SetActiveControl(focus);
}

void TToDoItemDlg::SetLastPlace(int last) {
    // Save clamps the typed priority to this same maximum, so it has to be set at each showing.
    PrioritySpinEdit->SetMaxValue(last);
    // Room for every digit of the last place before a number is shown: a list
    // past 999 items needs more than the three the field has by default.
    PrioritySpinEdit->SetMaxLength(std::max(3, int(std::to_string(last).size())));
}

// Fills the four rows from the slots at ShownPosition. Scrolling is on meanwhile, so that handlers
// set off by the refill don't take it for the user's input.
void TToDoItemDlg::ShowRows() {
    Scrolling = true;
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        const TToDoRec& slot = Slots[static_cast<size_t>(SlotOfRow(r))];
        SubitemsEdits[r]->SetText(tk::AnsiToUtf8(slot.Text.view()));
        CheckBoxes[r]->SetChecked(slot.Done != 0);
        SDateMaskEdits[r]->SetText(DateText(slot.DueDate));
    }
    Scrolling = false;
}

// An item needs a text before it can be saved. While adding, the remove button serves as Add
// Another and follows the same rule; while editing, it is left alone.
void TToDoItemDlg::ItemEditChange() {
    OKBtn->SetEnabled(!ItemEdit->Text().empty());
    if (Adding()) RemoveBtn->SetEnabled(OKBtn->Enabled());
}

// Finds the slot from the control itself; a control that is no subitem row counts as the main
// item's and writes slot 0. The slot depends on ShownPosition, so call this before the position
// changes. It cannot refuse and returns true just to match StoreDate.
bool TToDoItemDlg::StoreText(tk::Edit* edit) {
    int slot = 0;
    for (int r = 1; r <= ToDoSubitemRows; ++r)
        if (edit == SubitemsEdits[r]) slot = SlotOfRow(r);
    Slots[static_cast<size_t>(slot)].Text = tk::Utf8ToAnsi(edit->Text());
    return true;
}

// Uses the same slot rule as StoreText. On a bad date the record keeps the date it had, and the
// caller must stop on false, because the focus is already back in the field.
bool TToDoItemDlg::StoreDate(tk::MaskEdit* edit) {
    int slot = 0;
    for (int r = 1; r <= ToDoSubitemRows; ++r)
        if (edit == SDateMaskEdits[r]) slot = SlotOfRow(r);
    const std::string text = edit->Text();
    TToDoRec& rec = Slots[static_cast<size_t>(slot)];
    const TDateStamp stored = rec.DueDate; // a packed record: copied, never bound
    // A date left as it was shown keeps its year: two digits read back would
    // move a year from outside this century's window (an imported 2090 shows
    // as 90) by a hundred years.
    if (stored > 0.0 && text == DateText(stored)) return true;
    // Zero means no due date, so emptying the field clears a stored one.
    TDateStamp value = 0.0;
    if (text != EmptyDate) {
        try {
            value = ParseDate(text);
        } catch (const EConvertError&) {
            tk::MessageDlg("  Invalid date !\rPlease correct it!", tk::mtError, tk::mbOK);
            edit->SetFocus();
            return false;
        }
    }
    rec.DueDate = value;
    return true;
}

bool TToDoItemDlg::StoreField(QWidget* field) {
    // Dates are tested first: should MaskEdit derive from Edit, the other order would send them to
    // StoreText, which would write them over the main item's text.
    if (auto* mask = dynamic_cast<tk::MaskEdit*>(field)) return StoreDate(mask);
    if (auto* edit = dynamic_cast<tk::Edit*>(field)) return StoreText(edit);
    for (int r = 1; r <= ToDoSubitemRows; ++r)
        if (field == CheckBoxes[r] && !Scrolling) Slots[static_cast<size_t>(SlotOfRow(r))].Done = CheckBoxes[r]->Checked() ? 1 : 0;
    return true;
}

// Stores the whole visible form without relying on FieldExit having run for the focused field.
// Texts and ticks cannot fail and go first; dates follow and stop at the first bad one, so the
// user gets one message and not one for each field.
bool TToDoItemDlg::StoreAll() {
    StoreText(ItemEdit);
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        StoreText(SubitemsEdits[r]);
        StoreField(CheckBoxes[r]);
    }
    if (!StoreDate(DateMaskEdit)) return false;
    for (int r = 1; r <= ToDoSubitemRows; ++r)
        if (!StoreDate(SDateMaskEdits[r])) return false;
    return true;
}

void TToDoItemDlg::FieldExit(QWidget* field) {
    // Focus changes made while the rows are refilled or the form is hidden are not the user
    // leaving a field, and must neither store nor bring up the date message.
    if (Scrolling || !isVisible()) return;
    // Leaving by Cancel keeps nothing, so a half-typed date is not questioned.
    if (QApplication::focusWidget() == CancelBtn) return;
    // The result is not needed: on a bad date StoreDate has already shown the message and taken
    // the focus back.
    StoreField(field);
}

// Moves by row within a column. Inside the visible rows only the focus moves, and the field's exit
// stores it; at the edge the focus stays and the list scrolls beneath it, so the field is stored
// here first. Setting key to 0 marks it as handled.
void TToDoItemDlg::FieldKeyDown(QWidget* field, int& key) {
    if (key != tk::vkUp && key != tk::vkDown) return;
    const bool down = key == tk::vkDown;
    if (field == ItemEdit || field == DateMaskEdit) {
        if (!down) return;
        key = 0;
        // The column is kept: the item's text leads to the subitem texts, its due date to the
        // subitem dates.
        if (field == ItemEdit) SubitemsEdits[1]->SetFocus();
        else SDateMaskEdits[1]->SetFocus();
        return;
    }
    int row = 0;
    bool dateColumn = false;
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        if (field == SubitemsEdits[r]) row = r;
        if (field == SDateMaskEdits[r]) row = r, dateColumn = true;
    }
    if (row == 0) return;
    key = 0;
    auto cell = [&](int r) -> QWidget* {
        return dateColumn ? static_cast<QWidget*>(SDateMaskEdits[r]) : static_cast<QWidget*>(SubitemsEdits[r]);
    };
    // At the edges a scroll step keeps the row: at position 0 row 4 shows slot 4, and Down makes
    // it position 1 with slot 5 in row 4. Up on row 1 at position 0 goes to the main item's
    // fields, and Down on row 4 at position 21 does nothing.
    const int position = ShownPosition;
    if (!down) {
        if (row > 1) cell(row - 1)->setFocus(Qt::OtherFocusReason);
        else if (position == 0) (dateColumn ? static_cast<QWidget*>(DateMaskEdit) : ItemEdit)->setFocus(Qt::OtherFocusReason);
        else if (StoreField(field)) ScrollBar->SetPosition(position - 1);
    } else {
        if (row < ToDoSubitemRows) cell(row + 1)->setFocus(Qt::OtherFocusReason);
        else if (position < MaxScroll && StoreField(field)) ScrollBar->SetPosition(position + 1);
    }
}

// Runs after the bar has moved, while ShownPosition still names the old place, and that difference
// lets the rows be written to the right slots. Moving from 0 to 3 stores rows 1 to 4 in slots 1 to
// 4, then shows slots 4 to 7.
void TToDoItemDlg::ScrollBarScroll() {
    if (Scrolling) return;
    // What the rows hold now belongs to the slots they showed.
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        StoreText(SubitemsEdits[r]);
        StoreField(CheckBoxes[r]);
    }
    // All dates are tested before any is stored, so a bad one leaves the position unchanged and
    // the user is asked about a row that is still visible.
    for (int r = 1; r <= ToDoSubitemRows; ++r) {
        if (DateParses(SDateMaskEdits[r]->Text())) continue;
        // The rows stay. The press on the bar ends before the message: the
        // message takes the mouse button's release, and the bar's repeat would
        // scroll, and ask, again and again beneath it.
        ScrollBar->EndPress();
        // Putting the bar back must not enter this handler again.
        Scrolling = true;
        ScrollBar->SetPosition(ShownPosition);
        Scrolling = false;
        StoreDate(SDateMaskEdits[r]); // says so and puts the focus back
        return;
    }
    // Every date has just been found to convert, so the results need no check.
    for (int r = 1; r <= ToDoSubitemRows; ++r) StoreDate(SDateMaskEdits[r]);
    // Must come after the last store and before ShowRows, since both find their slots through it.
    ShownPosition = ScrollBar->Position();
    ShowRows();
}

// Checks everything that can refuse before it touches the list, then replaces the old group by the
// new one. Setting the modal result to mrNone keeps the form open with the user's input.
void TToDoItemDlg::Save(int code) {
    if (!StoreAll()) {
        SetModalResult(tk::mrNone);
        return;
    }
    // A priority that is not a number (Enter from the field leaves it as typed)
    // keeps the item where it was rather than moving it to the top.
    const std::string typed = PrioritySpinEdit->Text();
    // At most five digits keeps std::stoi within int; the clamp below does the rest. With a last
    // place of 4, a typed 7 becomes 4 and a typed 0 becomes 1.
    const bool number = !typed.empty() && typed.size() <= 5 &&
                        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int wanted = number ? std::stoi(typed) : (Adding() ? 1 : Slots[0].ItemNo);
    const int priority = std::clamp(wanted, 1, std::max(1, PrioritySpinEdit->MaxValue()));
    int subitems = 0;
    for (int s = 1; s <= ToDoSubitemSlots; ++s)
        if (!Slots[static_cast<size_t>(s)].Text.empty()) ++subitems;
    subitems += static_cast<int>(Extra.size());
    // An item without text survives as long as one subitem has text. With neither, the group stays
    // empty and an edited item is simply deleted.
    const bool keepMain = !Slots[0].Text.empty() || subitems > 0;
    // Indexes start at 1, so 0 can stand for "no old item" in the rest of the method.
    const uint16_t old = Adding() ? 0 : MainItemOf(Data, EditIndex);
    const int oldRecords = old ? 1 + CountSubitems(Data, old) : 0;
    // Counts the list as it would be afterwards: 100 records, an old group of 3 and a new main
    // item with 4 subitems give 100 - 3 + 5 = 102. It is tested before the delete, because a
    // refusal halfway through the inserts would lose part of the item.
    if (Data.ToDoCount - oldRecords + (keepMain ? 1 + subitems : 0) > MaxTableItems) {
        RoomForOneMore(MaxTableItems); // tells the user; nothing typed is lost
        SetModalResult(tk::mrNone);
        return;
    }
    // The item and its subitems as they will be.
    std::vector<TToDoRec> group;
    if (keepMain) {
        group.push_back(Slots[0]);
        group[0].SubNo = 0;
        for (int s = 1; s <= ToDoSubitemSlots; ++s)
            if (!Slots[static_cast<size_t>(s)].Text.empty()) group.push_back(Slots[static_cast<size_t>(s)]);
        group.insert(group.end(), Extra.begin(), Extra.end());
        // Blank slots were left out, so the numbers are closed up: texts in slots 1 and 3 become
        // subitems 1 and 2.
        for (size_t k = 0; k < group.size(); ++k) {
            group[k].ItemNo = static_cast<uint16_t>(priority);
            group[k].SubNo = static_cast<uint8_t>(k);
        }
    }
    // Items the server holds with more than the records: the user decides.
    if (old && !ConfirmToDoEdit(Data, old, group)) {
        // Declining closes the form as a cancel, with the list not yet touched.
        ResultCode = rcCancelled;
        SetModalResult(tk::mrCancel);
        return;
    }
    ResultCode = code;
    // The edited item stays the same item: its identities come back after the insert.
    const std::vector<TRecordId> ids = old ? ItemIds(Data, old) : std::vector<TRecordId>{};
    // Deleting first closes the gap in the numbers, so the priority means a place among the other
    // items. Moving item 1 of 4 to place 3 leaves items 1 to 3, and the insert goes ahead of the
    // one now numbered 3.
    if (old) DeleteToDo(Data, old);
    if (group.empty()) return;
    // The main item goes in first, since the subitems sort behind it by the same item number; they
    // land after it, so its index stays valid for the identities.
    const uint16_t at = InsertToDo(Data, group[0]);
    for (size_t k = 1; k < group.size(); ++k) InsertToDo(Data, group[k]);
    // Index 0 means the insert was refused, and there is no record to give the identities to.
    if (at != 0) RestoreItemIds(Data, at, ids);
}

void TToDoItemDlg::OKBtnClick() { Save(rcSaved); }

void TToDoItemDlg::RemoveBtnClick() {
    // The button has two roles: while adding it saves and asks the caller for another showing,
    // while editing it deletes.
    if (Adding()) {
        Save(rcAddAnother);
        return;
    }
    if (tk::MessageDlg("Do you want to delete this To Do item\r      and all its subitems?", tk::mtConfirmation,
                       tk::mbYesNo) != tk::mrYes)
        return;
    ResultCode = rcRemoved;
    // The whole item goes, even when the dialog was opened on one of its subitems.
    DeleteToDo(Data, MainItemOf(Data, EditIndex));
    SetModalResult(tk::mrAbort);
}

// Needs no undo: the edits live in the working copy, which the next FormShow loads afresh.
void TToDoItemDlg::CancelBtnClick() { ResultCode = rcCancelled; }
