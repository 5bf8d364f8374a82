/*
 * Tests the search through to-do items, addresses and events. The position of the current match is
 * kept in Data.Find as kind, index and field. A test fills the tables, calls Start to set the text
 * and scope, then calls FindNextMatch with true for the first search and with false to go on from
 * the stored position. When nothing is left, the kind becomes mkNone and a message box appears,
 * with one text for a first search and another for a continued one.
 */
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "calendar/Search.h"
#include "toolkit/core/Dialogs.h"

using namespace enginetest;

namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { ClearData(Data); }
    void TearDown() override { ClearData(Data); }

    // The tables are filled directly, so each of these helpers must also bring the separate count
    // up to date. Inserting at Size() + 1 appends, as positions start at 1.
    void AddToDo(const char* text) {
        TToDoRec r{};
        r.ItemNo = static_cast<uint16_t>(Data.ToDoCount + 1);
        r.Text = text;
        Data.ToDos.InsertCopy(Data.ToDos.Size() + 1, r);
        Data.ToDoCount = static_cast<uint16_t>(Data.ToDos.Size());
    }
    // Returns the stored record and not the local one, so a test can fill in more fields
    // afterwards. The tests finish with this reference before they add another address.
    TAddressRec& AddAddr(const char* first, const char* last) {
        TAddressRec a{};
        a.FirstName = first;
        a.LastName = last;
        TAddressRec* p = Data.Addresses.InsertCopy(Data.Addresses.Size() + 1, a);
        Data.AddrCount = static_cast<uint16_t>(Data.Addresses.Size());
        return *p;
    }
    // All events get the same date, so appending them keeps the list in date order. Type 0 stands
    // for an entry of the user's own.
    TEventRec& AddEvent(const char* descript, const char* notes, uint8_t type = 0) {
        TEventRec e = Event(At("1996-01-15"), 0, descript, type);
        e.Notes = notes;
        TEventRec* p = Data.Events.InsertCopy(Data.Events.Size() + 1, e);
        Data.EventCount = static_cast<uint16_t>(Data.Events.Size());
        return *p;
    }
    void Start(const char* text, uint8_t scope) {
        // Replacing the whole state also clears the old match position. A test that wants to
        // resume from a stored position must therefore set it after Start.
        Data.Find = TFindState{};
        Data.Find.FindText = text;
        Data.Find.Scope = scope;
    }
    // kind, index, field of the current match
    std::tuple<int, int, int> Where() const {
        // Packed fields: copied, not bound to the tuple's references.
        return {int{Data.Find.MatchKind}, int{Data.Find.MatchIndex}, int{Data.Find.MatchField}};
    }

    TUserData Data;
};

using Pos = std::tuple<int, int, int>;

} // namespace

// Kinds 1, 2 and 3 belong to the scope bits 1, 2 and 4. From kind 1 with scope 5, which is 1 + 4,
// kind 2 is skipped and 3 is next. After the last kind in scope, or from a kind out of range such
// as 5, the result is 0.
TEST_F(SearchTest, NextScopeKindSkipsKindsOutOfScope) {
    struct {
        uint8_t Kind, Scope, Expected;
    } cases[] = {
        {0, 7, 1}, {0, 6, 2}, {0, 4, 3}, {0, 0, 0}, {1, 7, 2}, {1, 5, 3},
        {1, 1, 0}, {2, 7, 3}, {2, 3, 0}, {3, 7, 0}, {5, 7, 0},
    };
    for (const auto& c : cases) {
        Data.Find = TFindState{};
        Data.Find.MatchKind = c.Kind;
        Data.Find.Scope = c.Scope;
        // Index and field start with values other than zero so that the reset is visible.
        Data.Find.MatchIndex = 9;
        Data.Find.MatchField = 4;
        NextScopeKind(Data);
        EXPECT_EQ(Data.Find.MatchKind, c.Expected) << "kind " << int(c.Kind) << " scope " << int(c.Scope);
        EXPECT_EQ(int{Data.Find.MatchIndex}, 0);
        EXPECT_EQ(Data.Find.MatchField, 0);
    }
}

TEST_F(SearchTest, AddressFieldsInOrderThenNextEntry) {
    TAddressRec& smith = AddAddr("John", "Smith");
    smith.WorkPhone = "ask for smithers";
    smith.EMail = "smith@example.com";
    AddAddr("Ann", "Blacksmith");
    Start("smi", fsAddress);
    tk::ScriptedMessages msgs;
    FindNextMatch(Data, true);
    EXPECT_EQ(Where(), Pos(mkAddress, 1, afLastName));
    FindNextMatch(Data, false);
    EXPECT_EQ(Where(), Pos(mkAddress, 1, afWorkPhone));
    FindNextMatch(Data, false);
    EXPECT_EQ(Where(), Pos(mkAddress, 2, afLastName));
    EXPECT_TRUE(msgs.Calls.empty());
    // The answer is queued only now, because the three searches before it must find a match
    // without showing a box.
    msgs.Answer(tk::mrOk);
    FindNextMatch(Data, false);
    EXPECT_EQ(Data.Find.MatchKind, mkNone);
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Text, "No more matches !");
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtWarning);
    EXPECT_EQ(msgs.Calls[0].Buttons, tk::mbOK);
}

// Each field holds its own number as text. The e-mail field holds both x5 and x6, so these two
// searches must find nothing. "X1" also occurs in the notes as x10, but field 1 is reached first.
TEST_F(SearchTest, EveryAddressFieldHasItsNumberAndEmailIsNotSearched) {
    TAddressRec a{};
    a.FirstName = "x1";
    a.LastName = "x2";
    a.Organization = "x3";
    a.PostalAddress = "x4";
    a.EMail = "x5 x6";
    a.HomePhone = "x7";
    a.WorkPhone = "x8";
    a.Fax = "x9";
    a.Notes = "x10";
    Data.Addresses.InsertCopy(1, a);
    Data.AddrCount = 1;
    tk::ScriptedMessages msgs;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        std::string text = "X";
        text += std::to_string(n);
        Start(text.c_str(), fsAddress);
        if (n == 5 || n == 6) msgs.Answer(tk::mrOk);
        FindNextMatch(Data, true);
        if (n == 5 || n == 6) {
            EXPECT_EQ(Data.Find.MatchKind, mkNone) << "x" << n;
            EXPECT_EQ(msgs.Calls.back().Text, "No matches found !");
        } else {
            EXPECT_EQ(Where(), Pos(mkAddress, 1, n)) << "x" << n;
        }
    }
    EXPECT_TRUE(msgs.Unexpected.empty());
}

// A to-do item has a single text, reported as field 0. The first item contains the word twice but
// counts once, so the next search moves on to item 3.
TEST_F(SearchTest, ToDoItemMatchesOncePerPass) {
    AddToDo("Buy milk and milk again");
    AddToDo("Call mum");
    AddToDo("MILKMAN");
    Start("Milk", fsToDo);
    FindNextMatch(Data, true);
    EXPECT_EQ(Where(), Pos(mkToDo, 1, 0));
    FindNextMatch(Data, false);
    EXPECT_EQ(Where(), Pos(mkToDo, 3, 0));
}

// The events of types 22 and 23 contain the text but are passed over. They still take up positions
// 1 and 2, so the first event found has index 3. Within an event the description comes before the
// notes.
TEST_F(SearchTest, KindsInOrderAndGeneratedEntriesSkipped) {
    AddToDo("dentist at noon");
    AddAddr("Dr", "Dentist");
    AddEvent("Holiday of dentists", "", 22);
    AddEvent("Moon of dentists", "", 23);
    AddEvent("Checkup", "see the dentist");
    AddEvent("Dentist", "dentist again");
    Start("DENTIST", fsToDo | fsAddress | fsEvents);
    std::vector<Pos> seen;
    tk::ScriptedMessages msgs;
    msgs.Answer(tk::mrOk);
    // The limit keeps the test from running for ever if the search never ends. Five matches and
    // the final call without one need six steps.
    for (int step = 0; step < 10; ++step) {
        FindNextMatch(Data, step == 0);
        if (Data.Find.MatchKind == mkNone) break;
        seen.push_back(Where());
    }
    EXPECT_EQ(seen, (std::vector<Pos>{{mkToDo, 1, 0},
                                      {mkAddress, 1, afLastName},
                                      {mkEvent, 3, efNotes},
                                      {mkEvent, 4, efDescript},
                                      {mkEvent, 4, efNotes}}));
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Text, "No more matches !");
}

TEST_F(SearchTest, NothingFound) {
    struct {
        const char* Name;
        const char* Text;
        uint8_t Scope;
    } cases[] = {
        {"nothing checked", "milk", 0},
        {"empty text", "", fsToDo | fsAddress | fsEvents},
        {"no such text", "cheese", fsToDo | fsAddress | fsEvents},
        {"only in e-mail", "example", fsAddress},
    };
    AddToDo("milk");
    AddAddr("Ann", "Lee").EMail = "ann@example.com";
    AddEvent("milk", "");
    for (const auto& c : cases) {
        // Created anew for each case, so the count of boxes starts at zero every time.
        tk::ScriptedMessages msgs;
        msgs.Answer(tk::mrOk);
        Start(c.Text, c.Scope);
        FindNextMatch(Data, true);
        EXPECT_EQ(Data.Find.MatchKind, mkNone) << "case: " << c.Name;
        ASSERT_EQ(msgs.Calls.size(), 1u) << "case: " << c.Name;
        EXPECT_EQ(msgs.Calls[0].Text, "No matches found !") << "case: " << c.Name;
    }
}

TEST_F(SearchTest, ResumesAfterAStoredPosition) {
    // A saved position from the last run: address 1, field 3 (organisation).
    TAddressRec& a = AddAddr("Pat", "Acme");
    a.Organization = "Acme";
    a.Notes = "acme notes";
    Start("acme", fsAddress);
    // The last name matches too, but it comes before the stored field and must not be reported
    // again. The search goes on after field 3 and stops at the notes.
    Data.Find.MatchKind = mkAddress;
    Data.Find.MatchIndex = 1;
    Data.Find.MatchField = afOrganization;
    FindNextMatch(Data, false);
    EXPECT_EQ(Where(), Pos(mkAddress, 1, afNotes));
}

// The bytes e9 and c9 differ by hex 20, just as small and capital letters of A to Z do, so folding
// case without checking the range would make them match. An empty search text matches nothing.
TEST(TextMatches, CapitalsOfAtoZOnly) {
    EXPECT_TRUE(TextMatches("Hello World", "o w"));
    EXPECT_FALSE(TextMatches("Hello", ""));
    EXPECT_FALSE(TextMatches("caf\xe9", "CAF\xc9")); // accented letters keep their case
    EXPECT_TRUE(TextMatches("caf\xe9", "CAF\xe9"));
}
