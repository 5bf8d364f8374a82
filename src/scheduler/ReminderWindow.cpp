#include "scheduler/ReminderWindow.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "art/Art.h"
#include "calendar/Events.h"
#include "scheduler/Alarms.h"
#include "scheduler/EventTypes.h"
#include "scheduler/ReminderList.h"
#include "data/Settings.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/DesktopNotify.h"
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
    // The occurrence that rang, not the first one of a recurring event.
    const TDateStamp when = Occurrence != 0.0 ? Occurrence : Event.DateTime;
    EvDate->SetText(FormatStamp(when, "mmmm d, yyyy"));
    EvTime->SetText(FormatStamp(when, "hh:mm AM/PM"));
    EvScript->SetText(tk::AnsiToUtf8(Event.Descript.str()));
    EvNotes->SetText(tk::AnsiToUtf8(Event.Notes.str()));
    Icon->SetPicture(art::EventIcon(Event.IconNo, tk::clBtnFace));
    const std::string type = EventTypeName(Data, Event.EventType);
    if (!type.empty()) EvType->SetText(tk::AnsiToUtf8(type));
    EvRecurring->SetText(std::string(RecurKindText(Event.Recurrence)));
    if (Event.Recurrence != rkNone) {
        RemoveBtn->Hide();
        OKBtn->SetLeft(98);
    }
}

namespace {

struct TReminderState {
    TReminderQueue Queue;
    std::string File; // empty: nothing is kept (no user file started)
    bool SaveFailed = false;
};

TReminderState& State() {
    static TReminderState s;
    return s;
}

TReminderList* ShownList = nullptr;
TEvMsg* ShownReminder = nullptr;

void SaveState() {
    TReminderState& s = State();
    if (s.File.empty()) return;
    try {
        SaveReminderState(s.Queue, s.File);
        s.SaveFailed = false;
    } catch (const tk::EInOutError& e) {
        // Told once, not on every tick; the reminders themselves go on.
        if (!s.SaveFailed)
            tk::MessageDlg("The reminders could not be kept in\r" + e.File + "\r\r" + e.Reason, tk::mtWarning,
                           tk::mbOK);
        s.SaveFailed = true;
    }
}

// The program may have been told to end while a reminder was open (a signal, the
// session's end): the main window is closed already. The request to quit came
// while the reminder's own loop ran and is lost with it, so it is made again.
void QuitIfTheProgramIsEnding() {
    if (tk::Form* main = tk::MainForm(); main && main->isHidden())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void RingOne(TUserData& data, uint32_t id) {
    const TReminder shown = *Reminders().Find(id);
    TEvMsg msg(data);
    msg.Event = shown.Event;
    msg.Occurrence = shown.Occurrence;
    msg.move(msg.x() + ReminderCascade * OpenReminders, msg.y() + ReminderCascade * OpenReminders);
    struct TCount {
        TEvMsg* Outer = ShownReminder;
        explicit TCount(TEvMsg* m) {
            ++OpenReminders;
            ShownReminder = m;
        }
        ~TCount() {
            --OpenReminders;
            ShownReminder = Outer;
        }
    } counted(&msg);
    const int result = msg.ShowModal();
    QuitIfTheProgramIsEnding();
    if (msg.MovedToList) return; // still waiting: the list shows it
    if (result == tk::mrAbort)
        if (uint16_t now = FindEventLike(data, shown.Event, shown.Hint)) DeleteEvent(data, now);
    Reminders().Dismiss(id);
    SaveState();
}

// Shows what waits: alone when it is one, else in the list, until nothing new waits.
void ShowWaiting(TUserData& data) {
    TReminderQueue& q = Reminders();
    while (!q.Waiting(true).empty()) {
        const std::vector<uint32_t> waiting = q.Waiting();
        if (waiting.size() == 1) {
            RingOne(data, waiting.front());
            continue;
        }
        TReminderList list(data, q);
        list.OnChanged = SaveState;
        ShownList = &list;
        struct TUnset {
            ~TUnset() { ShownList = nullptr; }
        } unset;
        list.ShowModal();
        QuitIfTheProgramIsEnding();
        // However it closed, the lines left wait for the next reminder.
        for (uint32_t id : list.Lines()) q.Defer(id);
        SaveState();
    }
}

std::string NotificationText(const TReminder& r) {
    std::string when = FormatStamp(r.Occurrence, "mmmm d, yyyy");
    if (!r.Event.Untimed) when += ", " + FormatStamp(r.Occurrence, "hh:mm AM/PM");
    return when + "\n" + tk::AnsiToUtf8(r.Event.Descript.str());
}

// The desktop hears of what rang while the program cannot be seen.
void TellDesktop(const std::vector<uint32_t>& rung) {
    if (rung.empty() || !tk::ProgramInBackground()) return;
    std::string body;
    for (size_t i = 0; i < rung.size() && i < 5; ++i) body += NotificationText(*Reminders().Find(rung[i])) + "\n";
    if (rung.size() > 5) body += "...";
    while (!body.empty() && body.back() == '\n') body.pop_back();
    const std::string summary = rung.size() == 1 ? "Reminder" : std::to_string(rung.size()) + " reminders";
    tk::NotifyDesktop(summary, body, tk::BringProgramToFront);
}

} // namespace

TReminderQueue& Reminders() { return State().Queue; }
TReminderList* OpenReminderList() { return ShownList; }

void CheckAlarms(TUserData& data) {
    if (!data.DataValid) return;
    TReminderQueue& q = Reminders();
    const TDateStamp now = NowStamp();
    const std::vector<TDueAlarm> due = TakeDueAlarms(data, now);
    const bool quiet = due.empty() && q.Items.empty(); // the usual tick: nothing more to do
    std::vector<uint32_t> before, rang;
    if (!quiet) {
        before = q.Waiting();
        q.AddDue(data, due);
        q.WakeSnoozed(now);
        for (uint32_t id : q.Waiting()) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            // A snoozed reminder whose event was changed or removed meanwhile is over.
            if (q.EventOf(data, id) == 0) q.Dismiss(id);
            else rang.push_back(id);
        }
    }
    const size_t rung = rang.size();
    if (rung > 0) {
        SaveState();
        tk::Beep();
        TellDesktop(rang);
    }
    if (ShownList) {
        if (rung > 0) ShownList->Refill();
        return;
    }
    if (ShownReminder) {
        if (rung > 0) {
            ShownReminder->MovedToList = true;
            ShownReminder->SetModalResult(tk::mrCancel);
        }
        return;
    }
    if (q.Waiting(true).empty()) return;
    if (rung == 0) tk::Beep(); // what waited from the start
    ShowWaiting(data);
}

std::string LastExitKey(const TUserData& data) {
    std::string name = tk::ExtractFileName(data.FileName.view());
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".LastExit";
}

void StartReminders(TUserData& data) {
    TReminderState& s = State();
    s.File = data.FileName.empty() ? std::string() : ReminderStateFile(data.FileName.view());
    s.SaveFailed = false;
    if (s.File.empty()) {
        s.Queue.Clear();
    } else if (!LoadReminderState(s.Queue, data, s.File)) {
        // Saving this run's reminders over a file that could not be read would
        // lose the snoozed and waiting ones it holds.
        tk::MessageDlg("The waiting and snoozed reminders could not be read from the file\r" + s.File +
                           "\r\rThe file is left as it is; this run's reminders are not kept after it ends.",
                       tk::mtWarning, tk::mbOK);
        s.File.clear();
    }
    TDateStamp lastExit = 0;
    const std::string kept = Settings().ReadString("Reminders", LastExitKey(data), "");
    double v = 0;
    if (auto r = std::from_chars(kept.data(), kept.data() + kept.size(), v);
        r.ec == std::errc() && r.ptr == kept.data() + kept.size() && std::isfinite(v))
        lastExit = v;
    const TDateStamp now = NowStamp();
    s.Queue.AddDue(data, TakeMissedAlarms(data, lastExit, now));
    SaveState();
}

void EndReminders(TUserData& data) {
    TReminderState& s = State();
    if (data.DataValid) {
        try {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, NowStamp());
            Settings().WriteString("Reminders", LastExitKey(data), std::string(buf, r.ptr));
        } catch (const std::exception&) {
            // Without it the next start looks back the whole 7 days; the alarm
            // references still keep what rang from ringing again.
        }
        try {
            if (!s.File.empty()) SaveReminderState(s.Queue, s.File);
        } catch (const tk::EInOutError&) {
        }
    }
    s.Queue.Clear();
    s.File.clear();
}
