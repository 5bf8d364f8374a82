/*
 * A googletest fixture that gives each test the same starting state in process-wide objects: the
 * clock, the tool window registry and UserData. SetUp prepares them before the test body runs, Add
 * then turns short TEv records into stored events, and TearDown closes the windows before it takes
 * away the data and the clock.
 */
#pragma once
// The global user data with events of our own, a clock fixed on Wednesday
// 8 May 1996 at 10:00, the views registered and the registry cleared.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "calendar/Events.h"
#include "dates/Dates.h"
#include "storage/UserFile.h"
#include "toolkit/core/Clock.h"
#include "toolkit/ui/ScriptedUi.h"
#include "views/ViewsInstall.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

struct TEv {
    std::string Text;
    int Day, Month = 5, Year = 1996;
    int Hour = -1, Minute = 0; // Hour -1: untimed
    int Type = 0;
    bool Red = false;
    int Icon = 0;
};

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::FixClock({1996, 5, 8, 10, 0, 0, 0});
        ResetToolWinRegistry();
        // UserData is global, so what it still holds is released before the defaults are filled
        // in.
        FreeUserData(UserData);
        SetNewUserDefaults(UserData);
        for (int k = 0; k < ToolWinKindCount; ++k) UserData.Prefs.WinPos[k] = {20, 20};
        UserData.ViewsLive = true;
        InstallViews();
        std::filesystem::create_directories(std::string(ZELTA_ARTIFACTS_DIR) + "/views");
    }
    void TearDown() override {
        CloseAllToolWins();
        QApplication::processEvents();
        ResetToolWinRegistry();
        for (TToolWinKind k : {twDaily, twWeekly, twMonthly}) RegisterToolWinClass(k, {});
        FreeUserData(UserData);
        tk::ReleaseClock();
    }
    static uint16_t Add(const TEv& e) {
        TEventRec ev{};
        // Whole days plus a fraction for the time. Only a negative Hour means untimed, so Hour 0
        // is a timed event at midnight.
        ev.DateTime = MakeDate(e.Year, e.Month, e.Day) + (e.Hour >= 0 ? MakeTime(e.Hour, e.Minute, 0, 0) : 0.0);
        ev.Untimed = e.Hour < 0;
        ev.Descript = e.Text;
        ev.EventType = static_cast<uint8_t>(e.Type);
        ev.RedLetter = e.Red;
        ev.IconNo = static_cast<uint8_t>(e.Icon);
        return InsertEvent(UserData, ev);
    }
    static std::string Artifact(const std::string& name) { return std::string(ZELTA_ARTIFACTS_DIR) + "/views/" + name; }
};
