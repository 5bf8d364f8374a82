/*
 * Lists the waiting reminders in a modal window where they can be dismissed, snoozed, opened or
 * removed, singly or all at once. Ids runs parallel to the lines of RemList: line i shows the
 * reminder with id Ids[i], whose data stays in the queue and is looked up by id at each use. A
 * handler changes the queue first, then takes the line out, then calls Changed. The buttons carry
 * a modal result that closes the window, so handlers that leave lines behind must reset it.
 */
#include "scheduler/ReminderList.h"

#include <algorithm>

#include "art/Art.h"
#include "calendar/Events.h"
#include "scheduler/EventOpener.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Screen.h"

namespace d = tk::desc;

namespace {

// The list box shows ten lines: 10 * 24 + 4 = 244 high, so it runs from 26 to 270, above the bevel
// at 282.
constexpr int Width = 560, Height = 372, LineHeight = 24;
// Columns of a line: icon, date, time, description.
constexpr int DateX = art::IconSize + 8, TimeX = DateX + 150, TextX = TimeX + 80;

tk::FormDesc ReminderListDesc() {
    // `left` is a column's offset within a line; the 8 is the left edge of the list box, so
    // headings stand over their columns.
    auto head = [](const char* name, int left, const char* text) {
        return d::Label(name).At(8 + left + 2, 8).Text(text);
    };
    auto button = [](const char* name, int left, int top, int width, const char* text) {
        return d::Button(name).At(left, top, width, 28).Text(text);
    };
    std::vector<std::string> snooze;
    // Items keep the order of SnoozeMinutes, because SnoozeEnd uses the chosen item's index to
    // read that table.
    for (int m : SnoozeMinutes) snooze.push_back(m < 60 ? std::to_string(m) + " minutes" : "1 hour");
    return {
        .Name = "RemindersList",
        .Caption = "Reminders",
        .ClientWidth = Width,
        .ClientHeight = Height,
        .BorderStyle = tk::bsDialog,
        // Over the Schedule Event dialog too, as a single reminder is.
        .FormStyle = tk::fsStayOnTop,
        .Font = tk::DefaultFont(),
        .ActiveControl = "RemList",
        .Controls =
            {
                head("DateHead", DateX, "Date"),
                head("TimeHead", TimeX, "Time"),
                head("TextHead", TextX, "Description"),
                d::ListBox("RemList").At(8, 26, Width - 16, 10 * LineHeight + 4).Style(tk::lbOwnerDrawFixed)
                    .ItemHeight(LineHeight),
                d::Bevel("Bevel1").At(0, 282, Width, 2).BevelShape(tk::bsTopLine),
                // For the selected line; OK and Esc as on a single reminder.
                button("OKBtn", 8, 292, 80, "OK").Default().Result(tk::mrOk),
                button("SnoozeBtn", 96, 292, 80, "&Snooze").Result(tk::mrOk),
                d::ComboBox("SnoozeTime").At(180, 295, 100, 22).Style(tk::csDropDownList).Items(snooze).ItemIndex(0),
                button("OpenBtn", 288, 292, 80, "&Open...").Result(tk::mrOk),
                button("RemoveBtn", 376, 292, 130, "&Remove this Event").Result(tk::mrOk),
                // For all lines.
                button("DismissAllBtn", 8, 332, 168, "&Dismiss All").Result(tk::mrOk),
                button("SnoozeAllBtn", 180, 332, 100, "Snooze A&ll").Result(tk::mrOk),
                // Esc too: the lines stay for later, they come back with the next reminder.
                button("LaterBtn", 288, 332, 80, "Later").Cancel().Result(tk::mrCancel),
                d::Label("CountLabel").At(376, 338, Width - 384, 16).Alignment(tk::taRightJustify),
            },
    };
}

} // namespace

TReminderList::TReminderList(TUserData& data, TReminderQueue& queue) : Data(data), Queue(queue) {
    tk::Built b = tk::BuildForm(*this, ReminderListDesc());
    DateHead = b.Get<tk::Label>("DateHead");
    TimeHead = b.Get<tk::Label>("TimeHead");
    TextHead = b.Get<tk::Label>("TextHead");
    CountLabel = b.Get<tk::Label>("CountLabel");
    RemList = b.Get<tk::ListBox>("RemList");
    Bevel1 = b.Get<tk::Bevel>("Bevel1");
    OKBtn = b.Get<tk::Button>("OKBtn");
    SnoozeBtn = b.Get<tk::Button>("SnoozeBtn");
    SnoozeTime = b.Get<tk::ComboBox>("SnoozeTime");
    OpenBtn = b.Get<tk::Button>("OpenBtn");
    RemoveBtn = b.Get<tk::Button>("RemoveBtn");
    DismissAllBtn = b.Get<tk::Button>("DismissAllBtn");
    SnoozeAllBtn = b.Get<tk::Button>("SnoozeAllBtn");
    LaterBtn = b.Get<tk::Button>("LaterBtn");

    // In the middle of the screen, whatever its size, and never past its edges.
    move(std::max(0, (tk::Screen::Width() - frameGeometry().width()) / 2),
         std::max(0, (tk::Screen::Height() - frameGeometry().height()) / 2));

    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };
    SnoozeBtn->OnClick = [this](QWidget*) { SnoozeBtnClick(); };
    OpenBtn->OnClick = [this](QWidget*) { OpenBtnClick(); };
    RemoveBtn->OnClick = [this](QWidget*) { RemoveBtnClick(); };
    DismissAllBtn->OnClick = [this](QWidget*) { DismissAllBtnClick(); };
    SnoozeAllBtn->OnClick = [this](QWidget*) { SnoozeAllBtnClick(); };
    RemList->OnClick = [this](QWidget*) { RemListClick(); };
    RemList->OnDrawItem = [this](QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState s, tk::Canvas& c) {
        RemListDrawItem(index, r, s, c);
    };
    // Comes after the lookups above, since it fills RemList and sets the buttons and the count.
    Refill();
    Created();
}

// Adds a line for each waiting reminder that has none yet. Existing lines keep their place and
// none is removed, so it can run again while the window is open.
void TReminderList::Refill() {
    const size_t before = Ids.size();
    for (uint32_t id : Queue.Waiting())
        if (std::find(Ids.begin(), Ids.end(), id) == Ids.end()) {
            Ids.push_back(id);
            // The line itself is painted from the queue's record in RemListDrawItem, not from this
            // text.
            RemList->AddItem(tk::AnsiToUtf8(Queue.Find(id)->Event.Descript.str()));
        }
    // Only a list that was empty gets its first line selected; otherwise the user's selection is
    // left alone.
    if (before == 0 && !Ids.empty()) RemList->SetItemIndex(0);
    UpdateButtons();
}

// Returns 0 when no line is selected, so 0 can't serve as a reminder's id.
uint32_t TReminderList::Selected() const {
    const int i = RemList->ItemIndex();
    return i >= 0 && i < static_cast<int>(Ids.size()) ? Ids[static_cast<size_t>(i)] : 0;
}

void TReminderList::Drop(uint32_t id) {
    auto it = std::find(Ids.begin(), Ids.end(), id);
    if (it == Ids.end()) return;
    const int line = static_cast<int>(it - Ids.begin());
    Ids.erase(it);
    RemList->DeleteItem(line);
    if (!Ids.empty()) RemList->SetItemIndex(std::min(line, static_cast<int>(Ids.size()) - 1));
}

void TReminderList::Changed() {
    UpdateButtons();
    if (OnChanged) OnChanged();
}

// The clicked button's mrOk would close the window; mrNone holds it open while lines remain. Once
// the last is gone, mrOk stands and the window closes.
void TReminderList::StayOpenWhileLines() {
    if (!Ids.empty()) SetModalResult(tk::mrNone);
}

// Counted from the moment of the click, not from the occurrence. Stamps are in days, so 30 minutes
// add 30 / 1440. The clamp turns an index of -1 (nothing chosen) into the first entry.
TDateStamp TReminderList::SnoozeEnd() const {
    const int i = std::clamp(SnoozeTime->ItemIndex(), 0, static_cast<int>(std::size(SnoozeMinutes)) - 1);
    return NowStamp() + SnoozeMinutes[i] / (24.0 * 60.0);
}

void TReminderList::UpdateButtons() {
    const TReminder* r = Queue.Find(Selected());
    OKBtn->SetEnabled(r != nullptr);
    SnoozeBtn->SetEnabled(r != nullptr);
    // EditEvent refuses holiday and moon entries, so the button is off for them.
    OpenBtn->SetEnabled(r && IsEditableEvent(r->Event));
    // As on a single reminder: a recurring event cannot be removed from here.
    RemoveBtn->SetEnabled(r && r->Event.Recurrence == rkNone);
    const size_t n = Ids.size();
    CountLabel->SetCaption(n == 1 ? "1 reminder" : std::to_string(n) + " reminders");
}

void TReminderList::OKBtnClick() {
    if (uint32_t id = Selected()) {
        Queue.Dismiss(id);
        Drop(id);
        Changed();
    }
    StayOpenWhileLines();
}

void TReminderList::SnoozeBtnClick() {
    if (uint32_t id = Selected()) {
        Queue.Snooze(id, SnoozeEnd());
        Drop(id);
        Changed();
    }
    StayOpenWhileLines();
}

void TReminderList::OpenBtnClick() {
    // Whatever the dialog does, the list stays: the line goes only when its event
    // was changed or removed there (it would name what no longer exists).
    SetModalResult(tk::mrNone);
    const uint32_t id = Selected();
    // Looked up at the click, because the event's place in the list may have changed since it
    // rang; 0 means it is gone, and only the reminder is left to clear.
    const uint16_t index = Queue.EventOf(Data, id);
    if (index == 0) {
        Queue.Dismiss(id);
        Drop(id);
    } else {
        EditEvent(Data, index);
        // Asked again by id, since the index from before the dialog may name another event by now.
        if (Queue.EventOf(Data, id) == 0) {
            Queue.Dismiss(id);
            Drop(id);
        }
    }
    Changed();
    // The result was reset at the top, so an emptied list has to close the window itself.
    if (Ids.empty()) SetModalResult(tk::mrOk);
}

void TReminderList::RemoveBtnClick() {
    const uint32_t id = Selected();
    const TReminder* r = Queue.Find(id);
    // Checked here as well as in UpdateButtons: deleting a recurring event would take all its
    // occurrences with it.
    if (r && r->Event.Recurrence == rkNone) {
        // If the event is already gone, nothing is deleted, but the reminder and its line still
        // go.
        if (uint16_t index = Queue.EventOf(Data, id)) DeleteEvent(Data, index);
        Queue.Dismiss(id);
        Drop(id);
        Changed();
    }
    StayOpenWhileLines();
}

// Leaves the button's mrOk in place, so the window closes.
void TReminderList::DismissAllBtnClick() {
    for (uint32_t id : Ids) Queue.Dismiss(id);
    Ids.clear();
    RemList->Clear();
    Changed();
}

void TReminderList::SnoozeAllBtnClick() {
    // Worked out once, so that all the reminders share the same end.
    const TDateStamp until = SnoozeEnd();
    for (uint32_t id : Ids) Queue.Snooze(id, until);
    Ids.clear();
    RemList->Clear();
    Changed();
}

void TReminderList::RemListClick() { UpdateButtons(); }

void TReminderList::RemListDrawItem(int index, const tk::Rect& rect, tk::TOwnerDrawState, tk::Canvas& canvas) {
    canvas.FillRect(rect);
    // Drop shortens Ids before RemList, so a paint in between can ask for a line past the end; it
    // stays blank.
    if (index < 0 || index >= static_cast<int>(Ids.size())) return;
    const TReminder* r = Queue.Find(Ids[static_cast<size_t>(index)]);
    // The handlers dismiss a reminder before dropping its line, so the queue may no longer know
    // the id.
    if (!r) return;
    const tk::TColor back = canvas.Brush.Color;
    canvas.Draw(rect.Left + 1, rect.Top + (LineHeight - art::IconSize) / 2, art::EventIcon(r->Event.IconNo, back));
    // Keeps the text from filling its own background over the line's colour; the solid style is
    // put back at the end for the next FillRect.
    canvas.Brush.Style = tk::bsClear;
    const int y = rect.Top + (LineHeight - canvas.TextHeight("Ag")) / 2;
    // The occurrence that rang, which for a recurring event can differ from the record's DateTime.
    canvas.TextOut(rect.Left + DateX, y, FormatStamp(r->Occurrence, "mmmm d, yyyy"));
    canvas.TextOut(rect.Left + TimeX, y, FormatStamp(r->Occurrence, "hh:mm AM/PM"));
    canvas.TextOut(rect.Left + TextX, y, tk::AnsiToUtf8(r->Event.Descript.str()));
    canvas.Brush.Style = tk::bsSolid;
}
