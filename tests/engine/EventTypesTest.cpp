/*
 * Checks how an event type number maps to a name and an icon, and how changing a user type's icon
 * reaches the stored events. Types 0 to 17 have fixed answers, while 18 to 21 are the four user
 * types, read from slots 0 to 3 of the preferences. Changing an icon rewrites the matching events
 * and refreshes the monthly view, but only if an event changed and ViewsLive is set.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "scheduler/EventTypes.h"

using namespace enginetest;

TEST(EventTypes, FixedTypesNamesAndIcons) {
    TUserData d;
    struct {
        int Type;
        const char* Name;
        uint8_t Icon;
    } cases[] = {
        {0, "(None)", 0},      {1, "Anniversary", 21}, {2, "Appointment", 2}, {3, "Birthday", 3},
        {4, "Class", 22},      {5, "Dentist", 23},     {6, "Doctor", 24},     {7, "Due Date", 5},
        {8, "Graduation", 26}, {9, "Holiday", 6},      {10, "Idea", 27},      {11, "Meeting", 1},
        {12, "Party", 4},      {13, "Phone", 28},      {14, "Trip", 29},      {15, "Vacation", 19},
        {16, "Vote", 13},      {17, "Wedding", 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventTypeName(d, c.Type), c.Name) << "type " << c.Type;
        EXPECT_EQ(IconForType(d, c.Type), c.Icon) << "type " << c.Type;
    }
}

TEST(EventTypes, UserTypesAndGeneratedTypes) {
    TUserData d;
    d.Prefs.UserTypeName[1] = "Gym";
    d.Prefs.UserTypeIcon[1] = 8;
    d.Prefs.UserTypeIcon[2] = 0;
    d.Prefs.UserTypeIcon[0] = 27;
    EXPECT_EQ(EventTypeName(d, 18), "User Event 1");
    // A named user type is shown with its 1-based number: type 19 is slot 1, hence "2. Gym".
    // Without a name the text falls back to "User Event" and the number.
    EXPECT_EQ(EventTypeName(d, 19), "2. Gym");
    EXPECT_EQ(EventTypeName(d, 21), "User Event 4");
    EXPECT_EQ(IconForType(d, 19), 8);
    EXPECT_EQ(IconForType(d, 20), 27); // 0 means the default icon
    EXPECT_EQ(IconForType(d, 18), 27);
    EXPECT_EQ(EventTypeName(d, 22), "FixedHoliday");
    EXPECT_EQ(EventTypeName(d, 23), "");
    EXPECT_EQ(EventTypeName(d, 24), "");
    EXPECT_EQ(IconForType(d, 22), 0);

    // The one-argument form reads the current user.
    UserData.Prefs.UserTypeIcon[3] = 12;
    EXPECT_EQ(IconForType(21), 12);
    // UserData is global and outlives this test, so the slot is put back to 0.
    UserData.Prefs.UserTypeIcon[3] = 0;
}

TEST(EventTypes, SetUserTypeIconUpdatesItsEventsAndRefreshesMonthlyOnce) {
    TUserData d;
    RefreshLog log;
    d.ViewsLive = true;
    d.Prefs.UserTypeIcon[0] = 27;
    // User type 1 is type 18, so only the first and third events may change; the others guard
    // against touching a neighbouring type or an event without one.
    for (uint8_t type : {18, 19, 18, 0}) {
        TEventRec e = Event(At("1996-01-01"), 0, "", type);
        e.IconNo = 27;
        d.Events.InsertCopy(d.Events.Size() + 1, e);
    }
    d.EventCount = static_cast<uint16_t>(d.Events.Size());

    SetUserTypeIcon(d, 1, 8);
    EXPECT_EQ(d.Prefs.UserTypeIcon[0], 8);
    std::vector<int> icons;
    for (size_t i = 1; i <= d.EventCount; ++i) icons.push_back(d.Events[i]->IconNo);
    EXPECT_EQ(icons, (std::vector<int>{8, 27, 8, 27}));
    // Two events changed, yet the view is refreshed once, after the whole pass.
    EXPECT_EQ(log.Calls, std::vector<TToolWinKind>{twMonthly});

    log.Calls.clear();
    SetUserTypeIcon(d, 1, 8); // unchanged: nothing happens
    SetUserTypeIcon(d, 4, 9); // no event of type 21: stored, no refresh
    EXPECT_EQ(d.Prefs.UserTypeIcon[3], 9);
    EXPECT_TRUE(log.Calls.empty());

    d.ViewsLive = false; // during a batch: changed, not announced
    SetUserTypeIcon(d, 2, 5);
    // Event 2 has type 19, which is user type 2, so the data changes even while announcements are
    // off.
    EXPECT_EQ(d.Events[2]->IconNo, 5);
    EXPECT_TRUE(log.Calls.empty());
    d.Events.Clear();
    d.EventCount = 0;
}
