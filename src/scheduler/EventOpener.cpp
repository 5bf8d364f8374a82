#include "scheduler/EventOpener.h"

#include <cstring>

#include "calendar/Events.h"
#include "dates/Dates.h"
#include "scheduler/Alarms.h"
#include "scheduler/ScheduleDialog.h"
#include "sync/EditGuard.h"
#include "toolkit/core/Dialogs.h"

TEventRec NewEventPresets() {
    TEventRec e{};

    e.DateTime = NowStamp();
    return e;
}

int AddEvents(TUserData& data, const TEventRec& presets) {
    int inserted = 0;
    for (;;) {
        TScheduleDlg dlg(data);
        dlg.AddMode = true;
        dlg.Event = presets;
        const int result = dlg.ShowModal();
        if (result != srOk && result != srAddAnother) break;
        // A full list refuses with its own message; the loop then ends so the
        // user is not asked for more events that cannot be kept.
        if (InsertEvent(data, dlg.Event) == 0) break;
        ++inserted;
        if (result != srAddAnother) break;
    }
    return inserted;
}

int ScheduleNewEvent(TUserData& data) {
    TEventRec presets = NewEventPresets();
    presets.Untimed = true;
    presets.Alarm = true;
    return AddEvents(data, presets);
}

bool IsEditableEvent(const TEventRec& event) { return event.EventType != 22 && event.EventType != 23; }

int EditEvent(TUserData& data, int index) {
    if (index < 1 || index > data.EventCount || !IsEditableEvent(*data.Events[index])) return 0;
    const TEventRec stored = *data.Events[index];
    TScheduleDlg dlg(data);
    dlg.Event = stored;
    const int result = dlg.ShowModal();
    if (result != srOk && result != srRemove) return result;
    // A reminder opened by the timer while the dialog was up may have removed an
    // event, so the index may name another one now.
    uint16_t now = FindEventLike(data, stored, static_cast<uint16_t>(index));
    if (result == srOk) {
        // An event the server holds with more than the record: the user decides.
        // The question is a modal window too, so the event is looked for again.
        if (now != 0 && !ConfirmEventEdit(data, now, dlg.Event)) return srCancel;
        if (now != 0) now = FindEventLike(data, stored, now);
        if (now != 0) ReplaceEvent(data, now, dlg.Event);
        else if (tk::MessageDlg("This event was removed while you were editing it.\r\r"
                                "Do you want to keep your edited copy?",
                                tk::mtConfirmation, tk::mbYesNo) == tk::mrYes)
            InsertEvent(data, dlg.Event);
    } else if (now != 0) {
        DeleteEvent(data, now);
    }
    return result;
}
