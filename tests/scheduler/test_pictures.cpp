// Pictures of every scheduler window, saved under artifacts/scheduler to look at.
#include "Support.h"

#include <QApplication>
#include <QDir>

#include "scheduler/IconPicker.h"
#include "scheduler/RecurringDialog.h"
#include "scheduler/ReminderWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "scheduler/SelectDateDialog.h"
#include "scheduler/SelectEventDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

void Grab(tk::Form& f, const std::string& name) {
    f.Show();
    QApplication::processEvents();
    const std::string dir = std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler";
    QDir().mkpath(QString::fromStdString(dir));
    const QPixmap pic = f.grab();
    EXPECT_EQ(pic.width(), f.width());
    EXPECT_TRUE(pic.save(QString::fromStdString(dir + "/" + name + ".png")));
    f.Hide();
}

} // namespace

TEST(Pictures, EverySchedulerWindow) {
    TestUser user;
    FixedClock clock(2026, 3, 10, 8, 20);
    user.Data.Prefs.UserTypeName[1] = "Gym";

    TScheduleDlg add(user.Data);
    add.AddMode = true;
    add.Event.Untimed = true;
    add.Event.Alarm = true;
    Grab(add, "schedule_add");

    TScheduleDlg edit(user.Data);
    TEventRec e = MakeEvent(At(2026, 3, 12, 21, 30), "Dinner with the Smiths", rkWeekly);
    e.Notes = "Bring the photographs\r\nand the wine";
    e.EventType = 12;
    e.IconNo = 4;
    e.FiveMinEarly = true;
    edit.Event = e;
    Grab(edit, "schedule_edit");
    edit.Show();
    static_cast<QComboBox*>(edit.TypeEvent)->showPopup();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &edit && w->inherits("QComboBoxPrivateContainer"))
            w->grab().save(QString::fromStdString(std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler/schedule_types.png"));
    edit.TypeEvent->hidePopup();
    edit.Hide();

    TRecurringDlg rec;
    rec.Event = MakeEvent(At(2026, 3, 14, 9, 30), "Piano lesson", rkMonthlyDay);
    Grab(rec, "recurring");

    TEvMsg msg(user.Data);
    msg.Event = e;
    Grab(msg, "reminder_recurring");
    TEvMsg once(user.Data);
    once.Event = MakeEvent(At(2026, 3, 12, 10), "Dentist");
    once.Event.IconNo = 23;
    once.Event.EventType = 5;
    Grab(once, "reminder_once");

    TSelIco ico;
    ico.Selected = 12;
    Grab(ico, "select_icon");

    TSelectEventDlg sel;
    sel.EventList->SetItems({"9:30 Dentist", "12:00 Lunch with Ann", "Birthday of Bob"});
    sel.EventList->SetItemIndex(1);
    Grab(sel, "choose_event");

    TSelDateDlg date;
    Grab(date, "select_date");
}
