/*
 * Checks two growable arrays: GArray, which keeps elements by value in one block, and GArrObj,
 * which keeps pointers to objects it owns. The tests follow Count and Capacity through adding,
 * inserting, deleting and clearing. Counted shows through Live which objects have been freed, and
 * Capture collects trace lines in Traced. Both are shared between tests, so a test that reads one
 * resets it first.
 */
#include <gtest/gtest.h>

#include "data/GArray.h"
#include "data/Helpers.h"
#include "toolkit/core/Dialogs.h"

namespace {

std::vector<std::string> Traced;
void Capture(const std::string& line) { Traced.push_back(line); }

// Counts its live instances, so ownership can be seen.
struct Counted : GObject {
    explicit Counted(int v) : V(v) { ++Live; }
    ~Counted() override { --Live; }
    int V;
    static inline int Live = 0;
};

int ValueAt(const GArrObj& a, int i) { return a.Get<Counted>(i)->V; }

std::vector<int> Values(const GArrObj& a) {
    std::vector<int> v;
    // LastIndex is -1 for an empty array, so the loop does not run and the result is empty.
    for (int i = 0; i <= a.LastIndex(); ++i) v.push_back(ValueAt(a, i));
    return v;
}

struct Pt {
    int16_t x, y;
};

} // namespace

TEST(GArray, GrowsByDeltaAndKeepsOneRun) {
    GArray a(0, 16, sizeof(Pt));
    EXPECT_EQ(a.LastIndex(), -1);
    EXPECT_EQ(a.Data(), nullptr);
    for (int i = 0; i < 17; ++i) {
        Pt p{static_cast<int16_t>(i), static_cast<int16_t>(-i)};
        a.Add(&p);
    }
    EXPECT_EQ(a.Count, 17);
    // The first 16 elements fill one step of 16; the 17th needs a second, 2 x 16 = 32.
    EXPECT_EQ(a.Capacity, 32);
    const Pt* run = static_cast<const Pt*>(a.Data());
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(run[i].x, i);
        EXPECT_EQ(run[i].y, -i);
    }
    EXPECT_EQ(a.Item<Pt>(16).x, 16);
}

TEST(GArray, OutOfRangeIsReportedAndStaysInside) {
    Traced.clear();
    tk::SetTraceHandler(&Capture);
    // The 2 is room, not elements: after one Add, index 1 is out of range although it lies inside
    // the block.
    GArray a(2, 1, sizeof(Pt));
    Pt p{5, 6};
    a.Add(&p);
    for (int bad : {-1, 1, 1000}) {
        Pt& q = a.Item<Pt>(bad);
        // Still 0 on the second and third pass, although the pass before wrote 99: the scratch
        // element is zeroed for each bad access.
        EXPECT_EQ(q.x, 0);
        q.x = 99; // lands in the scratch element, not past the block
    }
    EXPECT_EQ(a.Item<Pt>(0).x, 5);
    GArrObj o(0, 1);
    EXPECT_EQ(o.At(0), nullptr);
    // Taken off before the ASSERT, so a failure cannot leave Capture installed for other tests.
    tk::SetTraceHandler(nullptr);
    // Three bad indexes on a and one on the empty o.
    ASSERT_EQ(Traced.size(), 4u);
    for (const auto& line : Traced) EXPECT_NE(line.find("Error index"), std::string::npos) << line;
    EXPECT_NE(Traced[0].find("-1"), std::string::npos);
    EXPECT_NE(Traced[2].find("1000"), std::string::npos);
}

TEST(GArrObj, InsertDeleteAndCapacity) {
    Counted::Live = 0;
    {
        GArrObj a(0, 1);
        for (int i = 0; i < 17; ++i) a.Add(new Counted(i));
        EXPECT_EQ(a.Capacity, 17);
        a.Insert(0, new Counted(-1));
        a.Insert(a.Count, new Counted(100)); // at Count: same as Add
        EXPECT_EQ(ValueAt(a, 0), -1);
        EXPECT_EQ(ValueAt(a, 1), 0);
        EXPECT_EQ(ValueAt(a, a.LastIndex()), 100);
        EXPECT_EQ(a.Count, 19);

        // Takes out the object with value 0, leaving -1, 1 to 16 and 100: 18 objects.
        a.Delete(1, 1, true);
        EXPECT_EQ(a.Capacity, a.Count);
        EXPECT_EQ(Counted::Live, 18);

        GObject* kept = a.At(0);
        a.Delete(0, 1, false); // not freed: the caller holds it now
        EXPECT_EQ(Counted::Live, 18);
        delete kept;

        // The array now starts 1, 2, 3, 4, 5, so positions 2 to 4 hold 3, 4 and 5; 17 - 3 leaves
        // 14.
        a.Delete(2, 3, true);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100}));
        EXPECT_EQ(Counted::Live, 14);
    }
    EXPECT_EQ(Counted::Live, 0); // the array owns its objects
}

TEST(GArrObj, ShrinksToFewerThanDeltaSpareSlots) {
    GArrObj a(0, 4);
    for (int i = 0; i < 9; ++i) a.Add(new Counted(i));
    // Nine elements in steps of 4: 4, 8, then 12.
    EXPECT_EQ(a.Capacity, 12);
    a.Delete(0, 5, true); // count 4: spare 8, 8 mod 4 = 0 stay
    EXPECT_EQ(a.Count, 4);
    EXPECT_EQ(a.Capacity, 4);
    a.Add(new Counted(9));
    a.Delete(4, 1, true); // capacity 8, count 4
    EXPECT_EQ(a.Capacity, 4);
    a.Add(new Counted(9));
    a.Add(new Counted(10));
    a.Delete(0, 1, true); // capacity 8, count 5: 8 - 4 >= 5 is false, no shrink
    EXPECT_EQ(a.Capacity, 8);
}

TEST(GArrObj, ClearFreesAndStaysUsable) {
    Counted::Live = 0;
    // Taken before a exists, so a block left over from its construction or from Clear would raise
    // the final count. That count does not include the Counted objects, one of which is alive at
    // the end.
    size_t blocks = tk::GlobalBlockCount();
    GArrObj a(3, 2);
    a.Clear(); // already empty
    EXPECT_EQ(a.Count, 0);
    EXPECT_EQ(a.Capacity, 0);
    for (int i = 0; i < 5; ++i) a.Add(new Counted(i));
    a.Clear();
    EXPECT_EQ(Counted::Live, 0);
    EXPECT_EQ(a.LastIndex(), -1);
    a.Add(new Counted(7));
    EXPECT_EQ(Values(a), std::vector<int>{7});
    // Clear drops the block but keeps the growth step.
    EXPECT_EQ(a.Delta, 2);
    EXPECT_EQ(tk::GlobalBlockCount(), blocks + 1); // one block, never a leaked one
}
