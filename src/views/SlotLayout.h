#pragma once
// The slots of the daily and weekly views: a slot is a time range of one day
// (an hour of the daily page, a day box of the weekly spread) with a few lines,
// each a time label, a text label and a "..." label. One routine fills a slot:
// the to-do items due that day (weekly view only), then the untimed events
// right-aligned as a block, then the timed events, and the arrow when not
// everything fits.
#include <array>
#include <vector>

#include "calendar/Events.h"
#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/StdCtrls.h"

constexpr int MaxSlotLines = 7;

struct TSlotLine {
    tk::Label* Time = nullptr;
    tk::Label* Text = nullptr;
    tk::Label* Dots = nullptr;
    tk::Image* Image = nullptr; // a to-do line's check mark, made on first use
    int TextLeft = 0, TextWidth = 0; // the text label's place as designed
    int Index = 0;                   // the event or to-do index the line shows
    bool Exists() const { return Time && Text && Dots; }
    // The line shows a to-do item (its mark is there and shown).
    bool ShowsToDo() const { return Image && Image->Visible(); }
};

struct TSlot {
    std::array<TSlotLine, MaxSlotLines + 1> Lines{}; // 1-based
    tk::Label* Box = nullptr;      // the slot label
    tk::Image* Arrow = nullptr;    // "Click to see all"
    tk::Image* Candle = nullptr;   // birthday candle, where the slot has one
    tk::Label* DateLabel = nullptr; // weekly view only: the day's hot area,
    tk::Label* NumLabel = nullptr;  // its day number,
    QWidget* RedMark = nullptr;     // and the red ring around the number
};

// Where the lines live and what they show.
struct TSlotHost {
    tk::Form& Form;
    TUserData& Data;
};

// Finds the slot's lines by name (stem + line + part, e.g. "h1022", "m32") and
// remembers each text label's place.
void BindSlotLines(TSlot& slot, const tk::Built& built, const std::string& stem);

// The events that occur in one slot, in list order, split as the slot shows them.
// Each list holds the first SlotListed: a slot shows at most MaxSlotLines and
// only needs to know whether there are more.
constexpr size_t SlotListed = MaxSlotLines + 1;
struct TSlotEvents {
    std::vector<int> Untimed, Timed;
    bool Birthday = false;  // one of them is a birthday: the candle
    bool RedLetter = false; // one of them is a red-letter day: the red ring
};
// The events of each of the consecutive slots of `ranges` (out gets one entry per
// range): one question per event for the whole page.
void CollectSlotEvents(const TUserData& data, const TRangeSet& ranges, std::vector<TSlotEvents>& out);

// Fills the slot with `events`, the events of [from, to); withToDo adds the to-do
// items due on from's day first (the weekly view).
void FillSlot(const TSlotHost& host, TSlot& slot, int lines, const TSlotEvents& events, TDateStamp from,
              bool withToDo);
// Shows event `index` on a line; untimed texts start at x0 at the most. Returns
// the text label's Left.
int ShowEventLine(const TSlotHost& host, TSlotLine& line, int index, int x0);
// Shows to-do item `index` on a line with its check mark before the text.
int ShowToDoLine(const TSlotHost& host, TSlotLine& line, int index, int x0);
void AlignLine(TSlotLine& line, int x);
void AlignToDoLine(TSlotLine& line, int x);

// "h:nn" on a 12-hour clock without am or pm (9:30, 12:45), as the views show times.
std::string SlotTimeText(TDateStamp t);
// True for the holiday and moon entries, which the views never open.
bool IsGeneratedEvent(const TEventRec& event);
