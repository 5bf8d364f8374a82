/*
 * Builds and runs the weekly page: one table of day places drives both the form description and
 * the wiring of the seven slots, so the two agree on control names. ShowWeek is the centre: it
 * settles Monday, collects the week's events in one go and has FillSlot fill the day boxes; the
 * arrows, the refresh listener and the return from the print face go through it. Double-clicks
 * work out their date or record from Monday and from the Index a fill left in a line. A live
 * window is also kept in TheWeeklyWin; an off-screen one is not.
 */
#include "views/WeeklyWindow.h"

#include <array>
#include <cmath>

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

constexpr int PageW = 477, PageH = 326, LineH = 12;

struct TLineCol {
    int Time, Text, TextW, Dots;
};
// Prefix starts the names of the day's controls and Letter those of its line labels, such as
// MonArrow and m32. The first ShortLines lines use Short, which starts further right to clear the
// date: on Monday the time is at 60 instead of 11. Tops beyond Lines are zero and not read.
struct TDayPlace {
    const char* Prefix;
    char Letter;
    int Left, Top, Width, Height;
    int Lines, ShortLines;
    TLineCol Short, Full;
    std::array<int, MaxSlotLines> Tops; // evenly 12 (13 in the taller Wednesday) apart; the page's rules follow them
};
constexpr TLineCol MonShort{60, 89, 108, 196}, MonFull{11, 41, 175, 216};
constexpr TLineCol ThuShort{277, 307, 119, 425}, ThuFull{231, 261, 184, 445};
// Entry 0 is a blank, so that 1 for Monday to 7 for Sunday index this table and Days alike.
const TDayPlace DayPlaces[8] = {
    {},
    {"Mon", 'm', 11, 39, 217, 83, 7, 2, MonShort, MonFull, {39, 51, 63, 75, 87, 99, 111}},
    {"Tue", 't', 11, 125, 219, 85, 7, 2, MonShort, MonFull, {125, 137, 149, 161, 173, 185, 197}},
    {"Wed", 'w', 11, 211, 219, 91, 7, 2, MonShort, MonFull, {211, 224, 237, 250, 263, 276, 289}},
    {"Thu", 'h', 231, 40, 228, 84, 7, 2, ThuShort, ThuFull, {39, 51, 63, 75, 87, 99, 111}},
    {"Fri", 'f', 231, 125, 228, 85, 7, 2, ThuShort, ThuFull, {125, 137, 149, 161, 173, 185, 197}},
    {"Sat", 's', 231, 211, 228, 45, 3, 1, ThuShort, ThuFull, {214, 227, 239}},
    {"Sun", 'u', 231, 257, 228, 45, 3, 1, {277, 307, 119, 426}, {231, 261, 179, 441}, {261, 274, 286}},
};

tk::TFont NumFont(tk::TColor c = tk::clBlack) { return tk::TFont{.Name = "Arial", .Height = 13, .Bold = true, .Color = c}; }

tk::FormDesc WeeklyWinDesc() {
    tk::FormDesc desc = ViewPageDesc("WeeklyWin", "Weekly View", PageW, PageH, "WeeklyBMP", &art::WeeklySpread);
    desc.Controls.insert(desc.Controls.end(), {
        d::Image("BlackRect").At(19, 0, 181, 39).Picture([] { return art::WeeklyTitle(); }),
        d::Label("MonthWeek").At(6, 8).NoAccelChar()
            .Font({.Name = "Arial", .Height = 16, .Bold = true, .Color = tk::clWhite})
            .Text("Week of May 7 - 13, 1996"),
        d::Label("Label1").At(2, 0, 194, 39),
        d::Image("WeeklyIcon").At(400, 5, 61, 32).Picture([] { return art::CloseIcon(art::View::Weekly); }),
        d::Image("SatRedImage").At(230, 210, 40, 16).Picture([] { return art::WeekendMark(6); }),
        d::Image("SunRedImage").At(230, 256, 40, 16).Picture([] { return art::WeekendMark(7); }),
    });
    auto& c = desc.Controls;
    for (int day = 1; day <= 7; ++day) {
        const TDayPlace& p = DayPlaces[day];
        const std::string pre = p.Prefix;
        c.push_back(d::Label(pre + "Day").At(p.Left, p.Top, p.Width, p.Height).Hint("Double click to add new event"));
        c.push_back(d::Label(pre + "Date").At(p.Left, p.Top + 1, 37, 13).Hint("Dbl click to open Daily view"));
        c.push_back(d::Label(pre + "Num").At(p.Left + p.Width - 20, p.Top + 2, 19, 16).Font(NumFont())
                        .Alignment(tk::taRightJustify).Hint("Dbl click to open Daily view"));
    }
    for (int day = 1; day <= 7; ++day) {
        const TDayPlace& p = DayPlaces[day];
        for (int l = 1; l <= p.Lines; ++l) {
            const TLineCol& col = l <= p.ShortLines ? p.Short : p.Full;
            const std::string stem = std::string(1, p.Letter) + std::to_string(l);
            const int top = p.Tops[static_cast<size_t>(l - 1)];
            c.push_back(d::Label(stem + "1").At(col.Time, top, 27, LineH).Font(ViewLineFont())
                            .Alignment(tk::taRightJustify).Hidden());
            c.push_back(d::Label(stem + "2").At(col.Text, top, col.TextW, LineH).Font(ViewLineFont()).NoAccelChar()
                            .Hidden());
            c.push_back(d::Label(stem + "3").At(col.Dots, top, 9, LineH).Font(ViewLineFont())
                            .Alignment(tk::taRightJustify).Text("...").Hidden());
        }
    }
    for (int day = 1; day <= 7; ++day) {
        const TDayPlace& p = DayPlaces[day];
        const std::string pre = p.Prefix;
        const int numLeft = p.Left + p.Width - 20;
        c.push_back(d::Shape(pre + "Circ").At(numLeft + 1, p.Top + 1, 21, 17).Figure(tk::stEllipse)
                        .Pen({.Color = tk::clRed, .Width = 2}).Brush({.Style = tk::bsClear}).Hidden());
        c.push_back(d::Image(pre + "Arrow").At(p.Left + 37, p.Top + 4, 13, 16)
                        .Picture([] { return art::SeeAllArrow(art::View::Weekly); }).Hint("Click to see all").Hidden());
        c.push_back(d::Image(pre + "Candle").At(p.Left + 50, p.Top + 1, 18, 21)
                        .Picture([] { return art::Candle(art::View::Weekly); }).Hidden());
    }
    c.push_back(d::Image("PrevWeek").At(7, 303, 26, 21).Picture([] { return art::PrevArrow(art::View::Weekly); })
                    .Hint("Previous Week"));
    c.push_back(d::Image("NextWeek").At(436, 302, 26, 21).Picture([] { return art::NextArrow(art::View::Weekly); })
                    .Hint("Next Week"));
    c.push_back(d::StringGrid("PickUpGrid").At(113, 44, 91, 25).Grid(3, 8).ColWidths({25, 32, 26})
                    .DefaultRowHeight(20).GridLineWidth(0).Color(tk::clSilver).Options(0)
                    .ScrollBars(tk::ssVertical).NoTabStop().Font({.Name = "MS Sans Serif", .Height = 11}).Hidden());
    return desc;
}

// Returns a reference, so that the constructor and destructor can set the one pointer that
// WeeklyWin hands out; it is null until a live window is built.
TWeeklyWin*& TheWeeklyWin() {
    static TWeeklyWin* win = nullptr;
    return win;
}

} // namespace

// Drops the time of day and steps back to weekday 2, which is Monday: a Monday stays put and a
// Sunday goes back six days.
TDateStamp MondayOf(TDateStamp date) {
    TDateStamp day = std::floor(date);
    while (DayOfWeekOf(day) != 2) day -= 1;
    return day;
}

std::string WeekCaption(TDateStamp monday) {
    const TDateStamp sunday = monday + 6;
    uint16_t y1, m1, d1, y2, m2, d2;
    SplitDate(monday, y1, m1, d1);
    SplitDate(sunday, y2, m2, d2);
    // The year is compared first, because a week over New Year differs in month as well. The three
    // forms are "Week of December 30, 1996 - January 5, 1997", "Week of April 29 - May 5, 1996"
    // and "Week of May 6 - 12, 1996".
    if (y1 != y2) return FormatStamp(monday, "\"Week of \"mmmm d, yyyy\" - \"") + FormatStamp(sunday, "mmmm d, yyyy");
    if (m1 != m2) return FormatStamp(monday, "\"Week of \"mmmm d\" - \"") + FormatStamp(sunday, "mmmm d, yyyy");
    return FormatStamp(monday, "\"Week of \"mmmm d\" - \"") + FormatStamp(sunday, "d, yyyy");
}

TWeeklyWin::TWeeklyWin(TUserData& data, bool live) : TToolWin(twWeekly), Data(data), Live(live) {
    tk::Built b = tk::BuildForm(*this, WeeklyWinDesc());
    WeeklyBMP = b.Get<tk::Image>("WeeklyBMP");
    TmpImage = b.Get<tk::Image>("TmpImage");
    TmpImage1 = b.Get<tk::Image>("TmpImage1");
    BlackRect = b.Get<tk::Image>("BlackRect");
    MonthWeek = b.Get<tk::Label>("MonthWeek");
    Label1 = b.Get<tk::Label>("Label1");
    WeeklyIcon = b.Get<tk::Image>("WeeklyIcon");
    SatRedImage = b.Get<tk::Image>("SatRedImage");
    SunRedImage = b.Get<tk::Image>("SunRedImage");
    PrevWeek = b.Get<tk::Image>("PrevWeek");
    NextWeek = b.Get<tk::Image>("NextWeek");
    PickUpGrid = b.Get<tk::StringGrid>("PickUpGrid");
    SetClientSize(PageW, PageH);
    PickUp = std::make_unique<TPickUpList>(*this, PickUpGrid, data, TPickUpList::psSlot);
    PickUp->OnToDoRow = [](int item) { ShowRecord(twToDo, item); };

    auto hidePickUp = [this](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { PickUp->Hide(); };
    WeeklyBMP->OnMouseUp = hidePickUp;
    MonthWeek->OnMouseUp = hidePickUp;
    for (int day = 1; day <= 7; ++day) {
        const TDayPlace& p = DayPlaces[day];
        const std::string pre = p.Prefix;
        TSlot& slot = Days[static_cast<size_t>(day)];
        slot.Box = b.Get<tk::Label>(pre + "Day");
        slot.DateLabel = b.Get<tk::Label>(pre + "Date");
        slot.NumLabel = b.Get<tk::Label>(pre + "Num");
        slot.RedMark = b.Get<tk::Shape>(pre + "Circ");
        slot.Arrow = b.Get<tk::Image>(pre + "Arrow");
        slot.Candle = b.Get<tk::Image>(pre + "Candle");
        // The ring lies over the day number; letting the mouse through keeps the number's
        // double-click working.
        slot.RedMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        BindSlotLines(slot, b, std::string(1, p.Letter));
        slot.Box->OnDblClick = [this, day](QWidget*) { DaysDblClick(day); };
        slot.Box->OnMouseUp = hidePickUp;
        for (tk::Label* l : {slot.DateLabel, slot.NumLabel}) {
            l->OnDblClick = [this, day](QWidget*) { DateDblClick(day); };
            l->OnMouseUp = hidePickUp;
        }
        slot.Arrow->OnClick = [this, day](QWidget*) { ArrowClick(day); };
        // Stops at the day's own line count: the description makes no labels beyond it, so their
        // pointers must not be used. A weekend box has three lines.
        for (int l = 1; l <= p.Lines; ++l) {
            TSlotLine& line = slot.Lines[static_cast<size_t>(l)];
            for (tk::Label* lab : {line.Time, line.Text, line.Dots}) {
                lab->OnDblClick = [this, day, l](QWidget*) { TextDblClick(day, l); };
                lab->OnMouseUp = hidePickUp;
            }
        }
    }
    PrevWeek->OnClick = [this](QWidget*) { PrevWeekClick(); };
    NextWeek->OnClick = [this](QWidget*) { NextWeekClick(); };
    WireMoveLabel(this, Label1, "Click here & drag to move Weekly View");
    WeeklyIcon->SetHint("Close Weekly View");
    WeeklyIcon->OnClick = [this](QWidget*) {
        PickUp->Hide();
        ShowToolWin(twWeekly, false, false, Data);
    };
    OnShow = [this](QWidget*) { ShowWeek(Data.Prefs.WeeklyDate); };

    // Gives Monday a real date before the first ShowWeek, since a refresh with 0.0 draws whatever
    // week it names.
    Monday = MondayOf(TodayStamp());
    // A view built for printing skips both steps: it neither replaces the open window's pointer
    // nor redraws on a refresh.
    if (Live) {
        TheWeeklyWin() = this;
        ListenForRefresh([this] {
            // Past midnight the week that held today moves on to the new today's.
            const TDateStamp today = std::floor(TodayStamp());
            // A page drawn on Sunday moves to the next week on Monday, while a page turned to some
            // other week stays there. SeenToday is 0.0 until the first draw.
            if (SeenToday != 0.0 && today != SeenToday && Monday == MondayOf(SeenToday)) ShowWeek(today);
            else ShowWeek(0.0);
        });
    }
    Created();
}

TWeeklyWin::~TWeeklyWin() {
    StopListening();
    // A newer live window may have taken the pointer over, so it is cleared just when it still
    // names this one.
    if (Live && TheWeeklyWin() == this) TheWeeklyWin() = nullptr;
}

// Shows the week that holds date and stores its Monday as WeeklyDate. With 0.0 the shown week is
// drawn again from the present data and the preference is left alone.
void TWeeklyWin::ShowWeek(TDateStamp date) {
    PickUp->Hide();
    if (date != 0.0) {
        Monday = MondayOf(date);
        Data.Prefs.WeeklyDate = Monday;
    }
    MonthWeek->SetCaption(WeekCaption(Monday));
    Label1->SetWidth(MonthWeek->Width() + 10);
    // Puts the title band's right edge 10 pixels past the caption's end. A caption at 6 and 150
    // wide ends the band at 166, so the band, 181 wide, starts at -15 and its left part is off the
    // page.
    BlackRect->SetLeft(MonthWeek->Left() + MonthWeek->Width() + 10 - BlackRect->Width());
    const TDateStamp today = std::floor(TodayStamp());
    SeenToday = today;
    // Eight midnights bound seven day ranges, so SlotEvents counts from 0 for Monday while Days
    // counts from 1.
    std::array<TDateStamp, 8> bounds{};
    for (int day = 0; day <= 7; ++day) bounds[static_cast<size_t>(day)] = Monday + day;
    CollectSlotEvents(Data, TRangeSet(bounds), SlotEvents);
    const TSlotHost host{*this, Data};
    for (int day = 1; day <= 7; ++day) {
        TSlot& slot = Days[static_cast<size_t>(day)];
        const TDateStamp date = Monday + day - 1;
        slot.NumLabel->SetCaption(FormatStamp(date, "d"));
        slot.NumLabel->SetFont(NumFont(date == today ? tk::clBlue : tk::clBlack));
        FillSlot(host, slot, DayPlaces[day].Lines, SlotEvents[static_cast<size_t>(day) - 1], date, true);
    }
    SatRedImage->SetVisible(Data.Prefs.WeeklyWeekendColor != 0);
    SunRedImage->SetVisible(Data.Prefs.WeeklyWeekendColor != 0);
}

void TWeeklyWin::DaysDblClick(int day) {
    PickUp->Hide();
    TEventRec presets = NewEventPresets();
    // A stamp counts days, so 0.5 is noon; the new event is preset as untimed on that day.
    presets.DateTime = Monday + day - 1 + 0.5;
    presets.Untimed = 1;
    AddEvents(Data, presets);
}

void TWeeklyWin::DateDblClick(int day) {
    PickUp->Hide();
    const TDateStamp date = Monday + day - 1;
    // The operation uses the two locals and no member, so it does not depend on this window after
    // the first ShowToolWin has put it away.
    TUserData& data = Data;
    WithHourGlass([&] {
        data.Prefs.DailyDate = date;
        ShowToolWin(twWeekly, false, false, data);
        ShowToolWin(twDaily, true, true, data);
        BringToolWinToFront(twDaily);
    });
}

void TWeeklyWin::TextDblClick(int day, int line) {
    PickUp->Hide();
    if (day < 1 || day > 7 || line < 1 || line > DayPlaces[day].Lines) {
        tk::Beep();
        return;
    }
    const TSlotLine& l = Days[static_cast<size_t>(day)].Lines[static_cast<size_t>(line)];
    if (!l.Text->Visible() || l.Index <= 0) return;
    if (l.ShowsToDo()) {
        const int item = l.Index;
        WithHourGlass([item] { ShowRecord(twToDo, item); });
        return;
    }
    // The event list may have become shorter since the page was drawn, so the index is checked
    // before it is used.
    if (l.Index > Data.EventCount || !IsEditableEvent(*Data.Events[static_cast<size_t>(l.Index)])) return;
    EditEvent(Data, l.Index);
}

void TWeeklyWin::ArrowClick(int day) {
    const TSlot& slot = Days[static_cast<size_t>(day)];
    const TDateStamp date = Monday + day - 1;
    PickUp->ShowForSlot(date, date + 1, true, slot.Box, slot.Lines[1].Time);
}

void TWeeklyWin::PrevWeekClick() {
    PickUp->Hide();
    PlayArrowSound(Data);
    // Seven days before a Monday is a Monday again, and ShowWeek stores it as the new WeeklyDate.
    ShowWeek(Monday - 7);
}

void TWeeklyWin::NextWeekClick() {
    PickUp->Hide();
    PlayArrowSound(Data);
    ShowWeek(Monday + 7);
}

// Turns the print look on or off for the week now shown. The page has to be filled first: a
// ShowWeek after turning it on would bring back the screen pictures of the to-do marks and, where
// the preference asks for them, the weekend marks.
void TWeeklyWin::SetPrintFace(bool on) {
    PickUp->Hide();
    SwapPageForPrint(WeeklyBMP, TmpImage, TmpImage1, on);
    for (QWidget* w : std::initializer_list<QWidget*>{WeeklyIcon, PrevWeek, NextWeek}) w->setVisible(!on);
    SatRedImage->SetVisible(!on && Data.Prefs.WeeklyWeekendColor != 0);
    SunRedImage->SetVisible(!on && Data.Prefs.WeeklyWeekendColor != 0);
    BlackRect->SetPicture(art::WeeklyTitle(on));
    BlackRect->SetTop(on ? 4 : 0);
    for (int day = 1; day <= 7; ++day) {
        TSlot& slot = Days[static_cast<size_t>(day)];
        slot.Candle->SetPicture(InkWhen(on, art::Candle(art::View::Weekly)));
        slot.Arrow->SetPicture(InkWhen(on, art::SeeAllArrow(art::View::Weekly)));
        // To-do marks are turned to ink from the picture they have now. Switching back needs no
        // step here, as ShowToDoLine sets the picture anew when it next shows a mark.
        for (TSlotLine& line : slot.Lines)
            if (line.Image && on) line.Image->SetPicture(PrintInk(line.Image->Picture()));
    }
    if (!on) ShowWeek(0.0);
}

TWeeklyWin* WeeklyWin() { return TheWeeklyWin(); }
