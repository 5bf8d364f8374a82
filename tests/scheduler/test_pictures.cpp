// Pictures of every scheduler window, saved under artifacts/scheduler to look at.
#include "Support.h"

#include <QApplication>
#include <QDir>

#include "scheduler/CheckMarksForm.h"
#include "scheduler/IconPicker.h"
#include "scheduler/IconsForm.h"
#include "scheduler/RecurringDialog.h"
#include "scheduler/ReminderWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "scheduler/SelectDateDialog.h"
#include "scheduler/SelectEventDialog.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Shows the form without a modal loop, saves what it paints as name.png and hides it again. The
// picture holds whatever the form was given beforehand, so callers set the event, list or
// selection first.
void Grab(tk::Form& f, const std::string& name) {
    f.Show();
    // Layout and paint events queued by Show run here, before the window is grabbed.
    QApplication::processEvents();
    const std::string dir = std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler";
    // Saving a pixmap does not create folders, so the path is made first; a folder that already
    // exists is no error.
    QDir().mkpath(QString::fromStdString(dir));
    const QPixmap pic = f.grab();
    // A pixmap counts device pixels and a widget logical ones, so the two widths agree at a pixel
    // ratio of 1; at 2, a form 400 wide would give 800.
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
    // Kept apart from the dialog because the recurring reminder further down is given the same
    // weekly event.
    TEventRec e = MakeEvent(At(2026, 3, 12, 21, 30), "Dinner with the Smiths", rkWeekly);
    e.Notes = "Bring the photographs\r\nand the wine";
    e.EventType = 12;
    e.IconNo = 4;
    e.FiveMinEarly = true;
    edit.Event = e;
    Grab(edit, "schedule_edit");
    // Grab has hidden the dialog, so it is shown again for its type list to drop down from.
    edit.Show();
    static_cast<QComboBox*>(edit.TypeEvent)->showPopup();
    QApplication::processEvents();
    // The open list is a top-level window of its own and is not part of a grab of the dialog. Its
    // class is private to Qt, so it is looked up by class name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &edit && w->inherits("QComboBoxPrivateContainer"))
            w->grab().save(QString::fromStdString(std::string(ZELTA_ARTIFACTS_DIR) + "/scheduler/schedule_types.png"));
    edit.TypeEvent->hidePopup();
    edit.Hide();

    // MakeEvent leaves the recurrence at 0 unless told otherwise, which gives the dialog for an
    // event that does not repeat; the next one starts from a monthly rule.
    TRecurringDlg plain;
    plain.Event = MakeEvent(At(2026, 3, 14, 9, 30), "Dentist");
    Grab(plain, "recurring_none");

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

TEST(IconsForm, TheTableHoldsIcons0To32ByNameAndTheMarksAreNineByNine) {
    for (int i = 0; i <= 32; ++i) {
        const tk::Image* icon = IconTable(i);
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_EQ(icon->Name(), "Icon" + std::to_string(i));
        EXPECT_EQ(icon->Picture().Width(), 22);
        EXPECT_EQ(icon->Picture().Height(), 22);
    }
    // Both neighbours of the valid range 0 to 32 give null, so code that takes an icon number from
    // data has to test the result before using it.
    EXPECT_EQ(IconTable(33), nullptr) << "holiday lines may name icons without a picture";
    EXPECT_EQ(IconTable(-1), nullptr);
    EXPECT_FALSE(IconsForm().Visible());
    for (tk::Image* mark : {ViewEvent().Check, ViewEvent().TaskCheck, ViewEvent().Box, ViewEvent().TaskBox}) {
        EXPECT_EQ(mark->Picture().Width(), 9) << mark->Name();
        EXPECT_EQ(mark->Picture().Height(), 9) << mark->Name();
    }
    // The size checks would also pass if the ticked and the empty box had the same picture.
    EXPECT_NE(ViewEvent().Check->Picture().Image(), ViewEvent().Box->Picture().Image());
}
