// The event index against a plain scan of the list: after every change through
// the real writers (insert, edit, delete, an import that updates an event in
// place or adds some, a reload of the file's bytes, an edit in place that tells
// the table), the pages' answers from the index equal asking every event.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calendar/Events.h"
#include "interchange/Interchange.h"
#include "storage/UserFile.h"

namespace {

constexpr int TypeBirthday = 3;

uint8_t FlagsOf(const TEventRec& e) {
    return static_cast<uint8_t>((e.Untimed ? hfUntimed : 0) | (e.EventType == TypeBirthday ? hfBirthday : 0) |
                                (e.RedLetter ? hfRedLetter : 0));
}

template <class MaskOf> std::vector<TEventHit> PlainScan(const TUserData& data, MaskOf maskOf) {
    std::vector<TEventHit> hits;
    for (size_t i = 1; i <= data.EventCount; ++i)
        if (const uint64_t m = maskOf(static_cast<uint16_t>(i)))
            hits.push_back({static_cast<uint16_t>(i), FlagsOf(*data.Events[i]), m});
    return hits;
}

struct TRandomEvents {
    std::mt19937 Rng{20260617};
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }

    TDateStamp Day() {
        switch (Pick(0, 19)) {
        case 0: return MakeDate(1, 1, 1) + Pick(0, 400);          // the calendar's start
        case 1: return MakeDate(9999, 12, 31) - Pick(0, 400);     // and its end
        case 2: return MakeDate(1899, 12, 30) - Pick(1, 800);     // before day 0: negative stamps
        default: return MakeDate(2020, 1, 1) + Pick(0, 8 * 365); // where the pages look
        }
    }
    TEventRec Event() {
        TEventRec e{};
        e.Untimed = Pick(0, 3) == 0;
        e.DateTime = Day();
        // Whole days, times on the hour, a hair either side of an hour or a
        // day's edge, minutes; now and then a value no calendar has.
        switch (Pick(0, 11)) {
        case 0: break;
        case 1: e.DateTime += Pick(0, 23) / 24.0; break;
        case 2: e.DateTime += Pick(1, 23) / 24.0 - 1e-12; break;
        case 3: e.DateTime += 1.0 - 1e-10; break;
        case 4: e.DateTime += 1e-9; break;
        case 5: e.DateTime = Pick(0, 60) == 0 ? std::numeric_limits<double>::quiet_NaN() : e.DateTime + 3e-7; break;
        default: e.DateTime += e.Untimed ? 0 : Pick(0, 1439) / 1440.0;
        }
        // Every kind, the daily ones more often (they occur everywhere), and unknown ones.
        const int k = Pick(0, 19);
        e.Recurrence = static_cast<uint8_t>(k < 14 ? k % 7 : k < 18 ? rkDaily : k == 18 ? rkYearly + 1 : 200);
        e.EventType = static_cast<uint8_t>(Pick(0, 5));
        e.RedLetter = Pick(0, 9) == 0;
        e.Descript = "event " + std::to_string(Pick(0, 1 << 30));
        return e;
    }
};

// The pages the views ask about, around day d: the daily page's hours, a
// weekly spread of whole days, a month grid, and days that do not start at midnight.
void ExpectSameAnswers(const TUserData& data, TDateStamp d, const std::string& after) {
    std::vector<TEventHit> got;
    std::array<TDateStamp, 13> hours{};
    hours[0] = d;
    for (int h = 8; h <= 18; ++h) hours[static_cast<size_t>(h - 7)] = d + h / 24.0;
    hours[12] = d + 1;
    std::array<TDateStamp, 8> week{}, shifted{};
    for (int k = 0; k <= 7; ++k) {
        week[static_cast<size_t>(k)] = d + k;
        shifted[static_cast<size_t>(k)] = d + 0.3 + k;
    }
    for (const auto& bounds : {std::span<const TDateStamp>(hours), std::span<const TDateStamp>(week),
                               std::span<const TDateStamp>(shifted)}) {
        const TRangeSet set(bounds);
        EventsInRanges(data, set, got);
        const auto want = PlainScan(data, [&](uint16_t i) { return EventRangeMask(data, i, set); });
        ASSERT_EQ(got.size(), want.size()) << after << " ranges from " << FormatStamp(bounds[0], "yyyy-mm-dd hh:nn");
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].Index, want[k].Index) << after;
            EXPECT_EQ(got[k].Flags, want[k].Flags) << after;
            EXPECT_EQ(got[k].Mask, want[k].Mask) << after;
        }
    }
    for (const auto& grid : {std::pair{d - 10, 42}, std::pair{d + 0.5, 42}, std::pair{d, 64}, std::pair{d, 1}}) {
        const auto first = grid.first;
        const int days = grid.second;
        EventsInDays(data, first, days, got);
        const auto want = PlainScan(data, [&](uint16_t i) { return EventDayMask(data, i, first, days); });
        ASSERT_EQ(got.size(), want.size()) << after << " grid from " << FormatStamp(first, "yyyy-mm-dd hh:nn");
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].Index, want[k].Index) << after;
            EXPECT_EQ(got[k].Flags, want[k].Flags) << after;
            EXPECT_EQ(got[k].Mask, want[k].Mask) << after;
        }
    }
}

} // namespace

TEST(EventIndex, EveryWriterKeepsThePagesAnswersThoseOfAPlainScan) {
    TUserData data;
    SetNewUserDefaults(data);
    TRandomEvents r;
    for (int i = 0; i < 400; ++i) {
        TEventRec e = r.Event();
        InsertEvent(data, e);
    }
    int kinds[256] = {}, hits = 0, birthdays = 0, updates = 0;
    for (int step = 0; step < 300; ++step) {
        const auto n = static_cast<uint16_t>(data.EventCount);
        const auto some = static_cast<uint16_t>(r.Pick(1, n));
        std::string what;
        switch (r.Pick(0, 7)) {
        case 0:
        case 1: {
            TEventRec e = r.Event();
            InsertEvent(data, e);
            what = "insert";
            break;
        }
        case 2: {
            // An edit that keeps the date and changes the kind or what the page shows.
            TEventRec e = *data.Events[some];
            e.Recurrence = r.Event().Recurrence;
            e.Untimed = !e.Untimed;
            e.EventType = static_cast<uint8_t>(r.Pick(0, 5));
            ReplaceEvent(data, some, e);
            what = "edit";
            break;
        }
        case 3: {
            TEventRec e = r.Event();
            ReplaceEvent(data, some, e);
            what = "move";
            break;
        }
        case 4:
            DeleteEvent(data, some);
            what = "delete";
            break;
        case 5: {
            // An import updates one event in place (only its kind, or all of it),
            // alone or with another one to add.
            TImportBatch batch;
            TEventRec e = *data.Events[some];
            if (r.Pick(0, 1)) e = r.Event();
            else e.Recurrence = static_cast<uint8_t>((e.Recurrence + 1) % 7);
            e.RedLetter = !e.RedLetter;
            batch.Events = {e};
            if (r.Pick(0, 1)) batch.Events.push_back(r.Event());
            batch.EventIds = {TImportedId{data.Events.Id(some).Uid, 0, 0}};
            TImportReport report;
            ApplyImport(data, batch, report);
            what = "import";
            updates += report.Updated;
            break;
        }
        case 6: {
            const std::vector<uint8_t> bytes = UserFileBytes(data);
            ASSERT_TRUE(ParseUserFile(data, bytes, "index.ZEL"));
            // The identity store is not read here: new UIDs, as for a file without one.
            for (size_t i = 1; i <= data.Events.Size(); ++i) data.Events.Id(i).Uid = NewRecordUid();
            what = "reload";
            break;
        }
        case 7: {
            TEventRec& e = *data.Events[some];
            e.Recurrence = static_cast<uint8_t>(r.Pick(0, 6));
            e.RedLetter = !e.RedLetter;
            data.Events.NoteChange();
            what = "edit in place";
            break;
        }
        }
        ASSERT_EQ(data.EventCount, data.Events.Size());
        const TDateStamp d = step % 10 == 0 ? r.Day() : MakeDate(2020, 1, 1) + r.Pick(0, 8 * 365);
        ExpectSameAnswers(data, d, what + " at step " + std::to_string(step));
        if (HasFatalFailure()) return;
        std::vector<TEventHit> got;
        EventsInDays(data, d - 10, 42, got);
        hits += static_cast<int>(got.size());
        for (const TEventHit& h : got) {
            ++kinds[data.Events[h.Index]->Recurrence];
            birthdays += (h.Flags & hfBirthday) != 0;
        }
    }
    // Every kind occurred on the pages, and the candle's events among them.
    for (int k = rkNone; k <= rkYearly; ++k) EXPECT_GT(kinds[k], 20) << "kind " << k;
    EXPECT_GT(birthdays, 100);
    EXPECT_GT(updates, 20);
    EXPECT_GT(hits, 300 * 50);
    FreeUserData(data);
}

// Without the table's word the index would answer from before an edit in place.
TEST(EventIndex, AnEditInPlaceCountsOnceTheTableIsTold) {
    TUserData data;
    SetNewUserDefaults(data);
    TEventRec e{};
    e.DateTime = MakeDate(2026, 6, 1) + 0.5;
    e.Recurrence = rkNone;
    InsertEvent(data, e);
    const TDateStamp june17 = MakeDate(2026, 6, 17);
    std::vector<TEventHit> got;
    EventsInDays(data, june17, 1, got);
    EXPECT_TRUE(got.empty());
    data.Events[1]->Recurrence = rkDaily;
    data.Events.NoteChange();
    EventsInDays(data, june17, 1, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Mask, 1u);
    FreeUserData(data);
}
