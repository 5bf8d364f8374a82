#include "scheduler/DateEntryControls.h"

const std::vector<std::string> MonthItems = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

namespace {
// Setting a spin's text runs its change handler again, which then finds nothing to do.
void ShowText(tk::SpinEdit* spin, const std::string& text) {
    if (spin->Text() != text) spin->SetText(text);
}
} // namespace

void TDateEntryControls::Show(TDateStamp value) {
    Entry.SetYearRange(Year->MinValue(), Year->MaxValue());
    Entry.Show(value);
    Month->SetItemIndex(Entry.MonthIndex());
    Day->SetText(Entry.DayText());
    Year->SetText(Entry.YearText());
}

void TDateEntryControls::MonthChange() { ShowText(Day, Entry.MonthChosen(Month->ItemIndex())); }

void TDateEntryControls::DayChange() { ShowText(Day, Entry.DayTyped(Day->Text())); }

void TDateEntryControls::YearChange() {
    ShowText(Year, Entry.YearTyped(Year->Text()));
    // The day text is fetched again because it may depend on the year.
    ShowText(Day, Entry.DayText());
}

bool TDateEntryControls::YearExit() {
    const bool good = Entry.YearLeft();
    ShowText(Year, Entry.YearText());
    ShowText(Day, Entry.DayText());
    // The focus stays in the field, so the click that was leaving it (on OK,
    // say) does not happen.
    if (!good) Year->SetFocus();
    return good;
}

bool TDateEntryControls::Accept(bool isEventDialog) { return YearExit() && Entry.Accept(isEventDialog); }
