#pragma once
// The Preferences dialog: holiday set, weekend colours of the weekly and monthly
// views, the week's first day, the arrow sound and the moon phases. The group of
// user-defined event types is never shown; its names and icons pass through.
#include <array>

#include "data/UserData.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

class TPreferencesDlg : public tk::Form {
public:
    explicit TPreferencesDlg(TUserData& data = UserData);

    tk::Label *Label1, *Label2;
    tk::ComboBox *HolidaysCombo, *WeekStartCombo;
    tk::GroupBox *WeeklyGroupBox, *MonthlyGroupBox, *EventsGroupBox;
    tk::CheckBox *WeeklyInColCheck, *MonthlyInColCheck, *SoundCheck, *InclMoonsCheck;
    tk::BitBtn *OkBtn, *CancelBtn;
    std::array<tk::SpeedButton*, 5> UserIcon{};     // 1..4
    std::array<tk::Edit*, 5> UserTypeEdit{};        // 1..4
    // The icon number each user button keeps.
    std::array<uint8_t, 5> UserIconNo{};

    void FormCreate();
    void UserIconClick(int k);
    // The seven steps of OK, in order.
    void OkBtnClick();

private:
    void ShowUserIcon(int k);
    TUserData& Data;
};

// Edit › Preferences...
void PreferencesCommand(TUserData& data);
