// The events each slot of the daily and weekly pages shows, collected with one
// question per event for the whole page, against what asking every event about
// every slot gives (the untimed and timed lists in list order, the birthday
// candle, the red ring), over random calendars and days.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "calendar/Events.h"
#include "storage/UserFile.h"
#include "views/SlotLayout.h"

namespace {

constexpr int TypeBirthday = 3;

// One slot asked the old way: every event about [from, to).
TSlotEvents SlotByQuestions(const TUserData& data, TDateStamp from, TDateStamp to) {
    TSlotEvents out;
    for (int i = 1; i <= data.EventCount; ++i) {
        const TEventRec& ev = *data.Events[static_cast<size_t>(i)];
        if (ev.EventType == TypeBirthday && EventOccursIn(data, static_cast<uint16_t>(i), from, to))
            out.Birthday = true;
        if (!EventOccursIn(data, static_cast<uint16_t>(i), from, to)) continue;
        (ev.Untimed ? out.Untimed : out.Timed).push_back(i);
        out.RedLetter = out.RedLetter || ev.RedLetter;
    }
    return out;
}

void FillRandomCalendar(TUserData& data, std::mt19937& rng, int count) {
    SetNewUserDefaults(data);
    const int first = static_cast<int>(MakeDate(1995, 1, 1)), last = static_cast<int>(MakeDate(1997, 12, 31));
    std::uniform_int_distribution<int> day(first, last), minute(0, 1439), kind(rkNone, rkYearly + 1), type(0, 5);
    std::uniform_int_distribution<int> hour(7, 19), odd(0, 9);
    for (int i = 0; i < count; ++i) {
        TEventRec e{};
        e.Untimed = odd(rng) < 3;
        e.DateTime = day(rng);
        // Times on the slot boundaries as the views compute them, on minutes, and a hair either side.
        switch (odd(rng)) {
        case 0: e.DateTime += hour(rng) / 24.0; break;
        case 1: e.DateTime += hour(rng) / 24.0 - 1e-12; break;
        case 2: e.DateTime += 1.0 - 1e-10; break;
        default: e.DateTime += e.Untimed ? 0 : minute(rng) / 1440.0;
        }
        e.Recurrence = static_cast<uint8_t>(kind(rng));
        e.EventType = static_cast<uint8_t>(type(rng));
        e.RedLetter = odd(rng) == 0;
        InsertEvent(data, e);
    }
}

void ExpectSameSlots(const TUserData& data, std::span<const TDateStamp> bounds, const char* page) {
    std::vector<TSlotEvents> got;
    CollectSlotEvents(data, TRangeSet(bounds), got);
    ASSERT_EQ(got.size(), bounds.size() - 1);
    for (size_t r = 0; r + 1 < bounds.size(); ++r) {
        const TSlotEvents want = SlotByQuestions(data, bounds[r], bounds[r + 1]);
        const std::string where = std::string(page) + " " + FormatStamp(bounds[r], "yyyy-mm-dd hh:nn") + " slot " +
                                  std::to_string(r);
        // The slot keeps the first ones it can show, and one more for the arrow.
        auto first = [](std::vector<int> v) {
            if (v.size() > SlotListed) v.resize(SlotListed);
            return v;
        };
        EXPECT_EQ(got[r].Untimed, first(want.Untimed)) << where;
        EXPECT_EQ(got[r].Timed, first(want.Timed)) << where;
        EXPECT_EQ(got[r].Birthday, want.Birthday) << where;
        EXPECT_EQ(got[r].RedLetter, want.RedLetter) << where;
    }
}

} // namespace

TEST(SlotEvents, OneQuestionPerEventGivesWhatEverySlotAskedGave) {
    std::mt19937 rng(19960508);
    TUserData data;
    FillRandomCalendar(data, rng, 1500);
    std::uniform_int_distribution<int> day(static_cast<int>(MakeDate(1994, 12, 1)),
                                           static_cast<int>(MakeDate(1998, 2, 1)));
    int candles = 0, shown = 0;
    for (int round = 0; round < 120; ++round) {
        const TDateStamp d = day(rng);
        // The daily page: midnight to 8, the hours to 18, 18 to midnight.
        std::array<TDateStamp, 13> hours{};
        hours[0] = d;
        for (int h = 8; h <= 18; ++h) hours[static_cast<size_t>(h - 7)] = d + h / 24.0;
        hours[12] = d + 1;
        ExpectSameSlots(data, hours, "day");
        std::array<TDateStamp, 8> week{};
        for (int k = 0; k <= 7; ++k) week[static_cast<size_t>(k)] = d + k;
        ExpectSameSlots(data, week, "week");
        const TSlotEvents first = SlotByQuestions(data, hours[0], hours[1]);
        candles += first.Birthday;
        shown += static_cast<int>(first.Untimed.size() + first.Timed.size());
    }
    // The random calendar gives got with and without a candle, and full ones.
    EXPECT_GT(candles, 10);
    EXPECT_LT(candles, 120);
    EXPECT_GT(shown, 120 * 4);
    FreeUserData(data);
}
