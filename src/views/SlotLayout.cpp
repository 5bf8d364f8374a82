/*
 * Turns records into the labels of a slot. CollectSlotEvents asks one question for a whole page
 * and deals the hits out into short lists per slot; FillSlot then clears a slot's lines and gives
 * them to to-do items, untimed events and timed events in that order. BindSlotLines has to run
 * before a fill, because it records the designed text place that timed events return to. The Index
 * left in a line tells the weekly view's double-click what the line shows.
 */
#include "views/SlotLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "art/Art.h"
#include "calendar/Events.h"
#include "toolkit/core/Ansi.h"

namespace {

constexpr int MarkSize = 9;

void SetLineColor(TSlotLine& line, tk::TColor color) {
    for (tk::Label* l : {line.Time, line.Text, line.Dots}) {
        tk::TFont f = l->Font();
        if (f.Color == color) continue;
        f.Color = color;
        l->SetFont(f);
    }
}

void SetLineHints(TSlotLine& line, const std::string& hint) {
    line.Time->SetHint(hint);
    line.Text->SetHint(hint);
}

// The text of an untimed entry (or a to-do item, whose mark takes `lead` pixels
// before it): right-aligned to the "..." label's right edge, or from x0 to the
// "..." label with the "..." shown when it does not fit. Returns the text Left.
int PlaceUntimedText(TSlotLine& line, int x0, int lead) {
    // The label must still have its natural width, so StartText comes first. With x0 80, no lead
    // and dots 9 wide at 216, the right edge is 225 and the room 145: a text 100 wide goes to 125,
    // one 200 wide is cut to the 136 pixels from 80 to 216.
    tk::Label* text = line.Text;
    const int natural = text->Width();
    const int right = line.Dots->Left() + line.Dots->Width();
    const int start = x0 + lead;
    if (right - start < natural) {
        line.Dots->Show();
        text->SetAutoSize(false);
        text->SetBounds(start, text->Top(), std::max(0, line.Dots->Left() - start), text->Height());
    } else {
        text->SetLeft(right - natural);
    }
    return text->Left();
}

void StartText(TSlotLine& line, const std::string& caption) {
    // An earlier fill may have cut this label and turned its auto-size off; with it on again,
    // Width() gives the caption's natural width for the fitting code.
    tk::Label* text = line.Text;
    text->SetAutoSize(true);
    text->SetCaption(caption);
}

bool SameDay(TDateStamp a, TDateStamp b) { return std::floor(a) == std::floor(b); }

} // namespace

std::string SlotTimeText(TDateStamp t) {
    uint16_t h, m, s, ms;
    SplitTime(t, h, m, s, ms);
    // Hours 0 and 12 both become 12 and 13 becomes 1, so five past midnight reads 12:05.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return std::to_string(h12) + (m < 10 ? ":0" : ":") + std::to_string(m);
}

bool IsGeneratedEvent(const TEventRec& event) { return event.EventType == 22 || event.EventType == 23; }

void BindSlotLines(TSlot& slot, const tk::Built& built, const std::string& stem) {
    for (int l = 1; l <= MaxSlotLines; ++l) {
        TSlotLine& line = slot.Lines[static_cast<size_t>(l)];
        const std::string name = stem + std::to_string(l);
        // A line without all three labels fails Exists() and is passed over by FillSlot, so a slot
        // may have fewer than MaxSlotLines.
        line.Time = dynamic_cast<tk::Label*>(built.Find(name + "1"));
        line.Text = dynamic_cast<tk::Label*>(built.Find(name + "2"));
        line.Dots = dynamic_cast<tk::Label*>(built.Find(name + "3"));
        if (line.Text) {
            line.TextLeft = line.Text->Left();
            line.TextWidth = line.Text->Width();
        }
        line.Image = nullptr;
        line.Index = 0;
    }
}

int ShowEventLine(const TSlotHost& host, TSlotLine& line, int index, int x0) {
    const TEventRec& ev = *host.Data.Events[static_cast<size_t>(index)];
    line.Index = index;
    StartText(line, tk::AnsiToUtf8(ev.Descript.view()));
    if (line.Image) line.Image->Hide();
    line.Time->SetVisible(!ev.Untimed);
    SetLineHints(line, IsGeneratedEvent(ev) ? std::string() : "Double click to edit the event");
    tk::Label* text = line.Text;
    if (!ev.Untimed) {
        line.Time->SetCaption(SlotTimeText(ev.DateTime));
        // A text may run on over the place of the dots while these stay hidden: with 108 for the
        // text and 9 for the dots, 117 pixels are shown whole and 118 are cut to 108 with the dots
        // shown.
        if (line.TextWidth + line.Dots->Width() < text->Width()) {
            line.Dots->Show();
            text->SetAutoSize(false);
            text->SetBounds(line.TextLeft, text->Top(), line.TextWidth, text->Height());
        }
        text->SetLeft(line.TextLeft);
    } else {
        PlaceUntimedText(line, x0, 0);
    }
    text->SetAlignment(tk::taLeftJustify);
    text->Show();
    SetLineColor(line, ev.RedLetter ? tk::clRed : tk::clBlack);
    return text->Left();
}

int ShowToDoLine(const TSlotHost& host, TSlotLine& line, int index, int x0) {
    const TToDoRec& rec = *host.Data.ToDos[static_cast<size_t>(index)];
    line.Index = index;
    line.Time->Hide();
    SetLineHints(line, "Double click to select the To Do item");
    // The mark copies the text label's handlers once, when it is made, so these must be set before
    // the first fill; later changes to them don't reach the mark.
    if (!line.Image) {
        line.Image = new tk::Image(&host.Form);
        line.Image->SetBounds(0, 0, MarkSize, MarkSize);
        line.Image->OnDblClick = line.Text->OnDblClick;
        line.Image->OnMouseUp = line.Text->OnMouseUp;
    }
    const art::Mark mark = rec.SubNo != 0 ? (rec.Done == 1 ? art::Mark::Check : art::Mark::Box)
                                          : (rec.Done == 1 ? art::Mark::TaskCheck : art::Mark::TaskBox);
    line.Image->SetPicture(art::CheckMark(mark));
    StartText(line, tk::AnsiToUtf8(rec.Text.view()));
    const int left = PlaceUntimedText(line, x0, MarkSize + 2);
    line.Image->SetTop(line.Time->Top() + line.Time->Height() - MarkSize);
    line.Image->SetLeft(left - MarkSize - 2);
    line.Text->SetAlignment(tk::taLeftJustify);
    SetLineColor(line, tk::clBlack);
    line.Text->Show();
    line.Image->Show();
    return left;
}

// Moves the text without touching its width. FillSlot passes the smallest Left of the block, so a
// line moves left or stays, and its end keeps clear of the right edge.
void AlignLine(TSlotLine& line, int x) {
    line.Text->SetLeft(x);
    line.Text->Show();
}

void AlignToDoLine(TSlotLine& line, int x) {
    line.Text->SetLeft(x);
    line.Image->SetLeft(x - line.Image->Width() - 2);
    line.Text->Show();
    line.Image->Show();
}

void CollectSlotEvents(const TUserData& data, const TRangeSet& ranges, std::vector<TSlotEvents>& out) {
    // The lists keep their room from page to page.
    out.resize(static_cast<size_t>(ranges.Count));
    for (TSlotEvents& slot : out) {
        slot.Untimed.clear();
        slot.Timed.clear();
    }
    static std::vector<TEventHit> hits; // the views draw on one thread; kept for its room
    EventsInRanges(data, ranges, hits);
    // The slots whose lists are not full yet, and those with a candle or a ring.
    const uint64_t all = ranges.Count >= 64 ? ~uint64_t{0} : (uint64_t{1} << ranges.Count) - 1;
    uint64_t openUntimed = all, openTimed = all, birthday = 0, red = 0;
    for (const TEventHit& hit : hits) {
        // The flags are gathered before the test for full lists, so a birthday beyond the first
        // eight events still brings up the candle.
        if (hit.Flags & hfBirthday) birthday |= hit.Mask;
        if (hit.Flags & hfRedLetter) red |= hit.Mask;
        const bool untimed = hit.Flags & hfUntimed;
        uint64_t& open = untimed ? openUntimed : openTimed;
        // Visits the set bits from the lowest up, clearing one a turn: 0b101000 gives slot 3, then
        // slot 5.
        for (uint64_t mask = hit.Mask & open; mask != 0; mask &= mask - 1) {
            const int r = std::countr_zero(mask);
            TSlotEvents& slot = out[static_cast<size_t>(r)];
            std::vector<int>& list = untimed ? slot.Untimed : slot.Timed;
            list.push_back(hit.Index);
            // The eighth entry closes the list: one more than the seven lines is enough to tell
            // that something is left over.
            if (list.size() == SlotListed) open &= ~(uint64_t{1} << r);
        }
    }
    for (size_t r = 0; r < out.size(); ++r) {
        out[r].Birthday = (birthday >> r) & 1;
        out[r].RedLetter = (red >> r) & 1;
    }
}

void FillSlot(const TSlotHost& host, TSlot& slot, int lines, const TSlotEvents& events, TDateStamp from,
              bool withToDo) {
    lines = std::min(lines, MaxSlotLines);
    auto lineAt = [&](int l) -> TSlotLine& { return slot.Lines[static_cast<size_t>(l)]; };
    auto free = [&](int l) { return l <= lines && lineAt(l).Exists(); };
    if (slot.Arrow) slot.Arrow->Hide();
    if (slot.RedMark) slot.RedMark->hide();
    for (int l = 1; l <= lines; ++l) {
        TSlotLine& line = lineAt(l);
        if (!line.Exists()) continue;
        if (line.Image) line.Image->Hide();
        line.Time->Hide();
        line.Text->Hide();
        line.Dots->Hide();
        line.Index = 0;
    }
    if (!lineAt(1).Exists()) return;

    const int timeLeft = lineAt(1).Time->Left();
    int x0 = timeLeft;
    if (slot.Candle) {
        slot.Candle->Hide();
        // Room for the candle is kept whether it is shown or not, so the limit for untimed texts
        // does not depend on a birthday.
        x0 += slot.Candle->Width() + 2;
    }
    int leftmost = host.Form.ClientWidth();
    int used = 0;
    const TUserData& data = host.Data;

    if (withToDo) {
        int count = 0;
        for (int k = 1; k <= data.ToDoCount; ++k) {
            const TToDoRec& rec = *data.ToDos[static_cast<size_t>(k)];
            if (rec.DueDate <= 0.0 || !SameDay(rec.DueDate, from)) continue;
            // Counts on when the lines are full; a count above used is what brings up the arrow.
            ++count;
            if (free(used + 1)) {
                leftmost = std::min(leftmost, ShowToDoLine(host, lineAt(used + 1), k, x0));
                ++used;
            }
        }
        for (int l = 1; l <= used; ++l) AlignToDoLine(lineAt(l), leftmost);
        if (count > used) {
            slot.Arrow->Show();
            return;
        }
        if (slot.Candle) x0 = timeLeft + slot.Candle->Width();
    }

    if (slot.Candle && events.Birthday) slot.Candle->Show();
    if (slot.RedMark && events.RedLetter) slot.RedMark->show();
    const std::vector<int>& untimed = events.Untimed;
    const std::vector<int>& timed = events.Timed;

    const int firstUntimed = used + 1;
    for (int i : untimed) {
        if (!free(used + 1)) continue;
        leftmost = std::min(leftmost, ShowEventLine(host, lineAt(used + 1), i, x0));
        ++used;
    }
    // leftmost still holds the left edge of the to-do texts, so the untimed block starts there or
    // further left.
    for (int l = firstUntimed; l <= used; ++l) AlignLine(lineAt(l), leftmost);
    // Untimed events that found no line end the fill here, and the timed ones are left to the
    // pop-up list.
    if (static_cast<int>(untimed.size()) > used - firstUntimed + 1) {
        slot.Arrow->Show();
        return;
    }

    int skipped;
    if (withToDo) skipped = used < 2 && lines > 4 && lineAt(5).Exists() ? 2 : std::max(used, 1);
    else skipped = used;
    int next = skipped + 1, shown = 0;
    for (int i : timed) {
        if (!free(next)) break;
        ShowEventLine(host, lineAt(next), i, x0);
        ++next;
        ++shown;
    }
    if (shown < static_cast<int>(timed.size())) slot.Arrow->Show();
}
