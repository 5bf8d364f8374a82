#pragma once
// What the scheduler tests share: a fixed clock, a user's data with events, and
// pressing buttons as the user does.
#include <gtest/gtest.h>

#include <string>

#include "calendar/Events.h"
#include "data/UserData.h"
#include "scheduler/ReminderWindow.h"
#include "storage/UserFile.h"
#include "dates/Dates.h"
#include "toolkit/core/Clock.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

// The clock stands at the given moment for the test's lifetime.
struct FixedClock {
    FixedClock(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { tk::FixClock({y, mo, d, h, mi, s, 0}); }
    ~FixedClock() { tk::ReleaseClock(); }
    static void Shift(double seconds) { tk::ShiftClock(static_cast<int64_t>(seconds * 1000)); }
};

// A loaded user with nothing in the lists.
struct TestUser {
    TUserData Data;
    TestUser() {
        SetNewUserDefaults(Data);
        Data.DataValid = true;
        Data.ViewsLive = true;
    }
    // What one test left waiting or snoozed never rings in the next.
    ~TestUser() {
        Reminders().Clear();
        FreeUserData(Data);
    }
    TEventRec& Event(int i) { return *Data.Events[static_cast<size_t>(i)]; }
};

inline TEventRec MakeEvent(TDateStamp when, const char* text, uint8_t recurrence = 0, bool alarm = true) {
    TEventRec e{};
    e.DateTime = when;
    e.Descript = text;
    e.Recurrence = recurrence;
    e.Alarm = alarm;
    e.EventType = 2;
    e.IconNo = 2;
    return e;
}

inline uint16_t Add(TUserData& data, TEventRec e) { return InsertEvent(data, e); }

template <class T>
T* Ctl(tk::Form& f, const std::string& name) {
    T* c = tk::FindChild<T>(&f, name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Clicks a button from code (as the scripted user does) and gives the form's result.
inline int Press(tk::Form& f, const std::string& button) {
    Ctl<tk::Button>(f, button)->Click();
    return f.ModalResult();
}

inline TDateStamp At(int y, int mo, int d, int h = 0, int mi = 0) { return MakeDate(y, mo, d) + MakeTime(h, mi, 0, 0); }
