// The user data file: magic, version, the preferences and search blocks, the
// three tables (each a word count and its records), then the puzzle block, which
// ends the file. The whole file is read into memory and parsed with a
// reader that refuses to run past the end, so a damaged file ends the load with
// an input error naming it; saving goes through the safe-replace writer.
#include "storage/UserFile.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <utility>


#include "calendar/Holidays.h"
#include "storage/Backups.h"
#include "storage/FastHash.h"
#include "storage/Identities.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

// Registration step: the generated holiday and moon-phase events of a new user.
static void GenerateNewUserEntries(TUserData& data) {
    RebuildGenerated(data, gkHolidays);
    RebuildGenerated(data, gkMoons);
}

namespace {

constexpr uint8_t Magic[6] = {5, 'Z', 'E', 'L', 'T', 'A'};

// The identities due belong to the records cleared: never attached to others.
void ClearTables(TUserData& data) {
    data.IdentitiesDue.Drop();
    data.Addresses.Clear();
    data.ToDos.Clear();
    data.Events.Clear();
    data.AddrCount = data.ToDoCount = data.EventCount = 0;
}

// The records of a table, into one block: copied from the bytes in memory, or
// read from the file straight to where they live.
template <class T> void ReadRecords(tk::ByteReader& r, TRecTable<T>& table, uint16_t count) {
    const uint8_t* records = r.Data() + r.Position();
    r.Skip(static_cast<size_t>(count) * sizeof(T));
    table.AssignBlock(records, count);
}
template <class T> void ReadRecords(tk::FileReader& r, TRecTable<T>& table, uint16_t count) {
    r.ReadSpread(table.NewBlock(count), count, sizeof(T), TRecTable<T>::Stride);
}

// Reads a word count and that many records into the table, in one block.
template <class Reader, class T> uint16_t ReadTable(Reader& r, TRecTable<T>& table) {
    uint16_t count = r.Word();
    // Refuse a count the file cannot hold before allocating anything for it.
    if (static_cast<size_t>(count) * sizeof(T) > r.Remaining()) r.Fail("unexpected end of file");
    // With blank identities: the identity file gives them.
    ReadRecords(r, table, count);
    return count;
}

// The puzzle block ends the file. Anything after it means a count or a length
// read earlier was wrong, and the tables hold other data than was saved.
void ReadPuzzle(TUserData& data, tk::ByteReader& r) {
    data.UserPuzzle->Load(r);
    if (!r.AtEnd()) r.Fail("damaged file: data after the puzzle block");
}
void ReadPuzzle(TUserData& data, tk::FileReader& f) {
    const std::vector<uint8_t> rest = f.ReadRest();
    tk::ByteReader r(rest.data(), rest.size(), f.File());
    ReadPuzzle(data, r);
}

template <class Reader> void ReadBody(TUserData& data, Reader& r) {
    r.Read(&data.Prefs, sizeof data.Prefs);
    r.Read(&data.Find, sizeof data.Find);
    data.AddrSortDesc = r.Byte();
    data.AddrSortKey = r.Byte();
    uint16_t addrCount = r.Word();
    data.AddrCurrent = r.Word();
    // The address count sits before AddrCurrent, so its check comes here.
    if (static_cast<size_t>(addrCount) * sizeof(TAddressRec) > r.Remaining()) r.Fail("unexpected end of file");
    ReadRecords(r, data.Addresses, addrCount);
    data.AddrCount = addrCount;
    data.ToDoCount = ReadTable(r, data.ToDos);
    RenumberToDos(data);
    data.EventCount = ReadTable(r, data.Events);
    ReadPuzzle(data, r);
    if (data.UserPuzzle->StateOf() != pzNone) InvalidateMainWindow();
}

template <class Reader> bool ReadUserBytes(TUserData& data, Reader& r) {
    uint8_t magic[6];
    r.Read(magic, sizeof magic);
    if (std::memcmp(magic, Magic, sizeof magic) != 0) {
        tk::MessageDlg("This is not corect ZELTA file format", tk::mtError, tk::mbOK);
        return false;
    }
    uint16_t version = r.Word();
    if (version < UserFileVersion) {
        tk::MessageDlg("This is an obsolete file format that is now not supported by ZELTA!", tk::mtError,
                       tk::mbOK);
        return false;
    }
    if (version > UserFileVersion) {
        tk::MessageDlg("Your version of ZELTA is too old!\rUse a newer version to correctly open this file!",
                       tk::mtError, tk::mbOK);
        return false;
    }
    tk::SetScreenCursor(tk::crHourGlass);
    try {
        ReadBody(data, r);
    } catch (...) {
        // Nothing of a damaged file is kept.
        ClearTables(data);
        data.UserPuzzle = NewUserPuzzle();
        throw;
    }
    return true;
}

// The user file in the order it is written: its own small parts (Head, the
// to-do and event counts, the puzzle block) and the records where they are.
struct TFilePieces {
    std::vector<uint8_t> Head, ToDoCount, EventCount, Puzzle;
    std::vector<tk::TPiece> Pieces;
    size_t Size = 0;
    size_t AddrAt = 0, ToDoAt = 0, EventAt = 0; // the piece of each table's first record
};

template <class T> void AddTable(TFilePieces& f, const TRecTable<T>& table) {
    for (size_t i = 1; i <= table.Size(); ++i) f.Pieces.push_back({table[i], sizeof(T)});
}

void AddPiece(TFilePieces& f, const std::vector<uint8_t>& part) { f.Pieces.push_back({part.data(), part.size()}); }

void PiecesOf(const TUserData& data, TFilePieces& f) {
    auto word = [](std::vector<uint8_t>& to, size_t n) {
        assert(n <= MaxTableItems);
        const auto w = static_cast<uint16_t>(n);
        to.resize(sizeof w);
        std::memcpy(to.data(), &w, sizeof w);
    };
    tk::ByteWriter head;
    head.Write(Magic, sizeof Magic);
    head.Word(UserFileVersion);
    head.Write(&data.Prefs, sizeof data.Prefs);
    head.Write(&data.Find, sizeof data.Find);
    head.Byte(data.AddrSortDesc);
    head.Byte(data.AddrSortKey);
    // The records present are what is written; the count fields must agree.
    assert(data.AddrCount == data.Addresses.Size());
    assert(data.ToDoCount == data.ToDos.Size() && data.EventCount == data.Events.Size());
    head.Word(static_cast<uint16_t>(data.Addresses.Size()));
    head.Word(data.AddrCurrent);
    f.Head = std::move(head.Bytes());
    word(f.ToDoCount, data.ToDos.Size());
    word(f.EventCount, data.Events.Size());
    tk::ByteWriter puzzle;
    if (data.UserPuzzle)
        data.UserPuzzle->Save(puzzle);
    else
        TPlainPuzzleBlock().Save(puzzle);
    f.Puzzle = std::move(puzzle.Bytes());

    f.Pieces.reserve(4 + data.Addresses.Size() + data.ToDos.Size() + data.Events.Size());
    AddPiece(f, f.Head);
    f.AddrAt = f.Pieces.size();
    AddTable(f, data.Addresses);
    AddPiece(f, f.ToDoCount);
    f.ToDoAt = f.Pieces.size();
    AddTable(f, data.ToDos);
    AddPiece(f, f.EventCount);
    f.EventAt = f.Pieces.size();
    AddTable(f, data.Events);
    AddPiece(f, f.Puzzle);
    for (const tk::TPiece& p : f.Pieces) f.Size += p.Size;
}

// Stamps the records among pieces first .. first + count - 1.
void StampPieces(TUserData& data, const TFilePieces& f, size_t first, size_t count) {
    const size_t end = first + count;
    auto part = [&](TTableKind table, size_t at, size_t records) {
        const size_t from = std::max(first, at), to = std::min(end, at + records);
        if (from < to) StampChanges(data, table, from - at + 1, to - at);
    };
    part(TTableKind::Addresses, f.AddrAt, data.Addresses.Size());
    part(TTableKind::ToDos, f.ToDoAt, data.ToDos.Size());
    part(TTableKind::Events, f.EventAt, data.Events.Size());
}

// Runs work on a thread of its own until the end of the scope, which waits
// for it; what it raises is raised by Take.
class TAlongside {
public:
    template <class F> explicit TAlongside(F work) : Thread([this, work]() mutable {
        try {
            work();
        } catch (...) {
            Error = std::current_exception();
        }
    }) {}
    ~TAlongside() { Wait(); }
    TAlongside(const TAlongside&) = delete;
    TAlongside& operator=(const TAlongside&) = delete;
    void Wait() {
        if (Thread.joinable()) Thread.join();
    }
    void Take() {
        Wait();
        if (Error) std::rethrow_exception(std::exchange(Error, nullptr));
    }

private:
    std::exception_ptr Error;
    std::thread Thread;
};

// The dated copy, the user file and then its identity file. takeIds runs on
// another thread while the user file is written and flushed: it may read the
// records the write reads, and nothing else touches them meanwhile.
template <class TakeIds>
void WritePieces(const std::string& path, const std::vector<tk::TPiece>& pieces, TakeIds takeIds,
                 const std::string& date) {
    TIdentitySnapshot ids;
    TAlongside taking([&] {
        ids = takeIds();
        HashIdentityRows(ids);
    });
    try {
        KeepDailyBackup(path, date);
    } catch (const tk::EInOutError&) {
        // No copy today (a full disk): the save itself says whether it can be written.
    }
    // Stale temporaries were removed at the load; the folder is flushed once,
    // after both renames; the old files are let go after that.
    tk::TReplacedFiles replaced;
    const tk::TSafeWrite Both{.StaleRemoved = true, .FlushFolderLater = true, .Replaced = &replaced};
    // A new file is private (nobody else may read a person's addresses and
    // appointments); a replaced file keeps the mode it had.
    tk::SafeWriteFile(path, pieces, Both);
    // From here the user file is in place: whatever follows, its rename is made durable.
    const std::string idsPath = IdentityFilePath(path);
    struct TFlush {
        const std::string &User, &Ids;
        ~TFlush() {
            tk::FlushFolderOf(User);
            if (tk::TargetFolderOf(Ids) != tk::TargetFolderOf(User)) tk::FlushFolderOf(Ids);
        }
    } flush{path, idsPath};
    taking.Take();
    // The identities after the file they describe, naming it as it is now,
    // renamed: a save cut short between the two leaves an identity file naming
    // the older user file (or none that is on disk), and the next load matches by content.
    WriteIdentityFile(idsPath, std::move(ids), tk::FileStampOf(path), Both);
}

bool RegisterNewUser(TUserData& data) {
    std::string name = UserNameOfFile(data.FileName.str()).substr(0, 8);
    int answer = tk::MessageDlg(name + " is not registered." + "\r" + "Register " + name + " as a new user ?",
                                tk::mtConfirmation, tk::mbYesNo);
    if (answer != tk::mrYes) return false;
    tk::SetScreenCursor(tk::crHourGlass);
    SetNewUserDefaults(data);
    GenerateNewUserEntries(data);
    SaveUserData(data);
    return true;
}

// A dated copy that reads, offered for a file that does not: true when the
// user took it (it is then in data and saved as the file).
bool OpenBackupInstead(TUserData& data, const std::string& path, const tk::EInOutError& damage) {
    for (const std::string& date : BackupDates(path)) {
        const std::string copy = BackupPath(path, date);
        try {
            std::vector<uint8_t> bytes = tk::ReadWholeFile(copy);
            // Only a copy of the right kind is offered; the load's own boxes stay quiet.
            if (bytes.size() < 8 || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0 ||
                (bytes[6] | bytes[7] << 8) != UserFileVersion)
                continue;
            ParseUserFile(data, bytes, copy);
            // Identities by content: the identity file describes the damaged file.
            AttachIdentities(data, tk::TFileStamp{}, IdentityFilePath(path));
        } catch (const tk::EInOutError&) {
            continue;
        }
        const std::string aside = path + ".damaged";
        const std::string question = "The file\r" + path + "\rcannot be read: " + damage.Reason +
                                     ".\r\rOpen its copy of " + date + " instead?\r(The damaged file is kept as " +
                                     tk::ExtractFileName(aside) + ".)";
        if (tk::MessageDlg(question, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) break;
        // Aside first: the save below must not take the damaged file for today's copy.
        if (std::rename(path.c_str(), aside.c_str()) != 0) throw tk::EInOutError(aside, "cannot rename the damaged file");
        try {
            SaveUserData(data);
        } catch (...) {
            // Without a file of that name the next start would register a new user.
            std::rename(aside.c_str(), path.c_str());
            throw;
        }
        return true;
    }
    ClearTables(data);
    data.UserPuzzle = NewUserPuzzle();
    return false;
}

} // namespace

void SetNewUserDefaults(TUserData& data) {
    TPrefsBlock& p = data.Prefs;
    p = TPrefsBlock{};
    p.MonthlyWeekendColor = p.WeeklyWeekendColor = p.ShowMoons = p.ArrowSound = 1;
    p.WeekStart = 1;
    p.ImageWeek = WeekOfYear(NowStamp(), 1);
    p.DailyDate = p.WeeklyDate = p.MonthlyDate = TodayStamp();
    for (auto& icon : p.UserTypeIcon)
        icon = 27;
    for (int k = 0; k < 6; ++k) {
        p.WinOpen[k] = 0;
        p.WinRank[k] = static_cast<uint8_t>(k);
        p.WinPos[k] = k < 3 ? TWinPos{static_cast<int16_t>((k + 1) * 32), static_cast<int16_t>((k + 2) * 32)}
                            : TWinPos{96, 128};
    }
    data.Find = TFindState{};
    data.Find.Scope = 7;
    data.AddrSortDesc = 0;
    data.AddrSortKey = 0;
    data.AddrCurrent = 0;
    ClearTables(data);
}

bool LoadUserData(TUserData& data, const std::string& givenPath) {
    data.DataValid = false;
    data.ViewsLive = false;
    ClearTables(data);
    // User files are found case-blind, so "smith" finds SMITH.ZEL instead of registering again.
    std::string path = givenPath;
    std::string dir = tk::ExtractFilePath(path);
    bool exists = tk::FileExists(path);
    if (!exists && !dir.empty()) {
        path = tk::FindCaseBlind(dir, tk::ExtractFileName(path));
        exists = tk::FileExists(path);
    }
    // A path the record cannot hold would be cut and the data saved elsewhere.
    if (path.size() > data.FileName.capacity()) throw tk::EInOutError(path, "file name too long");
    data.FileName = path;
    data.UserPuzzle = NewUserPuzzle();
    // What a save killed midway left beside the file is of no use.
    tk::RemoveStaleTemporaries(path, IdentityFilePath(path));

    bool ok = false;
    if (!exists) {
        ok = RegisterNewUser(data);
    } else {
        // A file that cannot be read (rights, the disk) may well be whole: only
        // a damaged one is replaced by a copy.
        std::optional<tk::EInOutError> damage;
        {
            tk::FileReader file(path);
            try {
                ok = ReadUserBytes(data, file);
                // Nothing on screen needs them: they come when first asked for.
                if (ok) LeaveIdentitiesDue(data, file.Stamp(), IdentityFilePath(path));
            } catch (const tk::EInOutError& e) {
                if (file.Failed()) throw;
                damage = e;
            }
        }
        if (damage) {
            if (!OpenBackupInstead(data, path, *damage)) throw *damage;
            ok = true;
        }
    }
    if (!ok) return false;

    TDateStamp today = TodayStamp();
    data.Prefs.DailyDate = data.Prefs.WeeklyDate = data.Prefs.MonthlyDate = today;
    data.DataValid = true;
    data.ViewsLive = true;
    if (UserFileHooks().AfterLoad) UserFileHooks().AfterLoad(data);
    return true;
}

TUserFileHooks& UserFileHooks() {
    static TUserFileHooks hooks;
    return hooks;
}

bool SaveUserDataNow(TUserData& data) {
    return UserFileHooks().SaveNow ? UserFileHooks().SaveNow(data) : SaveUserData(data);
}

bool ParseUserFile(TUserData& data, const std::vector<uint8_t>& bytes, const std::string& name) {
    ClearTables(data);
    data.UserPuzzle = NewUserPuzzle();
    tk::ByteReader r(bytes.data(), bytes.size(), name);
    return ReadUserBytes(data, r);
}

std::vector<uint8_t> UserFileBytes(const TUserData& data) {
    TFilePieces f;
    PiecesOf(data, f);
    std::vector<uint8_t> bytes(f.Size);
    uint8_t* at = bytes.data();
    for (const tk::TPiece& p : f.Pieces) {
        std::memcpy(at, p.Data, p.Size);
        at += p.Size;
    }
    return bytes;
}

namespace {

// The user file's bytes into `bytes` and their hash; each run of records
// stamped first when `stamp`.
size_t CopiedUserFileBytes(TUserData& data, std::vector<uint8_t>& bytes, bool stamp) {
    TFilePieces f;
    PiecesOf(data, f);
    bytes.resize(f.Size);
    XXH3_state_t hash;
    XXH3_64bits_reset(&hash);
    uint8_t* at = bytes.data();
    // A run at a time: its records stamped, copied and hashed while they are in the cache.
    constexpr size_t Run = 1024;
    for (size_t first = 0; first < f.Pieces.size(); first += Run) {
        const size_t count = std::min(Run, f.Pieces.size() - first);
        if (stamp) StampPieces(data, f, first, count);
        uint8_t* const from = at;
        for (size_t k = first; k < first + count; ++k) {
            std::memcpy(at, f.Pieces[k].Data, f.Pieces[k].Size);
            at += f.Pieces[k].Size;
        }
        XXH3_64bits_update(&hash, from, static_cast<size_t>(at - from));
    }
    return XXH3_64bits_digest(&hash);
}

} // namespace

size_t StampedUserFileBytes(TUserData& data, std::vector<uint8_t>& bytes) {
    return CopiedUserFileBytes(data, bytes, true);
}

size_t StampedUserFileBytes(TUserData& data, std::vector<uint8_t>& bytes, TIdentitySnapshot& ids) {
    // The copy reads only the records, the stamps write only their identities.
    TAlongside taking([&] { ids = StampedIdentities(data); });
    const size_t hash = CopiedUserFileBytes(data, bytes, false);
    taking.Take();
    return hash;
}

void WriteUserFile(const std::string& path, const std::vector<uint8_t>& bytes, TIdentitySnapshot identities,
                   const std::string& date) {
    WritePieces(path, {{bytes.data(), bytes.size()}}, [&] { return std::move(identities); }, date);
}

TIdentitySnapshot StampedIdentities(TUserData& data) {
    StampChanges(data);
    return SnapshotIdentities(data);
}

bool SaveUserData(TUserData& data) {
    // Written from where the records are: no copy of the file is made. The
    // changed records are stamped and the identities taken while the disk
    // works: the write only reads the records, the stamps touch only their identities.
    TFilePieces f;
    PiecesOf(data, f);
    WritePieces(data.FileName.str(), f.Pieces, [&] { return StampedIdentities(data); }, BackupDateToday());
    if (UserFileHooks().AfterSave) UserFileHooks().AfterSave(data);
    return true;
}

void FreeUserData(TUserData& data) {
    ClearTables(data);
    if (data.UserPuzzle) {
        data.UserPuzzle->FreeState();
        data.UserPuzzle.reset();
    }
    data.DataValid = false;
    data.HeldChanges = 0;
}

std::string UserNameOfFile(const std::string& path) {
    size_t sep = path.find_last_of("\\/:");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    name = tk::AsciiLower(name);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}
