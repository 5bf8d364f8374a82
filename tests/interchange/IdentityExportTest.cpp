// What the export writes about each record's identity and length: UIDs that stay
// the record's own, LAST-MODIFIED and REV from its last change, an explicit end.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <regex>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "interchange/Interchange.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"

namespace {

struct IcalFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

TEST(IdentityExport, UidsTimesAndEndsAreWritten) {
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    TUserData data;
    TEventRec timed{};
    timed.DateTime = MakeDate(2026, 3, 4) + MakeTime(23, 30, 0, 0);
    timed.Descript = "Late train";
    InsertEvent(data, timed);
    TEventRec allDay{};
    allDay.DateTime = MakeDate(2026, 3, 5);
    allDay.Untimed = 1;
    allDay.Descript = "Holiday";
    allDay.EventType = 18; // the first user type
    data.Prefs.UserTypeName[0] = "Sport";
    InsertEvent(data, allDay);
    data.Events.Id(2).Length = 3 * 86400; // brought in by an import: three days
    TToDoRec item{};
    item.ItemNo = 1;
    item.Text = "Pack";
    InsertToDo(data, item);
    TAddressRec a{};
    a.FirstName = "Ann";
    a.LastName = "Lee";
    AddAddress(data, a);
    tk::ShiftClock(90 * 1000);
    data.Events[1]->Notes = "platform 2"; // changed after it was made

    const std::string ics = ExportICalendar(data);
    std::unique_ptr<icalcomponent, IcalFree> cal(icalparser_parse_string(ics.c_str()));
    ASSERT_TRUE(cal);
    std::map<std::string, icalcomponent*> byUid;
    for (icalcomponent* c = icalcomponent_get_first_component(cal.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal.get(), ICAL_ANY_COMPONENT))
        byUid[icalcomponent_get_uid(c)] = c;
    ASSERT_EQ(byUid.size(), 3u);
    icalcomponent* late = byUid.at(RecordUid(data, TTableKind::Events, 1));
    icalcomponent* holiday = byUid.at(RecordUid(data, TTableKind::Events, 2));
    ASSERT_TRUE(byUid.count(RecordUid(data, TTableKind::ToDos, 1)));

    // The late train: a moment, said outright, so no reader stretches it past midnight.
    icalproperty* dur = icalcomponent_get_first_property(late, ICAL_DURATION_PROPERTY);
    ASSERT_TRUE(dur);
    EXPECT_EQ(icaldurationtype_as_int(icalproperty_get_duration(dur)), 0);
    EXPECT_FALSE(icalcomponent_get_first_property(late, ICAL_DTEND_PROPERTY));
    // Changed 90 s after it was made; the holiday was not.
    auto modified = [](icalcomponent* c) {
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY);
        return p ? icaltime_as_timet(icalproperty_get_lastmodified(p)) : time_t(0);
    };
    EXPECT_EQ(modified(late) - modified(holiday), 90);
    EXPECT_EQ(modified(late), RecordModified(data, TTableKind::Events, 1));
    EXPECT_EQ(modified(holiday), data.Events.Id(2).Modified);
    EXPECT_TRUE(icalcomponent_get_first_property(holiday, ICAL_DTSTAMP_PROPERTY));
    // The holiday: three whole days, and its category by the type's own name.
    const icaltimetype end = icalcomponent_get_dtend(holiday);
    EXPECT_TRUE(end.is_date);
    EXPECT_EQ(end.day, 8);
    EXPECT_STREQ(icalproperty_get_categories(icalcomponent_get_first_property(holiday, ICAL_CATEGORIES_PROPERTY)),
                 "Sport");

    // The card: a vCard 4.0 UID and REV that contacts programs and servers require.
    const std::string vcf = ExportVCards(data);
    EXPECT_NE(vcf.find("\r\nUID:urn:uuid:" + RecordUid(data, TTableKind::Addresses, 1) + "\r\n"), std::string::npos)
        << vcf;
    EXPECT_TRUE(std::regex_search(vcf, std::regex("\r\nREV:20261224T\\d{6}Z\r\n"))) << vcf;

    // A second export says the same about the same records.
    EXPECT_EQ(ExportICalendar(data).find(RecordUid(data, TTableKind::Events, 2)) != std::string::npos, true);
    tk::ReleaseClock();
}

TEST(IdentityExport, TenOrMoreSubitemsComeBackInTheirOrder) {
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    TUserData data;
    TToDoRec main{};
    main.ItemNo = 1;
    main.Text = "Shopping";
    InsertToDo(data, main);
    for (int k = 1; k <= 12; ++k) {
        TToDoRec sub{};
        sub.ItemNo = 1;
        sub.SubNo = uint8_t(k);
        sub.Text = "thing " + std::to_string(k);
        InsertToDo(data, sub);
    }
    const TImportBatch batch = ReadICalendar(ExportICalendar(data, false, true), data);
    ASSERT_EQ(batch.ToDos.size(), 1u);
    ASSERT_EQ(batch.ToDos[0].Subitems.size(), 12u);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(batch.ToDos[0].Subitems[k - 1].Text.str(), "thing " + std::to_string(k));
    EXPECT_EQ(ExportICalendar(data).find("PRIORITY"), std::string::npos);
    tk::ReleaseClock();
}

// A UID of 100 bytes that are all UTF-8 continuation bytes has no place to
// fold at: the export once looked for one for ever.
TEST(IdentityExport, AUidWithNoCharacterBoundaryIsFoldedAndEnds) {
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    const std::string uid = "x" + std::string(100, '\x98');
    const TImportBatch batch = ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nUID:" + uid +
                                          "\r\nEND:VCARD\r\n");
    TUserData data;
    TImportReport report;
    ApplyImport(data, batch, report);
    ASSERT_EQ(data.AddrCount, 1);
    const std::string text = ExportVCards(data);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u) << "a line longer than 75 octets";
    EXPECT_EQ(ReadVCards(text).Addresses.size(), 1u);
    tk::ReleaseClock();
}

// What an import adds exports and imports again to a fixed point: a card with a
// CR-only line end and a quoted-printable word cut short once gave one card on
// the second round trip and two on the third (found by fuzzing).
TEST(IdentityExport, RoundTripsReachAFixedPoint) {
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    const std::string inputs[] = {
        "BEGIN:VCARD\rFN:;;HauptsVCA=QUOTED-PRINTABLE:M=C\nADR:1\nEND:VCARD",
    };
    for (const std::string& in : inputs) {
        TUserData first, second, third;
        for (TUserData* d : {&first, &second, &third}) SetNewUserDefaults(*d);
        TImportReport report;
        ApplyImport(first, ReadImportText(in, first), report);
        auto through = [&](const TUserData& from, TUserData& to) {
            ApplyImport(to, ReadICalendar(ExportICalendar(from), to), report);
            ApplyImport(to, ReadVCards(ExportVCards(from)), report);
        };
        through(first, second);
        through(second, third);
        EXPECT_EQ(third.AddrCount, second.AddrCount) << "once:\n" << ExportVCards(first) << "\ntwice:\n"
                                                     << ExportVCards(second) << "\nthrice:\n" << ExportVCards(third);
        EXPECT_EQ(ExportVCards(third), ExportVCards(second));
    }
    tk::ReleaseClock();
}

} // namespace
