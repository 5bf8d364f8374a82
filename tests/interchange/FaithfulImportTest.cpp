// Real-world shaped files, each with the records it must give and what the
// summary must count for what the records cannot hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestZone.h"
#include "address/AddressList.h"
#include "calendar/Events.h"
#include "interchange/Interchange.h"
#include "storage/Identities.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Clock.h"

namespace {

// The folder and the name are joined without a separator, so SAMPLES_DIR must end in one. Binary
// mode keeps the line ends and byte-order marks that the cases are about. A missing or empty file
// fails the test here but still returns, since an ASSERT cannot be used in a function that returns
// a value.
std::string Sample(const char* name) {
    std::ifstream in(std::string(SAMPLES_DIR) + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

// The body must be whole components, each line ended by CR LF, because END:VCALENDAR is appended
// directly.
std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}
// Five hours behind UTC in winter and four in summer, changing on the second Sunday of March and
// the first of November.
const char* const NewYork =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

struct Lost {
    const char* What; // a part of the loss's text
    int Count;
};

// One row of the table, filled by position, so the order of the fields matters. Text is a function
// so that a sample is read while its test runs, where a missing file counts against that case, and
// not while the table is being built.
struct Case {
    const char* Name;
    std::function<std::string()> Text;
    int Events, ToDos, Addresses; // in the lists after the import
    std::vector<Lost> Losses;     // every kind the summary must count (and no other)
    std::function<void(const TUserData&)> Check;
};

// Returns the first event in list order with exactly this text, or null. The pointer leads into
// the list itself, so it is for reading while the list stays unchanged.
const TEventRec* EventCalled(const TUserData& d, const std::string& text) {
    for (size_t i = 1; i <= d.Events.Size(); ++i)
        if (d.Events[i]->Descript.str() == text) return d.Events[i];
    return nullptr;
}

const Case Cases[] = {
    {"every calendar of a concatenated file",
     [] { return Sample("concatenated.ics"); },
     4, 0, 0,
     {{"unknown time zone", 1}},
     [](const TUserData& d) {
         // An ASSERT in these functions leaves only the function, not the whole test, but that is
         // enough to keep the lines after it from using a null pointer.
         ASSERT_TRUE(EventCalled(d, "Choir rehearsal"));
         ASSERT_TRUE(EventCalled(d, "New Year's Day"));
         EXPECT_EQ(EventCalled(d, "New Year's Day")->Recurrence, rkYearly);
         // Three hours long: the length stays with the event for the next export.
         for (size_t i = 1; i <= d.Events.Size(); ++i)
             if (d.Events[i]->Descript == "Christmas Eve dinner") {
                 // In seconds: 10800. The length belongs to the entry's identity and not to the
                 // event record, so the loop needs the position and EventCalled would not do.
                 EXPECT_EQ(d.Events.Id(i).Length, 3 * 3600);
             }
     }},
    {"a moved and a cancelled occurrence, a multi-day trip, alarms, RDATE, two rules",
     [] { return Sample("work-calendar.ics"); },
     8, 0, 0,
     {{"moved or changed occurrence", 1},
      {"cancelled occurrence", 1},
      {"ending on a later day", 2},                  // the trip and the night shift
      {"five minutes before instead of earlier", 2}, // the stand-up's 15 and the dentist's 30
      {"after the start", 1},                        // the birthday's fixed time, long after 1984
      {"second reminder", 1},
      {"extra date", 4},
      {"second repeat rule", 1}},
     [](const TUserData& d) {
         const TEventRec* standup = EventCalled(d, "Stand-up");
         ASSERT_TRUE(standup);
         EXPECT_TRUE(standup->Alarm && standup->FiveMinEarly); // 15 minutes asked: the earliest there is
         const TEventRec* moved = EventCalled(d, "Stand-up (moved for the all-hands)");
         ASSERT_TRUE(moved);
         // The moved occurrence becomes a single event of its own; with a repeat it would come
         // back beside the series.
         EXPECT_EQ(moved->Recurrence, rkNone);
         EXPECT_DOUBLE_EQ(+moved->DateTime, MakeDate(2026, 2, 3) + MakeTime(17, 0, 0, 0));
         const TEventRec* review = EventCalled(d, "Quarterly numbers with the Berlin office");
         ASSERT_TRUE(review);
         EXPECT_TRUE(review->FiveMinEarly); // -P300S is five minutes
         EXPECT_FALSE(EventCalled(d, "Stand-up")->Untimed);
         // Its rule ends: only the first is kept, and the summary's notes say so.
         EXPECT_EQ(standup->Recurrence, rkNone);
     }},
    {"a -15 minute alarm and a New York weekly across the DST gap",
     [] {
         // Three weekly events on three clocks. New York and UTC do not keep the same distance
         // from Berlin all year, so Yoga and Sync each count as a time zone loss; Floating names
         // no zone and loses nothing.
         return Calendar(std::string(NewYork) +
                         "BEGIN:VEVENT\r\nUID:ny@x\r\nDTSTAMP:20260101T000000Z\r\n"
                         "DTSTART;TZID=America/New_York:20260105T183000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Yoga\r\n"
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:utc@x\r\nDTSTAMP:20260101T000000Z\r\n"
                         "DTSTART:20260105T090000Z\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Sync\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:local@x\r\nDTSTAMP:20260101T000000Z\r\n"
                         "DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Floating\r\n"
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT2M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
     },
     3, 0, 0,
     {{"five minutes before instead of earlier", 1}, {"time zone", 2}},
     [](const TUserData& d) {
         ASSERT_TRUE(EventCalled(d, "Yoga"));
         EXPECT_TRUE(EventCalled(d, "Yoga")->FiveMinEarly);
         // Two minutes asked: five is the nearest earlier choice, and nothing to say.
         EXPECT_TRUE(EventCalled(d, "Floating")->FiveMinEarly);
         // 18:30 in New York is 23:30 UTC and 00:30 in Berlin, so the event falls on the next day,
         // 6 January.
         EXPECT_DOUBLE_EQ(+EventCalled(d, "Yoga")->DateTime, MakeDate(2027 - 1, 1, 6) + MakeTime(0, 30, 0, 0));
     }},
    {"alarms counted from the end: the event's length, a whole day for a date",
     [] {
         // The pieces are joined without separators: when brings its own colon or parameter, and
         // end its own leading line break or nothing. The uid is also the summary, so EventCalled
         // can find each event by it.
         auto event = [](const char* uid, const char* when, const char* end, const char* trigger) {
             return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART" + when +
                    end + "\r\nSUMMARY:" + uid + "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:" +
                    trigger + "\r\nEND:VALARM\r\nEND:VEVENT\r\n";
         };
         // An hour long: 15 minutes before its end is 45 after its start; 65 before
         // its end is 5 before its start. A day: 24 h 5 min before its end is 5
         // minutes before it begins.
         return Calendar(event("inside", ":20260105T090000Z", "\r\nDTEND:20260105T100000Z", "-PT15M") +
                         event("before", ":20260105T090000Z", "\r\nDURATION:PT1H", "-PT1H5M") +
                         event("day", ";VALUE=DATE:20260106", "", "-P1DT5M"));
     },
     3, 0, 0,
     {{"reminder after the start rings at the start", 1}},
     [](const TUserData& d) {
         ASSERT_TRUE(EventCalled(d, "inside") && EventCalled(d, "before") && EventCalled(d, "day"));
         EXPECT_TRUE(EventCalled(d, "inside")->Alarm);
         // 45 minutes after the start cannot be kept, so the alarm stays on and rings at the
         // start, the one loss of this case. The other two come out at exactly five minutes before
         // and lose nothing.
         EXPECT_FALSE(EventCalled(d, "inside")->FiveMinEarly);
         EXPECT_TRUE(EventCalled(d, "before")->FiveMinEarly);
         EXPECT_TRUE(EventCalled(d, "day")->FiveMinEarly);
     }},
    {"tasks: a main item with subitems beside the same text bare, a cancelled task",
     [] {
         return Sample("tasks.ics");
     },
     0, 5, 0,
     {{"cancelled to-do", 1}, {"repeating to-do", 1}, {"reminder of a to-do", 1}},
     [](const TUserData& d) {
         EXPECT_EQ(d.ToDos[1]->Text.str(), "File the tax return"); // PRIORITY 1 first
         for (size_t i = 1; i <= d.ToDos.Size(); ++i)
             if (d.ToDos[i]->Text == "Groceries") {
                 // Takes the main item's position in the list, counted from 1.
                 EXPECT_EQ(CountSubitems(d, uint16_t(i)), 2);
                 EXPECT_EQ(d.ToDos.Id(i).Uid, "todo-groceries@example.com");
                 EXPECT_EQ(d.ToDos.Id(i).Modified, 1767348610); // LAST-MODIFIED 2026-01-02 10:10:10 UTC
             }
     }},
    {"twelve subitems keep their order",
     [] {
         // Twelve, because an order by text would put 1.10, 1.11 and 1.12 before 1.2; with nine
         // subitems such a mistake would not show.
         std::string body = "BEGIN:VTODO\r\nUID:main@x\r\nSUMMARY:Packing\r\nEND:VTODO\r\n";
         for (int k = 1; k <= 12; ++k)
             body += "BEGIN:VTODO\r\nUID:s" + std::to_string(k) + "@x\r\nSUMMARY:thing " + std::to_string(k) +
                     "\r\nRELATED-TO:main@x\r\nX-ZELTA-ITEM:1." + std::to_string(k) + "\r\nEND:VTODO\r\n";
         return Calendar(body);
     },
     0, 13, 0,
     {},
     [](const TUserData& d) {
         // The main item stands at position 1, so thing k is at 1 + k and the last one at 13.
         for (int k = 1; k <= 12; ++k) EXPECT_EQ(d.ToDos[1 + k]->Text.str(), "thing " + std::to_string(k));
         EXPECT_EQ(RecordUid(d, TTableKind::ToDos, 1), "main@x");
         EXPECT_EQ(RecordUid(d, TTableKind::ToDos, 13), "s12@x");
     }},
    {"a card file with a byte-order mark, quoted-printable, tel: URIs, mobile first, an AGENT card",
     [] { return Sample("contacts-mixed.vcf"); },
     0, 0, 3,
     {{"card inside a card", 1}, {"phone number", 2}},
     [](const TUserData& d) {
         const TAddressRec* jurgen = nullptr;
         const TAddressRec* lee = nullptr;
         for (size_t i = 1; i <= d.Addresses.Size(); ++i) {
             // The records hold ANSI text while this source is UTF-8, so a name with an umlaut
             // must be converted before it can match.
             if (d.Addresses[i]->LastName == tk::Utf8ToAnsi("Müller")) jurgen = d.Addresses[i];
             if (d.Addresses[i]->LastName == "Park") {
                 lee = d.Addresses[i];
                 // The id is kept without the urn:uuid: prefix, which the export adds when it
                 // writes a card.
                 EXPECT_EQ(RecordUid(d, TTableKind::Addresses, i), "a8b1c2d3-e4f5-4678-9abc-def012345678");
                 EXPECT_EQ(d.Addresses.Id(i).Modified, 1767348000); // REV 2026-01-02 10:00 UTC
             }
         }
         ASSERT_TRUE(jurgen && lee);
         EXPECT_EQ(jurgen->FirstName.str(), tk::Utf8ToAnsi("Jürgen"));
         EXPECT_EQ(jurgen->HomePhone.str(), "+49 30 5550102"); // not the mobile listed first
         EXPECT_EQ(jurgen->EMail.str(), "juergen@example.de"); // after the AGENT card: still this card's
         // The parts of the address become lines of their own, with the town and postcode sharing
         // one and the country last.
         EXPECT_EQ(jurgen->PostalAddress.str(), tk::Utf8ToAnsi("Hauptstraße 1\r\nHinterhaus\r\nBerlin 10115\r\nGermany"));
         EXPECT_EQ(jurgen->Notes.str(), "Erste Zeile\r\nZweite Zeile mit einem sehr langen Text, der umbrochen wird");
         EXPECT_EQ(lee->HomePhone.str(), "+1-555-555-0111");
     }},
    {"two John Smiths, a second address, a title",
     [] { return Sample("contacts-v3.vcf"); },
     0, 0, 5,
     {{"second postal address", 1}, {"prefix", 1}, {"phone number", 1}},
     [](const TUserData& d) {
         int smiths = 0;
         // Each comparison adds 1 or 0, so this counts the records with that name; equal names
         // alone must not merge two people.
         for (size_t i = 1; i <= d.Addresses.Size(); ++i) smiths += d.Addresses[i]->LastName == "Smith";
         EXPECT_EQ(smiths, 2);
     }},
    {"NUL bytes and lines ended by CR alone",
     [] {
         std::string t = "BEGIN:VCARD\rVERSION:3.0\rN:Ng;Ada\rTEL;TYPE=HOME:123\rEND:VCARD\r"
                         "BEGIN:VCARD\rVERSION:3.0\rN:Ng;Bo\rEND:VCARD\r";
         // One NUL lands inside the number, between 1 and 23, the other just before TEL. Both must
         // be dropped: the first would spoil the value, the second the property's name. They are
         // built as strings of length one because a NUL in a C string would end it.
         t.insert(t.find("23\r"), std::string(1, '\0'));
         t.insert(t.find("TEL"), std::string(1, '\0'));
         return t;
     },
     0, 0, 2,
     {{"NUL byte", 2}},
     [](const TUserData& d) { EXPECT_EQ(d.Addresses[1]->HomePhone.str(), "123"); }},
};

// Only carries the row to the test. The plain TESTs further down share the name without using this
// class; the rows run under the prefix RealWorldShapes/, which keeps the two suites apart.
class FaithfulImport : public ::testing::TestWithParam<Case> {};

TEST_P(FaithfulImport, GivesItsRecordsAndCountsWhatTheyCannotHold) {
    const Case& c = GetParam();
    // The local times expected in the table are Berlin times, so the zone must be set before the
    // text is read.
    Zone berlin("Europe/Berlin");
    tk::FixClock({2026, 1, 2, 12, 0, 0, 0});
    TUserData data;
    data.DataValid = true;
    const std::string text = c.Text();
    TImportBatch batch = ReadImportText(text, data);
    ASSERT_TRUE(batch.Error.empty()) << batch.Error;
    // The report starts as a copy of the reader's and ApplyImport carries on with it, so what was
    // lost in reading is still there when the summary is made.
    TImportReport report = batch.Report;
    ApplyImport(data, batch, report);
    const std::string summary = ImportSummary(report);
    EXPECT_EQ(data.Events.Size(), size_t(c.Events)) << summary;
    EXPECT_EQ(data.ToDos.Size(), size_t(c.ToDos)) << summary;
    EXPECT_EQ(data.Addresses.Size(), size_t(c.Addresses)) << summary;
    for (const Lost& l : c.Losses) {
        EXPECT_EQ(report.LostCount(l.What), l.Count) << l.What << "\n" << summary;
        EXPECT_NE(summary.find(std::to_string(l.Count) + " "), std::string::npos);
    }
    // The loop looks only at the kinds the row lists; comparing the sizes brings out a kind that
    // it does not list.
    EXPECT_EQ(report.Losses.size(), c.Losses.size()) << summary;
    if (c.Check) c.Check(data);

    // The same file again adds nothing: every record is recognised.
    TImportBatch again = ReadImportText(text, data);
    TImportReport second = again.Report;
    ApplyImport(data, again, second);
    // Updated is part of the sum because a record whose file copy has the same time is not newer
    // and must be left alone.
    EXPECT_EQ(second.Events + second.ToDos + second.Addresses + second.Updated, 0) << ImportSummary(second);
    tk::ReleaseClock();
}

// Test names may hold only letters, digits and underscores, so the rows go by position: case0,
// case1 and so on. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(RealWorldShapes, FaithfulImport, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// What is already there decides: the same UID is the same record (an update
// when the file's copy is newer), otherwise only a wholly equal record is a duplicate.
TEST(FaithfulImport, UidsUpdateAndWholeRecordsDecideDuplicates) {
    tk::FixClock({2026, 3, 1, 12, 0, 0, 0});
    TUserData data;
    data.DataValid = true;
    TToDoRec bare{};
    // A main item without subitems. The task sample has the same text with two subitems, which
    // must not pass for this one.
    bare.ItemNo = 1;
    bare.Text = "Groceries";
    bare.DueDate = MakeDate(2026, 1, 10);
    InsertToDo(data, bare);
    TAddressRec john{};
    john.FirstName = "John";
    john.LastName = "Smith";
    john.HomePhone = "555-0101";
    john.EMail = "john.smith@example.net";
    AddAddress(data, john);
    TEventRec e{};
    e.DateTime = MakeDate(2026, 4, 1) + MakeTime(10, 0, 0, 0);
    e.Descript = "Review";
    e.Notes = "first draft";
    InsertEvent(data, e);
    // Gives our event the UID that the file uses; without it the file's copy could not be
    // recognised as the same record.
    data.Events.Id(1).Uid = "review@x";
    // Ours was changed now (1 March 2026); the file's copies say when theirs were.
    auto review = [](const char* modified, const char* notes) {
        // Only the first event takes the given time and notes. The second is the same on each call
        // and carries no LAST-MODIFIED.
        return Calendar(std::string("BEGIN:VEVENT\r\nUID:review@x\r\nDTSTAMP:20260101T000000Z\r\nLAST-MODIFIED:") +
                        modified + "\r\nDTSTART:20260401T100000\r\nSUMMARY:Review\r\nDESCRIPTION:" + notes +
                        "\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:other@x\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260401T100000\r\n"
                        "SUMMARY:Review\r\nDESCRIPTION:another meeting, same time and title\r\nEND:VEVENT\r\n");
    };
    {
        // 1 February is before our change of 1 March, so our notes stay. The file's second event
        // is new and is added.
        TImportBatch b = ReadImportText(review("20260201T000000Z", "older notes"), data);
        TImportReport r = b.Report;
        ApplyImport(data, b, r);
        EXPECT_EQ(r.KeptOurs, 1);
        EXPECT_EQ(r.Events, 1) << ImportSummary(r); // same start and title, other notes: a record of its own
        EXPECT_EQ(data.Events[1]->Notes.str(), "first draft");
        EXPECT_NE(ImportSummary(r).find("1 entry was kept as here: newer than the file's."), std::string::npos);
    }
    {
        // 2 March is after 1 March, so the file's copy wins. The second event came in with the
        // block above and is now a duplicate by its UID.
        TImportBatch b = ReadImportText(review("20260302T000000Z", "final"), data);
        TImportReport r = b.Report;
        ApplyImport(data, b, r);
        EXPECT_EQ(r.Updated, 1);
        EXPECT_EQ(r.Duplicates, 1);
        EXPECT_EQ(r.Events, 0);
        ASSERT_EQ(data.Events.Size(), 2u);
        // Both events start at the same moment, so the record is looked up by UID and not by an
        // assumed position.
        for (size_t i = 1; i <= 2; ++i)
            if (data.Events.Id(i).Uid == "review@x") {
                EXPECT_EQ(data.Events[i]->Notes.str(), "final");
                // The updated record takes the file's time, not the moment of the import, which
                // would be 1 March here.
                EXPECT_EQ(RecordModified(data, TTableKind::Events, i), 1772409600); // 2 March 2026 UTC
            }
        EXPECT_NE(ImportSummary(r).find("1 entry was updated: the file's copy was newer."), std::string::npos);
    }
    // The Groceries with milk and eggs beside a bare Groceries; the second John Smith beside the first.
    TImportBatch tasks = ReadImportText(Sample("tasks.ics"), data);
    TImportBatch cards = ReadImportText(Sample("contacts-v3.vcf"), data);
    // The question before counts the same as the import after.
    const TImportReport plan = PlanImport(data, cards);
    // The sample holds five cards and one of them is already in the book. Had the plan added
    // anything, the import below could not count four again.
    EXPECT_EQ(plan.Addresses, 4);
    EXPECT_EQ(plan.Duplicates, 1);
    // One report serves both batches: it starts from the tasks' losses, and the two calls add
    // their counts to it. The single duplicate is the John Smith card.
    TImportReport r = tasks.Report;
    ApplyImport(data, tasks, r);
    ApplyImport(data, cards, r);
    EXPECT_EQ(r.ToDos, 5) << ImportSummary(r);
    EXPECT_EQ(r.Addresses, 4) << ImportSummary(r); // the first John Smith was there, all of him
    EXPECT_EQ(r.Duplicates, 1);
    // The bare Groceries and the five from the file; the address book likewise goes from one to
    // five.
    EXPECT_EQ(data.ToDos.Size(), 6u);
    EXPECT_EQ(data.Addresses.Size(), 5u);
    tk::ReleaseClock();
}

// New groups go after the list, an updated one stays where it was with its new
// subitems, and the numbers and done states come out as one item at a time gives.
TEST(FaithfulImport, ToDoGroupsTakeTheirPlacesAndNumbers) {
    tk::FixClock({2026, 3, 1, 12, 0, 0, 0});
    TUserData data;
    data.DataValid = true;
    // Item and sub are the numbers shown in the list, and sub 0 marks a main item. The main items
    // are added as not done, whatever their subitems are.
    auto add = [&](const char* text, uint16_t item, uint8_t sub, uint8_t done) {
        TToDoRec r{};
        r.Text = text;
        r.ItemNo = item;
        r.SubNo = sub;
        r.Done = done;
        InsertToDo(data, r);
    };
    add("Trip", 1, 0, 0);
    add("tickets", 1, 1, 1);
    add("hotel", 1, 2, 0);
    add("Taxes", 2, 0, 0);
    // Only the main item gets a UID from the file, so the whole group is recognised through it.
    data.ToDos.Id(1).Uid = "trip@x";
    auto todo = [](const char* uid, const char* text, const char* parent, const char* extra) {
        // RELATED-TO is written only for a subitem, that is when parent is not empty. The extra
        // text follows the last value directly, so it must begin with its own line break.
        return std::string("BEGIN:VTODO\r\nUID:") + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + text +
               (*parent ? std::string("\r\nRELATED-TO:") + parent : std::string()) + extra + "\r\nEND:VTODO\r\n";
    };
    const std::string file =
        Calendar(todo("move@x", "Move", "", "") + todo("m1@x", "boxes", "move@x", "\r\nSTATUS:COMPLETED") +
                 todo("m2@x", "van", "move@x", "\r\nSTATUS:COMPLETED") +
                 todo("trip@x", "Trip", "", "\r\nLAST-MODIFIED:20260302T000000Z") +
                 todo("t1@x", "tickets", "trip@x", "\r\nSTATUS:COMPLETED") + todo("t2@x", "hotel", "trip@x", "") +
                 todo("t3@x", "visa", "trip@x", "") + todo("read@x", "Read", "", ""));
    TImportBatch b = ReadImportText(file, data);
    TImportReport r = b.Report;
    ApplyImport(data, b, r);
    EXPECT_EQ(r.Updated, 1) << ImportSummary(r);
    // Records are counted here, not groups: Move, boxes, van and Read. The new visa belongs to the
    // updated Trip and is not counted.
    EXPECT_EQ(r.ToDos, 4) << ImportSummary(r);
    struct Row {
        const char* Text;
        uint16_t Item;
        uint8_t Sub, Done;
    };
    // Done is 1 for a finished item and 2 for a main item with only some subitems done. Trip has
    // one of three done and gets 2; Move has both done and gets 1. Visa goes in before Taxes,
    // which keeps number 2, and the new groups take 3 and 4.
    const Row want[] = {{"Trip", 1, 0, 2},    {"tickets", 1, 1, 1}, {"hotel", 1, 2, 0}, {"visa", 1, 3, 0},
                        {"Taxes", 2, 0, 0},   {"Move", 3, 0, 1},    {"boxes", 3, 1, 1}, {"van", 3, 2, 1},
                        {"Read", 4, 0, 0}};
    ASSERT_EQ(data.ToDos.Size(), std::size(want));
    // The separate count must stay in step with the list's own size.
    ASSERT_EQ(data.ToDoCount, std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const TToDoRec& t = *data.ToDos[i + 1];
        EXPECT_EQ(t.Text.str(), want[i].Text) << i;
        EXPECT_EQ(t.ItemNo, want[i].Item) << want[i].Text;
        EXPECT_EQ(t.SubNo, want[i].Sub) << want[i].Text;
        EXPECT_EQ(t.Done, want[i].Done) << want[i].Text;
    }
    // Move is the sixth row and van the eighth: new subitems keep the file's UIDs just as main
    // items do.
    EXPECT_EQ(data.ToDos.Id(6).Uid, "move@x");
    EXPECT_EQ(data.ToDos.Id(8).Uid, "m2@x");
    // A second import of the same file finds every group there.
    TImportBatch again = ReadImportText(file, data);
    TImportReport r2 = again.Report;
    ApplyImport(data, again, r2);
    // Trip now has the file's time, so the same copy is no longer newer and the group is not
    // updated again.
    EXPECT_EQ(r2.ToDos + r2.Updated, 0) << ImportSummary(r2);
    EXPECT_EQ(data.ToDos.Size(), std::size(want));
    tk::ReleaseClock();
}

} // namespace
