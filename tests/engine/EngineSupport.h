/*
 * Turns short date strings and a few fields into stamps and event records, and puts the
 * tool-window registry and the clock, both global state, under a test's control. The two guard
 * classes change that state on construction and undo it on destruction, so they must live as long
 * as the code they serve runs.
 */
#pragma once
// Small helpers shared by the engine tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/core/Clock.h"
#include "windows/ToolWins.h"

namespace enginetest {

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM".
inline TDateStamp At(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi);
    // Three fields leave h and mi at 0, so a bare date means midnight. "1996-01-15 10" yields four
    // and fails.
    if (n != 3 && n != 5) ADD_FAILURE() << "bad date in test: " << text;
    return MakeDate(y, mo, d) + MakeTime(h, mi, 0, 0);
}

inline TEventRec Event(TDateStamp when, uint8_t recurrence = 0, const std::string& descript = "",
                       uint8_t type = 0) {
    TEventRec e{};
    e.DateTime = when;
    e.Recurrence = recurrence;
    e.Descript = descript;
    e.EventType = type;
    return e;
}

// Every tool window "exists" and records its refreshes, in call order.
class RefreshLog {
public:
    RefreshLog() {
        ResetToolWinRegistry();
        for (int k = 0; k < ToolWinKindCount; ++k) {
            auto kind = static_cast<TToolWinKind>(k);
            SetToolWin(kind, &Dummy);
            // The reaction captures this, so the log must stay at one address until its destructor
            // resets the registry.
            SetRefreshReaction(kind, [this, kind] { Calls.push_back(kind); });
        }
    }
    ~RefreshLog() { ResetToolWinRegistry(); }
    size_t Count(TToolWinKind kind) const {
        size_t n = 0;
        for (auto k : Calls) n += k == kind;
        return n;
    }
    std::vector<TToolWinKind> Calls;

private:
    int Dummy = 0;
};

// Fixes the clock for the test's lifetime.
class FixedClock {
public:
    explicit FixedClock(const tk::LocalTime& t) { tk::FixClock(t); }
    ~FixedClock() { tk::ReleaseClock(); }
};

inline void ClearData(TUserData& d) {
    d.Events.Clear();
    d.ToDos.Clear();
    d.Addresses.Clear();
    d.EventCount = d.ToDoCount = d.AddrCount = 0;
    d.AddrCurrent = 0;
    // A test that expects refreshes must set this again afterwards.
    d.ViewsLive = false;
}

} // namespace enginetest
