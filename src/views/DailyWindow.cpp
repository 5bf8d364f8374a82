/*
 * Builds the one-day diary page, wires its mouse handlers and fills its hour slots with events. A
 * table of slot places drives the form description, the wiring and the drawing, with control names
 * made from the hour as the link between them. ShowDay sets the current day, redraws the captions
 * and spreads the events over the slots; the day arrows, the refresh listener and the return from
 * printing end there. Double clicks go the other way, turning a slot or line into a time or an
 * event position for the editors. A live window also registers itself for DailyWin and listens for
 * refreshes.
 */
#include "views/DailyWindow.h"

#include <array>
#include <cmath>
#include <iterator>

#include <QFontMetrics>

#include "art/Art.h"
#include "dates/Dates.h"
#include "scheduler/EventOpener.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Sound.h"
#include "views/ViewParts.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

namespace d = tk::desc;

namespace {

constexpr int PageW = 285, PageH = 436, LineH = 12;

// Lines is the number of text lines the slot gets; the form description, the handler wiring and
// FillSlot all take it from here, so a changed count carries through by itself.
struct TSlotPlace {
    int Hour, Left, Top, Width, Height, Lines;
};
// The hour slots of the page; lines are 12 pixels apart from the slot's first line.
constexpr TSlotPlace SlotPlaces[] = {
    {7, 13, 38, 259, 51, 4},   {8, 13, 89, 258, 28, 2},   {9, 14, 116, 258, 28, 2},  {10, 14, 143, 258, 28, 2},
    {11, 14, 170, 258, 28, 2}, {12, 14, 198, 258, 28, 2}, {13, 14, 227, 258, 28, 2}, {14, 14, 254, 258, 28, 2},
    {15, 14, 282, 258, 28, 2}, {16, 14, 310, 258, 28, 2}, {17, 14, 338, 258, 28, 2}, {18, 14, 365, 258, 49, 3},
};

// The 8 o'clock box starts at 89 but its first text line at 90; in the other slots the lines start
// level with the box.
int FirstLineTop(const TSlotPlace& s) { return s.Hour == 8 ? 90 : s.Top; }

tk::TFont DateFont() { return tk::TFont{.Name = "MS Sans Serif", .Height = 11, .Bold = true}; }

tk::TFont TitleFont() { return {.Name = "Arial", .Height = 20, .Bold = true, .Color = tk::clWhite}; }
constexpr int TitleRoom = 104; // inside the stitches of the title's leather patch

// The weekday inside the stitches: a long name ("Wednesday") gets a smaller font.
void ShowTitle(tk::Label* l, const std::string& text) {
    // Tries heights 20 down to 13 and stops at the first that fits. The font is set before
    // measuring because the width is taken from the label's own font. If none fits, the loop
    // leaves height 12, which is used unmeasured.
    tk::TFont f = TitleFont();
    for (; f.Height > 12; --f.Height) {
        l->SetFont(f);
        if (QFontMetrics(l->font()).horizontalAdvance(QString::fromStdString(text)) <= TitleRoom) break;
    }
    l->SetFont(f);
    // For example, a font of height 16 moves the label down by (20 - 16) / 2 = 2 pixels, to 7.
    l->SetTop(5 + (TitleFont().Height - f.Height) / 2); // on the same middle line
    l->SetCaption(text);
}

// The constructor looks the controls up by the names given here, so a name must change in both
// places. BuildForm gets the whole list at once, the per-slot controls after the fixed ones.
tk::FormDesc DailyWinDesc() {
    tk::FormDesc desc = ViewPageDesc("DailyWin", "Daily View", PageW, PageH, "DailyBMP", &art::DailyPage);
    desc.Controls.insert(desc.Controls.end(), {
        d::Label("WeekDayLabel").At(0, 5, 122, 31).Alignment(tk::taCenter).Font(TitleFont()),
        d::Label("MoveLabel").At(0, 1, 122, 35),
        d::Label("MonthDay").At(130, 7).Font(DateFont()).Text("May 12,"),
        d::Label("Year").At(129, 20).Font(DateFont()).Text("1996"),
        d::Image("DayIcon").At(213, 4, 59, 32).Picture([] { return art::CloseIcon(art::View::Daily); }),
    });
    auto& c = desc.Controls;
    for (const TSlotPlace& s : SlotPlaces)
        c.push_back(d::Label("Hour" + std::to_string(s.Hour)).At(s.Left, s.Top, s.Width, s.Height)
                        .Hint("Double click to add new event"));
    for (const TSlotPlace& s : SlotPlaces) {
        // The dots follow their slot's left edge: 260 for the slots at 13, 261 for those at 14.
        const int dotsX = s.Left == 13 ? 260 : 261;
        for (int l = 1; l <= s.Lines; ++l) {
            const std::string stem = "h" + std::to_string(s.Hour) + std::to_string(l);
            // The second line of the 8 o'clock slot lies at 90 + 12 = 102.
            const int top = FirstLineTop(s) + LineH * (l - 1);
            const int timeX = s.Hour == 7 && l == 1 ? 27 : 26;
            c.push_back(d::Label(stem + "1").At(timeX, top, 29, LineH).Font(ViewLineFont())
                            .Alignment(tk::taRightJustify).Hidden());
            c.push_back(d::Label(stem + "2").At(58, top, 202, LineH).Font(ViewLineFont()).NoAccelChar().Hidden());
            c.push_back(d::Label(stem + "3").At(dotsX, top, 9, LineH).Font(ViewLineFont())
                            .Alignment(tk::taRightJustify).Text("...").Hidden());
        }
    }
    // The arrows cover their slots' hour numbers, but the first slot has room
    // to show its arrow under its "7", and the candle below that.
    for (const TSlotPlace& s : SlotPlaces)
        c.push_back(d::Image("Arrow" + std::to_string(s.Hour)).At(13, s.Hour == 7 ? 51 : FirstLineTop(s), 15, 12)
                        .Picture([] { return art::SeeAllArrow(art::View::Daily); }).Hint("Click to see all").Hidden());
    c.push_back(d::Image("Candle7").At(12, 63, 17, 25).Picture([] { return art::Candle(art::View::Daily); }).Hidden());
    c.push_back(d::Image("PrevDay").At(9, 413, 26, 21).Picture([] { return art::PrevArrow(art::View::Daily); })
                    .Hint("Previous Day"));
    c.push_back(d::Image("NextDay").At(249, 413, 26, 21).Picture([] { return art::NextArrow(art::View::Daily); })
                    .Hint("Next Day"));
    c.push_back(d::Label("NewButton").At(125, 408, 34, 17).Hint("Add new event"));
    c.push_back(d::StringGrid("PickUpGrid").At(113, 44, 91, 25).Grid(3, 8).ColWidths({25, 32, 26})
                    .DefaultRowHeight(20).GridLineWidth(0).Color(tk::clSilver).Options(0)
                    .ScrollBars(tk::ssVertical).NoTabStop().Font({.Name = "MS Sans Serif", .Height = 11}).Hidden());
    return desc;
}

// Returns a reference to the pointer, so that the constructor and destructor can set it as well as
// read it.
TDailyWin*& TheDailyWin() {
    static TDailyWin* win = nullptr;
    return win;
}

} // namespace

// The form is built first because everything after it works on the controls it made. The pick-up
// list needs its grid, and the handlers need both the list and the slots.
TDailyWin::TDailyWin(TUserData& data, bool live) : TToolWin(twDaily), Data(data), Live(live) {
    tk::Built b = tk::BuildForm(*this, DailyWinDesc());
    DailyBMP = b.Get<tk::Image>("DailyBMP");
    TmpImage = b.Get<tk::Image>("TmpImage");
    TmpImage1 = b.Get<tk::Image>("TmpImage1");
    WeekDayLabel = b.Get<tk::Label>("WeekDayLabel");
    MoveLabel = b.Get<tk::Label>("MoveLabel");
    MonthDay = b.Get<tk::Label>("MonthDay");
    Year = b.Get<tk::Label>("Year");
    DayIcon = b.Get<tk::Image>("DayIcon");
    PrevDay = b.Get<tk::Image>("PrevDay");
    NextDay = b.Get<tk::Image>("NextDay");
    NewButton = b.Get<tk::Label>("NewButton");
    PickUpGrid = b.Get<tk::StringGrid>("PickUpGrid");
    SetClientSize(PageW, PageH);
    PickUp = std::make_unique<TPickUpList>(*this, PickUpGrid, data, TPickUpList::psSlot);

    auto hidePickUp = [this](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { PickUp->Hide(); };
    DailyBMP->OnMouseUp = hidePickUp;
    for (tk::Label* l : {WeekDayLabel, MonthDay, Year}) l->OnMouseUp = hidePickUp;
    for (const TSlotPlace& s : SlotPlaces) {
        // Copied so that each handler captures its own hour by value and still has it after the
        // loop has ended.
        const int hour = s.Hour;
        TSlot& slot = Slots[static_cast<size_t>(hour)];
        slot.Box = b.Get<tk::Label>("Hour" + std::to_string(hour));
        slot.Arrow = b.Get<tk::Image>("Arrow" + std::to_string(hour));
        // The form describes a candle for hour 7 alone, so this one is looked up with Find and a
        // cast where the other controls use Get.
        slot.Candle = dynamic_cast<tk::Image*>(b.Find("Candle" + std::to_string(hour)));
        BindSlotLines(slot, b, "h" + std::to_string(hour));
        slot.Box->OnDblClick = [this, hour](QWidget*) { HoursDblClick(hour); };
        slot.Box->OnMouseUp = hidePickUp;
        slot.Arrow->OnClick = [this, hour](QWidget*) { ArrowClick(hour); };
        // Lines count from 1, as in the control names and in EventDblClick.
        for (int l = 1; l <= s.Lines; ++l) {
            TSlotLine& line = slot.Lines[static_cast<size_t>(l)];
            for (tk::Label* lab : {line.Time, line.Text, line.Dots}) {
                lab->OnDblClick = [this, hour, l](QWidget*) { EventDblClick(hour, l); };
                lab->OnMouseUp = hidePickUp;
            }
        }
    }
    PrevDay->OnClick = [this](QWidget*) { PrevDayClick(); };
    NextDay->OnClick = [this](QWidget*) { NextDayClick(); };
    // The button under the page starts a new event at noon of the day shown.
    NewButton->OnClick = [this](QWidget*) { HoursDblClick(12); };
    WireMoveLabel(this, MoveLabel, "Click here & drag to move Daily View");
    DayIcon->SetHint("Close Daily View");
    DayIcon->OnClick = [this](QWidget*) {
        PickUp->Hide();
        ShowToolWin(twDaily, false, false, Data);
    };
    // The day comes from the preferences, so whoever opens the window picks the page by setting
    // DailyDate beforehand.
    OnShow = [this](QWidget*) { ShowDay(Data.Prefs.DailyDate); };

    // Stays the page's day when DailyDate is 0.0, since ShowDay then leaves CurrentDay alone.
    CurrentDay = TodayStamp();
    if (Live) {
        TheDailyWin() = this;
        ListenForRefresh([this] {
            // Past midnight the page of the day that was today moves on to the new today.
            const TDateStamp today = std::floor(TodayStamp());
            // A page showing the 12th while that was today moves to the 13th after midnight; a
            // page turned to the 20th stays there and is just redrawn. The test must come before
            // ShowDay, which overwrites SeenToday.
            if (SeenToday != 0.0 && today != SeenToday && CurrentDay == SeenToday) ShowDay(today);
            else ShowDay(0.0);
        });
    }
    Created();
}

// The refresh callback holds this window's pointer, so listening ends here. The shared pointer is
// cleared only if it still names this window, which keeps a newer one registered.
TDailyWin::~TDailyWin() {
    StopListening();
    if (Live && TheDailyWin() == this) TheDailyWin() = nullptr;
}

// Stamps count in days, so an hour is 1/24. The first slot reaches back to midnight and the last
// runs to the next midnight, which leaves no time of the day without a slot. The 9 o'clock slot
// runs from day + 0.375 to day + 10/24, exactly where the next one starts.
void TDailyWin::SlotRange(int hour, TDateStamp& from, TDateStamp& to) const {
    const TDateStamp day = CurrentDay;
    if (hour == FirstHour) {
        from = day;
        to = day + 8.0 / 24.0;
    } else if (hour == LastHour) {
        from = day + 18.0 / 24.0;
        to = day + 1;
    } else {
        from = day + hour / 24.0;
        to = day + (hour + 1) / 24.0;
    }
}

void TDailyWin::ShowDay(TDateStamp date) {
    PickUp->Hide();
    if (date != 0.0) {
        // Any time of day is dropped, since SlotRange adds its hours to CurrentDay as midnight.
        CurrentDay = std::floor(date);
        Data.Prefs.DailyDate = CurrentDay;
    }
    ShowTitle(WeekDayLabel, FormatStamp(CurrentDay, "dddd"));
    MonthDay->SetCaption(FormatStamp(CurrentDay, "mmmm d,"));
    Year->SetCaption(FormatStamp(CurrentDay, "yyyy"));
    SeenToday = std::floor(TodayStamp());
    const bool today = CurrentDay == SeenToday;
    for (tk::Label* l : {MonthDay, Year}) {
        tk::TFont f = DateFont();
        f.Color = today ? tk::clBlue : tk::clBlack;
        l->SetFont(f);
    }
    // The hour slots follow each other through the day: one range set for the page.
    constexpr size_t SlotCount = std::size(SlotPlaces);
    // Twelve slots that touch need thirteen bounds.
    std::array<TDateStamp, SlotCount + 1> bounds{};
    // Each call writes its start and its end; the next call writes that end again as its own
    // start, with the same value.
    for (size_t k = 0; k < SlotCount; ++k) SlotRange(SlotPlaces[k].Hour, bounds[k], bounds[k + 1]);
    CollectSlotEvents(Data, TRangeSet(bounds), SlotEvents);
    const TSlotHost host{*this, Data};
    for (size_t k = 0; k < SlotCount; ++k) {
        const TSlotPlace& s = SlotPlaces[k];
        // Slots is indexed by hour, SlotEvents and bounds by the place in the table: hour 7 is at
        // index 0.
        FillSlot(host, Slots[static_cast<size_t>(s.Hour)], s.Lines, SlotEvents[k], bounds[k], false);
    }
}

// Opens the editor for a new timed event at the slot's hour, so hour 12 gives CurrentDay + 0.5.
void TDailyWin::HoursDblClick(int hour) {
    PickUp->Hide();
    TEventRec presets = NewEventPresets();
    presets.DateTime = CurrentDay + (hour == FirstHour ? 7 : hour) / 24.0;
    presets.Untimed = 0;
    AddEvents(Data, presets);
}

void TDailyWin::EventDblClick(int hour, int line) {
    PickUp->Hide();
    if (hour < FirstHour || hour > LastHour || line < 1 || line > MaxSlotLines) {
        tk::Beep();
        return;
    }
    const TSlotLine& l = Slots[static_cast<size_t>(hour)].Lines[static_cast<size_t>(line)];
    // Index is a 1-based position in Data.Events, with 0 or less for a line without an event. The
    // upper bound guards against a position beyond the present count.
    if (!l.Exists() || !l.Text->Visible() || l.Index <= 0 || l.Index > Data.EventCount) return;
    if (!IsEditableEvent(*Data.Events[static_cast<size_t>(l.Index)])) return;
    EditEvent(Data, l.Index);
}

// Works the range out again from CurrentDay, so the list covers the same span that filled the
// slot.
void TDailyWin::ArrowClick(int hour) {
    TDateStamp from, to;
    SlotRange(hour, from, to);
    const TSlot& slot = Slots[static_cast<size_t>(hour)];
    PickUp->ShowForSlot(from, to, false, slot.Box, slot.Lines[1].Time);
}

void TDailyWin::PrevDayClick() {
    PickUp->Hide();
    PlayArrowSound(Data);
    // One day is 1 in a stamp, so months and years need no care here.
    ShowDay(CurrentDay - 1);
}

void TDailyWin::NextDayClick() {
    PickUp->Hide();
    PlayArrowSound(Data);
    ShowDay(CurrentDay + 1);
}

void TDailyWin::SetPrintFace(bool on) {
    PickUp->Hide();
    SwapPageForPrint(DailyBMP, TmpImage, TmpImage1, on);
    // Paper has no buttons, and no today to mark.
    for (QWidget* w : std::initializer_list<QWidget*>{DayIcon, PrevDay, NextDay}) w->setVisible(!on);
    // Setting the plain font takes the blue off today's date. ShowDay would put it back, so the
    // day must be shown before the print face goes on.
    if (on) {
        for (tk::Label* l : {MonthDay, Year}) l->SetFont(DateFont());
    }
    Slots[FirstHour].Candle->SetPicture(InkWhen(on, art::Candle(art::View::Daily)));
    for (int h = FirstHour; h <= LastHour; ++h)
        Slots[static_cast<size_t>(h)].Arrow->SetPicture(InkWhen(on, art::SeeAllArrow(art::View::Daily)));
    // Redraws the same day, which also brings back today's colour.
    if (!on) ShowDay(0.0);
}

TDailyWin* DailyWin() { return TheDailyWin(); }
