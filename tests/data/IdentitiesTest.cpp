// Every record keeps its UID through the list's changes and a reload; the
// identity file beside the user file may be missing, stale or damaged and the
// load still goes on.
#include "storage/Identities.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "../core/TempDir.h"
#include "ScratchProgramDir.h"
#include "address/AddressList.h"
#include "calendar/Events.h"
#include "storage/Backups.h"
#include "storage/DiskStamp.h"
#include "storage/UserFile.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"

namespace {

TEventRec Event(int day, const char* text) {
    TEventRec e{};
    e.DateTime = MakeDate(2026, 5, day) + MakeTime(9, 0, 0, 0);
    e.Descript = text;
    return e;
}
TAddressRec Person(const char* first, const char* last) {
    TAddressRec a{};
    a.FirstName = first;
    a.LastName = last;
    return a;
}
TToDoRec Item(uint16_t no, uint8_t sub, const char* text) {
    TToDoRec t{};
    t.ItemNo = no, t.SubNo = sub, t.Text = text;
    return t;
}

// What each table's records are called, with their UIDs and times.
struct Snapshot {
    std::map<std::string, std::pair<std::string, int64_t>> Of;
    static Snapshot Take(const TUserData& d) {
        Snapshot s;
        for (size_t i = 1; i <= d.Events.Size(); ++i)
            s.Of["e:" + d.Events[i]->Descript.str()] = {RecordUid(d, TTableKind::Events, i),
                                                         RecordModified(d, TTableKind::Events, i)};
        for (size_t i = 1; i <= d.ToDos.Size(); ++i)
            s.Of["t:" + d.ToDos[i]->Text.str()] = {RecordUid(d, TTableKind::ToDos, i),
                                                    RecordModified(d, TTableKind::ToDos, i)};
        for (size_t i = 1; i <= d.Addresses.Size(); ++i)
            s.Of["a:" + d.Addresses[i]->FirstName.str()] = {RecordUid(d, TTableKind::Addresses, i),
                                                             RecordModified(d, TTableKind::Addresses, i)};
        return s;
    }
    const std::string& Uid(const std::string& name) const { return Of.at(name).first; }
    int64_t Modified(const std::string& name) const { return Of.at(name).second; }
};

class Identities : public ::testing::Test {
protected:
    void SetUp() override {
        tk::FixClock({2026, 5, 1, 8, 0, 0, 0});
        Path = Program.Dir.File("smith.zel");
        tk::ScriptedMessages script;
        script.Answer(tk::mrYes);
        ASSERT_TRUE(LoadUserData(Data, Path));
        TEventRec e = Event(10, "Dentist");
        InsertEvent(Data, e);
        e = Event(20, "Concert");
        InsertEvent(Data, e);
        AddAddress(Data, Person("Zoe", "Adams"));
        AddAddress(Data, Person("Amy", "Young"));
        InsertToDo(Data, Item(1, 0, "Garden"));
        InsertToDo(Data, Item(2, 0, "Groceries"));
        InsertToDo(Data, Item(2, 1, "milk"));
        SaveUserData(Data);
    }
    void TearDown() override {
        FreeUserData(Data);
        tk::ReleaseClock();
    }
    // The next start.
    void Reload() {
        FreeUserData(Data);
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(Data, Path));
        EXPECT_TRUE(script.Calls.empty());
    }
    static void ExpectDistinct(const Snapshot& s) {
        std::set<std::string> uids;
        for (const auto& [name, id] : s.Of) {
            EXPECT_FALSE(id.first.empty()) << name;
            EXPECT_TRUE(uids.insert(id.first).second) << name << " shares its UID";
        }
    }

    ScratchProgramDir Program;
    std::string Path;
    TUserData Data;
};

TEST_F(Identities, UidsStayThroughAnEarlierInsertAnEditASortAndAReload) {
    const Snapshot before = Snapshot::Take(Data);
    ExpectDistinct(before);
    EXPECT_EQ(before.Uid("e:Dentist").size(), 36u);
    tk::ShiftClock(3600 * 1000);

    // An earlier event moves both down; an earlier main item shifts the numbers.
    TEventRec early = Event(2, "Haircut");
    ASSERT_EQ(InsertEvent(Data, early), 1);
    ASSERT_EQ(InsertToDo(Data, Item(1, 0, "Taxes")), 1);
    // The concert edited (moved before the dentist), the milk ticked, Zoe renamed.
    TEventRec concert = *Data.Events[3];
    concert.DateTime = MakeDate(2026, 5, 5);
    concert.Notes = "row 4";
    ASSERT_EQ(ReplaceEvent(Data, 3, concert), 2);
    for (size_t i = 1; i <= Data.ToDos.Size(); ++i)
        if (Data.ToDos[i]->Text == "milk") Data.ToDos[i]->Done = 1;
    // Sorted by last name, descending: Young before Adams.
    SortAddresses(Data, true, skLastName);
    ASSERT_EQ(Data.Addresses[1]->FirstName.str(), "Amy");

    const Snapshot after = Snapshot::Take(Data);
    for (const char* name : {"e:Dentist", "e:Concert", "t:Garden", "t:Groceries", "t:milk", "a:Zoe", "a:Amy"})
        EXPECT_EQ(after.Uid(name), before.Uid(name)) << name;
    ExpectDistinct(after);
    // Only what changed has a new time.
    EXPECT_EQ(after.Modified("e:Dentist"), before.Modified("e:Dentist"));
    EXPECT_EQ(after.Modified("a:Zoe"), before.Modified("a:Zoe"));
    EXPECT_EQ(after.Modified("e:Concert"), before.Modified("e:Concert") + 3600);
    EXPECT_EQ(after.Modified("t:milk"), before.Modified("t:milk") + 3600);
    // Groceries is partly done now: a change of its own (its done state).
    DeriveDoneStates(Data);

    SaveUserData(Data);
    const Snapshot saved = Snapshot::Take(Data);
    tk::ShiftClock(3600 * 1000);
    Reload();
    const Snapshot loaded = Snapshot::Take(Data);
    EXPECT_EQ(loaded.Of, saved.Of);

    // A record deleted: the others keep theirs through the next save and load.
    DeleteEvent(Data, 1);
    SaveUserData(Data);
    Reload();
    const Snapshot fewer = Snapshot::Take(Data);
    EXPECT_EQ(fewer.Of.count("e:Haircut"), 0u);
    EXPECT_EQ(fewer.Uid("e:Concert"), before.Uid("e:Concert"));
    EXPECT_EQ(fewer.Uid("e:Dentist"), before.Uid("e:Dentist"));
}

// A load leaves the identities due; whatever first looks at one or moves a
// record takes them in first, so every record still has the UID it was saved
// with, looked at only afterwards.
TEST_F(Identities, ALoadLeavesThemDueAndEveryLookOrMoveTakesThemInFirst) {
    const Snapshot saved = Snapshot::Take(Data);
    struct Case {
        const char* What;
        std::function<void(TUserData&)> Do;
    };
    const Case cases[] = {
        {"a UID looked at", [](TUserData& d) { (void)RecordUid(d, TTableKind::ToDos, 1); }},
        {"a time looked at", [](TUserData& d) { (void)RecordModified(d, TTableKind::Addresses, 2); }},
        {"a record looked for by its UID", [](TUserData& d) { (void)IndexOfUid(d.Events, "none"); }},
        {"an insert", [](TUserData& d) { TEventRec e = Event(2, "Haircut"); InsertEvent(d, e); }},
        {"a delete", [](TUserData& d) { DeleteEvent(d, 1); }},
        {"an exchange", [](TUserData& d) { d.Addresses.Swap(1, 2); }},
        {"a move", [](TUserData& d) { d.Events.Move(1, 2); }},
        {"a new order", [](TUserData& d) { d.ToDos.Reorder({3, 1, 2}); }},
        {"a sort", [](TUserData& d) { SortAddresses(d, false, skLastName); }},
        {"a subitem moved with its item", [](TUserData& d) { InsertToDo(d, Item(1, 0, "Taxes")); }},
        {"one table emptied", [](TUserData& d) { d.Events.Clear(); d.EventCount = 0; }},
        {"the changes stamped", [](TUserData& d) { StampChanges(d); }},
        {"the identities taken for a save", [](TUserData& d) { (void)SnapshotIdentities(d); }},
        {"the autosave's first half", [](TUserData& d) { std::vector<uint8_t> b; StampedUserFileBytes(d, b); }},
        {"the autosave's first half, the identities taken on another thread",
         [](TUserData& d) {
             std::vector<uint8_t> b;
             TIdentitySnapshot ids;
             StampedUserFileBytes(d, b, ids);
         }},
        {"a save", [](TUserData& d) { SaveUserData(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Reload();
        ASSERT_TRUE(Data.IdentitiesDue.Pending());
        c.Do(Data);
        EXPECT_FALSE(Data.IdentitiesDue.Pending());
        const Snapshot now = Snapshot::Take(Data);
        for (const auto& [name, id] : now.Of)
            if (saved.Of.count(name)) {
                EXPECT_EQ(id.first, saved.Uid(name)) << name;
            }
        ExpectDistinct(now);
    }
}

// Records edited in place before the identities came in keep their UIDs and
// get the time of the edit, whether the identities come by position (the user
// file as written) or by content and position (a copy of it, another inode).
TEST_F(Identities, ARecordEditedBeforeTheIdentitiesCameInKeepsItsUid) {
    const Snapshot saved = Snapshot::Take(Data);
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "a copy of the user file" : "the user file as written");
        if (copy) {
            const std::vector<uint8_t> file = tk::ReadWholeFile(Path);
            ::unlink(Path.c_str());
            std::ofstream(Path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        tk::ShiftClock(3600 * 1000);
        Reload();
        ASSERT_TRUE(Data.IdentitiesDue.Pending());
        // As a tick of a to-do item or a typed note would, straight into the records.
        for (size_t i = 1; i <= Data.Events.Size(); ++i)
            if (Data.Events[i]->Descript == "Concert") Data.Events[i]->Notes = "row 4";
        for (size_t i = 1; i <= Data.ToDos.Size(); ++i)
            if (Data.ToDos[i]->Text == "milk") Data.ToDos[i]->Done = 1;
        for (size_t i = 1; i <= Data.Addresses.Size(); ++i)
            if (Data.Addresses[i]->FirstName == "Zoe") Data.Addresses[i]->Notes = "new number";
        const Snapshot now = Snapshot::Take(Data);
        for (const auto& [name, id] : saved.Of) EXPECT_EQ(now.Uid(name), id.first) << name;
        for (const char* edited : {"e:Concert", "t:milk", "a:Zoe"})
            EXPECT_EQ(now.Modified(edited), NowUnixSeconds()) << edited;
        EXPECT_EQ(now.Modified("e:Dentist"), saved.Modified("e:Dentist"));
        // Saved as edits of those records.
        SaveUserData(Data);
        Reload();
        EXPECT_EQ(Snapshot::Take(Data).Of, now.Of);
        FreeUserData(Data);
        // For the next round: the file as set up.
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(Data, Path));
        for (size_t i = 1; i <= Data.Events.Size(); ++i) Data.Events[i]->Notes = "";
        for (size_t i = 1; i <= Data.ToDos.Size(); ++i) Data.ToDos[i]->Done = 0;
        for (size_t i = 1; i <= Data.Addresses.Size(); ++i) Data.Addresses[i]->Notes = "";
        SaveUserData(Data);
    }
}

// Identities left due go to the records of their own file only: not to those
// of a file loaded after them (the same file again, another user's, a damaged
// file's dated copy), whose own identities are taken.
TEST_F(Identities, IdentitiesLeftDueNeverReachAnotherFilesRecords) {
    const Snapshot smith = Snapshot::Take(Data);
    // Jones has the same records under identities of his own.
    const std::string jones = Program.Dir.File("jones.zel");
    {
        const std::vector<uint8_t> file = tk::ReadWholeFile(Path);
        tk::SafeWriteFile(jones, file.data(), file.size());
        TUserData other;
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(other, jones));
        SaveUserData(other);
        FreeUserData(other);
    }
    auto uidsOf = [](const Snapshot& s) {
        std::set<std::string> uids;
        for (const auto& [name, id] : s.Of) uids.insert(id.first);
        return uids;
    };
    Reload();
    ASSERT_TRUE(Data.IdentitiesDue.Pending());
    {
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(Data, jones));
    }
    const Snapshot jonesIds = Snapshot::Take(Data);
    ExpectDistinct(jonesIds);
    for (const std::string& uid : uidsOf(jonesIds)) EXPECT_EQ(uidsOf(smith).count(uid), 0u) << uid;
    Reload();
    {
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(Data, Program.Dir.File("jones.zel")));
    }
    EXPECT_EQ(Snapshot::Take(Data).Of, jonesIds.Of) << "Jones again";
    {
        tk::ScriptedMessages script;
        ASSERT_TRUE(LoadUserData(Data, Path));
    }
    EXPECT_EQ(Snapshot::Take(Data).Of, smith.Of) << "Smith again";

    // Smith's file damaged while his identities were due: its copy is taken,
    // and his records are known in it by their content.
    const std::vector<uint8_t> file = tk::ReadWholeFile(Path);
    tk::SafeWriteFile(BackupPath(Path, BackupDateToday()), file.data(), file.size());
    Reload();
    ASSERT_TRUE(Data.IdentitiesDue.Pending());
    tk::SafeWriteFile(Path, file.data(), file.size() - 300);
    {
        tk::ScriptedMessages script;
        script.Answer(tk::mrYes);
        ASSERT_TRUE(LoadUserData(Data, Path));
        ASSERT_EQ(script.Calls.size(), 1u);
    }
    EXPECT_EQ(Snapshot::Take(Data).Of, smith.Of) << "the dated copy";
}

TEST_F(Identities, AStaleIdentityFileIsMatchedByContentThenPosition) {
    const Snapshot before = Snapshot::Take(Data);
    const std::vector<uint8_t> oldIds = tk::ReadWholeFile(IdentityFilePath(Path));
    // Changes saved, then the identity file of the save before put back: a save
    // cut short between the two files.
    TEventRec early = Event(2, "Haircut");
    InsertEvent(Data, early);
    Data.Addresses[1]->Notes = "new number"; // edited in place; the address list kept its size
    SaveUserData(Data);
    tk::SafeWriteFile(IdentityFilePath(Path), oldIds.data(), oldIds.size());

    Reload();
    const Snapshot after = Snapshot::Take(Data);
    for (const char* name : {"e:Dentist", "e:Concert", "t:Garden", "t:Groceries", "t:milk", "a:Zoe", "a:Amy"})
        EXPECT_EQ(after.Uid(name), before.Uid(name)) << name;
    ExpectDistinct(after);
}

TEST_F(Identities, AMissingOrDamagedIdentityFileNeverStopsALoad) {
    const Snapshot before = Snapshot::Take(Data);
    const std::vector<uint8_t> good = tk::ReadWholeFile(IdentityFilePath(Path));
    std::vector<std::vector<uint8_t>> bad = {
        {},                                                     // empty
        std::vector<uint8_t>(good.begin(), good.begin() + 100), // cut inside the header
        std::vector<uint8_t>(good.begin(), good.end() - good.size() / 2), // cut inside the pages
        std::vector<uint8_t>(4096, 0xAB),                       // not a database
    };
    std::vector<uint8_t> flipped = good;
    for (size_t i = 200; i < flipped.size(); i += 7) flipped[i] ^= 0x5A; // pages scribbled over
    bad.push_back(flipped);
    for (size_t k = 0; k <= bad.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        if (k == bad.size()) std::remove(IdentityFilePath(Path).c_str());
        else tk::SafeWriteFile(IdentityFilePath(Path), bad[k].data(), bad[k].size());
        Reload();
        EXPECT_EQ(Data.EventCount, 2);
        EXPECT_EQ(Data.AddrCount, 2);
        EXPECT_EQ(Data.ToDoCount, 3);
        ExpectDistinct(Snapshot::Take(Data));
        // The next save writes a good file again.
        SaveUserData(Data);
        const Snapshot made = Snapshot::Take(Data);
        Reload();
        EXPECT_EQ(Snapshot::Take(Data).Of, made.Of);
    }
    (void)before;
}

TEST_F(Identities, TheIdentityFileIsAFlatFileBesideAnUntouchedUserFile) {
    const std::vector<uint8_t> ids = tk::ReadWholeFile(IdentityFilePath(Path));
    ASSERT_GE(ids.size(), 72u);
    EXPECT_EQ(std::string(ids.begin(), ids.begin() + 8), "ZELTAIDS");
    // A header, each row with its UID, a checksum.
    EXPECT_EQ(ids.size(), 72u + 7 * (33 + 36) + 8);
    // The user file's layout is untouched by it: the same bytes as without identities.
    const std::vector<uint8_t> file = tk::ReadWholeFile(Path);
    EXPECT_EQ(file, UserFileBytes(Data));
    EXPECT_EQ(file.size(), 293u + 2 * sizeof(TAddressRec) + 3 * sizeof(TToDoRec) + 2 * sizeof(TEventRec));
}

// The autosave's one pass over the records: the bytes a save writes, their
// hash, and each record changed since the last stamp stamped, in every run of
// records (more than one run of a table here).
TEST_F(Identities, TheBytesMadeInOnePassAreTheFileAndStampTheChanges) {
    for (size_t i = 0; i < 1500; ++i) {
        TEventRec e = Event(1 + static_cast<int>(i % 28), ("e" + std::to_string(i)).c_str());
        Data.Events.InsertCopy(Data.Events.Size() + 1, e);
    }
    Data.EventCount = static_cast<uint16_t>(Data.Events.Size());
    // Made alone, and with the identities taken alongside on another thread.
    for (const bool alongside : {false, true}) {
        SCOPED_TRACE(alongside ? "with the identities" : "alone");
        TIdentitySnapshot ids;
        auto make = [&](std::vector<uint8_t>& into) {
            return alongside ? StampedUserFileBytes(Data, into, ids) : StampedUserFileBytes(Data, into);
        };
        SaveUserData(Data);
        const int64_t saved = Data.Events.Id(1200).Modified, kept = Data.Events.Id(1199).Modified;
        tk::ShiftClock(3600 * 1000);
        Data.Events[1200]->Notes = alongside ? "moved again" : "moved";
        Data.Addresses[2]->Notes = alongside ? "newer number" : "new number";
        std::vector<uint8_t> bytes(5, 0xAA); // what an earlier save left there
        const size_t hash = make(bytes);
        EXPECT_EQ(bytes, UserFileBytes(Data));
        EXPECT_EQ(hash, BytesHash(bytes));
        EXPECT_EQ(Data.Events.Id(1200).Modified, saved + 3600);
        EXPECT_EQ(Data.Events.Id(1200).Hash, ContentHash(*Data.Events[1200]));
        EXPECT_EQ(Data.Addresses.Id(2).Hash, ContentHash(*Data.Addresses[2]));
        EXPECT_EQ(Data.Events.Id(1199).Modified, kept) << "an unchanged record keeps its time";
        // The identities as stamped, the new time among them.
        if (alongside) EXPECT_EQ(ids.Bytes, SnapshotIdentities(Data).Bytes);
        // The room is used again, the bytes made anew.
        Data.ToDos[1]->Done = Data.ToDos[1]->Done ? 0 : 1;
        const std::vector<uint8_t> before = bytes;
        EXPECT_NE(make(bytes), hash);
        EXPECT_EQ(bytes, UserFileBytes(Data));
        EXPECT_NE(bytes, before);
    }
}

// The identities of the user file as loaded now, and how they were found.
TIdentityLoad LoadAgain(TUserData& data, const std::string& path) {
    FreeUserData(data);
    tk::ScriptedMessages script;
    EXPECT_TRUE(ParseUserFile(data, tk::ReadWholeFile(path), path));
    return AttachIdentities(data, tk::FileStampOf(path), IdentityFilePath(path));
}

// Found by position while the user file is the one the identity file names,
// or holds the same records (a copy, a restore: their hash shows it); one whose
// identity file lost its checksum is matched by content and keeps every identity.
TEST_F(Identities, PositionsAreTrustedOnlyForTheUserFileAsWritten) {
    const Snapshot saved = Snapshot::Take(Data);
    TIdentityLoad load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.FileRead);
    EXPECT_TRUE(load.Current);
    EXPECT_EQ(load.ByPosition, 7);
    EXPECT_EQ(load.ByContent + load.Made, 0);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);

    const std::vector<uint8_t> file = tk::ReadWholeFile(Path);
    ::unlink(Path.c_str()); // a new file of the same bytes: another inode
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.FileRead);
    EXPECT_FALSE(load.Current);
    EXPECT_TRUE(load.SameRecords);
    EXPECT_EQ(load.ByPosition, 7);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);

    // A file system that keeps whole seconds only: a stamp could repeat, and is not trusted.
    for (const int64_t ns : {int64_t{0}, int64_t{1}}) {
        tk::TFileStamp stamp{true, 8, 9, 10, 1700000000LL * 1000000000 + ns, 1700000000LL * 1000000000};
        const std::vector<uint8_t> named = IdentityFileBytes(SnapshotIdentities(Data), stamp);
        LoadAgain(Data, Path);
        load = AttachIdentities(Data, stamp, named);
        EXPECT_EQ(load.Current, ns != 0) << ns;
        EXPECT_EQ(load.ByPosition + load.ByContent, 7) << ns;
        EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of) << ns;
    }

    SaveUserData(Data);
    std::vector<uint8_t> ids = tk::ReadWholeFile(IdentityFilePath(Path));
    ids.back() ^= 1;
    tk::SafeWriteFile(IdentityFilePath(Path), ids.data(), ids.size());
    load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.FileRead);
    EXPECT_FALSE(load.Current);
    EXPECT_FALSE(load.SameRecords);
    EXPECT_EQ(load.ByContent, 7);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
}

bool SameFile(const tk::TFileStamp& a, const tk::TFileStamp& b) {
    return a.Known && b.Known && a.Inode == b.Inode && a.MtimeNs == b.MtimeNs && a.CtimeNs == b.CtimeNs &&
           a.Size == b.Size;
}

// A save with no identity to change (a setting, the day shown) leaves the
// identity file as it was; the load after it finds the same records by their
// hash and takes every identity by position. Any change to a record, or an
// identity file this program did not leave there, writes it anew.
TEST_F(Identities, ASaveWithTheSameIdentitiesLeavesTheIdentityFileAsItWas) {
    const std::string ids = IdentityFilePath(Path);
    const Snapshot saved = Snapshot::Take(Data);
    const tk::TFileStamp first = tk::FileStampOf(ids);
    Data.Prefs.ShowMoons ^= 1;
    SaveUserData(Data);
    EXPECT_TRUE(SameFile(tk::FileStampOf(ids), first));
    TIdentityLoad load = LoadAgain(Data, Path);
    EXPECT_FALSE(load.Current);
    EXPECT_TRUE(load.SameRecords);
    EXPECT_EQ(load.ByPosition, 7);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
    // Loaded so, the next save still has nothing to change in it.
    SaveUserData(Data);
    EXPECT_TRUE(SameFile(tk::FileStampOf(ids), first));

    // One record edited: written, and named as the user file now is.
    tk::ShiftClock(3600 * 1000);
    Data.Addresses[1]->Notes = "new number";
    SaveUserData(Data);
    const tk::TFileStamp second = tk::FileStampOf(ids);
    EXPECT_FALSE(SameFile(second, first));
    load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.Current);
    EXPECT_EQ(load.ByPosition, 7);
    EXPECT_EQ(RecordModified(Data, TTableKind::Addresses, 1), saved.Modified("a:" + Data.Addresses[1]->FirstName.str()) + 3600);

    // The same bytes put there by someone else: this program did not leave it so, and writes it.
    const std::vector<uint8_t> bytes = tk::ReadWholeFile(ids);
    ::unlink(ids.c_str());
    std::ofstream(ids, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    const tk::TFileStamp byHand = tk::FileStampOf(ids);
    SaveUserData(Data);
    EXPECT_FALSE(SameFile(tk::FileStampOf(ids), byHand));
    EXPECT_TRUE(LoadAgain(Data, Path).Current);

    // A user file whose records differ from those the identity file describes
    // (the same number of them): matched by content, the edited one by position.
    const Snapshot before = Snapshot::Take(Data);
    Data.Prefs.ShowMoons ^= 1;
    SaveUserData(Data); // the identity file left naming the file before
    Data.Events[1]->Notes = "bring the card";
    const std::vector<uint8_t> edited = UserFileBytes(Data);
    tk::SafeWriteFile(Path, edited.data(), edited.size());
    load = LoadAgain(Data, Path);
    EXPECT_FALSE(load.Current);
    EXPECT_FALSE(load.SameRecords);
    EXPECT_EQ(load.ByContent, 6);
    EXPECT_EQ(load.ByPosition, 1);
    for (const auto& [name, id] : before.Of) EXPECT_EQ(Snapshot::Take(Data).Uid(name), id.first) << name;
}

// The flat file of the format before (no records' hash, no bytes hash per row).
std::vector<uint8_t> FormatTwoOf(const std::vector<uint8_t>& three) {
    std::vector<uint8_t> two(three.begin(), three.begin() + 64);
    two[8] = 2; // the format, little-endian
    uint32_t count[3];
    std::memcpy(count, three.data() + 12, sizeof count);
    size_t at = 72;
    for (uint32_t n = count[0] + count[1] + count[2]; n > 0; --n) {
        two.insert(two.end(), three.begin() + at, three.begin() + at + 24); // time, content hash, length
        const uint8_t uidLength = three[at + 32];
        two.insert(two.end(), three.begin() + at + 32, three.begin() + at + 33 + uidLength);
        at += 33 + uidLength;
    }
    const size_t sum = BytesHash(two);
    two.insert(two.end(), reinterpret_cast<const uint8_t*>(&sum), reinterpret_cast<const uint8_t*>(&sum) + 8);
    return two;
}

TEST_F(Identities, AnIdentityFileOfTheFormatBeforeIsStillRead) {
    const Snapshot saved = Snapshot::Take(Data);
    const std::vector<uint8_t> two = FormatTwoOf(tk::ReadWholeFile(IdentityFilePath(Path)));
    tk::SafeWriteFile(IdentityFilePath(Path), two.data(), two.size());
    TIdentityLoad load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.FileRead);
    EXPECT_TRUE(load.Current);
    EXPECT_EQ(load.ByPosition, 7);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
    // Naming another user file: by content.
    load = AttachIdentities(Data, tk::TFileStamp{}, two);
    EXPECT_FALSE(load.Current);
    EXPECT_EQ(load.ByContent, 7);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
    // The next save writes the present format.
    SaveUserData(Data);
    const std::vector<uint8_t> now = tk::ReadWholeFile(IdentityFilePath(Path));
    EXPECT_EQ(now[8], 3);
    EXPECT_TRUE(LoadAgain(Data, Path).Current);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
}

// What earlier versions wrote: a small SQLite database with a row per record.
void WriteDatabase(const std::string& path, const TUserData& d, int format = 1) {
    ::unlink(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
        "CREATE TABLE records(tbl INTEGER NOT NULL, pos INTEGER NOT NULL, uid TEXT NOT NULL,"
        " modified INTEGER NOT NULL, hash INTEGER NOT NULL, length INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY(tbl, pos)) WITHOUT ROWID;"
        "INSERT INTO meta VALUES('format', " + std::to_string(format) + "), ('userfile', 12345);";
    auto rows = [&](int tbl, const auto& table) {
        for (size_t i = 1; i <= table.Size(); ++i) {
            const TRecordId& id = table.Id(i);
            sql += "INSERT INTO records VALUES(" + std::to_string(tbl) + ", " + std::to_string(i) + ", '" + id.Uid +
                   "', " + std::to_string(id.Modified) + ", " + std::to_string(static_cast<int64_t>(id.Hash)) + ", " +
                   std::to_string(id.Length) + ");";
        }
    };
    rows(1, d.Events);
    rows(2, d.ToDos);
    rows(3, d.Addresses);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(Identities, AnIdentityDatabaseOfAnEarlierVersionKeepsEveryUidAndIsWrittenAnewFlat) {
    Data.Events.Id(1).Length = 5400; // an imported event's length goes along
    SaveUserData(Data);
    const Snapshot saved = Snapshot::Take(Data);
    WriteDatabase(IdentityFilePath(Path), Data);
    tk::ShiftClock(3600 * 1000);

    TIdentityLoad load = LoadAgain(Data, Path);
    EXPECT_TRUE(load.FileRead);
    EXPECT_EQ(load.ByContent, 7);
    EXPECT_EQ(load.Made, 0);
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of) << "UIDs and times as the database had them";
    EXPECT_EQ(Data.Events.Id(1).Length, 5400);

    SaveUserData(Data);
    const std::vector<uint8_t> ids = tk::ReadWholeFile(IdentityFilePath(Path));
    EXPECT_EQ(std::string(ids.begin(), ids.begin() + 8), "ZELTAIDS");
    Reload();
    EXPECT_EQ(Snapshot::Take(Data).Of, saved.Of);
    EXPECT_EQ(Data.Events.Id(1).Length, 5400);

    // A database of another format is not taken: new UIDs, and the load goes on.
    WriteDatabase(IdentityFilePath(Path), Data, 7);
    load = LoadAgain(Data, Path);
    EXPECT_FALSE(load.FileRead);
    EXPECT_EQ(load.Made, 7);
}

} // namespace

namespace {

TEST_F(Identities, AToDoItemEditedAnewKeepsItsAndItsSubitemsIdentities) {
    InsertToDo(Data, Item(2, 2, "eggs"));
    const Snapshot before = Snapshot::Take(Data);
    // What the item dialog does: the item with its subitems out, the edited ones in.
    uint16_t main = 0;
    for (size_t i = 1; i <= Data.ToDos.Size(); ++i)
        if (Data.ToDos[i]->Text == "Groceries") main = static_cast<uint16_t>(i);
    ASSERT_NE(main, 0);
    const std::vector<TRecordId> ids = ItemIds(Data, main);
    ASSERT_EQ(ids.size(), 3u);
    DeleteToDo(Data, main);
    const uint16_t at = InsertToDo(Data, Item(1, 0, "Groceries"));
    InsertToDo(Data, Item(1, 1, "eggs"));     // now first, unchanged
    InsertToDo(Data, Item(1, 2, "oat milk")); // the milk, renamed
    RestoreItemIds(Data, at, ids);
    const Snapshot after = Snapshot::Take(Data);
    EXPECT_EQ(after.Uid("t:Groceries"), before.Uid("t:Groceries"));
    EXPECT_EQ(after.Uid("t:eggs"), before.Uid("t:eggs"));
    EXPECT_EQ(after.Uid("t:oat milk"), before.Uid("t:milk"));
}

} // namespace
