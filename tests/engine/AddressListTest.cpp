/*
 * Exercises the address list functions: sorting on a chosen key, adding, deleting, and finding
 * entries by first letter or by tab. The tests use a fixture that owns one TUserData, emptied
 * before and after each test, and compare the whole list as one joined string so that order and
 * content are checked together. Positions are 1-based, and 0 stands for no entry. AddrCount is
 * kept apart from the table's own size, so a test that fills the table directly has to set
 * AddrCount before it calls the engine.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "address/AddressList.h"
#include "toolkit/core/Dialogs.h"

using namespace enginetest;

namespace {

TAddressRec Person(const char* first, const char* last = "", const char* org = "", const char* notes = "") {
    TAddressRec a{};
    a.FirstName = first;
    a.LastName = last;
    a.Organization = org;
    a.Notes = notes;
    return a;
}

class AddressListTest : public ::testing::Test {
protected:
    void SetUp() override { ClearData(Data); }
    void TearDown() override { ClearData(Data); }
    // The key field of every entry, in list order, "|" between them.
    std::string Keys(uint8_t key) const {
        std::string s;
        for (size_t i = 1; i <= Data.AddrCount; ++i) {
            const TAddressRec& a = *Data.Addresses[i];
            // The bar goes only between entries, so an empty key stays visible: "Al|anna|Bob|" is
            // four entries, the last one empty.
            if (i > 1) s += "|";
            // The literals 0 and 1 have to match skFirstName and skLastName, because
            // SortOrderCases passes its key constant straight in; any other value reads
            // Organization.
            s += key == 0 ? a.FirstName.view() : key == 1 ? a.LastName.view() : a.Organization.view();
        }
        // Checked on each read, so an operation that changes the table without AddrCount, or the
        // reverse, fails here.
        EXPECT_EQ(Data.AddrCount, Data.Addresses.Size());
        return s;
    }
    std::string Notes() const {
        std::string s;
        for (size_t i = 1; i <= Data.AddrCount; ++i) s += Data.Addresses[i]->Notes.str();
        return s;
    }
    TUserData Data;
};

} // namespace

TEST_F(AddressListTest, SortOrderCases) {
    // The expected strings fix the collation: letters compare without case first, a capital wins a
    // tie, a prefix precedes the longer word, and keys that do not start with a letter follow Z.
    // So "", "_x", "Zed", "9" becomes Zed, the empty key, 9, _x. Descending is the exact reverse.
    struct {
        const char* Name;
        uint8_t Key;
        bool Descending;
        std::vector<const char*> In;
        const char* Expected;
    } cases[] = {
        {"first names", skFirstName, false, {"anna", "Bob", "Al", ""}, "Al|anna|Bob|"},
        {"capitals first among equals", skLastName, false, {"smith", "Smith"}, "Smith|smith"},
        {"prefix first", skFirstName, false, {"Anne", "Ann", "ann"}, "Ann|ann|Anne"},
        {"no letter after Z", skOrganization, false, {"3M", "Zeta", "acme"}, "acme|Zeta|3M"},
        {"mark, digits and blanks", skFirstName, false, {"", "_x", "Zed", "9"}, "Zed||9|_x"},
        {"descending", skFirstName, true, {"anna", "Bob", "Al", ""}, "|Bob|anna|Al"},
        {"descending equals", skLastName, true, {"Smith", "smith"}, "smith|Smith"},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the entries of the previous case have to go first.
        ClearData(Data);
        for (const char* k : c.In) {
            // Only the field under test is filled; a sort that read another field would see
            // nothing but equal keys and leave the wrong order.
            TAddressRec a = c.Key == skFirstName ? Person(k) : c.Key == skLastName ? Person("", k) : Person("", "", k);
            Data.Addresses.InsertCopy(Data.Addresses.Size() + 1, a);
        }
        Data.AddrCount = static_cast<uint16_t>(Data.Addresses.Size());
        SortAddresses(Data, c.Descending, c.Key);
        EXPECT_EQ(Keys(c.Key), c.Expected) << "case: " << c.Name;
        // The sort also stores its key and direction in the data.
        EXPECT_EQ(Data.AddrSortKey, c.Key);
        EXPECT_EQ(Data.AddrSortDesc, c.Descending ? 1 : 0);
    }
}

TEST_F(AddressListTest, IdenticalKeysFollowTheExchangeProcedure) {
    // Exchanging every pair i < j that is out of order moves equal keys around:
    // from B1 A1 B2 A2, position 1 takes A1; position 2 (now B1) takes A2, which
    // sends B1 to the end, behind B2.
    for (const char* notes : {"B1", "A1", "B2", "A2"}) {
        // The notes tell apart entries whose sort keys are identical, which Keys could not show.
        TAddressRec a = Person(notes[0] == 'A' ? "Al" : "Bo", "", "", notes);
        Data.Addresses.InsertCopy(Data.Addresses.Size() + 1, a);
    }
    Data.AddrCount = 4;
    SortAddresses(Data, false, skFirstName);
    // A stable sort would give A1A2B1B2, so replacing the exchange procedure with one fails here
    // even though the keys are in order.
    EXPECT_EQ(Notes(), "A1A2B2B1");
}

TEST_F(AddressListTest, AddKeepsTheNewEntryCurrent) {
    for (const char* n : {"Cid", "Al", "Bob"}) AddAddress(Data, Person(n));
    // No sort is called here: AddAddress itself has put the entries in first name order.
    EXPECT_EQ(Keys(0), "Al|Bob|Cid");
    EXPECT_EQ(Data.AddrCurrent, 2); // Bob, just added
    AddAddress(Data, Person("Ann"));
    // Ann lands between Al and Bob, so the number stays 2 although the entry behind it is new; the
    // name check below is what proves that the current entry moved to Ann.
    EXPECT_EQ(Data.AddrCurrent, 2);
    EXPECT_EQ(Data.Addresses[Data.AddrCurrent]->FirstName.str(), "Ann");
}

TEST_F(AddressListTest, SortKeepsTheCurrentEntry) {
    // Al alone gets the last name Zulu, so sorting by last name has to carry that entry from
    // position 1 to 3.
    for (const char* n : {"Cid", "Al", "Bob"}) AddAddress(Data, Person(n, n[0] == 'A' ? "Zulu" : "Alpha"));
    Data.AddrCurrent = 1; // Al
    SortAddresses(Data, false, skLastName);
    EXPECT_EQ(Data.Addresses[Data.AddrCurrent]->FirstName.str(), "Al");
    EXPECT_EQ(Data.AddrCurrent, 3);
}

TEST_F(AddressListTest, DeleteClampsCurrent) {
    for (const char* n : {"Al", "Bob", "Cid"}) AddAddress(Data, Person(n));
    Data.AddrCurrent = 3;
    DeleteAddress(Data, 3);
    // The current entry was the deleted last one, so the position falls back to the new end of the
    // list.
    EXPECT_EQ(Data.AddrCurrent, 2);
    EXPECT_EQ(Keys(0), "Al|Bob");
    Data.AddrCurrent = 1;
    DeleteAddress(Data, 2);
    // Deleting behind the current entry leaves its position alone.
    EXPECT_EQ(Data.AddrCurrent, 1);
    DeleteAddress(Data, 1);
    EXPECT_EQ(Data.AddrCount, 0);
    EXPECT_EQ(Data.AddrCurrent, 0);
    SortAddresses(Data, false, skOrganization); // an empty list only stores the choice
    EXPECT_EQ(Data.AddrSortKey, skOrganization);
}

TEST_F(AddressListTest, LettersAndTabs) {
    for (const char* n : {"ann", "Victor", "Zoe", "", "3M", "mike"}) AddAddress(Data, Person(n));
    ASSERT_EQ(Keys(0), "ann|mike|Victor|Zoe||3M");
    // Index 0 and index 7, one past the six entries, get the same answer as an entry without a
    // letter: the mark and tab 8.
    struct {
        uint16_t Index;
        uint8_t Letter;
        int Tab;
    } cases[] = {{1, 'A', 1}, {2, 'M', 5}, {3, 'V', 8}, {4, 'Z', 8}, {5, NoLetterMark, 8},
                 {6, NoLetterMark, 8}, {0, NoLetterMark, 8}, {7, NoLetterMark, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(IndexLetter(Data, c.Index), c.Letter) << "index " << c.Index;
        EXPECT_EQ(TabOfEntry(Data, c.Index), c.Tab) << "index " << c.Index;
    }
    EXPECT_EQ(FirstWithLetter(Data, 'Z'), 4);
    EXPECT_EQ(FirstWithLetter(Data, NoLetterMark), 5);
    // 0 means that no entry matches; positions start at 1, so it cannot be mistaken for one.
    EXPECT_EQ(FirstWithLetter(Data, 'B'), 0);
    EXPECT_EQ(FirstOfTab(Data, 8), 3); // Victor opens the tab
    EXPECT_EQ(FirstOfTab(Data, 5), 2);
    EXPECT_EQ(FirstOfTab(Data, 2), 0);
    // The hex escape ends before V because V is not a hex digit; a letter from A to F in that
    // place would become part of the escape.
    EXPECT_EQ(AddressTab(8), "\x85VWXYZ");
    EXPECT_EQ(AddressTab(1), "ABC");

    ClearData(Data);
    EXPECT_EQ(IndexLetter(Data, 1), NoLetterMark);
    EXPECT_EQ(TabOfEntry(Data, 1), 8);
    EXPECT_EQ(FirstOfTab(Data, 8), 0);
}

TEST_F(AddressListTest, FullListRefusesAndChangesNothing) {
    TAddressRec a = Person("Al");
    for (size_t i = 1; i <= MaxTableItems; ++i) Data.Addresses.InsertCopy(i, a);
    Data.AddrCount = MaxTableItems;
    // An arbitrary position inside the list, to show that a refused add does not move the current
    // entry.
    Data.AddrCurrent = 7;
    tk::ScriptedMessages msgs;
    // The answer is queued before the add, which has to raise exactly one message.
    msgs.Answer(tk::mrOk);
    AddAddress(Data, Person("Bob"));
    EXPECT_EQ(Data.AddrCount, MaxTableItems);
    EXPECT_EQ(Data.Addresses.Size(), MaxTableItems);
    EXPECT_EQ(Data.AddrCurrent, 7);
    EXPECT_EQ(msgs.Calls.size(), 1u);
    EXPECT_TRUE(msgs.Unexpected.empty());
}
