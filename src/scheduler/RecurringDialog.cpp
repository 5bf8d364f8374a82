/*
 * Lets the user pick how an event repeats and records the answer in Event.Recurrence. FormShow
 * checks the button for the current kind and fills the read-only summary; after that the click
 * handlers write their kind straight into Event, so nothing is gathered when OK is pressed. The
 * two monthly sub-choices are opened by the month button and closed again by Choose. Cancel does
 * not restore Event, so the opener must ignore the copy unless the result is mrOk.
 */
#include "scheduler/RecurringDialog.h"

#include <cstring>

#include "art/Art.h"
#include "calendar/Events.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// The two monthly choices sit in a group box of their own, which lets one of them be checked
// together with Every Month. They start disabled and wait for EvMonthBtnClick.
tk::FormDesc RecurringDesc() {
    return {
        .Name = "RecurringDlg",
        .Caption = "Recurring Event",
        .ClientWidth = 269,
        .ClientHeight = 303,
        .BorderStyle = tk::bsDialog,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Font = tk::DefaultFont(),
        .ActiveControl = "OkBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Edit("Descript").At(8, 9, 166, 20).ReadOnly().Border(false).Color(tk::clBtnFace).NoTabStop(),
                d::Label("Label1").At(8, 34).Text("Scheduled Date:"),
                d::Panel("Panel1").At(8, 48, 165, 47).Bevel(tk::bvLowered),
                d::Label("EdDate").In("Panel1").At(7, 7, 100, 16).NoAccelChar(),
                d::Label("EdTime").In("Panel1").At(110, 7, 52, 16).NoAccelChar(),
                d::Label("EdDay").In("Panel1").At(7, 26, 82, 16).NoAccelChar(),
                d::Label("EdWeek").In("Panel1").At(92, 26, 70, 16).NoAccelChar(),
                d::Button("OkBtn").At(181, 8, 80, 26).Text("OK").Default().Result(tk::mrOk).TabOrder(1),
                d::Button("CancelBtn").At(181, 38, 80, 26).Text("Cancel").Cancel().Result(tk::mrCancel).TabOrder(2),
                d::GroupBox("GroupBox1").At(8, 104, 254, 191).Text(" Schedule Recurring Event For: ").TabOrder(0),
                d::RadioButton("EvDayBtn").In("GroupBox1").At(10, 16).Text("Every &Day"),
                d::RadioButton("EvWeekBtn").In("GroupBox1").At(10, 36).Text("Every &Week"),
                d::RadioButton("EvTwoWeeksBtn").In("GroupBox1").At(10, 55).Text("Every &Two Weeks"),
                d::RadioButton("EvMonthBtn").In("GroupBox1").At(10, 75).Text("Every &Month"),
                d::GroupBox("GroupBox2").In("GroupBox1").At(20, 90, 151, 45),
                d::RadioButton("OnDateBtn").In("GroupBox2").At(6, 8).Text("&On this Date").Disabled(),
                d::RadioButton("OnDayBtn").In("GroupBox2").At(6, 26).Text("O&n this Day of this Week").Disabled(),
                d::RadioButton("EvYearBtn").In("GroupBox1").At(10, 137).Text("Every &Year"),
                d::Bevel("Bevel1").In("GroupBox1").At(8, 154, 237, 7).BevelShape(tk::bsBottomLine, tk::bsRaised),
                d::RadioButton("NoRecBtn").In("GroupBox1").At(10, 166).Text("Not Re&curring"),
            },
    };
}

} // namespace

TRecurringDlg::TRecurringDlg() {
    // The names asked for here must match those in RecurringDesc, and the types the controls made
    // there.
    tk::Built b = tk::BuildForm(*this, RecurringDesc());
    Image1 = b.Get<tk::Image>("Image1");
    Descript = b.Get<tk::Edit>("Descript");
    Label1 = b.Get<tk::Label>("Label1");
    Panel1 = b.Get<tk::Panel>("Panel1");
    EdDate = b.Get<tk::Label>("EdDate");
    EdTime = b.Get<tk::Label>("EdTime");
    EdDay = b.Get<tk::Label>("EdDay");
    EdWeek = b.Get<tk::Label>("EdWeek");
    OkBtn = b.Get<tk::Button>("OkBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    GroupBox1 = b.Get<tk::GroupBox>("GroupBox1");
    GroupBox2 = b.Get<tk::GroupBox>("GroupBox2");
    EvDayBtn = b.Get<tk::RadioButton>("EvDayBtn");
    EvWeekBtn = b.Get<tk::RadioButton>("EvWeekBtn");
    EvTwoWeeksBtn = b.Get<tk::RadioButton>("EvTwoWeeksBtn");
    EvMonthBtn = b.Get<tk::RadioButton>("EvMonthBtn");
    OnDateBtn = b.Get<tk::RadioButton>("OnDateBtn");
    OnDayBtn = b.Get<tk::RadioButton>("OnDayBtn");
    EvYearBtn = b.Get<tk::RadioButton>("EvYearBtn");
    Bevel1 = b.Get<tk::Bevel>("Bevel1");
    NoRecBtn = b.Get<tk::RadioButton>("NoRecBtn");

    // A blank record until the opener assigns its own. FormShow reads Event when the dialog opens,
    // so the assignment must come before ShowModal.
    Event = TEventRec{};
    OnShow = [this](QWidget*) { FormShow(); };
    EvDayBtn->OnClick = [this](QWidget*) { EvDayBtnClick(); };
    EvWeekBtn->OnClick = [this](QWidget*) { EvWeekBtnClick(); };
    EvTwoWeeksBtn->OnClick = [this](QWidget*) { EvTwoWeeksBtnClick(); };
    EvMonthBtn->OnClick = [this](QWidget*) { EvMonthBtnClick(); };
    OnDateBtn->OnClick = [this](QWidget*) { OnDateBtnClick(); };
    OnDayBtn->OnClick = [this](QWidget*) { OnDayBtnClick(); };
    EvYearBtn->OnClick = [this](QWidget*) { EvYearBtnClick(); };
    NoRecBtn->OnClick = [this](QWidget*) { NoRecBtnClick(); };
    Created();
}

void TRecurringDlg::FormShow() {
    switch (Event.Recurrence) {
    case rkNone: NoRecBtn->SetChecked(true); break;
    case rkDaily: EvDayBtn->SetChecked(true); break;
    case rkWeekly: EvWeekBtn->SetChecked(true); break;
    case rkTwoWeekly: EvTwoWeeksBtn->SetChecked(true); break;
    case rkMonthlyDate:
        EvMonthBtn->SetChecked(true);
        OnDateBtn->SetChecked(true);
        break;
    case rkMonthlyDay:
        // The month button goes first: EvMonthBtnClick selects On this Date and records
        // rkMonthlyDate, which must not be what remains for an event that repeats by weekday.
        EvMonthBtn->SetChecked(true);
        OnDayBtn->SetChecked(true);
        break;
    case rkYearly: EvYearBtn->SetChecked(true); break;
    default: break; // an unknown kind: nothing checked, and it stays unless chosen
    }
    // The record holds ANSI text while the controls take UTF-8.
    Descript->SetText(tk::AnsiToUtf8(Event.Descript.str()));
    EdDate->SetCaption(FormatStamp(Event.DateTime, "mmmm, dd yyyy"));
    // An untimed event still has a time part in its stamp, so the flag decides whether a time is
    // shown.
    EdTime->SetCaption(Event.Untimed ? "" : FormatStamp(Event.DateTime, "hh:mm AM/PM"));
    EdDay->SetCaption(FormatStamp(Event.DateTime, "dddd"));
    EdWeek->SetCaption("");
}

// Shared by the kinds without a sub-choice. It greys the two monthly buttons but does not uncheck
// them; that does not affect the answer, which is read from Event.Recurrence and not from the
// buttons.
void TRecurringDlg::Choose(uint8_t kind) {
    Event.Recurrence = kind;
    OnDateBtn->SetEnabled(false);
    OnDayBtn->SetEnabled(false);
}

void TRecurringDlg::EvDayBtnClick() { Choose(rkDaily); }
void TRecurringDlg::EvWeekBtnClick() { Choose(rkWeekly); }
void TRecurringDlg::EvTwoWeeksBtnClick() { Choose(rkTwoWeekly); }
void TRecurringDlg::EvYearBtnClick() { Choose(rkYearly); }
void TRecurringDlg::NoRecBtnClick() { Choose(rkNone); }

void TRecurringDlg::EvMonthBtnClick() {
    // Without this test, a call made while the button is unchecked would replace the kind just
    // chosen with a monthly one.
    if (!EvMonthBtn->Checked()) return;
    OnDateBtn->SetEnabled(true);
    OnDayBtn->SetEnabled(true);
    // Choosing Every Month starts again from the date: by weekday, then Every Day, then Every
    // Month gives rkMonthlyDate. The kind is also set directly below, because On this Date may
    // still be checked from before and its handler need not run.
    OnDateBtn->SetChecked(true);
    Event.Recurrence = rkMonthlyDate;
}

// These refine the monthly kind that EvMonthBtnClick has already recorded; the last click decides.
void TRecurringDlg::OnDateBtnClick() { Event.Recurrence = rkMonthlyDate; }
void TRecurringDlg::OnDayBtnClick() { Event.Recurrence = rkMonthlyDay; }
