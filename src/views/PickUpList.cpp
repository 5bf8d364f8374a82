/*
 * Fills the grid with the items of a slot or a day, places it inside the window and turns a
 * double-click back into the item it stands for. Both Show routines run in the same order: Clear,
 * one AddRow per item, then sizing, showing and taking the focus. RowMap and Rows link the two
 * halves: filling writes them, while painting and double-clicks read them to get from a grid row
 * to an event or a to-do item. Losing the focus, Escape or a double-click hides the grid again.
 */
#include "views/PickUpList.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QStyle>

#include "art/Art.h"
#include "calendar/Events.h"
#include "scheduler/EventOpener.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/Canvas.h"
#include "views/SlotLayout.h"

namespace {

int ScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

} // namespace

TPickUpList::TPickUpList(tk::Form& form, tk::StringGrid* grid, TUserData& data, TStyle style)
    : Grid(grid), Form(form), Data(data), Style(style) {
    // The handlers hold a bare `this`, so they may stay on the grid only as long as this object
    // lives.
    grid->OnDrawCell = [this](QWidget*, int col, int row, const tk::Rect& rect, tk::TGridDrawState, tk::Canvas& c) {
        DrawCell(col, row, rect, c);
    };
    grid->OnDblClick = [this](QWidget*) { DblClick(); };
    grid->OnExit = [this](QWidget*) { Hide(); };
    auto esc = [this](QWidget*, int& key, tk::TShiftState) {
        if (key == tk::vkEscape) {
            Hide();
            key = 0;
        }
    };
    // Just one of the two key events gets the handler, chosen by style. The key is passed by
    // reference, so the caller gets 0 back after Escape.
    if (style == psMonthly) grid->OnKeyDown = esc;
    else grid->OnKeyUp = esc;
}

// Both key handlers are emptied whatever the style, since emptying one that was not set does no
// harm. Without this the grid would call into a destroyed list.
TPickUpList::~TPickUpList() {
    Grid->OnDrawCell = {};
    Grid->OnDblClick = {};
    Grid->OnExit = {};
    Grid->OnKeyDown = {};
    Grid->OnKeyUp = {};
}

// The grid keeps one row, which is blanked by hand. With Rows at 0, DrawCell paints nothing there
// and a double-click on it just hides the list.
void TPickUpList::Clear() {
    RowMap.fill(0);
    Rows = 0;
    Grid->SetRowCount(1);
    for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCell(c, 0, "");
}

void TPickUpList::AddRow(const std::string& col1, const std::string& col2, int map) {
    // Rows is also the index of the next free row. A row past PickUpRows is dropped without
    // notice, which keeps RowMap within its bounds.
    if (Rows >= PickUpRows) return;
    Grid->SetRowCount(std::max(1, Rows + 1));
    Grid->SetCell(0, Rows, "");
    Grid->SetCell(1, Rows, col1);
    Grid->SetCell(2, Rows, col2);
    RowMap[static_cast<size_t>(Rows)] = map;
    ++Rows;
}

void TPickUpList::ShowForSlot(TDateStamp from, TDateStamp to, bool withToDo, QWidget* slotLabel,
                              QWidget* firstTimeLabel) {
    Clear();
    if (withToDo) {
        for (int k = 1; k <= Data.ToDoCount; ++k) {
            const TToDoRec& rec = *Data.ToDos[static_cast<size_t>(k)];
            // Whole days are compared: a slot from 45000.375 takes an item due at 45000.0. A due
            // date of 0 or less counts as none.
            if (rec.DueDate <= 0.0 || std::floor(rec.DueDate) != std::floor(from)) continue;
            // The index is stored negated, which tells to-do rows from event rows. Both kinds of
            // index start at 1, so 0 is left to mean no item.
            AddRow(rec.Done == 1 ? "[v]" : "[  ]", tk::AnsiToUtf8(rec.Text.view()), -k);
        }
    }
    for (int i = 1; i <= Data.EventCount && Rows < PickUpRows; ++i) {
        if (!EventOccursIn(Data, static_cast<uint16_t>(i), from, to)) continue;
        const TEventRec& ev = *Data.Events[static_cast<size_t>(i)];
        AddRow(ev.Untimed ? std::string() : SlotTimeText(ev.DateTime), tk::AnsiToUtf8(ev.Descript.view()), i);
    }

    const int rowH = firstTimeLabel->height() + 6;
    Grid->SetDefaultRowHeight(rowH);
    Grid->SetColWidth(1, firstTimeLabel->width() + 4);
    const int half = Form.ClientHeight() / 2;
    const QRect slot = slotLabel->geometry();
    // A slot in the lower half of the window gets a list that grows up from its bottom edge, other
    // slots one that grows down from their top. With a window height of 600, a slot at 400 that is
    // 50 high, and 4 rows of 20, the height is min(100, 340) = 100 and the top 449 + 1 - 100 =
    // 350.
    const int limit = slot.top() > half ? half + slot.height() - 10 : half - 10;
    const int height = std::min((Rows + 1) * rowH, limit);
    const int top = slot.top() > half ? slot.bottom() + 1 - height : slot.top() + 1;
    Grid->SetBounds(slot.left() + 1, top, slot.width(), height);
    // This must follow SetBounds, as the text column takes what the new width leaves beside the
    // other columns and a scroll bar.
    Grid->SetColWidth(2, std::max(10, Grid->Width() - Grid->ColWidth(0) - Grid->ColWidth(1) - ScrollBarWidth()));
    Grid->SetRow(0);
    Grid->SetTopRow(0);
    Grid->Show();
    Grid->raise();
    Grid->SetFocus();
}

void TPickUpList::ShowForDay(TDateStamp date, int x, int y) {
    Clear();
    Grid->SetColWidth(2, std::max(10, Grid->Width() - Grid->ColWidth(0) - Grid->ColWidth(1) - ScrollBarWidth()));
    // Date 0.0, as a cell outside the month has, adds no events; the grid then shows its single
    // blank row.
    if (date != 0.0) {
        const TDateStamp day = std::floor(date);
        for (int i = 1; i <= Data.EventCount && Rows < PickUpRows; ++i) {
            const TEventRec& ev = *Data.Events[static_cast<size_t>(i)];
            if (ev.DateTime >= day + 1) break; // the list is ordered by first date
            if (!EventOccursIn(Data, static_cast<uint16_t>(i), day, day + 1)) continue;
            AddRow(ev.Untimed ? std::string() : FormatStamp(ev.DateTime, "hh:mm "), tk::AnsiToUtf8(ev.Descript.view()),
                   i);
        }
    }
    // The outer max wins, so a grid larger than the window starts at 0. In a window 500 wide, a
    // grid of 180 asked for at x = 400 lands at 320.
    x = std::max(0, std::min(x, Form.ClientWidth() - Grid->Width()));
    y = std::max(0, std::min(y, Form.ClientHeight() - Grid->Height()));
    Grid->SetBounds(x, y, Grid->Width(), Grid->Height());
    Grid->SetRow(0);
    Grid->SetTopRow(0);
    Grid->Show();
    Grid->raise();
    Grid->SetFocus();
}

void TPickUpList::Hide() {
    if (Grid->Visible()) Grid->Hide();
}

void TPickUpList::DrawCell(int col, int row, const tk::Rect& rect, tk::Canvas& canvas) {
    // Only the icon column is painted here. To-do rows return below because their map is negative,
    // which leaves their "[v]" or "[  ]" text as it is.
    if (col != 0 || row < 0 || row >= Rows) return;
    const int map = RowMap[static_cast<size_t>(row)];
    if (map <= 0) return;
    const TEventRec& ev = *Data.Events[static_cast<size_t>(map)];
    if (Style == psMonthly && ev.IconNo == 0) return;
    canvas.Brush = tk::TBrush{.Color = Grid->Color()};
    canvas.FillRect(rect);
    canvas.Draw(rect.Left, rect.Top, art::EventIcon(ev.IconNo, Grid->Color()));
}

void TPickUpList::DblClick() {
    const int row = Grid->Row();
    if (row >= 0 && row < PickUpRows && row < Rows) {
        const int map = RowMap[static_cast<size_t>(row)];
        // The list is hidden before the callback or the editor runs. The check against EventCount
        // covers a row whose event number no longer exists.
        if (map < 0) {
            Hide();
            if (OnToDoRow) OnToDoRow(-map);
        } else if (map > 0 && map <= Data.EventCount && IsEditableEvent(*Data.Events[static_cast<size_t>(map)])) {
            Hide();
            EditEvent(Data, map);
        }
    }
    Hide();
}
