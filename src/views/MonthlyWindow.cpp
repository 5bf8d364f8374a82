/*
 * Builds the month page, lays a grid of day cells over it and shows the events of each day as
 * icons, text lines and hover hints. ShowMonth works out the grid's first day, collects the events
 * of the whole grid in one pass and hands the cells one by one to ShowDayPanel, which makes a
 * cell's labels and icons when first needed and reuses them afterwards. A cell's Date of 0.0 marks
 * a day outside the month. Double clicks lead from a cell to a new event, the daily view or the
 * editor. ShowMonthOf changes the month and remembers it, while ShowMonth redraws the present one.
 */
#include "views/MonthlyWindow.h"

#include <bit>
#include <cmath>

#include <QCursor>

#include "art/Art.h"
#include "calendar/Events.h"
#include "dates/Dates.h"
#include "scheduler/EventOpener.h"
#include "scheduler/SelectEventDialog.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/FormDesc.h"
#include "views/ViewParts.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

namespace d = tk::desc;

namespace {

constexpr int PageW = 561, PageH = 395, RowStep = 50;
// Indexed by row from 1; entry 0 is a filler. The rows are 50 apart except the last, which is 48
// below the fifth and level with BottomImage. There must be an entry for every row that MonthCells
// gives.
constexpr int RowTops[7] = {0, 67, 117, 167, 217, 267, 315};
constexpr int HintLimit = 256;
constexpr std::string_view HintFull = "\r . . .";

// Columns count from 1: column 1 is at 15, column 7 at 465. Cells are 76 wide on a step of 75, so
// neighbours share a pixel column.
int CellLeft(int col) { return 15 + 75 * (col - 1); }

// Describes what every month needs. Numbers, texts, rings and icons are absent here because the
// window creates them per cell on demand. The constructor finds the controls by these names.
tk::FormDesc MonthlyWinDesc() {
    tk::FormDesc desc = ViewPageDesc("MonthlyWin", "Monthly View", PageW, PageH, "Frame", &art::MonthlyFrame);
    desc.Controls.insert(desc.Controls.end(), {
        d::Label("MonthLabel").At(1, 2, 165, 38).Alignment(tk::taCenter).NoAccelChar()
            .Font({.Name = "Arial", .Height = 29, .Bold = true, .Color = tk::clWhite}),
        d::Label("MoveLabel").At(1, 0, 165, 40),
        d::Label("YearLabel").At(179, 1, 106, 36).Font({.Name = "Times New Roman", .Height = 35, .Bold = true}),
        d::Image("CloseIcon").At(473, 10, 58, 32).Picture([] { return art::CloseIcon(art::View::Monthly); }),
    });
    auto& c = desc.Controls;
    for (int col = 1; col <= 7; ++col)
        c.push_back(d::Label("Label" + std::to_string(col)).At(31 + 75 * (col - 1), 47, 44, 19).Alignment(tk::taCenter)
                        .Font({.Name = "Arial", .Height = 17, .Bold = true}));
    for (int n = 1; n <= MonthCells; ++n) {
        // Cells run row by row: n = 10 gives row 2, column 3.
        const int row = (n - 1) / 7 + 1, col = (n - 1) % 7 + 1;
        c.push_back(d::Label("DayShape" + std::to_string(n)).At(CellLeft(col), RowTops[row], 76, row == 4 ? 52 : 51));
    }
    // Lies over the place of the sixth row and starts hidden; ShowMonth shows it when that row is
    // not needed.
    c.push_back(d::Image("BottomImage").At(0, 315, 560, 30).Picture([] { return art::MonthlyBottom(); }).Hidden());
    for (int n = 1; n <= MonthCells; ++n) {
        const int row = (n - 1) / 7 + 1, col = (n - 1) % 7 + 1;
        c.push_back(d::Image("Image" + std::to_string(n)).At(CellLeft(col) + 56, RowTops[row] + 4, 18, 17)
                        .Picture([] { return art::SeeAllArrow(art::View::Monthly); }).Hint("Click to see all").Hidden());
    }
    c.push_back(d::Image("LeftArrow").At(11, 365, 30, 25).Picture([] { return art::PrevArrow(art::View::Monthly); })
                    .Hint("Previous Month"));
    c.push_back(d::Image("RightArrow").At(515, 365, 30, 25).Picture([] { return art::NextArrow(art::View::Monthly); })
                    .Hint("Next Month"));
    c.push_back(d::StringGrid("PickUpGrid").At(0, 0, 225, 101).Grid(3, 1).ColWidths({25, 42, 150})
                    .DefaultRowHeight(24).GridLineWidth(0).Color(tk::clSilver).Options(0)
                    .ScrollBars(tk::ssVertical).NoTabStop().Font({.Name = "MS Sans Serif", .Height = 11}).Hidden());
    return desc;
}

TMonthlyWin*& TheMonthlyWin() {
    static TMonthlyWin* win = nullptr;
    return win;
}

// What an icon's or the text's hint says of one event.
std::string HintLine(const TEventRec& ev) {
    // A timed event reads like "09:30 Dentist", an untimed one just "Dentist". The description is
    // stored as ANSI and has to become UTF-8 for the widgets.
    return (ev.Untimed ? std::string() : FormatStamp(ev.DateTime, "hh:mm ")) + tk::AnsiToUtf8(ev.Descript.view());
}

// A closed hint ends with the mark; nothing is added after it.
bool HintClosed(const std::string& hint) { return hint.ends_with(HintFull); }

// Adds a line to a collecting hint, or closes it with " . . ." when full.
// False when the hint was already closed.
bool CollectHint(QWidget* w, std::string& hint, const std::string& line) {
    (void)w;
    if (HintClosed(hint)) return false;
    // The 8 is one separator plus the seven characters of the mark, so a hint can still be closed
    // after each added line. With 200 bytes collected, a line of 47 makes 255 and is added; a line
    // of 48 makes 256 and the mark goes in instead.
    if (hint.size() + line.size() + 8 >= HintLimit) hint += HintFull;
    else hint += (hint.empty() ? "" : "\r") + line;
    return true;
}

// Also drops any time of day, so results can be compared with == as the refresh handler does.
TDateStamp FirstOfMonth(TDateStamp date) {
    uint16_t y, m, dd;
    SplitDate(date, y, m, dd);
    return MakeDate(y, m, 1);
}

} // namespace

// Order matters: the form comes first, then the list on its grid, then the handlers. The cells'
// OnMouseDown must be set before the first ShowMonth, because the widgets made later copy it from
// their cell.
TMonthlyWin::TMonthlyWin(TUserData& data, bool live) : TToolWin(twMonthly), Data(data), Live(live) {
    tk::Built b = tk::BuildForm(*this, MonthlyWinDesc());
    Frame = b.Get<tk::Image>("Frame");
    BottomImage = b.Get<tk::Image>("BottomImage");
    MonthLabel = b.Get<tk::Label>("MonthLabel");
    MoveLabel = b.Get<tk::Label>("MoveLabel");
    YearLabel = b.Get<tk::Label>("YearLabel");
    CloseIcon = b.Get<tk::Image>("CloseIcon");
    for (int c = 1; c <= 7; ++c) DayNames[static_cast<size_t>(c)] = b.Get<tk::Label>("Label" + std::to_string(c));
    LeftArrow = b.Get<tk::Image>("LeftArrow");
    RightArrow = b.Get<tk::Image>("RightArrow");
    PickUpGrid = b.Get<tk::StringGrid>("PickUpGrid");
    SetClientSize(PageW, PageH);
    PickUp = std::make_unique<TPickUpList>(*this, PickUpGrid, data, TPickUpList::psMonthly);

    auto hidePickUp = [this](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { PickUp->Hide(); };
    Frame->OnMouseDown = hidePickUp;
    YearLabel->OnMouseDown = hidePickUp;
    CloseIcon->OnMouseDown = hidePickUp;
    LeftArrow->OnMouseDown = hidePickUp;
    RightArrow->OnMouseDown = hidePickUp;
    for (int c = 1; c <= 7; ++c) DayNames[static_cast<size_t>(c)]->OnMouseDown = hidePickUp;
    // Panels and control names both count from 1, so n is the index, the name's number and the
    // value each handler captures.
    for (int n = 1; n <= MonthCells; ++n) {
        TDayPanel& p = Panels[static_cast<size_t>(n)];
        p.Cell = b.Get<tk::Label>("DayShape" + std::to_string(n));
        p.Arrow = b.Get<tk::Image>("Image" + std::to_string(n));
        p.Cell->OnMouseDown = hidePickUp;
        p.Cell->OnDblClick = [this, n](QWidget*) { DayDblClick(n); };
        p.Arrow->OnMouseDown = hidePickUp;
        p.Arrow->OnClick = [this, n](QWidget*) { ArrowClick(n); };
    }
    LeftArrow->OnClick = [this](QWidget*) { LeftArrowClick(); };
    RightArrow->OnClick = [this](QWidget*) { RightArrowClick(); };
    WireMoveLabel(this, MoveLabel, "Click here & drag to move Monthly View");
    // The list goes before a drag starts; the drag itself stays wired.
    auto drag = MoveLabel->OnMouseDown;
    MoveLabel->OnMouseDown = [this, drag](QWidget* s, tk::TMouseButton bt, tk::TShiftState sh, int x, int y) {
        PickUp->Hide();
        if (drag) drag(s, bt, sh, x, y);
    };
    CloseIcon->SetHint("Close Monthly View");
    CloseIcon->OnClick = [this](QWidget*) {
        PickUp->Hide();
        ShowToolWin(twMonthly, false, false, Data);
    };
    OnShow = [this](QWidget*) { ShowMonth(); };
    OnDeactivate = [this](QWidget*) { PickUp->Hide(); };

    // Opens on the remembered month, or on today's when none is stored. FirstDay holds the first
    // of a month from here on.
    FirstDay = FirstOfMonth(data.Prefs.MonthlyDate > 0 ? data.Prefs.MonthlyDate : TodayStamp());
    if (Live) {
        TheMonthlyWin() = this;
        ListenForRefresh([this] {
            // Past midnight the month that held today moves on to the new today's.
            const TDateStamp today = std::floor(TodayStamp());
            // If the page shows May while today passes from May 31 to June 1, it moves to June; a
            // page turned to another month stays. SeenToday is 0.0 until the first drawing.
            if (SeenToday != 0.0 && today != SeenToday && FirstDay == FirstOfMonth(SeenToday)) ShowMonthOf(today);
            else ShowMonth();
        });
    }
    Created();
}

// Ends the refresh callback, which holds this window's pointer, and clears the shared pointer only
// if it still names this window.
TMonthlyWin::~TMonthlyWin() {
    StopListening();
    if (Live && TheMonthlyWin() == this) TheMonthlyWin() = nullptr;
}

// Needs GridStart to match FirstDay already. Offsets 28 and 35 are the first cells of rows five
// and six, and a row counts if its first cell is still in the month. When the 1st falls in the
// seventh column, those cells are the 23rd and the 30th, so a 31-day month needs six rows.
int TMonthlyWin::RowsNeeded() const {
    uint16_t y, m, dd, y2, m2, d2;
    SplitDate(FirstDay, y, m, dd);
    int rows = 4;
    for (int extra : {28, 35}) {
        SplitDate(GridStart + extra, y2, m2, d2);
        if (y2 == y && m2 == m) ++rows;
    }
    return rows;
}

void TMonthlyWin::ShowMonthOf(TDateStamp date) {
    WithHourGlass([&] {
        FirstDay = FirstOfMonth(date);
        // Stored here and not in ShowMonth, so a plain redraw leaves the preference alone.
        Data.Prefs.MonthlyDate = FirstDay;
        ShowMonth();
    });
}

// Redraws the whole page from FirstDay and the preferences. GridStart, GridHits, CellEvents and
// RedCells must all be ready before the first ShowDayPanel call, which reads them.
void TMonthlyWin::ShowMonth() {
    SeenToday = std::floor(TodayStamp());
    const bool visible = Visible();
    if (visible) SuspendRepaint();
    PickUp->Hide();
    const int w = DayOfWeekOf(FirstDay);
    // A week start outside 1 to 7 counts as 1.
    const int s = Data.Prefs.WeekStart >= 1 && Data.Prefs.WeekStart <= 7 ? Data.Prefs.WeekStart : 1;
    // Steps back from the 1st to the start of its week. With w = 4 and s = 2 that is (4 - 2 + 7) %
    // 7 = 2 days; with w = 1 and s = 2 it is 6. Adding 7 keeps the remainder from going negative.
    GridStart = FirstDay - (w - s + 7) % 7;
    MonthLabel->SetCaption(FormatStamp(FirstDay, "mmmm"));
    YearLabel->SetCaption(FormatStamp(FirstDay, "yyyy"));
    for (int c = 1; c <= 7; ++c) {
        const TDateStamp day = GridStart + c - 1;
        const int wd = DayOfWeekOf(day);
        tk::Label* l = DayNames[static_cast<size_t>(c)];
        l->SetCaption(FormatStamp(day, "ddd"));
        tk::TFont f = l->Font();
        // Tests the weekday and not the column, since the week start moves the weekend across the
        // grid.
        f.Color = Data.Prefs.MonthlyWeekendColor && (wd == 1 || wd == 7) ? tk::clRed : tk::clBlack;
        l->SetFont(f);
    }
    uint16_t fy, fm, fd;
    SplitDate(FirstDay, fy, fm, fd);
    // A hit carries one bit per day of the grid, so all cells must fit in its mask.
    static_assert(MonthCells <= MaxMaskDays);
    EventsInDays(Data, GridStart, MonthCells, GridHits);
    // Clearing the lists keeps their memory for the next redraw.
    for (auto& events : CellEvents) events.clear();
    RedCells = 0;
    uint64_t open = (uint64_t{1} << MonthCells) - 1; // the cells still listing
    for (size_t k = 0; k < GridHits.size(); ++k) {
        const TEventHit& hit = GridHits[k];
        // Taken from the full mask, also for cells that no longer list, so ShowDayPanel knows of a
        // red-letter event without scanning for it.
        if (hit.Flags & hfRedLetter) RedCells |= hit.Mask;
        // Visits the set bits from the lowest up, as m &= m - 1 removes the one just handled. A
        // mask of binary 1010 has bits 1 and 3, so the event goes to cells 2 and 4.
        for (uint64_t m = hit.Mask & open; m != 0; m &= m - 1) {
            std::vector<uint32_t>& listed = CellEvents[static_cast<size_t>(std::countr_zero(m)) + 1];
            listed.push_back(static_cast<uint32_t>(k));
            // A cell with CellListed entries stops collecting, which bounds the lists on crowded
            // days. ShowDayPanel finds later events by going through GridHits itself.
            if (listed.size() == CellListed) open &= ~(uint64_t{1} << std::countr_zero(m));
        }
    }
    for (int n = 1; n <= MonthCells; ++n) {
        const TDateStamp date = GridStart + n - 1;
        uint16_t y, m, dd;
        SplitDate(date, y, m, dd);
        TDayPanel& p = Panels[static_cast<size_t>(n)];
        // The year is compared too, so both fields must match the month shown.
        const bool inMonth = y == fy && m == fm;
        ShowDayPanel(p, inMonth ? date : 0.0);
        p.Cell->SetHint(inMonth ? "Double click to add new event" : "");
    }
    if (visible) ResumeRepaint();
    const int rows = RowsNeeded();
    // Four and five rows are treated alike; the choice is whether the sixth row shows. With it the
    // arrows stand at 315 + 50 = 365, without it at 315 in a window 50 pixels shorter.
    if (rows == 6) {
        BottomImage->Hide();
        LeftArrow->SetTop(BottomImage->Top() + RowStep);
        RightArrow->SetTop(BottomImage->Top() + RowStep);
        SetClientSize(PageW, PageH);
    } else {
        BottomImage->Show();
        // The image must rise above the sixth row's cells, and the arrows then above the image, or
        // it would cover them.
        BottomImage->raise();
        LeftArrow->SetTop(BottomImage->Top());
        RightArrow->SetTop(BottomImage->Top());
        LeftArrow->raise();
        RightArrow->raise();
        SetClientSize(PageW, PageH - RowStep);
    }
}

// Makes the cell's number label on first use and returns the same one afterwards. The window is
// its parent and so deletes it. The handler captures the cell's index, not its date, and thus
// stays right when the month changes.
tk::Label* TMonthlyWin::NumberOf(TDayPanel& p, int cell) {
    if (!p.Number) {
        p.Number = new tk::Label(this);
        p.Number->SetBounds(p.Cell->Left() + 5, p.Cell->Top() + 2, 14, 16);
        p.Number->SetFont({.Name = "Arial", .Height = 13, .Bold = true});
        p.Number->SetAlignment(tk::taCenter);
        p.Number->SetHint("Double click to see Daily View");
        p.Number->OnDblClick = [this, cell](QWidget*) { NumberDblClick(cell); };
        p.Number->OnMouseDown = p.Cell->OnMouseDown;
    }
    return p.Number;
}

tk::Label* TMonthlyWin::TextOf(TDayPanel& p, int cell) {
    if (!p.Text) {
        p.Text = new tk::Label(this);
        p.Text->SetBounds(p.Cell->Left() + 2, p.Cell->Top() + 21, 72, 27);
        p.Text->SetFont({.Name = "Arial", .Height = 11});
        p.Text->SetWordWrap(true);
        // An "&" in a description is then shown as typed.
        p.Text->SetShowAccelChar(false);
        p.Text->OnDblClick = [this, cell](QWidget*) { TextDblClick(cell); };
        p.Text->OnMouseDown = p.Cell->OnMouseDown;
        // A new child widget lies above its older siblings, so the arrow has to be raised again.
        p.Arrow->raise();
    }
    return p.Text;
}

tk::Shape* TMonthlyWin::CircleOf(TDayPanel& p) {
    if (!p.Circle) {
        p.Circle = new tk::Shape(this);
        p.Circle->SetBounds(p.Cell->Left() - 1, p.Cell->Top() - 1, 25, 21);
        p.Circle->SetShape(tk::stEllipse);
        p.Circle->SetPen({.Color = tk::clRed, .Width = 2});
        p.Circle->SetBrush({.Style = tk::bsClear});
        // The ring lies around the day number; clicks must pass through it to reach the label.
        p.Circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return p.Circle;
}

tk::Image* TMonthlyWin::IconOf(TDayPanel& p, int cell, int k) {
    // A reference into the panel, so the assignment below stores the new icon there.
    tk::Image*& icon = p.Icons[static_cast<size_t>(k)];
    if (!icon) {
        icon = new tk::Image(this);
        icon->SetBounds(p.Cell->Left() + (k == 0 ? 27 : 51), p.Cell->Top() + 2, 22, 22);
        icon->OnDblClick = [this, cell, k](QWidget*) { IconDblClick(cell, k); };
        icon->OnMouseDown = p.Cell->OnMouseDown;
        // The second icon covers 51 to 73 from the cell's left edge and the arrow 56 to 74, so the
        // arrow must stay on top.
        p.Arrow->raise();
    }
    return icon;
}

// Clears what the cell showed before, walks through its events and then sets the widgets once from
// what was gathered. The panel must be an element of Panels, because its index is taken from its
// address.
void TMonthlyWin::ShowDayPanel(TDayPanel& p, TDateStamp date) {
    const int cell = static_cast<int>(&p - &Panels[0]);
    p.Date = date;
    if (date != 0.0) SplitDate(date, p.Year, p.Month, p.Day);
    else p.Year = p.Month = p.Day = 0;
    p.Arrow->Hide();
    p.TextLines = 0;
    if (p.Circle) p.Circle->Hide();
    if (p.Text) {
        p.Text->Hide();
        p.Text->SetCaption("");
        p.Text->SetHint("");
    }
    for (int k = 0; k < 2; ++k) {
        if (p.Icons[static_cast<size_t>(k)]) p.Icons[static_cast<size_t>(k)]->Hide();
        // -1 marks an icon place as free; the event loop and IconDblClick both rely on it.
        p.IconTypes[static_cast<size_t>(k)] = -1;
    }
    // A day outside the month ends here, before any widget is made for it.
    if (date == 0.0) {
        if (p.Number) p.Number->Hide();
        return;
    }
    std::string text, textHint;
    std::array<std::string, 2> iconHints;
    // What the events decide about the ring, the arrow and the second icon is
    // shown once after them: a day of thousands must not show and hide widgets
    // for each.
    bool circle = false, arrow = false;
    std::array<int, 2> iconShown{-1, -1}; // -1 as it was, 0 hidden, 1 shown
    // Once the arrow is on, both icons taken and every hint and the text full,
    // the day's further events can only bring the red ring.
    auto full = [&] {
        if (!arrow || p.TextLines <= 3 || !HintClosed(textHint)) return false;
        for (int k = 0; k < 2; ++k) {
            const int type = p.IconTypes[static_cast<size_t>(k)];
            // Events of type 22 never share an icon's hint, so a place of that type has nothing
            // left to collect.
            if (type == -1 || (type != 22 && !HintClosed(iconHints[static_cast<size_t>(k)]))) return false;
        }
        return true;
    };
    // The cell's events in list order: the listed ones, then the rest of GridHits.
    const uint64_t bit = uint64_t{1} << (cell - 1);
    // Positions in GridHits, kept in its order. Cell 1 owns bit 0 of the masks.
    const std::vector<uint32_t>& listed = CellEvents[static_cast<size_t>(cell)];
    size_t nextListed = 0, scan = 0;
    // Hands out one event per call and null at the end. After the last listed event, scan stands
    // just behind it in GridHits, so the search continues without repeating or skipping any.
    auto next = [&]() -> const TEventHit* {
        if (nextListed < listed.size()) {
            scan = listed[nextListed] + 1;
            return &GridHits[listed[nextListed++]];
        }
        // A list shorter than CellListed was never closed, so it already holds all of the cell's
        // events.
        if (listed.size() < CellListed) return nullptr;
        for (; scan < GridHits.size(); ++scan)
            if (GridHits[scan].Mask & bit) return &GridHits[scan++];
        return nullptr;
    };
    for (const TEventHit* hit = next(); hit != nullptr; hit = next()) {
        const TEventRec& ev = *Data.Events[hit->Index];
        if (full()) {
            // Any red-letter event before this one has put the ring on already.
            if (!circle && (RedCells & bit)) {
                CircleOf(p);
                circle = true;
            }
            break;
        }
        if (ev.RedLetter && !circle) {
            CircleOf(p); // made where it was always made, so the stacking stays
            circle = true;
        }
        bool placed = false;
        if (ev.IconNo != 0) {
            // The first free place takes the event. A taken place of the same type, other than 22,
            // adds the event to its hint while there is room. An event that gets no icon of its
            // own leaves placed false, which turns the arrow on below.
            for (int k = 0; k < 2; ++k) {
                int& type = p.IconTypes[static_cast<size_t>(k)];
                std::string& hint = iconHints[static_cast<size_t>(k)];
                if (type == -1) {
                    tk::Image* icon = IconOf(p, cell, k);
                    const tk::Bitmap pic = art::EventIcon(ev.IconNo);
                    icon->SetPicture(PrintFace ? PrintInk(art::EventIcon(ev.IconNo, tk::clWhite)) : pic);
                    hint = HintLine(ev);
                    type = ev.EventType;
                    iconShown[static_cast<size_t>(k)] = 1;
                    placed = true;
                    break;
                }
                if (type == ev.EventType && type != 22 && !HintClosed(hint)) {
                    CollectHint(nullptr, hint, HintLine(ev));
                    break;
                }
            }
        } else {
            ++p.TextLines;
            tk::Label* t = TextOf(p, cell);
            // One line per event (the label breaks at "\n", not at "\r"); past the
            // third the label shows no more, so a day of thousands stays quick.
            if (p.TextLines <= 3) {
                if (!text.empty()) text += '\n';
                text += '-';
                text += tk::AnsiToUtf8(ev.Descript.view());
            }
            // A first event wider than the label wraps and counts as two lines. The next text
            // event then makes three and brings the arrow, while two short ones leave it off.
            if (p.TextLines == 1) {
                const QFontMetrics fm(t->font());
                if (fm.horizontalAdvance(QString::fromStdString(text)) > t->Width()) ++p.TextLines;
            }
            placed = !HintClosed(textHint) && CollectHint(nullptr, textHint, HintLine(ev));
        }
        if (!placed || p.TextLines > 2) {
            arrow = true;
            // The arrow takes the second icon's spot, so that icon is marked hidden. It may not
            // exist yet, as icons are made on demand.
            if (p.Icons[1]) iconShown[1] = 0;
        }
    }
    if (circle) CircleOf(p)->Show();
    if (arrow) p.Arrow->Show();
    // Places still at -1 keep the hidden state set at the start.
    for (int k = 0; k < 2; ++k)
        if (iconShown[static_cast<size_t>(k)] >= 0) p.Icons[static_cast<size_t>(k)]->SetVisible(iconShown[static_cast<size_t>(k)] == 1);
    // Goes over all existing icons, so an unused one loses its hint from the month shown before.
    for (int k = 0; k < 2; ++k)
        if (p.Icons[static_cast<size_t>(k)]) p.Icons[static_cast<size_t>(k)]->SetHint(iconHints[static_cast<size_t>(k)]);
    // The text has at least the "-" once a text event was met, and TextOf has then made the label,
    // so p.Text is not null here.
    if (!text.empty()) {
        p.Text->SetCaption(text);
        p.Text->SetHint(textHint);
        p.Text->Show();
    }
    tk::Label* num = NumberOf(p, cell);
    num->SetCaption(std::to_string(p.Day));
    tk::TFont f = num->Font();
    f.Color = date == std::floor(TodayStamp()) ? tk::clBlue : tk::clBlack;
    num->SetFont(f);
    num->Show();
}

// Starts a new untimed event on the cell's day; blank cells do nothing.
void TMonthlyWin::DayDblClick(int cell) {
    PickUp->Hide();
    const TDayPanel& p = Panels[static_cast<size_t>(cell)];
    if (p.Date == 0.0) return;
    TEventRec presets = NewEventPresets();
    presets.DateTime = p.Date;
    presets.Untimed = 1;
    AddEvents(Data, presets);
}

void TMonthlyWin::NumberDblClick(int cell) {
    const TDateStamp date = Panels[static_cast<size_t>(cell)].Date;
    if (date == 0.0) return;
    // The date and this reference are taken first, so nothing after the closing of this window
    // reads its members.
    TUserData& data = Data;
    WithHourGlass([&] {
        // Must be set before the daily view opens, because its OnShow reads the day from here.
        data.Prefs.DailyDate = date;
        ShowToolWin(twMonthly, false, false, data);
        ShowToolWin(twDaily, true, true, data);
        BringToolWinToFront(twDaily);
    });
}

// Opens the editor for an event of the day that take accepts, with a picker if there are several.
// Does nothing when none matches or the picker is cancelled.
template <class Pred>
void TMonthlyWin::EditOneOf(TDateStamp date, Pred take) {
    std::vector<int> found;
    for (int i = 1; i <= Data.EventCount; ++i) {
        const TEventRec& ev = *Data.Events[static_cast<size_t>(i)];
        // Relies on Data.Events being ordered by DateTime. The loop starts at the first event and
        // not at the date, since an earlier record may also occur on this day.
        if (ev.DateTime >= date + 1) break;
        if (take(ev) && EventOccursIn(Data, static_cast<uint16_t>(i), date, date + 1)) found.push_back(i);
    }
    if (found.empty()) return;
    int chosen = found.front();
    if (found.size() > 1) {
        // The list is by identity: a reminder's Remove while the picker is open
        // shifts the positions under it.
        std::vector<std::string> uids;
        TSelectEventDlg dlg;
        for (int i : found) {
            dlg.EventList->AddItem(HintLine(*Data.Events[static_cast<size_t>(i)]));
            // Filled in step with the list, so row k of the dialog belongs to uids[k] and
            // found[k].
            uids.push_back(Data.Events.Id(static_cast<size_t>(i)).Uid);
        }
        dlg.EventList->SetItemIndex(0);
        if (dlg.ShowModal() != tk::mrOk) return;
        const int k = dlg.EventList->ItemIndex();
        // Covers a list closed without a selected row.
        if (k < 0 || k >= static_cast<int>(found.size())) return;
        // Looks the event up again by its identity, with the old position passed along; 0 means it
        // is gone.
        chosen = static_cast<int>(IndexOfUid(Data.Events, uids[static_cast<size_t>(k)],
                                             static_cast<size_t>(found[static_cast<size_t>(k)])));
        if (chosen == 0) {
            tk::MessageDlg("This event was removed while the list was open.", tk::mtInformation, tk::mbOK);
            return;
        }
    }
    EditEvent(Data, chosen);
}

void TMonthlyWin::IconDblClick(int cell, int icon) {
    PickUp->Hide();
    const TDayPanel& p = Panels[static_cast<size_t>(cell)];
    // Copied before the dialog opens, so a redraw of the panel in the meantime cannot change what
    // is searched for.
    const int type = p.IconTypes[static_cast<size_t>(icon)];
    if (p.Date == 0.0 || type < 0 || type == 22 || type == 23) return;
    // Matches by type and not by the one event behind the icon, so further events of that type on
    // the day are offered as well.
    EditOneOf(p.Date, [type](const TEventRec& ev) { return ev.EventType == type; });
}

void TMonthlyWin::TextDblClick(int cell) {
    PickUp->Hide();
    const TDayPanel& p = Panels[static_cast<size_t>(cell)];
    if (p.Date == 0.0) return;
    // Takes events that have neither an icon nor a type, which is narrower than what the label
    // lists: that goes by the icon alone.
    EditOneOf(p.Date, [](const TEventRec& ev) { return ev.IconNo == 0 && ev.EventType == 0; });
}

void TMonthlyWin::ArrowClick(int cell) {
    const TDayPanel& p = Panels[static_cast<size_t>(cell)];
    // The arrow is hidden in blank cells, so the date is a real one when it is clicked.
    PickUp->ShowForDay(p.Date, p.Cell->Left(), p.Cell->Top());
}

void TMonthlyWin::LeftArrowClick() {
    PlayArrowSound(Data);
    uint16_t y, m, dd;
    SplitDate(FirstDay, y, m, dd);
    // January goes to December of the year before.
    ShowMonthOf(m == 1 ? MakeDate(y - 1, 12, 1) : MakeDate(y, m - 1, 1));
    // The arrow moves by 50 pixels when the row count changes between six and fewer. Putting the
    // pointer back on it lets the user keep clicking through the months.
    if (isVisible()) QCursor::setPos(LeftArrow->mapToGlobal(LeftArrow->rect().center()));
}

void TMonthlyWin::RightArrowClick() {
    PlayArrowSound(Data);
    uint16_t y, m, dd;
    SplitDate(FirstDay, y, m, dd);
    // December goes to January of the next year.
    ShowMonthOf(m == 12 ? MakeDate(y + 1, 1, 1) : MakeDate(y, m + 1, 1));
    if (isVisible()) QCursor::setPos(RightArrow->mapToGlobal(RightArrow->rect().center()));
}

void TMonthlyWin::SetPrintFace(bool on) {
    PickUp->Hide();
    // Set before ShowMonth, since ShowDayPanel reads it to choose the icons' pictures.
    PrintFace = on;
    Frame->SetPicture(art::MonthlyFrame(on));
    BottomImage->SetPicture(art::MonthlyBottom(on));
    // ShowMonth moves and raises the arrows but does not show them, so they stay hidden on paper.
    for (QWidget* w : std::initializer_list<QWidget*>{CloseIcon, LeftArrow, RightArrow}) w->setVisible(!on);
    // The month's name is written in white, so for paper its label is given black as its colour;
    // on screen it is transparent over the frame.
    if (on) MonthLabel->SetColor(tk::clBlack);
    else MonthLabel->SetTransparent(true);
    for (int n = 1; n <= MonthCells; ++n)
        Panels[static_cast<size_t>(n)].Arrow->SetPicture(InkWhen(on, art::SeeAllArrow(art::View::Monthly)));
    // Redraws all cells, as their icons differ between paper and screen.
    ShowMonth();
}

TMonthlyWin* MonthlyWin() { return TheMonthlyWin(); }
