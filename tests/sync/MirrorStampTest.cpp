// The mirror's read opens only the files whose stat stamp changed since they
// were last read; a change by another program is seen whatever it keeps of the
// stamp, and the state file stays readable both ways between program versions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "../core/TempDir.h"
#include "SyncDevice.h"
#include "storage/Identities.h"
#include "sync/Mirror.h"
#include "toolkit/core/Clock.h"

namespace fs = std::filesystem;

namespace {

std::string ItemPath(const std::string& folder, const TUserData& d, TTableKind t, size_t i) {
    const char* sub = t == TTableKind::Events ? "events/" : t == TTableKind::ToDos ? "todos/" : "contacts/";
    return folder + "/" + sub + MirrorFileName(RecordUid(d, t, i), t == TTableKind::Addresses ? ".vcf" : ".ics");
}

int64_t CtimeNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// Returns once the file system's clock in dir has moved on by one of its steps:
// every file changed before is then in the past.
void WaitForNextTick(const std::string& dir) {
    const std::string probe = dir + "/tick";
    Put(probe, "x");
    const int64_t first = CtimeNs(probe);
    // Its times set to "now" again and again, until the clock has moved.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (CtimeNs(probe) <= first && std::chrono::steady_clock::now() < deadline)
        ::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0);
    fs::remove(probe);
}

timespec MtimeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void SetMtime(const std::string& path, timespec mtime) {
    const timespec times[2] = {mtime, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The state as a program from before the stamps reads it: the last line of a key counts.
struct TOldLine {
    std::string Key, Uid, Losses;
    uint64_t FileHash = 0, RecordHash = 0;
};
std::vector<TOldLine> ReadAsBefore(const std::string& stateFile) {
    std::map<std::string, TOldLine> lines;
    std::istringstream in(Slurp(stateFile));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string key, uid, fh, rh, losses;
        if (!std::getline(f, key, '\t') || !std::getline(f, uid, '\t') || !std::getline(f, fh, '\t') ||
            !std::getline(f, rh, '\t'))
            continue;
        std::getline(f, losses);
        lines[key] = {key, uid, losses, std::strtoull(fh.c_str(), nullptr, 16), std::strtoull(rh.c_str(), nullptr, 16)};
    }
    std::vector<TOldLine> out;
    for (auto& [key, l] : lines) out.push_back(l);
    return out;
}

class MirrorStamps : public ::testing::Test {
protected:
    void SetUp() override {
        tk::FixClock({2027, 1, 3, 8, 0, 0, 0});
        d.Event("Dentist", 5);
        d.Event("Train", 6);
        d.ToDo("Pack");
        d.Person("Ann", "Lee");
        ASSERT_EQ(WriteMirror(d.Data, A).Error, "");
        // What this program wrote a moment ago is read once; then its stamps are settled.
        WaitForNextTick(Tmp.File(""));
        const TMirrorReport first = ReadMirror(d.Data, A);
        ASSERT_EQ(first.Changes(), 0);
        ASSERT_EQ(first.FilesRead, 4);
        const TMirrorReport again = ReadMirror(d.Data, A);
        ASSERT_EQ(again.Changes(), 0);
        ASSERT_EQ(again.FilesRead, 0) << "nothing changed: no file is opened";
        dentist = ItemPath(A, d.Data, TTableKind::Events, d.FindEvent("Dentist"));
        sameSize = Slurp(dentist);
        sameSize.replace(sameSize.find("SUMMARY:Dentist"), 15, "SUMMARY:Dentisz");
    }
    TempDir Tmp;
    std::string A = Tmp.File("A.sync");
    TestDevice d;
    std::string dentist, sameSize;
};

TEST_F(MirrorStamps, AFileChangedByAnotherProgramIsReadWhateverItsStampKeeps) {
    enum How { InPlace, InPlaceOldTimeBack, RenamedOverWithOldTime, InPlaceAtOnce };
    for (How how : {InPlace, InPlaceOldTimeBack, RenamedOverWithOldTime, InPlaceAtOnce}) {
        SCOPED_TRACE(how);
        const timespec old = MtimeOf(dentist);
        const std::string before = Slurp(dentist);
        if (how != InPlaceAtOnce) WaitForNextTick(Tmp.File(""));
        switch (how) {
        case InPlace: Put(dentist, sameSize); break;
        case InPlaceOldTimeBack: // size, inode and time as before: only the change time tells
            Put(dentist, sameSize);
            SetMtime(dentist, old);
            break;
        case RenamedOverWithOldTime: {
            const std::string tmp = A + "/events/.new";
            Put(tmp, sameSize);
            SetMtime(tmp, old);
            fs::rename(tmp, dentist);
            break;
        }
        case InPlaceAtOnce: // within the same step of the clock as the read before, as often as not
            ReadMirror(d.Data, A);
            Put(dentist, sameSize);
            break;
        }
        ASSERT_EQ(Slurp(dentist).size(), before.size());
        const TMirrorReport r = ReadMirror(d.Data, A);
        EXPECT_EQ(r.Error, "");
        EXPECT_EQ(r.Updated, 1);
        EXPECT_GE(r.FilesRead, 1);
        EXPECT_LE(r.FilesRead, 2); // the one changed, and the one read at once before
        EXPECT_GT(d.FindEvent("Dentisz"), 0);
        // Back as it was for the next round: a save writes the record's own copy.
        d.Data.Events[d.FindEvent("Dentisz")]->Descript = "Dentist";
        ASSERT_EQ(WriteMirror(d.Data, A).Written, 1);
        WaitForNextTick(Tmp.File(""));
        EXPECT_EQ(ReadMirror(d.Data, A).FilesRead, 1) << "the file the save wrote is read once";
        EXPECT_EQ(ReadMirror(d.Data, A).FilesRead, 0);
    }
}

TEST_F(MirrorStamps, ASameSizeChangeRightAfterTheReadIsSeen) {
    // Read and changed again within one step of the clock (most rounds here):
    // the stamp taken then is not trusted, else the second change looks like none.
    const timespec old = MtimeOf(dentist);
    const std::string texts[2] = {sameSize, Slurp(dentist)};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Put(dentist, texts[round % 2]);
        SetMtime(dentist, old);
        ASSERT_EQ(ReadMirror(d.Data, A).Updated, 1);
        ASSERT_GT(d.FindEvent(round % 2 ? "Dentist" : "Dentisz"), 0);
    }
}

TEST_F(MirrorStamps, NewAndRemovedFilesAreSeenByTheListing) {
    std::string text = Slurp(dentist);
    const std::string uid = RecordUid(d.Data, TTableKind::Events, d.FindEvent("Dentist"));
    text.replace(text.find("UID:" + uid), 4 + uid.size(), "UID:new-1@other");
    text.replace(text.find("SUMMARY:Dentist"), 15, "SUMMARY:Haircut");
    Put(A + "/events/new-1@other.ics", text);
    TMirrorReport r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Added, 1);
    EXPECT_EQ(r.FilesRead, 1);
    EXPECT_GT(d.FindEvent("Haircut"), 0);

    fs::remove(ItemPath(A, d.Data, TTableKind::Events, d.FindEvent("Train")));
    fs::remove(ItemPath(A, d.Data, TTableKind::Addresses, 1));
    r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Removed, 2);
    EXPECT_EQ(d.FindEvent("Train"), 0);
    EXPECT_EQ(d.Data.Addresses.Size(), 0u);
    EXPECT_LE(r.FilesRead, 1); // at most the new one, read again until its stamp settles
}

TEST_F(MirrorStamps, AFileGoneSinceTheSaveIsWrittenAgainByTheNext) {
    // The save skips looking for each file while the folder is as it left it.
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait);
        d.Data.Events[d.FindEvent("Train")]->Notes = wait ? "platform 2" : "platform 3";
        ASSERT_EQ(WriteMirror(d.Data, A).Written, 1);
        if (wait) WaitForNextTick(Tmp.File(""));
        fs::remove(dentist);
        EXPECT_EQ(WriteMirror(d.Data, A).Written, 1);
        EXPECT_TRUE(fs::exists(dentist));
        EXPECT_EQ(WriteMirror(d.Data, A).Written, 0);
    }
}

TEST_F(MirrorStamps, AStateFromBeforeTheStampsIsReadAndAnOlderReaderReadsTheNewOne) {
    // A richer item, so that the losses column is there too.
    Put(A + "/events/rich-1@other.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:rich-1@other\r\n"
        "DTSTAMP:20270101T000000Z\r\nDTSTART:20270105T090000\r\nSUMMARY:Physio\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    ASSERT_EQ(ReadMirror(d.Data, A).Added, 1);
    WaitForNextTick(Tmp.File(""));
    ReadMirror(d.Data, A);
    ASSERT_EQ(ReadMirror(d.Data, A).FilesRead, 0);
    const std::string state = A + "/.state";
    const std::vector<TOldLine> old = ReadAsBefore(state);
    ASSERT_EQ(old.size(), 5u);
    std::string fourColumns, fiveColumns;
    char hex[20];
    for (const TOldLine& l : old) {
        // What the older program takes is the item's own: the stamp is not in the losses.
        EXPECT_EQ(l.Losses, l.Uid == "rich-1@other" ? "its place (LOCATION)" : "") << l.Key;
        EXPECT_NE(l.FileHash, 0u);
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(l.FileHash));
        std::string line = l.Key + "\t" + l.Uid + "\t" + hex + "\t";
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(l.RecordHash));
        line += hex;
        fourColumns += line + "\n";
        fiveColumns += line + (l.Losses.empty() ? "" : "\t" + l.Losses) + "\n";
    }
    for (const std::string& before : {fourColumns, fiveColumns}) {
        Put(state, before);
        const TMirrorReport r = ReadMirror(d.Data, A);
        EXPECT_EQ(r.Changes(), 0);
        EXPECT_EQ(r.FilesRead, 5) << "no stamps: every file is read once";
        EXPECT_EQ(ReadMirror(d.Data, A).FilesRead, 0);
        EXPECT_EQ(WriteMirror(d.Data, A).Written, 0);
    }
    EXPECT_EQ(MirrorLosses(A, "rich-1@other"), std::vector<std::string>{"its place (LOCATION)"});
    // A column a later program adds after the losses is left alone.
    std::string later;
    for (const TOldLine& l : ReadAsBefore(state)) later += l.Key + "\t" + l.Uid + "\t0\t0\t" + l.Losses + "\tlater\n";
    Put(state, later);
    EXPECT_EQ(ReadMirror(d.Data, A).Changes(), 0);
    EXPECT_EQ(MirrorLosses(A, "rich-1@other"), std::vector<std::string>{"its place (LOCATION)"});
}

size_t Lines(const std::string& path) {
    const std::string text = Slurp(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(MirrorStamps, ASaveAddsLinesToTheStateThatAFreshReadTakesAndACutLineIsLeftOut) {
    const std::string state = A + "/.state";
    const size_t entries = ReadAsBefore(state).size(), lines = Lines(state);
    ASSERT_EQ(entries, 4u);
    for (int round = 0; round < 10; ++round) {
        d.Data.Events[d.FindEvent("Train")]->Notes = ("platform " + std::to_string(round)).c_str();
        ASSERT_EQ(WriteMirror(d.Data, A).Written, 1);
    }
    EXPECT_EQ(Lines(state), lines + 10) << "one line per save";
    // Read by a fresh start (the file's change time moved: nothing is taken from memory).
    SetMtime(state, MtimeOf(state));
    EXPECT_EQ(ReadMirror(d.Data, A).Changes(), 0);
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 0);
    EXPECT_EQ(ReadAsBefore(state).size(), entries);
    // A save cut short in its line: the line is left out, and the next save writes the state whole.
    std::ofstream(state, std::ios::app) << "events/Tra";
    const TMirrorReport r = ReadMirror(d.Data, A);
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(r.Changes(), 0);
    d.Data.Events[d.FindEvent("Train")]->Notes = "platform 9 3/4";
    ASSERT_EQ(WriteMirror(d.Data, A).Written, 1);
    EXPECT_EQ(Lines(state), entries);
    EXPECT_EQ(Slurp(state).back(), '\n');
    SetMtime(state, MtimeOf(state));
    EXPECT_EQ(WriteMirror(d.Data, A).Written, 0);
}

TEST_F(MirrorStamps, AStateFileReplacedByAnotherIsReadAgain) {
    const std::string state = A + "/.state";
    for (bool renamed : {true, false}) {
        SCOPED_TRACE(renamed);
        if (renamed) {
            Put(state + ".other", "");
            fs::rename(state + ".other", state);
        } else {
            Put(state, "");
        }
        const TMirrorReport r = ReadMirror(d.Data, A);
        EXPECT_EQ(r.FilesRead, 4) << "an empty state: every file is new";
        EXPECT_EQ(r.Added, 0);
        WaitForNextTick(Tmp.File(""));
        ReadMirror(d.Data, A);
    }
}

} // namespace
