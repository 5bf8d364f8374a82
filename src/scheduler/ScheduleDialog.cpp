/*
 * Edits one schedule event in a working copy, Event, which FormShow spreads over the controls and
 * the handlers update as the user types. The date goes through Controls() into Entry and from
 * there into Event.DateTime by TakeDate; the time comes from the time field, the AM and PM buttons
 * or the spin arrows. Date and time share that one stamp, so a handler that changes one part puts
 * the other back in. Setting a control from code can run its handler too, and several methods rely
 * on that or guard against it. OkBtnClick takes what is still only typed and can refuse to close.
 */
#include "scheduler/ScheduleDialog.h"

#include <cmath>
#include <cstring>

#include <QApplication>

#include "art/Art.h"
#include "calendar/Events.h"
#include "scheduler/EventTypes.h"
#include "scheduler/DateEntryControls.h"
#include "scheduler/RecurringDialog.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// Must match, blank for blank, what the time field gives when no digit is typed; EdTimeChange
// reads exactly this text as "untimed".
constexpr const char* BlankTime = "  :  ";

// The names must match those the constructor asks for, and In() names the panel a control sits on.
// Tab orders count separately within each panel. The remove button starts with mrAbort; FormShow
// changes that in add mode.
tk::FormDesc ScheduleDesc() {
    return {
        .Name = "ScheduleDlg",
        .Caption = "Schedule Event",
        .ClientWidth = 367,
        .ClientHeight = 275,
        .BorderStyle = tk::bsDialog,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Font = tk::DefaultFont(),
        .ActiveControl = "EdDescript",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Panel("zPanel1").At(5, 7, 220, 107).Bevel(tk::bvLowered).TabOrder(0),
                d::Label("MonthLabel").In("zPanel1").At(10, 6).Text("Mont&h:").FocusControl("Month"),
                d::ComboBox("Month").In("zPanel1").At(10, 22, 82, 20).Style(tk::csDropDownList).Items(MonthItems)
                    .DropDownCount(12).TabOrder(0),
                d::Label("DayLabel").In("zPanel1").At(99, 6).Text("&Day:").FocusControl("EdDay"),
                d::SpinEdit("EdDay").In("zPanel1").At(99, 21, 44, 22).Range(1, 31).TabOrder(1),
                d::Label("YearLabel").In("zPanel1").At(151, 6).Text("&Year:").FocusControl("Year"),
                d::SpinEdit("Year").In("zPanel1").At(151, 21, 58, 22).Range(1, 2999).TabOrder(2),
                d::Label("TimeLabel").In("zPanel1").At(10, 61).Text("&Time:").FocusControl("EdTime"),
                // The spin lies under the time field: only its arrows show.
                d::SpinEdit("SpinTime").In("zPanel1").At(10, 77, 50, 22).Range(1, 5).Value(3).NoTabStop(),
                d::MaskEdit("EdTime").In("zPanel1").At(10, 77, 36, 22).Mask("!99:99;1;_").MaxLength(5).TabOrder(3),
                d::RadioButton("AM").In("zPanel1").At(68, 72).Text("a&m").TabOrder(4),
                d::RadioButton("PM").In("zPanel1").At(68, 88).Text("&pm").TabOrder(5),
                d::Button("Recurring").In("zPanel1").At(109, 49, 100, 26).Text("Recurrin&g...").TabOrder(6),
                d::CheckBox("UTEvent").In("zPanel1").At(113, 88).Text("Untimed &Event").TabOrder(7),
                d::Panel("Panel1").At(5, 123, 355, 145).Bevel(tk::bvLowered).TabOrder(1),
                d::Label("DescriptLabel").In("Panel1").At(10, 4).Text("De&scription:").FocusControl("EdDescript"),
                d::Edit("EdDescript").In("Panel1").At(10, 20, 182, 21).MaxLength(63).TabOrder(0),
                d::Label("NotesLabel").In("Panel1").At(10, 43).Text("&Notes:").FocusControl("EdNotes"),
                d::Memo("EdNotes").In("Panel1").At(10, 59, 182, 75).Border(false).MaxLength(250).TabOrder(1),
                d::Label("TypeLabel").In("Panel1").At(197, 3).Text("Ty&pe:").FocusControl("TypeEvent"),
                d::ComboBox("TypeEvent").In("Panel1").At(197, 19, 153, 26).Style(tk::csOwnerDrawFixed)
                    .ItemHeight(20).DropDownCount(60).TabOrder(2),
                d::Label("AlarmLabel").In("Panel1").At(197, 43).Text("Alarm:"),
                d::Panel("Panel2").In("Panel1").At(197, 58, 154, 77).Bevel(tk::bvLowered).TabOrder(3),
                d::RadioButton("AlarmOn").In("Panel2").At(9, 9).Text("&On").Checked().TabOrder(0),
                d::RadioButton("AlarmOff").In("Panel2").At(9, 26).Text("O&ff").TabOrder(1),
                d::CheckBox("FiveMin").In("Panel2").At(66, 9).Text("5 m&inutes").Checked().TabOrder(2),
                d::Label("EarlyLabel").In("Panel2").At(84, 26).Text("early"),
                d::CheckBox("RedDay").In("Panel2").At(9, 47).Text("Red &Letter Day").TabOrder(3),
                d::BitBtn("OkBtn").At(250, 6, 110, 26).ButtonKind(tk::bkOK).Text("&Update").Default().TabOrder(2),
                d::BitBtn("CancelBtn").At(250, 37, 110, 25).ButtonKind(tk::bkCancel).Text("&Cancel").TabOrder(3),
                d::BitBtn("RemoveBtn").At(250, 67, 110, 26).Text("&Remove").Result(tk::mrAbort).TabOrder(4),
            },
    };
}

// Takes the time apart and rebuilds it, which leaves the day out; adding the result to another
// date moves the event without changing its hour.
double TimeOfDay(TDateStamp t) {
    uint16_t h, m, s, ms;
    SplitTime(t, h, m, s, ms);
    return MakeTime(h, m, s, ms);
}

std::string ToUtf8(const auto& shortString) { return tk::AnsiToUtf8(shortString.str()); }

// Four digits around the colon: a half-typed "1 :2 " is no time.
bool TimeComplete(const std::string& text) {
    // Only the shape is tested: "9:30" fails for its length, while "99:99" passes and its range is
    // left to ParseTime.
    if (text.size() != 5 || text[2] != ':') return false;
    for (int i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

} // namespace

// Moves to the next or previous half hour and stays on the given day and in the same half of it.
// Forward, 10:10 becomes 10:30 and 10:30 becomes 11:00; back, 10:45 becomes 10:30 and 10:00
// becomes 9:30. Seconds are carried over. The date must be a real one, which SpinTimeChange checks
// first.
TDateStamp StepTime(TDateStamp dateTime, bool pm, bool forward, int year, int month, int day) {
    uint16_t h16, m16, s, ms;
    SplitTime(dateTime, h16, m16, s, ms);
    int h = h16, m = m16; // h [0, 23], m [0, 59]
    if (pm && h < 12) h += 12;
    const int first = pm ? 12 : 0, last = first + 11; // the half of the day the steps stay in
    if (forward) {
        if (m < 30) {
            m = 30;
        } else {
            m = 0;
            // At the end of the half it wraps around: 11:45 PM goes to 12:00 PM of the same day,
            // not to midnight of the next.
            h = h >= last ? first : h + 1;
        }
    } else if (m >= 1 && m <= 30) {
        m = 0;
    } else if (m > 30) {
        m = 30;
    } else {
        m = 30;
        // The same wrap the other way: from 12:00 PM back to 11:30 PM.
        h = h <= first ? last : h - 1;
    }
    return MakeDate(year, month, day) + MakeTime(h, m, s, ms);
}

// Cuts "02:30 PM" to "02:30", which fills the five places of the time field; the AM and PM buttons
// show the rest.
std::string ShownTime(TDateStamp dateTime) { return FormatStamp(dateTime, "hh:mm AM/PM").substr(0, 5); }

TScheduleDlg::TScheduleDlg(TUserData& data) : Data(data) {
    tk::Built b = tk::BuildForm(*this, ScheduleDesc());
    Image1 = b.Get<tk::Image>("Image1");
    zPanel1 = b.Get<tk::Panel>("zPanel1");
    Panel1 = b.Get<tk::Panel>("Panel1");
    Panel2 = b.Get<tk::Panel>("Panel2");
    Month = b.Get<tk::ComboBox>("Month");
    EdDay = b.Get<tk::SpinEdit>("EdDay");
    Year = b.Get<tk::SpinEdit>("Year");
    SpinTime = b.Get<tk::SpinEdit>("SpinTime");
    EdTime = b.Get<tk::MaskEdit>("EdTime");
    AM = b.Get<tk::RadioButton>("AM");
    PM = b.Get<tk::RadioButton>("PM");
    AlarmOn = b.Get<tk::RadioButton>("AlarmOn");
    AlarmOff = b.Get<tk::RadioButton>("AlarmOff");
    Recurring = b.Get<tk::Button>("Recurring");
    UTEvent = b.Get<tk::CheckBox>("UTEvent");
    FiveMin = b.Get<tk::CheckBox>("FiveMin");
    RedDay = b.Get<tk::CheckBox>("RedDay");
    EdDescript = b.Get<tk::Edit>("EdDescript");
    EdNotes = b.Get<tk::Memo>("EdNotes");
    TypeEvent = b.Get<tk::ComboBox>("TypeEvent");
    OkBtn = b.Get<tk::BitBtn>("OkBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    RemoveBtn = b.Get<tk::BitBtn>("RemoveBtn");

    // The pointers above must be filled before any of these handlers runs: FormCreate already uses
    // TypeEvent and SpinTime.
    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    Month->OnChange = [this](QWidget*) { MonthChange(); };
    EdDay->OnChange = [this](QWidget*) { EdDayChange(); };
    Year->OnChange = [this](QWidget*) { YearChange(); };
    Year->OnExit = [this](QWidget*) { YearExit(); };
    EdTime->OnChange = [this](QWidget*) { EdTimeChange(); };
    EdTime->OnExit = [this](QWidget*) { EdTimeExit(); };
    UTEvent->OnClick = [this](QWidget*) { UTEventClick(); };
    AM->OnClick = [this](QWidget*) { AMClick(); };
    PM->OnClick = [this](QWidget*) { PMClick(); };
    SpinTime->OnChange = [this](QWidget*) { SpinTimeChange(); };
    EdDescript->OnChange = [this](QWidget*) { EdDescriptChange(); };
    EdNotes->OnChange = [this](QWidget*) { EdNotesChange(); };
    TypeEvent->OnChange = [this](QWidget*) { TypeEventChange(); };
    TypeEvent->OnDrawItem = [this](QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState s, tk::Canvas& c) {
        TypeEventDrawItem(index, r, s, c);
    };
    AlarmOn->OnClick = [this](QWidget*) { Event.Alarm = true; };
    AlarmOff->OnClick = [this](QWidget*) { Event.Alarm = false; };
    Recurring->OnClick = [this](QWidget*) { RecurringClick(); };
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    RemoveBtn->OnClick = [this](QWidget*) { RemoveBtnClick(); };
    Created();
}

// Sets defaults for a new event. What is put into Event and AddMode after this and before FormShow
// is what the window shows.
void TScheduleDlg::FormCreate() {
    Event = TEventRec{};
    Event.DateTime = NowStamp();
    AddMode = false;
    std::vector<std::string> items;
    for (int type = 0; type < FixedTypeCount; ++type) items.push_back(EventTypeName(Data, type));
    // Every user type up to the last named one, so that the item index stays the
    // type number; unnamed ones below it read "User Event k".
    int lastNamed = 0;
    // With slots 1 and 3 named, lastNamed is 3 and types 18, 19 and 20 are listed, 19 under its
    // stand-by name.
    for (int k = 1; k <= 4; ++k)
        if (!Data.Prefs.UserTypeName[k - 1].empty()) lastNamed = k;
    // User type k has the number 17 + k, so item index and type number agree only while
    // FixedTypeCount is 18.
    for (int k = 1; k <= lastNamed; ++k) items.push_back(tk::AnsiToUtf8(EventTypeName(Data, 17 + k)));
    TypeEvent->SetItems(items);
    SpinPos = 3;
    SpinTime->SetValue(3);
}

// Shows the time Event holds. The button checked is the one for the half of the day the event is
// already in, so its click handler leaves the hour as it is.
void TScheduleDlg::ShowTime() {
    EdTime->SetText(ShownTime(Event.DateTime));
    const bool pm = FormatStamp(Event.DateTime, "hh:mm AM/PM").find("AM") == std::string::npos;
    (pm ? PM : AM)->SetChecked(true);
}

void TScheduleDlg::FormShow() {
    Showing = true;
    // The date goes first, because the time handlers build Event.DateTime from the date in Entry.
    Controls().Show(Event.DateTime);
    ShowTime();
    // Comes after ShowTime: ticking the box blanks the time field through UTEventClick, and a
    // later ShowTime would fill it again.
    UTEvent->SetChecked(Event.Untimed);
    FiveMin->SetChecked(Event.FiveMinEarly);
    RedDay->SetChecked(Event.RedLetter);
    (Event.Alarm ? AlarmOn : AlarmOff)->SetChecked(true);
    EdDescript->SetText(ToUtf8(Event.Descript));
    OkBtn->SetEnabled(!EdDescript->Text().empty());
    EdNotes->SetText(ToUtf8(Event.Notes));
    // A type beyond the list, such as a user type whose name was cleared since, shows as no
    // selection. TypeEventChange ignores -1, so the event keeps its type unless the user picks
    // another.
    TypeEvent->SetItemIndex(Event.EventType < TypeEvent->Count() ? Event.EventType : -1);
    if (AddMode) {
        SetCaption("Add Schedule Event");
        OkBtn->SetCaption("&Add");
        // The kind gives the button the result mrAll, by which RemoveBtnClick knows add mode. The
        // caption is set afterwards to replace the kind's own.
        RemoveBtn->SetKind(tk::bkAll);
        RemoveBtn->SetCaption("Add Anothe&r");
        RemoveBtn->SetEnabled(OkBtn->Enabled());
    } else {
        SetCaption("Edit Schedule Event");
    }
    Showing = false;
}

// While the controls do not form a real date, such as February 30 on the way to another month,
// Event keeps its last good date. The time of day is kept in either case.
void TScheduleDlg::TakeDate() {
    TDateStamp date;
    if (TryMakeDate(Entry.Year, Entry.Month, Entry.Day, date)) Event.DateTime = date + TimeOfDay(Event.DateTime);
}

// Controls() has to handle the change first, since TakeDate reads the result from Entry. The day
// and year handlers follow the same order.
void TScheduleDlg::MonthChange() {
    Controls().MonthChange();
    TakeDate();
}

void TScheduleDlg::EdDayChange() {
    Controls().DayChange();
    TakeDate();
}

void TScheduleDlg::YearChange() {
    Controls().YearChange();
    TakeDate();
}

void TScheduleDlg::YearExit() {
    // Leaving by Cancel keeps nothing, so a half-typed year is not questioned.
    if (!isVisible() || QApplication::focusWidget() == CancelBtn) return;
    Controls().YearExit();
    TakeDate();
}

// Keeps the field and the Untimed box in step: the box is ticked exactly when the field is blank.
void TScheduleDlg::EdTimeChange() {
    const std::string typed = EdTime->Text();
    const bool blank = typed == BlankTime;
    // Also ends the recursion. SetChecked runs UTEventClick, which sets the text and so comes back
    // here, but by then the two agree.
    if (UTEvent->Checked() == blank) return;
    UTEvent->SetChecked(blank);
    if (blank || UTEvent->Checked()) return;
    // The first key typed into the blank field refilled it from the event's time;
    // the digit typed stays where it was typed (the cursor is kept), so that
    // typing 1045 gives 10:45 and not the refilled hour with the rest over it.
    std::string refilled = EdTime->Text();
    // With the event at 09:30 and "1" typed first, the field becomes "19:30"; typing 0, 4 and 5
    // then makes it "10:45".
    for (size_t i = 0; i < typed.size() && i < refilled.size(); ++i)
        if (typed[i] != ' ' && typed[i] != ':') refilled[i] = typed[i];
    EdTime->SetText(refilled);
}

// Takes the typed time into Event. True means the time was taken or the event is untimed; false
// means it was refused and Event.DateTime is unchanged.
bool TScheduleDlg::EdTimeExit() {
    if (UTEvent->Checked()) {
        Event.Untimed = true;
        return true;
    }
    const std::string text = EdTime->Text();
    try {
        // Thrown so that a half-typed time ends in the same handler as one ParseTime rejects.
        if (!TimeComplete(text)) throw EConvertError(text);
        // The field has no half of the day, so the checked button supplies it: "02:30" with PM
        // checked is parsed as "02:30 PM".
        const double time = ParseTime(text + (AM->Checked() ? " AM" : " PM"));
        Event.DateTime = MakeDate(Entry.Year, Entry.Month, Entry.Day) + time;
        return true;
    } catch (const EConvertError&) {
        tk::MessageDlg(TimeInvalidText, tk::mtWarning, tk::mbOK);
        // Replaces the refused text with the last time that was accepted.
        ShowTime();
        // The focus stays in the field, so the click that was leaving it (on OK,
        // say) does not happen.
        EdTime->SetFocus();
        return false;
    }
}

// Ticking the box leaves the time inside Event.DateTime, so unticking it brings the old time back.
// The time is dropped for good only in OkBtnClick.
void TScheduleDlg::UTEventClick() {
    if (UTEvent->Checked()) {
        EdTime->SetText(BlankTime);
        Event.Untimed = true;
    } else {
        Event.Untimed = false;
        ShowTime();
    }
}

// Does nothing while Entry is not a real date; the event then keeps both its date and its time.
void TScheduleDlg::SetDayTime(int h, int m, int s, int ms) {
    TDateStamp date;
    if (TryMakeDate(Entry.Year, Entry.Month, Entry.Day, date)) Event.DateTime = date + MakeTime(h, m, s, ms);
}

void TScheduleDlg::AMClick() {
    uint16_t h, m, s, ms;
    SplitTime(Event.DateTime, h, m, s, ms);
    // 14:30 becomes 02:30 and 12:15 becomes 00:15; an hour already before noon stays. The field
    // needs no new text, since both halves read the same on a 12-hour clock.
    SetDayTime(h >= 12 ? h - 12 : h, m, s, ms);
}

void TScheduleDlg::PMClick() {
    uint16_t h, m, s, ms;
    SplitTime(Event.DateTime, h, m, s, ms);
    // The reverse: 00:15 becomes 12:15 and 02:30 becomes 14:30, while an hour from 12 on stays, so
    // a repeated click does not add 12 again.
    SetDayTime(h < 12 ? h + 12 : h, m, s, ms);
}

// The spin's number means nothing by itself: from its resting value 3, a higher one is a step
// forward and a lower one a step back.
void TScheduleDlg::SpinTimeChange() {
    const int v = SpinTime->Value();
    if (v == SpinPos) return;
    TDateStamp date;
    if (TryMakeDate(Entry.Year, Entry.Month, Entry.Day, date)) {
        Event.DateTime = StepTime(Event.DateTime, PM->Checked(), v > SpinPos, Entry.Year, Entry.Month, Entry.Day);
        // On an untimed event this text also unticks the Untimed box, through EdTimeChange, so
        // using the arrows gives the event a time again.
        EdTime->SetText(ShownTime(Event.DateTime));
    }
    // Back to the middle, so that there is room for a step either way. SpinPos is set before the
    // control, so the change SetValue reports is seen as no step.
    SpinPos = 3;
    SpinTime->SetValue(3);
}

void TScheduleDlg::EdDescriptChange() {
    Event.Descript = tk::Utf8ToAnsi(EdDescript->Text());
    OkBtn->SetEnabled(!EdDescript->Text().empty());
    // In edit mode the button removes the event and does not depend on the description. While
    // FormShow fills the fields it is left alone, as FormShow sets it at the end.
    if (AddMode && !Showing) RemoveBtn->SetEnabled(OkBtn->Enabled());
}

void TScheduleDlg::EdNotesChange() { Event.Notes = tk::Utf8ToAnsi(EdNotes->Text()); }

void TScheduleDlg::TypeEventChange() {
    const int index = TypeEvent->ItemIndex();
    if (index < 0) return;
    // Relies on FormCreate listing the types in number order. The icon follows the type, replacing
    // the one the event had.
    Event.EventType = static_cast<uint8_t>(index);
    Event.IconNo = IconForType(Data, index);
}

void TScheduleDlg::TypeEventDrawItem(int index, const tk::Rect& rect, tk::TOwnerDrawState, tk::Canvas& canvas) {
    canvas.FillRect(rect);
    const tk::TColor back = canvas.Brush.Color;
    canvas.Draw(rect.Left, rect.Top, art::EventIcon(IconForType(Data, index), back));
    // A clear brush keeps the text from painting a box over the item's background; the solid one
    // is put back afterwards for later fills.
    canvas.Brush.Style = tk::bsClear;
    // Our icons fill their 22 pixels, so the text starts after the picture.
    canvas.TextOut(rect.Left + art::IconSize + 3, rect.Top + 3, TypeEvent->Item(index));
    canvas.Brush.Style = tk::bsSolid;
}

// An Alt key presses a button without moving the focus, so the time typed into
// the field has not been taken yet: take it now, or refuse it and stay.
bool TScheduleDlg::TakeTypedTime() { return !EdTime->hasFocus() || EdTimeExit(); }

// The typed time is taken first so that the recurrence dialog works with it. The dialog edits a
// copy, so closing it by anything but OK leaves Event untouched.
void TScheduleDlg::RecurringClick() {
    if (!TakeTypedTime()) return;
    TRecurringDlg dlg;
    dlg.Event = Event;
    if (dlg.ShowModal() == tk::mrOk) Event = dlg.Event;
}

void TScheduleDlg::OkBtnClick() {
    // Enter in the time field (or Alt+A) presses OK without leaving the field.
    if (!TakeTypedTime()) {
        // The button's own result would close the window; mrNone keeps it open so the time can be
        // corrected.
        SetModalResult(tk::mrNone);
        return;
    }
    // Alt+A or Enter in the Year field confirms without leaving it.
    const bool dated = Controls().Accept(true);
    // Runs even when the date was refused, so that Event follows whatever valid date Entry now
    // holds.
    TakeDate();
    if (!dated) {
        SetModalResult(tk::mrNone);
        return;
    }
    // These two boxes have no click handler, so this is where their state reaches Event; the alarm
    // buttons write theirs at once.
    Event.FiveMinEarly = FiveMin->Checked();
    Event.RedLetter = RedDay->Checked();
    if (UTEvent->Checked()) {
        Event.Untimed = true;
        // An untimed event is stored at the start of its day: 45000.75 becomes 45000.
        uint16_t y, m, d;
        SplitDate(Event.DateTime, y, m, d);
        Event.DateTime = MakeDate(y, m, d);
    } else {
        Event.Untimed = false;
    }
}

// In add mode this makes the same checks as OK, and a refusal likewise keeps the window open. In
// edit mode the result is mrAbort and nothing is read from the controls.
void TScheduleDlg::RemoveBtnClick() {
    if (RemoveBtn->ModalResult() == tk::mrAll) OkBtnClick();
}
