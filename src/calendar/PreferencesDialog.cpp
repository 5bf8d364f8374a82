/*
 * Shows the stored preferences for editing and applies them to the live user data. FormCreate
 * fills the controls from Data.Prefs and from the holiday sets named in the settings. OkBtnClick
 * compares the choices that affect events or views with the stored values, so that only a real
 * change causes a rebuild or a refresh. The holiday set and the moon switch act through
 * RebuildGenerated, which reads them back from Data.Prefs.
 */
#include "calendar/PreferencesDialog.h"

#include "art/Art.h"
#include "calendar/Holidays.h"
#include "data/Settings.h"
#include "scheduler/EventTypes.h"
#include "scheduler/IconPicker.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"
#include "windows/ToolWins.h"

namespace {
namespace d = tk::desc;

constexpr uint8_t WeeklyMask = 0x10, MonthlyMask = 0x20;

const tk::FormDesc& PreferencesDesc() {
    // The lambda runs once and lets the loop below add its controls before desc becomes const.
    static const tk::FormDesc desc = [] {
        tk::FormDesc f{
            .Name = "PreferencesDlg",
            .Caption = "Preferences",
            .ClientWidth = 403,
            .ClientHeight = 172,
            .BorderIcons = tk::biSystemMenu,
            .Position = tk::poScreenCenter,
            .ActiveControl = "HolidaysCombo",
            .Controls = {
                d::Label("Label1").At(8, 15).Text("&Holidays:").FocusControl("HolidaysCombo"),
                d::ComboBox("HolidaysCombo").At(57, 12, 145, 20).Style(tk::csDropDownList),
                d::GroupBox("WeeklyGroupBox").At(8, 46, 194, 44).Text("Weekly View"),
                d::CheckBox("WeeklyInColCheck").In("WeeklyGroupBox").At(10, 18, 170, 18).Text("&Weekends in Color"),
                d::GroupBox("MonthlyGroupBox").At(210, 6, 185, 84).Text("Monthly View"),
                d::CheckBox("MonthlyInColCheck").In("MonthlyGroupBox").At(10, 18, 165, 18).Text("Weekends in &Color"),
                d::Label("Label2").In("MonthlyGroupBox").At(10, 50).Text("Weeks &Start On:").FocusControl("WeekStartCombo"),
                d::ComboBox("WeekStartCombo").In("MonthlyGroupBox").At(94, 46, 82, 20).Style(tk::csDropDownList)
                    .Items({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}),
                d::CheckBox("SoundCheck").At(15, 100, 196, 18).Text("&Play sound when  clicking on arrows"),
                d::CheckBox("InclMoonsCheck").At(218, 100, 180, 18).Text("&Include moon phases in views"),
                d::BitBtn("OkBtn").At(101, 128, 89, 28).ButtonKind(tk::bkOK),
                d::BitBtn("CancelBtn").At(213, 128, 89, 28).ButtonKind(tk::bkCancel),
                // Never shown: the stored names and icons go through it unchanged.
                d::GroupBox("EventsGroupBox").At(8, 162, 388, 80).Text("&User Defined Events").Hidden(),
            }};
        for (int k = 1; k <= 4; ++k) {
            // Columns are 95 apart: k = 3 gives x = 198, with the icon and the edit field at 212.
            const int x = 8 + (k - 1) * 95;
            const std::string n = std::to_string(k);
            f.Controls.push_back(d::Label("UserLabel" + n).In("EventsGroupBox").At(x, 26).Text(n + "."));
            f.Controls.push_back(d::SpeedButton("UserIcon" + n).In("EventsGroupBox").At(x + 14, 20, 26, 26));
            f.Controls.push_back(d::Edit("UserTypeEdit" + n).In("EventsGroupBox").At(x + 14, 50, 76, 20).MaxLength(15));
        }
        return f;
    }();
    return desc;
}

} // namespace

TPreferencesDlg::TPreferencesDlg(TUserData& data) : Data(data) {
    const tk::Built b = tk::BuildForm(*this, PreferencesDesc());
    Label1 = b.Get<tk::Label>("Label1");
    Label2 = b.Get<tk::Label>("Label2");
    HolidaysCombo = b.Get<tk::ComboBox>("HolidaysCombo");
    WeekStartCombo = b.Get<tk::ComboBox>("WeekStartCombo");
    WeeklyGroupBox = b.Get<tk::GroupBox>("WeeklyGroupBox");
    MonthlyGroupBox = b.Get<tk::GroupBox>("MonthlyGroupBox");
    EventsGroupBox = b.Get<tk::GroupBox>("EventsGroupBox");
    WeeklyInColCheck = b.Get<tk::CheckBox>("WeeklyInColCheck");
    MonthlyInColCheck = b.Get<tk::CheckBox>("MonthlyInColCheck");
    SoundCheck = b.Get<tk::CheckBox>("SoundCheck");
    InclMoonsCheck = b.Get<tk::CheckBox>("InclMoonsCheck");
    OkBtn = b.Get<tk::BitBtn>("OkBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    // Slot 0 of the arrays stays unused so that k matches the control names. The handler captures
    // k by value because the loop variable is gone when a click comes.
    for (int k = 1; k <= 4; ++k) {
        UserIcon[k] = b.Get<tk::SpeedButton>("UserIcon" + std::to_string(k));
        UserTypeEdit[k] = b.Get<tk::Edit>("UserTypeEdit" + std::to_string(k));
        UserIcon[k]->OnClick = [this, k](QWidget*) { UserIconClick(k); };
    }
    OkBtn->OnClick = [this](QWidget*) { OkBtnClick(); };
    OnCreate = [this](QWidget*) { FormCreate(); };
    Created();
}

void TPreferencesDlg::FormCreate() {
    tk::IniFile& ini = Settings();
    std::vector<std::string> sets;
    const long count = ini.ReadInteger("Holidays", "Count", 0);
    // RebuildGenerated later uses the chosen name as the settings section to read. The cut to 63
    // characters is the same as in OkBtnClick, so that an untouched choice compares equal there.
    for (long i = 1; i <= count && i <= MaxTableItems; ++i) {
        const std::string name = ini.ReadString("Holidays", std::to_string(i), "").substr(0, 63);
        if (!name.empty()) sets.push_back(tk::AnsiToUtf8(name));
    }
    HolidaysCombo->SetItems(sets);
    HolidaysCombo->SetItemIndex(HolidaysCombo->IndexOf(tk::AnsiToUtf8(Data.Prefs.HolidaySet.view())));
    // A stored set that is not in the list falls back to the first one. OK then sees a different
    // name and rebuilds the holidays even if the box was not touched.
    if (HolidaysCombo->ItemIndex() < 0 && HolidaysCombo->Count() > 0) HolidaysCombo->SetItemIndex(0);
    WeeklyInColCheck->SetChecked(Data.Prefs.WeeklyWeekendColor);
    MonthlyInColCheck->SetChecked(Data.Prefs.MonthlyWeekendColor);
    InclMoonsCheck->SetChecked(Data.Prefs.ShowMoons);
    SoundCheck->SetChecked(Data.Prefs.ArrowSound);
    // Valid days run from 1, Sunday, to 7, Saturday, one above the list index; anything else
    // becomes 2, Monday. This is written to Data at once, so it stays after Cancel.
    if (Data.Prefs.WeekStart < 1 || Data.Prefs.WeekStart > 7) Data.Prefs.WeekStart = 2;
    WeekStartCombo->SetItemIndex(Data.Prefs.WeekStart - 1);
    for (int k = 1; k <= 4; ++k) {
        UserTypeEdit[k]->SetText(tk::AnsiToUtf8(Data.Prefs.UserTypeName[k - 1].view()));
        UserIconNo[k] = Data.Prefs.UserTypeIcon[k - 1];
        ShowUserIcon(k);
    }
}

void TPreferencesDlg::ShowUserIcon(int k) { UserIcon[k]->SetGlyph(art::EventIcon(UserIconNo[k], tk::clBtnFace)); }

// Only the number in UserIconNo changes here; OkBtnClick carries it to the data.
void TPreferencesDlg::UserIconClick(int k) {
    TSelIco picker;
    picker.Selected = UserIconNo[k];
    if (picker.ShowModal() == tk::mrOk) UserIconNo[k] = static_cast<uint8_t>(picker.Selected);
    ShowUserIcon(k);
}

void TPreferencesDlg::OkBtnClick() {
    // The destructor puts the cursor back however the function is left, also when a rebuild
    // throws.
    struct Hourglass {
        Hourglass() { tk::SetScreenCursor(tk::crHourGlass); }
        ~Hourglass() { tk::SetScreenCursor(tk::crDefault); }
    } wait;
    TPrefsBlock& p = Data.Prefs;
    const std::string set = tk::Utf8ToAnsi(HolidaysCombo->Text()).substr(0, 63);
    if (set != p.HolidaySet.str()) {
        // Stored first, because RebuildGenerated takes the section to read from HolidaySet.
        p.HolidaySet = set;
        RebuildGenerated(Data, gkHolidays);
    }
    // The bool() lets any nonzero stored value count as on, equal to a ticked box.
    if (bool(p.WeeklyWeekendColor) != WeeklyInColCheck->Checked()) {
        p.WeeklyWeekendColor = WeeklyInColCheck->Checked();
        RefreshViews(WeeklyMask, Data);
    }
    if (bool(p.MonthlyWeekendColor) != MonthlyInColCheck->Checked()) {
        p.MonthlyWeekendColor = MonthlyInColCheck->Checked();
        RefreshViews(MonthlyMask, Data);
    }
    if (bool(p.ShowMoons) != InclMoonsCheck->Checked()) {
        // Set before the rebuild, which deletes the moon events when ShowMoons is off and reads
        // them from the settings when it is on.
        p.ShowMoons = InclMoonsCheck->Checked();
        RebuildGenerated(Data, gkMoons);
    }
    p.ArrowSound = SoundCheck->Checked();
    // List index 0 to 6 becomes 1 to 7, so Sunday is 1. FormCreate has always selected a day by
    // now.
    const uint8_t start = static_cast<uint8_t>(WeekStartCombo->ItemIndex() + 1);
    if (start != p.WeekStart) {
        p.WeekStart = start;
        RefreshViews(MonthlyMask, Data);
    }
    // The hidden fields still hold the names FormCreate put in them. The Prefs arrays start at 0,
    // while SetUserTypeIcon is given k from 1.
    for (int k = 1; k <= 4; ++k) {
        p.UserTypeName[k - 1] = tk::Utf8ToAnsi(UserTypeEdit[k]->Text()).substr(0, 15);
        SetUserTypeIcon(Data, k, UserIconNo[k]);
    }
}

void PreferencesCommand(TUserData& data) {
    TPreferencesDlg dlg(data);
    // The result is not needed, since OkBtnClick has already stored the choices.
    dlg.ShowModal();
}
