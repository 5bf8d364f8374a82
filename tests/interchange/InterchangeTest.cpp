// Export and import: round trips, the rules other calendars expand, files written
// by other programs, and bad input.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <unistd.h>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "dates/Dates.h"
#include "TestZone.h"
#include "interchange/Interchange.h"
#include "interchange/InterchangeInstall.h"
#include "scheduler/EventTypes.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/FileIO.h"

namespace {

// The date and the time of day share one number: whole days count dates, so adding 1 moves to the
// next day, and a cast to long drops the time and leaves the day. The expansion test further down
// relies on both.
TDateStamp At(int y, int m, int d, int h = 0, int mi = 0) { return MakeDate(y, m, d) + MakeTime(h, mi, 0, 0); }

// The record starts from e{}, so fields a test does not set hold no leftover values. Tests then
// change single fields, such as Alarm or EventType, before inserting the event.
TEventRec MakeEvent(TDateStamp when, uint8_t kind, const std::string& text, bool untimed = false) {
    TEventRec e{};
    e.DateTime = when;
    e.Recurrence = kind;
    e.Descript = text;
    e.Untimed = untimed;
    return e;
}

// The clock is shared by the whole process, so the destructor must release it. That also happens
// when an ASSERT leaves the test early, because the fixture is a local variable there.
struct Fixture {
    Fixture() {
        tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
        data.DataValid = true;
    }
    ~Fixture() { tk::ReleaseClock(); }
    TUserData data;
};

// Files under this name outlive the test unless it removes them, so a later run can meet them
// again.
std::string Path(const std::string& name) { return ::testing::TempDir() + "/" + name; }

// Binary mode keeps the CR LF pairs as given. The unnamed stream closes at the end of the
// statement, so the file is complete before an import opens it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The comment text doubles as the event's description, and the libical test finds an event by it,
// so it must differ from row to row.
struct KindCase {
    const char* comment;
    TDateStamp start;
    uint8_t kind;
    bool untimed;
};
// The monthly rows sit on edges of the calendar. January 2026 has Saturdays on 3, 10, 17, 24 and
// 31, so the 31st is a fifth Saturday; the 29th is likewise the fifth Thursday. The tests take
// their counts from std::size, so a new row needs no change there.
const KindCase KindCases[] = {
    {"one time, timed", At(2026, 3, 4, 10, 30), rkNone, false},
    {"one time, all day", At(2026, 3, 5), rkNone, true},
    {"daily", At(2026, 1, 1, 9), rkDaily, false},
    {"weekly", At(2026, 1, 5, 18), rkWeekly, false},
    {"every two weeks", At(2026, 1, 12, 7, 15), rkTwoWeekly, false},
    {"monthly on the 31st", At(2026, 1, 31, 8), rkMonthlyDate, false},
    {"monthly on the second Tuesday", At(2026, 1, 13, 19), rkMonthlyDay, false},
    {"monthly on the fifth Saturday (day 31)", At(2026, 1, 31, 11), rkMonthlyDay, false},
    {"monthly on the fifth Thursday (day 29)", At(2026, 1, 29), rkMonthlyDay, true},
    {"yearly on 29 February", At(2028, 2, 29), rkYearly, true},
    {"yearly", At(2026, 6, 21, 6), rkYearly, false},
};

TEST(Interchange, EventsOfEveryKindComeBackTheSame) {
    Fixture f;
    f.data.Prefs.UserTypeName[1] = "Gym";
    int n = 0;
    for (const KindCase& c : KindCases) {
        TEventRec e = MakeEvent(c.start, c.kind, std::string("Event ") + c.comment, c.untimed);
        // Line breaks, commas, semicolons and backslashes all need escaping in iCalendar text, and
        // \xE9 is a single ANSI byte that has to become UTF-8 in the file and one byte again on
        // the way back.
        e.Notes = "first line\r\nsecond line, with; marks \\ and \xE9";
        e.EventType = static_cast<uint8_t>(n % 20);
        e.IconNo = IconForType(f.data, e.EventType);
        // The counter n runs from 0 to 10 and spreads the flags over the rows: Alarm is on for odd
        // n, FiveMinEarly for 3 and 9 only (divisible by 3 and with an alarm), RedLetter for 0, 4
        // and 8.
        e.Alarm = n % 2;
        e.FiveMinEarly = n % 3 == 0 && e.Alarm;
        e.RedLetter = n % 4 == 0;
        InsertEvent(f.data, e);
        ++n;
    }
    TEventRec holiday = MakeEvent(At(2026, 12, 25), rkNone, "Christmas", true);
    // The rows above use types 0 to 10, so 22 marks this event alone, and the comparison below
    // filters it out by the same number.
    holiday.EventType = 22;
    InsertEvent(f.data, holiday);

    const std::string ics = ExportICalendar(f.data);
    EXPECT_EQ(ics.find("Christmas"), std::string::npos); // holidays are made again from the settings
    // The ordinal follows from the day of the month: day 31 gives (31 - 1) / 7 + 1 = 5, and day 13
    // gives (13 - 1) / 7 + 1 = 2.
    EXPECT_NE(ics.find("BYDAY=5SA"), std::string::npos);
    EXPECT_NE(ics.find("BYDAY=2TU"), std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260305"), std::string::npos);

    TUserData back;
    // Reading only fills the batch and leaves the lists alone; ApplyImport does the inserting.
    // That split lets the test look at errors and losses before anything reaches the empty lists
    // in back.
    TImportBatch batch = ReadImportText(ics, f.data);
    ASSERT_TRUE(batch.Error.empty()) << batch.Error;
    EXPECT_EQ(batch.Report.Simplified + batch.Report.Skipped + batch.Report.Cut, 0);
    ASSERT_EQ(batch.Events.size(), std::size(KindCases));
    back.Prefs = f.data.Prefs;
    // ApplyImport counts into a copy, so batch.Report stays as the reader left it and can serve as
    // the starting point of the second import below.
    TImportReport report = batch.Report;
    ApplyImport(back, batch, report);
    ASSERT_EQ(back.Events.Size(), std::size(KindCases));
    std::vector<const TEventRec*> exported;
    // The lists are indexed from 1 and the vector from 0, hence exported[i - 1] below. Pairing by
    // position also demands that the import puts events into the same order as the original list.
    for (size_t i = 1; i <= f.data.Events.Size(); ++i)
        if (f.data.Events[i]->EventType != 22) exported.push_back(f.data.Events[i]);
    for (size_t i = 1; i <= back.Events.Size(); ++i) {
        const TEventRec& a = *exported[i - 1];
        const TEventRec& b = *back.Events[i];
        SCOPED_TRACE(a.Descript.str());
        // The unary plus makes a plain copy of the value. The records are packed, and the macro's
        // reference parameters cannot bind to a packed field directly.
        EXPECT_DOUBLE_EQ(+a.DateTime, +b.DateTime);
        EXPECT_EQ(a.Descript.str(), b.Descript.str());
        EXPECT_EQ(a.Notes.str(), b.Notes.str());
        // The small integer fields are widened to int so that a failure prints a number and not a
        // character.
        EXPECT_EQ(int(a.Recurrence), int(b.Recurrence));
        EXPECT_EQ(int(a.Untimed), int(b.Untimed));
        EXPECT_EQ(int(a.EventType), int(b.EventType));
        EXPECT_EQ(int(a.IconNo), int(b.IconNo));
        EXPECT_EQ(int(a.Alarm), int(b.Alarm));
        EXPECT_EQ(int(a.FiveMinEarly), int(b.FiveMinEarly));
        EXPECT_EQ(int(a.RedLetter), int(b.RedLetter));
    }
    // The same file again adds nothing.
    TImportReport again = batch.Report;
    // All rows must be recognised as present: none added, 11 counted as duplicates, and the list
    // as long as before.
    ApplyImport(back, ReadImportText(ics, f.data), again);
    EXPECT_EQ(again.Events, 0);
    EXPECT_EQ(again.Duplicates, int(std::size(KindCases)));
    EXPECT_EQ(back.Events.Size(), std::size(KindCases));
}

// Another calendar expands the exported rules: every occurrence it finds over
// six years is a day the program shows the event, and no day is missing.
TEST(Interchange, LibicalExpandsTheExportedRulesAsTheProgramCounts) {
    Fixture f;
    for (const KindCase& c : KindCases) {
        TEventRec e = MakeEvent(c.start, c.kind, c.comment, c.untimed);
        InsertEvent(f.data, e);
    }
    const std::string ics = ExportICalendar(f.data);
    // The parsed tree belongs to this test until icalcomponent_free below; the components and
    // properties taken from it are only pointers into it.
    icalcomponent* cal = icalparser_parse_string(ics.c_str());
    ASSERT_NE(cal, nullptr);
    // The end is exclusive and matches the t.year < 2032 limit on libical's side. The span holds
    // one 29 February, in 2028, so the leap day rule has exactly one occurrence to find.
    const TDateStamp from = At(2026, 1, 1), to = At(2032, 1, 1);
    size_t checked = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        const std::string summary = icalcomponent_get_summary(c);
        uint16_t index = 0;
        // Zero can stand for "not found" because the lists start at 1.
        for (size_t i = 1; i <= f.data.EventCount; ++i)
            if (f.data.Events[i]->Descript.str() == summary) index = i;
        ASSERT_NE(index, 0) << summary;
        // Both sides are reduced to day numbers from the same MakeDate, so the times of day play
        // no part in the comparison.
        std::set<long> theirs;
        const icaltimetype start = icalcomponent_get_dtstart(c);
        if (icalproperty* rr = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
            // The exported rules can run without an end, so the year limit is what stops the loop;
            // a null time would end a rule that runs out by itself.
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rr), start);
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year < 2032;
                 t = icalrecur_iterator_next(it))
                theirs.insert(long(MakeDate(t.year, t.month, t.day)));
            icalrecur_iterator_free(it);
        } else {
            theirs.insert(long(MakeDate(start.year, start.month, start.day)));
        }
        std::set<long> ours;
        // The program is asked about one day at a time through the window from d to d + 1, which
        // gives its answer without reading the recurrence kind here.
        for (TDateStamp d = from; d < to; d += 1)
            if (EventOccursIn(f.data, index, d, d + 1)) ours.insert(long(d));
        // Comparing whole sets catches errors in both directions: a day libical finds and the
        // program does not, and the reverse.
        EXPECT_EQ(theirs, ours) << summary;
        ++checked;
    }
    icalcomponent_free(cal);
    // Without this count an export that left out an event would pass, since the loop only sees the
    // events that are in the file.
    EXPECT_EQ(checked, std::size(KindCases));
}

TEST(Interchange, ToDoItemsWithSubitemsAndAddressesComeBack) {
    Fixture f;
    TToDoRec main{};
    main.ItemNo = 1;
    main.Text = "Plan the trip";
    main.DueDate = At(2027, 1, 15);
    InsertToDo(f.data, main);
    // The subitems share ItemNo 1 with the main item and differ by SubNo. One is done and the
    // other open, so item 1 is the mixed case for DeriveDoneStates, while item 2 has no subitems
    // and carries its own Done.
    for (int k = 1; k <= 2; ++k) {
        TToDoRec sub{};
        sub.ItemNo = 1;
        sub.SubNo = uint8_t(k);
        sub.Text = k == 1 ? "Book the train" : "Pack";
        sub.Done = k == 1;
        InsertToDo(f.data, sub);
    }
    TToDoRec second{};
    second.ItemNo = 2;
    second.Text = "Call the dentist";
    second.Done = 1;
    InsertToDo(f.data, second);
    DeriveDoneStates(f.data);

    TAddressRec a{};
    // Records hold ANSI text, one byte for a letter such as ë, while the literals here are UTF-8.
    // The export has to turn them back, which the byte sequences checked below show.
    a.FirstName = tk::Utf8ToAnsi("Zoë");
    a.LastName = tk::Utf8ToAnsi("Müller-Straß");
    a.Organization = "Acme; Sons, Ltd";
    // This address gathers the characters that are awkward inside a quoted vCard parameter: the
    // quote must become ^', the caret ^^, the line break \n and the backslash must be doubled.
    a.PostalAddress = "12 \"High\" Street\r\nSpringfield ^ 3\\4";
    a.HomePhone = "555 0101";
    a.WorkPhone = "555 0102";
    a.Fax = "555 0103";
    a.EMail = "zoe@example.org";
    a.Notes = "Met at the fair.\r\nLikes tea.";
    AddAddress(f.data, a);
    // A record with an organization and no personal name must still be written and read back as an
    // address.
    TAddressRec org{};
    org.Organization = "City Library";
    AddAddress(f.data, org);

    const std::string ics = ExportICalendar(f.data);
    EXPECT_NE(ics.find("STATUS:COMPLETED"), std::string::npos);
    // The link to the parent is what lets the import rebuild SubNo; without it the subitems would
    // have nothing to tie them to item 1.
    EXPECT_NE(ics.find("RELATED-TO:"), std::string::npos);
    EXPECT_NE(ics.find("DUE;VALUE=DATE:20270115"), std::string::npos);
    const std::string vcf = ExportVCards(f.data);
    EXPECT_NE(vcf.find("VERSION:4.0"), std::string::npos);
    EXPECT_NE(vcf.find("N:M\xC3\xBCller-Stra\xC3\x9F;Zo\xC3\xAB;;;"), std::string::npos) << vcf;
    EXPECT_NE(vcf.find("ORG:Acme\\; Sons\\, Ltd"), std::string::npos);
    EXPECT_NE(vcf.find("TEL;TYPE=fax:555 0103"), std::string::npos);
    EXPECT_NE(vcf.find("LABEL=\"12 ^'High^' Street\\nSpringfield ^^ 3\\\\4\""), std::string::npos) << vcf;
    // The length leaves out the CR LF itself and counts bytes, not letters, so ü takes two of the
    // 75.
    for (size_t pos = 0; pos < vcf.size();) { // folded at 75 octets
        const size_t end = vcf.find("\r\n", pos);
        EXPECT_LE(end - pos, 75u);
        pos = end + 2;
    }

    TUserData back;
    TImportReport r1 = {};
    // Both files go into the same lists, the to-do items from the calendar and the addresses from
    // the cards, with a report of their own for each.
    ApplyImport(back, ReadImportText(ics, f.data), r1);
    TImportReport r2 = {};
    ApplyImport(back, ReadImportText(vcf, f.data), r2);
    ASSERT_EQ(back.ToDos.Size(), f.data.ToDos.Size());
    for (size_t i = 1; i <= back.ToDos.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.ToDos[i]->Text.str(), f.data.ToDos[i]->Text.str());
        EXPECT_EQ(back.ToDos[i]->ItemNo, f.data.ToDos[i]->ItemNo);
        EXPECT_EQ(back.ToDos[i]->SubNo, f.data.ToDos[i]->SubNo);
        EXPECT_EQ(back.ToDos[i]->Done, f.data.ToDos[i]->Done);
        EXPECT_DOUBLE_EQ(double{back.ToDos[i]->DueDate}, double{f.data.ToDos[i]->DueDate}); // packed: copied
    }
    ASSERT_EQ(back.Addresses.Size(), 2u);
    // Comparing the raw bytes covers the whole record, so a field added to it later is checked
    // without a new line here. It also requires imported records to start out cleared, as a{} does
    // above.
    for (size_t i = 1; i <= 2; ++i)
        EXPECT_EQ(std::memcmp(back.Addresses[i], f.data.Addresses[i], sizeof(TAddressRec)), 0) << i;
    EXPECT_EQ(r2.Addresses, 2);
}

TEST(Interchange, CalendarsOfOtherProgramsAreRead) {
    Fixture f;
    // Imported times are turned into local time, so the expected hours below hold only with the
    // zone pinned to Berlin. The old setting returns when the variable goes out of scope.
    Zone berlin("Europe/Berlin");
    // The five events each try something different: an all-day date, a UTC time with a folded
    // summary, a foreign zone, a rule on three weekdays, and a rule with an excluded date.
    // Unfolding removes CR LF and one blank, so "fold" and "ing" join into "folding".
    const std::string ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:1@other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260704\r\n"
        "DTEND;VALUE=DATE:20260705\r\nSUMMARY:Independence Day picnic\r\nCATEGORIES:Party,Outdoors\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:2@other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\n"
        "SUMMARY:Call with J\xC3\xBCrgen about the very long agenda that goes on and on past the fold\r\n"
        " ing point of the line\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:3@other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=America/New_York:20260210T100000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:4@other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260301T080000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10\r\nSUMMARY:Gym\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:5@other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260317T183000\r\n"
        "RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=3\r\nEXDATE;TZID=Europe/Berlin:20260421T183000\r\n"
        "SUMMARY:Book club\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    TImportBatch b = ReadImportText(ics, f.data);
    ASSERT_TRUE(b.Error.empty()) << b.Error;
    ASSERT_EQ(b.Events.size(), 5u);
    const TEventRec& picnic = b.Events[0];
    EXPECT_TRUE(picnic.Untimed);
    EXPECT_DOUBLE_EQ(+picnic.DateTime, At(2026, 7, 4));
    EXPECT_EQ(picnic.EventType, 12); // Party
    const TEventRec& call = b.Events[1];
    EXPECT_DOUBLE_EQ(+call.DateTime, At(2026, 1, 5, 10)); // 09:00 UTC is 10:00 in Berlin
    // The text is converted first and cut afterwards, so the 63 counts ANSI bytes, with ü as one.
    // This shortening is the one counted in Report.Cut below.
    EXPECT_EQ(call.Descript.str(), tk::Utf8ToAnsi("Call with Jürgen about the very long agenda that goes on and on past "
                                                  "the folding point of the line").substr(0, 63));
    EXPECT_TRUE(call.Alarm);
    EXPECT_TRUE(call.FiveMinEarly); // 15 minutes asked: the earliest choice, and said so
    const TEventRec& standup = b.Events[2];
    // In February New York is five hours behind UTC and Berlin one hour ahead: 10:00 is 15:00 UTC
    // and so 16:00 here.
    EXPECT_DOUBLE_EQ(+standup.DateTime, At(2026, 2, 10, 16)); // 10:00 in New York
    EXPECT_EQ(standup.Recurrence, rkWeekly);
    const TEventRec& gym = b.Events[3];
    EXPECT_EQ(gym.Recurrence, rkNone); // three days a week, ten times: only the first is kept
    const TEventRec& club = b.Events[4];
    // BYDAY=TU with BYSETPOS=3 means the same as a third Tuesday: March 2026 has Tuesdays on 3, 10
    // and 17, and the event starts on the 17th.
    EXPECT_EQ(club.Recurrence, rkMonthlyDay); // the third Tuesday, its exception left out
    EXPECT_EQ(b.Report.Cut, 1);
    // Only the gym event counts as simplified. The book club keeps its rule and loses a single
    // date, which is reported under its own heading.
    EXPECT_EQ(b.Report.Simplified, 1) << ImportSummary(b.Report);
    EXPECT_EQ(b.Report.LostCount("excluded date"), 1) << ImportSummary(b.Report);
    EXPECT_EQ(b.Report.LostCount("reminder rings five minutes before"), 1);
    // New York's daylight time starts two weeks before Berlin's: the standup moves.
    EXPECT_EQ(b.Report.LostCount("time zone"), 1);
}

TEST(Interchange, AddressBooksOfOtherProgramsAreRead) {
    // The cards mix the versions on purpose: 3.0 with grouped properties such as item1.EMAIL, 2.1
    // with bare types and quoted-printable text, and 4.0 with a label parameter. ReadVCards needs
    // no user data, so there is no fixture.
    const std::string vcf =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;Q.;Dr.;\r\nFN:Dr. Jane Q. Doe\r\nORG:Example Corp.;Research\r\n"
        "TEL;TYPE=WORK,VOICE:+1 555 1000\r\nTEL;TYPE=HOME,VOICE:+1 555 2000\r\nTEL;TYPE=CELL:+1 555 3000\r\n"
        "item1.EMAIL;TYPE=INTERNET:jane@example.com\r\nitem1.X-ABLabel:work\r\n"
        "ADR;TYPE=WORK:;;100 Main St;Springfield;IL;62701;USA\r\n"
        "NOTE:Line one\\nLine two\\, with comma\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg\r\n"
        "TEL;HOME:0301234\r\nTEL;FAX:0305678\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Hannah Arendt\r\nEMAIL:h@example.org\r\nNOTE:A folded no\r\n te that goes on\r\n"
        "ADR;LABEL=\"The ^'Old^' Mill^nRiverside\":;;The Old Mill;Riverside;;;\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nEMAIL:nobody@example.org\r\nEND:VCARD\r\n";
    TImportBatch b = ReadVCards(vcf);
    ASSERT_TRUE(b.Error.empty());
    // Four cards go in and three come out, in file order, which the indexes below depend on.
    ASSERT_EQ(b.Addresses.size(), 3u);
    const TAddressRec& jane = b.Addresses[0];
    EXPECT_EQ(jane.LastName.str(), "Doe");
    EXPECT_EQ(jane.FirstName.str(), "Jane Q."); // the middle name with the first
    EXPECT_EQ(jane.Organization.str(), "Example Corp.");
    EXPECT_EQ(jane.WorkPhone.str(), "+1 555 1000");
    EXPECT_EQ(jane.HomePhone.str(), "+1 555 2000");
    EXPECT_EQ(jane.EMail.str(), "jane@example.com");
    // The empty leading parts of ADR leave no blank lines; city, region and code share one line,
    // and the country gets its own.
    EXPECT_EQ(jane.PostalAddress.str(), "100 Main St\r\nSpringfield, IL 62701\r\nUSA");
    EXPECT_EQ(jane.Notes.str(), "Line one\r\nLine two, with comma");
    const TAddressRec& jorg = b.Addresses[1];
    EXPECT_EQ(jorg.LastName.str(), tk::Utf8ToAnsi("Müller"));
    EXPECT_EQ(jorg.FirstName.str(), tk::Utf8ToAnsi("Jörg"));
    EXPECT_EQ(jorg.Fax.str(), "0305678");
    const TAddressRec& hannah = b.Addresses[2];
    // This card has only FN and no N, so the name is split into first and last name.
    EXPECT_EQ(hannah.FirstName.str(), "Hannah");
    EXPECT_EQ(hannah.LastName.str(), "Arendt");
    EXPECT_EQ(hannah.Notes.str(), "A folded note that goes on");
    // The label wins over the address parts, which spell the same place without quotes: ^' becomes
    // a quote and ^n a line break.
    EXPECT_EQ(hannah.PostalAddress.str(), "The \"Old\" Mill\r\nRiverside"); // the label, caret pairs read
    EXPECT_EQ(b.Report.Cut, 0);
    EXPECT_EQ(b.Report.LostCount("phone number"), 1) << ImportSummary(b.Report); // the cell number has no field
    EXPECT_EQ(b.Report.LostCount("prefix"), 1);                                   // "Dr."
    EXPECT_EQ(b.Report.Skipped, 1);                                               // the card without a name
}

TEST(Interchange, BadInputGivesAMessageNotACrash) {
    Fixture f;
    // The flag error means the text as a whole is refused. False with zero entries means the text
    // was readable but the entry in it was dropped.
    struct Case {
        const char* comment;
        std::string text;
        bool error;
        size_t events, addresses;
    };
    std::string binary;
    // 7919 leaves 239 when divided by 256, an odd number, so the bytes run through all 256 values,
    // 16 times in 4096 steps. The data is the same in every run and starts with a zero byte.
    for (int i = 0; i < 4096; ++i) binary += char((i * 7919) & 0xFF);
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // The body must bring its own CR LF, because END:VEVENT follows directly after it.
    auto event = [](const std::string& body) {
        return "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:x\r\n" + body + "END:VEVENT\r\n";
    };
    const std::string longLine(1'000'000, 'a');
    // The two cut-off texts end differently: a calendar without its end is an error even though
    // one event in it is complete, while an unfinished card just yields no address.
    const std::vector<Case> cases = {
        {"binary", binary, true, 0, 0},
        {"empty", "", true, 0, 0},
        {"truncated calendar", head + event("DTSTART:20260101T100000\r\n") + "BEGIN:VEVENT\r\nDTSTART:2026", true, 0, 0},
        {"COUNT=0", head + event("DTSTART:20260101T100000\r\nRRULE:FREQ=DAILY;COUNT=0\r\n") + "END:VCALENDAR\r\n", false, 1, 0},
        {"UNTIL before the start",
         head + event("DTSTART:20260101T100000\r\nRRULE:FREQ=DAILY;UNTIL=20251201T000000\r\n") + "END:VCALENDAR\r\n", false, 1, 0},
        {"year 0", head + event("DTSTART:00000101T100000\r\n") + "END:VCALENDAR\r\n", false, 0, 0},
        {"year 10000", head + event("DTSTART:100000101T100000\r\n") + "END:VCALENDAR\r\n", false, 0, 0},
        {"hour 36", head + event("DTSTART:20201105T360000\r\n") + "END:VCALENDAR\r\n", false, 0, 0},
        {"minute 61", head + event("DTSTART:20201105T106100\r\n") + "END:VCALENDAR\r\n", false, 0, 0},
        {"a line of a million characters",
         head + event("DTSTART:20260101T100000\r\nDESCRIPTION:" + longLine + "\r\n") + "END:VCALENDAR\r\n", false, 1, 0},
        {"a card line of a million characters", "BEGIN:VCARD\r\nFN:A B\r\nNOTE:" + longLine + "\r\nEND:VCARD\r\n", false, 0, 1},
        {"an unfinished card", "BEGIN:VCARD\r\nFN:A B\r\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        TImportBatch b = ReadImportText(c.text, f.data);
        EXPECT_EQ(!b.Error.empty(), c.error) << b.Error;
        EXPECT_EQ(b.Events.size(), c.events);
        EXPECT_EQ(b.Addresses.size(), c.addresses);
        for (const TEventRec& e : b.Events) EXPECT_EQ(e.Recurrence, rkNone); // broken rules keep only the start
    }
}

TEST(Interchange, ImportAsksFirstAndNoChangesNothing) {
    Fixture f;
    const std::string file = Path("import_no.ics");
    WriteFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTART:20260101T100000\r\n"
                    "SUMMARY:New Year walk\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    tk::ScriptedMessages boxes;
    // The answer has to be prepared before ImportFile runs, because the question comes up inside
    // that call.
    boxes.Answer(tk::mrNo);
    EXPECT_FALSE(ImportFile(f.data, file));
    EXPECT_EQ(f.data.EventCount, 0);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "Import 1 event, 0 to-do items and 0 addresses from import_no.ics?");
    // A confirmed import shows two boxes, the question and then the summary, so two answers are
    // needed in that order.
    boxes.Answer(tk::mrYes);
    boxes.Answer(tk::mrOk);
    EXPECT_TRUE(ImportFile(f.data, file));
    EXPECT_EQ(f.data.EventCount, 1);
    EXPECT_EQ(boxes.Calls.back().Text, "Imported 1 event, 0 to-do items and 0 addresses.");
    // Again: nothing to ask about.
    boxes.Answer(tk::mrOk);
    // With nothing new in the file, the result is false as after a "no", but the box is
    // information and no question is put.
    EXPECT_FALSE(ImportFile(f.data, file));
    EXPECT_EQ(boxes.Calls.back().Text, "Everything in import_no.ics is already there (1 entry).");
    EXPECT_EQ(boxes.Calls.back().Type, tk::mtInformation);
    EXPECT_EQ(f.data.EventCount, 1);
    EXPECT_TRUE(boxes.Unexpected.empty());
}

TEST(Interchange, TooLargeOrUnreadableFilesAreRefusedWithAMessage) {
    Fixture f;
    const std::string big = Path("huge.ics");
    { std::ofstream(big, std::ios::binary) << "BEGIN:VCALENDAR\r\n"; }
    // truncate lengthens the file to 104,857,600 bytes without writing them. Since the text starts
    // as a proper calendar, only its size can be the reason for the refusal.
    ASSERT_EQ(truncate(big.c_str(), 100 << 20), 0); // 100 MB, sparse
    tk::ScriptedMessages boxes;
    boxes.Answer(tk::mrOk);
    EXPECT_FALSE(ImportFile(f.data, big));
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Text, "The file is too large to import (more than 64 MB).");
    std::remove(big.c_str());

    const std::string binary = Path("binary.ics");
    // The length 10 is passed because the zero bytes would otherwise end the string early. The
    // literal is split after \x7F because E is a hex digit and would be read as part of the
    // escape.
    WriteFile(binary, std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10));
    boxes.Answer(tk::mrOk);
    EXPECT_FALSE(ImportFile(f.data, binary));
    EXPECT_EQ(boxes.Calls.back().Text, "The file is neither a calendar (iCalendar) nor an address book (vCard).");
    EXPECT_EQ(f.data.EventCount, 0);
    EXPECT_TRUE(boxes.Unexpected.empty());
}

TEST(Interchange, ExportWritesBothFilesWhereTheUserSaid) {
    Fixture f;
    TEventRec e = MakeEvent(At(2026, 5, 1, 9), rkYearly, "Garden fair");
    InsertEvent(f.data, e);
    TAddressRec a{};
    a.LastName = "Smith";
    AddAddress(f.data, a);
    tk::ScriptedFiles files;
    tk::ScriptedMessages boxes;
    const std::string chosen = Path("mine"); // no extension typed
    // Not there yet (an earlier run's files would be asked about).
    std::remove((chosen + ".ics").c_str());
    std::remove((chosen + ".vcf").c_str());
    files.Answer(chosen);
    // One answer is enough here: neither target exists, so the closing message is the only box.
    boxes.Answer(tk::mrOk);
    ExportCommand(f.data);
    ASSERT_EQ(files.Requests.size(), 1u);
    EXPECT_TRUE(files.Requests[0].Save);
    const auto ics = tk::ReadWholeFile(chosen + ".ics");
    const auto vcf = tk::ReadWholeFile(chosen + ".vcf");
    EXPECT_NE(std::string(ics.begin(), ics.end()).find("SUMMARY:Garden fair"), std::string::npos);
    EXPECT_NE(std::string(vcf.begin(), vcf.end()).find("N:Smith;;;;"), std::string::npos);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtInformation);

    // A folder that cannot be written: the error is named, nothing is claimed.
    files.Answer("/proc/no/such/place.ics");
    boxes.Answer(tk::mrOk);
    // Nothing can be created under /proc, whatever rights the test runs with, so this export is
    // bound to fail.
    ExportCommand(f.data);
    EXPECT_EQ(boxes.Calls.back().Type, tk::mtError);
    EXPECT_EQ(boxes.Calls.back().Text.rfind("The export failed: ", 0), 0u) << boxes.Calls.back().Text;
    EXPECT_TRUE(boxes.Unexpected.empty());
}

// A file the export names itself (the other extension, the address book beside
// the calendar) is never replaced without asking; the chosen one the dialog asked about.
TEST(Interchange, ExportAsksBeforeReplacingAFileItNamedItself) {
    Fixture f;
    TEventRec e = MakeEvent(At(2026, 5, 1, 9), rkNone, "Garden fair");
    InsertEvent(f.data, e);
    TAddressRec a{};
    a.LastName = "Smith";
    AddAddress(f.data, a);
    const std::string chosen = Path("phone.ics");
    const std::string cards = Path("phone.vcf");
    // The old contents differ from anything an export writes, so a replaced file can be told from
    // a kept one.
    WriteFile(chosen, "old calendar");
    WriteFile(cards, "the phone's own contacts");
    tk::ScriptedFiles files;
    tk::ScriptedMessages boxes;
    files.Answer(chosen);
    // The answers follow the order of the boxes: first the question about phone.vcf, then the
    // summary. No question comes for phone.ics, because it was picked with its full name.
    boxes.Answer(tk::mrNo); // keep phone.vcf
    boxes.Answer(tk::mrOk);
    ExportCommand(f.data);
    ASSERT_EQ(boxes.Calls.size(), 2u);
    EXPECT_EQ(boxes.Calls[0].Text, "phone.vcf already exists.\rDo you want to replace it?");
    EXPECT_EQ(boxes.Calls[0].Type, tk::mtConfirmation);
    const auto kept = tk::ReadWholeFile(cards);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the phone's own contacts");
    const auto ics = tk::ReadWholeFile(chosen);
    EXPECT_NE(std::string(ics.begin(), ics.end()).find("Garden fair"), std::string::npos);
    EXPECT_EQ(boxes.Calls[1].Text.find("address"), std::string::npos) << boxes.Calls[1].Text;

    // "contacts.ics" typed as "contacts": both files are named here, both asked about.
    const std::string typed = Path("contacts");
    WriteFile(typed + ".ics", "x");
    WriteFile(typed + ".vcf", "y");
    files.Answer(typed);
    boxes.Answer(tk::mrNo);
    boxes.Answer(tk::mrNo);
    // Two questions and the closing message follow, which brings the two earlier boxes to five in
    // all.
    boxes.Answer(tk::mrOk);
    ExportCommand(f.data);
    ASSERT_EQ(boxes.Calls.size(), 5u);
    EXPECT_EQ(boxes.Calls[4].Text, "Nothing was exported.");
    const auto x = tk::ReadWholeFile(typed + ".ics");
    EXPECT_EQ(std::string(x.begin(), x.end()), "x");
    EXPECT_TRUE(boxes.Unexpected.empty());
}

// The export's time stamp comes from the program's clock, so two exports of the
// same lists at one moment are the same text.
TEST(Interchange, TheExportsStampFollowsTheProgramsClock) {
    Fixture f;
    // The stamp is written in UTC. With the process zone set to UTC too, the fixed clock's noon
    // stays 12:00 in the file wherever the test runs.
    Zone utc("UTC");
    TEventRec e = MakeEvent(At(2026, 5, 1, 9), rkNone, "Garden fair");
    InsertEvent(f.data, e);
    const std::string a = ExportICalendar(f.data);
    EXPECT_NE(a.find("DTSTAMP:20261224T120000Z"), std::string::npos) << a;
    EXPECT_EQ(ExportICalendar(f.data), a);
}
