/*
 * Builds a small modal form for picking a month, day and year, and keeps Date in step with its
 * controls. Showing the form pushes Date into the controls; each edit goes through Controls() into
 * Entry, whose value is then copied back to Date. Entry holds the state between events, since
 * Controls() makes a new wrapper on each call.
 */
#include "scheduler/SelectDateDialog.h"

#include <QApplication>

#include "art/Art.h"
#include "scheduler/DateEntryControls.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

// The control names here are the keys the constructor looks up, so a renamed control must change
// in both places.
tk::FormDesc SelDateDesc() {
    return {
        .Name = "SelDateDlg",
        .Caption = "Select Date",
        .ClientWidth = 317,
        .ClientHeight = 60,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = tk::DefaultFont(),
        .ActiveControl = "Month",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Label("MonthLabel").At(10, 6).Text("&Month:").FocusControl("Month"),
                d::ComboBox("Month").At(10, 22, 82, 20).Style(tk::csDropDownList)
                    .Items(MonthItems)
                    .DropDownCount(12).TabOrder(0),
                d::Label("DayLabel").At(105, 6).Text("&Day:").FocusControl("EdDay"),
                d::SpinEdit("EdDay").At(105, 22, 37, 22).Range(1, 31).TabOrder(1),
                d::Label("YearLabel").At(155, 6).Text("&Year:").FocusControl("Year"),
                d::SpinEdit("Year").At(155, 22, 54, 22).Range(0, 2999).TabOrder(2),
                d::BitBtn("OkBtn").At(233, 4, 77, 25).ButtonKind(tk::bkOK).Default().TabOrder(3),
                d::BitBtn("CancelBtn").At(233, 32, 77, 25).ButtonKind(tk::bkCancel).TabOrder(4),
            },
    };
}

} // namespace

TSelDateDlg::TSelDateDlg() {
    tk::Built b = tk::BuildForm(*this, SelDateDesc());
    Image1 = b.Get<tk::Image>("Image1");
    Month = b.Get<tk::ComboBox>("Month");
    EdDay = b.Get<tk::SpinEdit>("EdDay");
    Year = b.Get<tk::SpinEdit>("Year");
    OkBtn = b.Get<tk::BitBtn>("OkBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");

    // Only a starting value: FormShow reads Date when the form is shown, so one set after
    // construction wins.
    Date = TodayStamp();
    OnShow = [this](QWidget*) { FormShow(); };
    // Wired after the lookups above, because the handlers reach the controls through those
    // pointers.
    Month->OnChange = [this](QWidget*) { MonthChange(); };
    EdDay->OnChange = [this](QWidget*) { EdDayChange(); };
    Year->OnChange = [this](QWidget*) { YearChange(); };
    Year->OnExit = [this](QWidget*) { YearExit(); };
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    Created();
}

void TSelDateDlg::FormShow() { Controls().Show(Date); }

void TSelDateDlg::MonthChange() {
    Controls().MonthChange();
    Date = Entry.Value();
}

void TSelDateDlg::EdDayChange() {
    Controls().DayChange();
    Date = Entry.Value();
}

void TSelDateDlg::YearChange() {
    Controls().YearChange();
    Date = Entry.Value();
}

// Does nothing once the form is hidden, when losing focus is no longer the user leaving the field.
void TSelDateDlg::YearExit() {
    // Leaving by Cancel keeps nothing, so a half-typed year is not questioned.
    if (!isVisible() || QApplication::focusWidget() == CancelBtn) return;
    Controls().YearExit();
    Date = Entry.Value();
}

void TSelDateDlg::OkBtnClick() {
    // Enter in the Year field confirms without leaving it.
    const bool dated = Controls().Accept(false);
    Date = Entry.Value();
    // A refused date clears the modal result, so OK leaves the dialog open for correction.
    if (!dated) SetModalResult(tk::mrNone);
}
