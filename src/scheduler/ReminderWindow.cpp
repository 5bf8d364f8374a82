/*
 * Shows an event whose alarm is due and deletes it on request. CheckAlarms takes the due event,
 * copies it into a TEvMsg and runs that window modally; FormShow fills the fields from the copy.
 * More reminders may open while one is waiting, so the windows share the OpenReminders count for
 * their positions, and an index taken before ShowModal is not relied on after it.
 */
#include "scheduler/ReminderWindow.h"

#include <cstring>

#include "art/Art.h"
#include "calendar/Events.h"
#include "scheduler/Alarms.h"
#include "scheduler/EventTypes.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/FormDesc.h"
#include "toolkit/ui/Sound.h"

namespace d = tk::desc;

namespace {

tk::FormDesc ReminderDesc() {
    // A label starts 4 pixels below its row so that its 16 pixels centre on the 24-pixel field:
    // (24 - 16) / 2 = 4.
    auto label = [](const char* name, int top, const char* text) {
        return d::Label(name).At(8, top + 4, 84, 16).Alignment(tk::taRightJustify).Text(text);
    };
    auto field = [](const char* name, int left, int top, int width) {
        return d::Edit(name).At(left, top, width, 24).ReadOnly().NoTabStop();
    };
    return {
        .Name = "EvMsg",
        .Caption = "Reminder",
        .ClientWidth = 314,
        .ClientHeight = 262,
        .BorderStyle = tk::bsDialog,
        // Over the Schedule Event dialog too, which stays on top.
        .FormStyle = tk::fsStayOnTop,
        .Font = tk::DefaultFont(),
        .Left = ReminderLeft,
        .Top = ReminderTop,
        .ActiveControl = "OKBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                label("Label1", 7, "Date:"),
                field("EvDate", 98, 7, 210),
                label("Label2", 34, "Time:"),
                field("EvTime", 98, 34, 210),
                label("Label3", 61, "Event Type:"),
                d::Image("Icon").At(98, 62, 22, 22),
                field("EvType", 126, 61, 182),
                label("Label4", 88, "Recurring:"),
                field("EvRecurring", 98, 88, 210),
                label("Label5", 115, "Description:"),
                field("EvScript", 98, 115, 210),
                label("Label6", 142, "Notes:"),
                d::Memo("EvNotes").At(98, 142, 210, 63).ReadOnly().ScrollBars(tk::ssVertical).NoTabStop(),
                d::Bevel("Bevel1").At(0, 214, 314, 2).BevelShape(tk::bsTopLine),
                // Esc dismisses the reminder as OK does; only the Remove button removes.
                d::Button("OKBtn").At(37, 224, 93, 31).Text("OK").Default().Cancel().Result(tk::mrOk),
                d::Button("RemoveBtn").At(144, 224, 133, 31).Text("&Remove this Event").Result(tk::mrAbort),
            },
    };
}

} // namespace

TEvMsg::TEvMsg(TUserData& data) : Data(data) {
    tk::Built b = tk::BuildForm(*this, ReminderDesc());
    Image1 = b.Get<tk::Image>("Image1");
    Label1 = b.Get<tk::Label>("Label1");
    Label2 = b.Get<tk::Label>("Label2");
    Label3 = b.Get<tk::Label>("Label3");
    Label4 = b.Get<tk::Label>("Label4");
    Label5 = b.Get<tk::Label>("Label5");
    Label6 = b.Get<tk::Label>("Label6");
    EvDate = b.Get<tk::Edit>("EvDate");
    EvTime = b.Get<tk::Edit>("EvTime");
    Icon = b.Get<tk::Image>("Icon");
    EvType = b.Get<tk::Edit>("EvType");
    EvRecurring = b.Get<tk::Edit>("EvRecurring");
    EvScript = b.Get<tk::Edit>("EvScript");
    EvNotes = b.Get<tk::Memo>("EvNotes");
    Bevel1 = b.Get<tk::Bevel>("Bevel1");
    OKBtn = b.Get<tk::Button>("OKBtn");
    RemoveBtn = b.Get<tk::Button>("RemoveBtn");

    // Defaults that hold until the opener copies its event in; FormShow reads whatever is there
    // when the window opens.
    Event = TEventRec{};
    Event.DateTime = NowStamp();
    Event.EventType = 11;
    Event.Recurrence = rkNone;
    OnShow = [this](QWidget*) { FormShow(); };
    Created();
}

void TEvMsg::FormShow() {
    EvDate->SetText(FormatStamp(Event.DateTime, "mmmm d, yyyy"));
    EvTime->SetText(FormatStamp(Event.DateTime, "hh:mm AM/PM"));
    EvScript->SetText(tk::AnsiToUtf8(Event.Descript.str()));
    EvNotes->SetText(tk::AnsiToUtf8(Event.Notes.str()));
    Icon->SetPicture(art::EventIcon(Event.IconNo, tk::clBtnFace));
    const std::string type = EventTypeName(Data, Event.EventType);
    // With no name for the type, the field stays as it was built.
    if (!type.empty()) EvType->SetText(tk::AnsiToUtf8(type));
    EvRecurring->SetText(std::string(RecurKindText(Event.Recurrence)));
    // A recurring event cannot be removed from here: with the button hidden, nothing else in the
    // window gives mrAbort. OK moves to 98, the left edge of the fields. Neither change is undone,
    // so a window serves one event; CheckAlarms makes a new one per reminder.
    if (Event.Recurrence != rkNone) {
        RemoveBtn->Hide();
        OKBtn->SetLeft(98);
    }
}

void CheckAlarms(TUserData& data) {
    if (!data.DataValid) return;
    const uint16_t due = TakeDueAlarm(data, NowStamp());
    // Index 0 means that nothing is due, so it cannot stand for an event.
    if (due == 0) return;
    tk::Beep();
    TEvMsg msg(data);
    msg.Event = *data.Events[due];
    // The key for the search after the dialog closes, kept apart from the window's own record.
    const TEventRec shown = msg.Event;
    // Uses the count before this window is added to it: the first reminder opens at 264, 199 and a
    // third, with two still open, at 328, 263.
    msg.move(msg.x() + ReminderCascade * OpenReminders, msg.y() + ReminderCascade * OpenReminders);
    // The destructor lowers the count however the function is left, by an exception too.
    struct TCount {
        TCount() { ++OpenReminders; }
        ~TCount() { --OpenReminders; }
    } counted;
    if (msg.ShowModal() == tk::mrAbort)
        if (uint16_t now = FindEventLike(data, shown, due)) DeleteEvent(data, now);
}
