// The mirror folder: one file per record, kept in step with the lists both ways.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../core/TempDir.h"
#include "SyncDevice.h"
#include "address/AddressList.h"
#include "calendar/Events.h"
#include "storage/Identities.h"
#include "sync/Mirror.h"
#include "sync/SyncConfig.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"

namespace fs = std::filesystem;

namespace {

// The mask leaves the nine permission bits, so the file type stays out of the comparison. st
// starts zeroed: a path that is not there gives 0, which matches neither 0700 nor 0600.
int Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

using Device = TestDevice;

// The name comes from the record's UID, so an edit of the text leaves the path as it was. i counts
// from 1 and the record must still exist: a path needed after a deletion has to be taken before
// it.
std::string ItemPath(const std::string& folder, const TUserData& d, TTableKind t, size_t i) {
    const char* sub = t == TTableKind::Events ? "events/" : t == TTableKind::ToDos ? "todos/" : "contacts/";
    return folder + "/" + sub + MirrorFileName(RecordUid(d, t, i), t == TTableKind::Addresses ? ".vcf" : ".ics");
}

// The target is emptied first so that no item of an earlier copy stays behind. The copy loses its
// .state, so the second device gets the items alone and takes them for new ones.
void CopyFolder(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    fs::remove(to + "/.state");
}

// Tmp stands before A and B because their initializers call it, and members are built in the order
// they are declared. The clock stands still until a test shifts it; the stamps written by hand
// below are chosen around that time.
class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override { tk::FixClock({2027, 1, 3, 8, 0, 0, 0}); }
    TempDir Tmp;
    std::string A = Tmp.File("A.sync"), B = Tmp.File("B.sync");
};

TEST(MirrorNames, FolderBesideTheUserFileAndSafeFileNames) {
    EXPECT_EQ(MirrorFolder("/home/u/.local/share/zelta/SMITH.ZEL"), "/home/u/.local/share/zelta/SMITH.sync");
    // Only a dot in the last part of the path begins an extension: the one in v1.2 belongs to a
    // folder, so .sync is added at the end and nothing is cut off.
    EXPECT_EQ(MirrorFolder("/data/v1.2/ann"), "/data/v1.2/ann.sync");
    EXPECT_EQ(MirrorFileName("0b1e-4a@host.example", ".ics"), "0b1e-4a@host.example.ics");
    // The first dot becomes %2E and each slash %2F, so a UID cannot name a file outside its
    // folder. The second dot stays as it is.
    EXPECT_EQ(MirrorFileName("../x/y", ".ics"), "%2E.%2Fx%2Fy.ics");
    // An empty UID still gets a file name of its own.
    EXPECT_EQ(MirrorFileName("", ".vcf"), "%00.vcf");
}

TEST_F(MirrorTest, OneFilePerRecordPrivateAndOnlyChangesRewritten) {
    Device d;
    d.Event("Dentist", 5);
    d.Event("Train", 6);
    TEventRec moon{};
    moon.DateTime = MakeDate(2027, 1, 7);
    moon.EventType = 22; // made from the settings: no item
    InsertEvent(d.Data, moon);
    d.ToDo("Pack");
    d.ToDo("Socks", 1);
    d.Person("Ann", "Lee");
    TMirrorReport w = WriteMirror(d.Data, A);
    ASSERT_EQ(w.Error, "");
    // Two events, two to-dos and one address make 5. The moon event is the sixth record and gets
    // no file.
    EXPECT_EQ(w.Written, 5);
    EXPECT_EQ(Mode(A), 0700);
    for (const char* sub : {"events", "todos", "contacts"}) EXPECT_EQ(Mode(A + "/" + sub), 0700) << sub;
    // Taken now for the end of the test, where the record is gone and cannot be asked for its UID.
    const std::string dentist = ItemPath(A, d.Data, TTableKind::Events, d.FindEvent("Dentist"));
    EXPECT_EQ(Mode(dentist), 0600);
    EXPECT_NE(Slurp(dentist).find("SUMMARY:Dentist"), std::string::npos);
    // Socks is the subitem of Pack. They lie in separate files, so the subitem's file has to name
    // the UID of the main item.
    EXPECT_NE(Slurp(ItemPath(A, d.Data, TTableKind::ToDos, 2)).find("RELATED-TO:" + RecordUid(d.Data, TTableKind::ToDos, 1)),
              std::string::npos);
    EXPECT_NE(Slurp(ItemPath(A, d.Data, TTableKind::Addresses, 1)).find("FN:Ann Lee"), std::string::npos);
    // Counts the files themselves, from the first entry to the default-made end iterator: a file
    // for the moon event would make it 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(A + "/events"), fs::directory_iterator()), 2);

    // Nothing changed: nothing written, even when the clock moved on.
    tk::ShiftClock(3600 * 1000);
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 0);

    // One edit rewrites one file; a removal removes one file.
    d.Data.Events[d.FindEvent("Train")]->Descript = "Late train";
    const std::string train = ItemPath(A, d.Data, TTableKind::Events, d.FindEvent("Late train"));
    w = WriteMirror(d.Data, A);
    EXPECT_EQ(w.Written, 1);
    EXPECT_NE(Slurp(train).find("SUMMARY:Late train"), std::string::npos);
    DeleteEvent(d.Data, static_cast<uint16_t>(d.FindEvent("Dentist")));
    w = WriteMirror(d.Data, A);
    // A removal counts in Deleted alone; Written stays at the number of files with new content.
    EXPECT_EQ(w.Written, 0);
    EXPECT_EQ(w.Deleted, 1);
    EXPECT_FALSE(fs::exists(dentist));
    EXPECT_TRUE(fs::exists(train));
}

TEST_F(MirrorTest, NewChangedAndRemovedItemsAreReadBack) {
    Device a;
    a.Event("Dentist", 5);
    a.Event("Train", 6);
    a.ToDo("Pack");
    a.ToDo("Socks", 1);
    a.Person("Ann", "Lee");
    ASSERT_EQ(WriteMirror(a.Data, A).Error, "");

    // A second device finds the items in its folder: all become records, with their UIDs.
    Device b;
    CopyFolder(A, B);
    TMirrorReport r = ReadMirror(b.Data, B);
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Added, 5);
    ASSERT_EQ(b.Data.Events.Size(), 2u);
    ASSERT_EQ(b.Data.ToDos.Size(), 2u);
    // The tie that the file of Socks holds to Pack has become a subitem number again.
    EXPECT_EQ(b.Data.ToDos[2]->SubNo, 1);
    EXPECT_EQ(RecordUid(b.Data, TTableKind::Addresses, 1), RecordUid(a.Data, TTableKind::Addresses, 1));
    // Read again: nothing new.
    EXPECT_EQ(ReadMirror(b.Data, B).Changes(), 0);
    // What was read is not written back.
    EXPECT_EQ(WriteMirror(b.Data, B).Written, 0);

    // Another program edits one item (newer), removes another, completes the to-do's subitem.
    const std::string train = ItemPath(B, b.Data, TTableKind::Events, b.FindEvent("Train"));
    std::string text = Slurp(train);
    // 13 is the length of "SUMMARY:Train"; the replacement may be shorter, as the string closes
    // up.
    text.replace(text.find("SUMMARY:Train"), 13, "SUMMARY:Bus");
    // Noon on 4 January is more than a day after the fixed clock, so the file is newer than the
    // record and its text wins.
    text.replace(text.find("LAST-MODIFIED:"), 30, "LAST-MODIFIED:20270104T120000Z\r\n");
    Put(train, text);
    // The file goes but its folder stays, which is what makes this a removal. A folder that is
    // gone as a whole removes nothing, as a later test shows.
    fs::remove(ItemPath(B, b.Data, TTableKind::Events, b.FindEvent("Dentist")));
    const std::string socks = ItemPath(B, b.Data, TTableKind::ToDos, 2);
    text = Slurp(socks);
    text.replace(text.find("STATUS:NEEDS-ACTION"), 19, "STATUS:COMPLETED");
    text.replace(text.find("LAST-MODIFIED:"), 30, "LAST-MODIFIED:20270104T120000Z\r\n");
    Put(socks, text);
    r = ReadMirror(b.Data, B);
    EXPECT_EQ(r.Removed, 1);
    // Train and Socks. Pack changes as a result of the read, not through its own file, and is not
    // counted.
    EXPECT_EQ(r.Updated, 2);
    EXPECT_EQ(r.Added, 0);
    ASSERT_EQ(b.Data.Events.Size(), 1u);
    EXPECT_EQ(b.Data.Events[1]->Descript.view(), "Bus");
    EXPECT_EQ(b.Data.ToDos[2]->Done, 1);
    EXPECT_EQ(b.Data.ToDos.Size(), 2u);
    // Its only subitem done, the main item is done too: that one file is written.
    EXPECT_EQ(b.Data.ToDos[1]->Done, 1);
    // The files of Train and Socks already hold what was read, so the main item's is the only one
    // behind its record.
    EXPECT_EQ(WriteMirror(b.Data, B).Written, 1);
    EXPECT_NE(Slurp(ItemPath(B, b.Data, TTableKind::ToDos, 1)).find("STATUS:COMPLETED"), std::string::npos);
    EXPECT_EQ(WriteMirror(b.Data, B).Written, 0);
}

TEST_F(MirrorTest, AnItemRicherThanARecordKeepsItsTextUntilTheRecordIsEdited) {
    Device d;
    d.Event("Dentist", 5); // at the same time as the item below, edited while it stays
    ASSERT_EQ(WriteMirror(d.Data, A).Error, "");
    // The rule repeats every third day from 5 January, so the excluded 8 January is the second of
    // the nine dates. The place, the excluded date and the interval have no room in a record.
    const std::string rich = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                             "UID:rich-1@other\r\nDTSTAMP:20270101T000000Z\r\nLAST-MODIFIED:20270101T000000Z\r\n"
                             "DTSTART:20270105T090000\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=9\r\n"
                             "EXDATE:20270108T090000\r\nSUMMARY:Physio\r\nLOCATION:Room 4\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // The file is named after the UID inside it, so a later write of the record with that UID
    // lands on the same path.
    Put(A + "/events/rich-1@other.ics", rich);
    TMirrorReport r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Added, 1);
    ASSERT_GT(d.FindEvent("Physio"), 0);
    // Each round edits only the other event. A count of 2 would mean that the rich item was
    // rewritten from its poorer record, and one round could miss a loss that needs a read and a
    // write to build up.
    for (int round = 0; round < 3; ++round) {
        tk::ShiftClock(60 * 1000);
        d.Data.Events[d.FindEvent("Dentist")]->Notes = ("round " + std::to_string(round)).c_str();
        EXPECT_EQ(WriteMirror(d.Data, A).Written, 1);
        EXPECT_EQ(ReadMirror(d.Data, A).Changes(), 0);
    }
    EXPECT_EQ(Slurp(A + "/events/rich-1@other.ics"), rich);
    // What an edit would lose is known from the read; the program's own items lose nothing.
    const std::vector<std::string> losses = MirrorLosses(A, "rich-1@other");
    EXPECT_NE(std::find(losses.begin(), losses.end(), "its place (LOCATION)"), losses.end());
    EXPECT_NE(std::find(losses.begin(), losses.end(), "its excluded date"), losses.end());
    EXPECT_NE(std::find(losses.begin(), losses.end(), "its repeat rule (FREQ=DAILY;COUNT=9;INTERVAL=3): only its first day is kept"),
              losses.end());
    // The rule could be told twice, once from the read and once from comparing the properties; it
    // must appear once.
    EXPECT_EQ(std::count_if(losses.begin(), losses.end(), [](const std::string& l) { return l.find("repeat rule") != std::string::npos; }), 1);
    EXPECT_TRUE(MirrorLosses(A, RecordUid(d.Data, TTableKind::Events, d.FindEvent("Dentist"))).empty());
    // The user's edit is the record's: it replaces the item, the item as it was kept.
    d.Data.Events[d.FindEvent("Physio")]->Notes = "bring shoes";
    const TMirrorReport w = WriteMirror(d.Data, A);
    EXPECT_EQ(w.Written, 1);
    EXPECT_NE(Slurp(A + "/events/rich-1@other.ics").find("bring shoes"), std::string::npos);
    // The report names the record, lists the same losses that could be asked for beforehand, and
    // gives the path of a private copy that equals the old item byte for byte.
    ASSERT_EQ(w.Replaced.size(), 1u);
    EXPECT_EQ(w.Replaced[0].Name, "Physio");
    EXPECT_EQ(w.Replaced[0].Losses, losses);
    EXPECT_EQ(Slurp(w.Replaced[0].KeptAs), rich);
    EXPECT_EQ(Mode(w.Replaced[0].KeptAs), 0600);
    // The file now comes from the record and holds no more than it does, so the second edit has
    // nothing to keep a copy of.
    EXPECT_TRUE(MirrorLosses(A, "rich-1@other").empty());
    d.Data.Events[d.FindEvent("Physio")]->Notes = "bring towel";
    EXPECT_TRUE(WriteMirror(d.Data, A).Replaced.empty());
}

TEST(MirrorLosses, WhatARewriteFromTheRecordLeavesOut) {
    // The short values are enough because the comparison goes by property and how often it occurs:
    // the second case below has another SUMMARY and loses nothing.
    const std::string ours = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:1\r\nDTSTART:2\r\nDTEND:3\r\n"
                             "SUMMARY:x\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:c\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEMAIL:a@x\r\nEND:VCARD\r\n";
    // item is the text as it was found, rewritten what the record would give, read the losses
    // reported by the read, and lost the expected result. In the card case three EMAIL lines,
    // grouped, with a parameter and in lower case, meet one in the rewritten card: 2 of 3 are left
    // out.
    struct Case {
        const char* why;
        std::string item, rewritten;
        std::vector<std::string> read, lost;
    } cases[] = {
        {"the same properties", ours, ours, {}, {}},
        {"a length for an end, bookkeeping and a writer's own",
         "BEGIN:VEVENT\nUID:a\nDTSTART:2\nDURATION:PT1H\nSEQUENCE:4\nCREATED:1\nX-MOZ-GENERATION:2\nSUMMARY:y\n"
         "BEGIN:VALARM\nTRIGGER:-PT5M\nEND:VALARM\nEND:VEVENT\n",
         ours, {}, {}},
        {"a place, a folded line and two reminders",
         "BEGIN:VEVENT\r\nDTSTART:2\r\nDTEND:3\r\nSUMMARY:x\r\nLOCATION:Room\r\n 4\r\nBEGIN:VALARM\r\nEND:VALARM\r\n"
         "BEGIN:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n",
         ours, {}, {"its place (LOCATION)", "its reminder: 1 of 2 left out"}},
        {"what reading reported comes first", ours, ours, {"excluded date of a repeating event still shows"},
         {"excluded date of a repeating event still shows"}},
        {"a card's grouped and repeated properties",
         "BEGIN:VCARD\r\nUID:c\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nitem1.EMAIL:a@x\r\nitem2.EMAIL;TYPE=work:b@x\r\n"
         "email:c@x\r\nitem1.X-ABLABEL:home\r\nBDAY:1980-01-01\r\nEND:VCARD\r\n",
         card, {}, {"its birthday", "its e-mail address: 2 of 3 left out"}},
        {"only the first part counts", ours + "BEGIN:VEVENT\r\nLOCATION:y\r\nEND:VEVENT\r\n", ours, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> lost = ItemLosses(c.item, c.read, c.rewritten);
        // Losses from the read must stay in front, so sorting starts behind them. The order of the
        // rest is not part of the test, and the expected lists are written in sorted order.
        std::sort(lost.begin() + static_cast<long>(c.read.size()), lost.end());
        EXPECT_EQ(lost, c.lost);
    }
}

TEST_F(MirrorTest, UnreadableItemsAndMissingFoldersRemoveNothing) {
    Device d;
    d.Event("Dentist", 5);
    d.Person("Ann", "Lee");
    ASSERT_EQ(WriteMirror(d.Data, A).Error, "");
    Put(A + "/contacts/junk.vcf", "not a card at all");
    // The whole folder goes, not one file. Taken for removals, this would delete the user's
    // events.
    fs::remove_all(A + "/events");
    TMirrorReport r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Removed, 0);
    EXPECT_EQ(r.Unreadable, 1);
    EXPECT_EQ(d.Data.Events.Size(), 1u);
    // The save makes the folder again and leaves the file it cannot read.
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 1);
    EXPECT_TRUE(fs::exists(A + "/contacts/junk.vcf"));
    // The junk file is still there, so an unreadable file does not count among the changes.
    EXPECT_EQ(ReadMirror(d.Data, A).Changes(), 0);
}

TEST_F(MirrorTest, AnEditHereOutlivesARemovalThere) {
    Device d;
    d.Event("Dentist", 5);
    ASSERT_EQ(WriteMirror(d.Data, A).Error, "");
    fs::remove(ItemPath(A, d.Data, TTableKind::Events, 1));
    // The record now differs from what was last written, and that edit weighs more than the
    // removed file.
    d.Data.Events[1]->Notes = "moved to 10:00";
    EXPECT_EQ(ReadMirror(d.Data, A).Removed, 0);
    EXPECT_EQ(d.Data.Events.Size(), 1u);
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 1);
    EXPECT_TRUE(fs::exists(ItemPath(A, d.Data, TTableKind::Events, 1)));
}

TEST_F(MirrorTest, ConflictNewerWinsAndTheOtherBecomesARecord) {
    Device d;
    d.Event("Dentist", 5);
    ASSERT_EQ(WriteMirror(d.Data, A).Error, "");
    const std::string path = ItemPath(A, d.Data, TTableKind::Events, 1);
    // Both texts start from the same file and so keep the same UID: to the program they are two
    // versions of one item.
    std::string older = Slurp(path), newer = older;
    older.replace(older.find("SUMMARY:Dentist"), 15, "SUMMARY:Dentist at 9");
    older.replace(older.find("LAST-MODIFIED:"), 30, "LAST-MODIFIED:20270103T090000Z\r\n");
    newer.replace(newer.find("SUMMARY:Dentist"), 15, "SUMMARY:Dentist at 11");
    newer.replace(newer.find("LAST-MODIFIED:"), 30, "LAST-MODIFIED:20270103T100000Z\r\n");
    EXPECT_TRUE(SecondIsNewer(older, newer));
    EXPECT_FALSE(SecondIsNewer(newer, older));
    EXPECT_EQ(ItemStamp(newer), 1798970400); // 2027-01-03 10:00 UTC
    // A card carries its time in REV instead of LAST-MODIFIED, and both give the same seconds
    // since 1970.
    EXPECT_EQ(ItemStamp("BEGIN:VCARD\r\nREV:20270103T100000Z\r\nEND:VCARD\r\n"), 1798970400);

    // The engine hands over the two copies, either way round.
    for (bool newerFirst : {false, true}) {
        SCOPED_TRACE(newerFirst);
        const std::string a = Tmp.File("a.ics"), b = Tmp.File("b.ics");
        Put(a, newerFirst ? newer : older);
        Put(b, newerFirst ? older : newer);
        std::string error;
        ASSERT_TRUE(ResolveConflictFiles(A + "/conflicts", a, b, error)) << error;
        EXPECT_EQ(Slurp(a), newer);
        EXPECT_EQ(Slurp(b), newer);
    }
    // The item itself gets the winning text, which the read below counts as the one update.
    Put(path, newer);
    // A copy this program cannot read is the other side of a conflict too: it stays.
    const std::string broken = A + "/conflicts/broken.ics";
    Put(broken, "not a calendar");
    TMirrorReport r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(r.Conflicts, 2); // one copy per round above, both of the older text
    EXPECT_EQ(r.Unreadable, 1);
    EXPECT_GT(d.FindEvent("Dentist at 11"), 0);
    EXPECT_GT(d.FindEvent("Dentist at 9"), 0);
    EXPECT_EQ(Slurp(broken), "not a calendar");
    // The read left this file in place, so it has to go by hand before the folder can show that
    // the other copies were used up.
    fs::remove(broken);
    EXPECT_TRUE(fs::is_empty(A + "/conflicts")) << "the copies read are records now";
    // The two copies were the same: one record, with a UID of its own, goes out with the next save.
    EXPECT_EQ(d.Data.Events.Size(), 2u);
    // The record with the newer text came from its file and needs no write.
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 1);
}

} // namespace
