#include "storage/Identities.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "storage/FastHash.h"
#include "toolkit/core/Paths.h"

namespace {

template <class Data, class F> decltype(auto) WithTable(Data& data, TTableKind table, F f) {
    switch (table) {
    case TTableKind::Events: return f(data.Events);
    case TTableKind::ToDos: return f(data.ToDos);
    default: return f(data.Addresses);
    }
}

// A record's bytes as Stamp hashes them (never 0, which means "not yet").
template <class T> uint64_t BytesOf(const T* rec) { return XXH3_64bits(rec, sizeof(T)) | 1; }

// The content hash looks at each text byte by byte; the whole record's bytes
// hash many times faster, so a record whose bytes are as at the last look is
// passed over.
template <class T> void Stamp(TRecTable<T>& table, int64_t now, size_t first = 1, size_t last = SIZE_MAX) {
    last = std::min(last, table.Size());
    for (size_t i = first; i <= last; ++i) {
        TRecordId& id = table.Id(i);
        const uint64_t bytes = BytesOf(table[i]);
        if (bytes == id.Checked) continue;
        const uint64_t h = ContentHash(*table[i]);
        if (h != id.Hash) id.Hash = h, id.Modified = now;
        id.Checked = bytes;
    }
}

constexpr size_t MaxUidLength = 255;
constexpr int64_t MaxEventLength = 366ll * 86400 * 10;

// The flat file: magic, format, the three tables' row counts, the user file as
// written, the hash of its records, the rows, and the checksum of everything
// before it. Format 2 had neither the records' hash nor each row's bytes hash.
constexpr char Magic[8] = {'Z', 'E', 'L', 'T', 'A', 'I', 'D', 'S'};
constexpr uint32_t FormatVersion = 3;
#pragma pack(push, 1)
struct THeader {
    char Magic[8];
    uint32_t Format;
    uint32_t Count[3]; // events, to-do items, addresses
    uint64_t Device, Inode, Size;
    int64_t MtimeNs, CtimeNs;
    // RecordsHash of the tables as written: the same records in a user file
    // that is not the one named (a copy, a save that left this file as it was)
    // still take the rows by position.
    uint64_t Records;
};
struct TRowHead {
    int64_t Modified;
    uint64_t Hash;
    int64_t Length;
    uint64_t Checked; // TRecordId::Checked; absent in format 2
    uint8_t UidLength; // the UID's bytes follow
};
#pragma pack(pop)
static_assert(sizeof(THeader) == 72 && sizeof(TRowHead) == 33);
constexpr size_t HeaderSize2 = 64, RowHeadSize2 = 25;
// Where the user file's stamp lies in the header: the part a save may leave as it was.
constexpr size_t StampAt = offsetof(THeader, Device), StampEnd = offsetof(THeader, Records);
constexpr TTableKind TableOrder[3] = {TTableKind::Events, TTableKind::ToDos, TTableKind::Addresses};

// The records' hash over each record's bytes hash, table after table.
class TRecordsHash {
public:
    TRecordsHash() { XXH3_64bits_reset(&State); }
    void Add(const uint64_t* bytes, size_t n) { XXH3_64bits_update(&State, bytes, n * sizeof *bytes); }
    uint64_t Digest() { return XXH3_64bits_digest(&State); }

private:
    XXH3_state_t State;
};

// The earlier SQLite form.
constexpr int DatabaseVersion = 1;
constexpr char DatabaseMagic[16] = "SQLite format 3";

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

struct Row {
    size_t Pos;
    TRecordId Id;
    bool Used = false;
};

bool GoodUid(std::string_view uid) {
    if (uid.empty() || uid.size() > MaxUidLength) return false;
    for (unsigned char c : uid)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// An identity worth taking: a UID of ours, a length an event can have (else none).
bool GoodId(TRecordId& id) {
    if (id.Length < 0 || id.Length > MaxEventLength) id.Length = 0;
    return GoodUid(id.Uid);
}

// The UIDs a table has taken, to refuse one that a damaged file repeats: open
// addressing on the UIDs' hashes. A slot is the record's index and 32 bits of
// its UID's hash, so the set of a full table stays in the cache, and a UID's
// text is looked at only when those bits agree.
template <class T> class TUidSet {
public:
    TUidSet(const TRecTable<T>& table, size_t n) : Table(table), Slots(std::bit_ceil(n + n / 2 + 16)) {}
    bool Contains(const std::string& uid) const { return Slots[Find(uid, Hash(uid))].Index != 0; }
    // False when the UID of record i is in already (of another record).
    bool Insert(size_t i) { return Insert(i, Hash(Table.Id(i).Uid)); }
    // The same with the UID's hash from Prefetch.
    bool Insert(size_t i, uint64_t h) {
        const std::string& uid = Table.Id(i).Uid;
        Slot& s = Slots[Find(uid, h)];
        if (s.Index != 0) return false;
        s = {static_cast<uint32_t>(h >> 32), static_cast<uint32_t>(i)};
        return true;
    }

    // The hash of uid, its slot on its way to the cache meanwhile: a run of
    // them asked first, then inserted, waits for memory once instead of once each.
    uint64_t Prefetch(const std::string& uid) const {
        const uint64_t h = Hash(uid);
        __builtin_prefetch(&Slots[h & (Slots.size() - 1)]);
        return h;
    }

private:
    struct Slot {
        uint32_t Tag = 0;
        uint32_t Index = 0; // 0: empty
    };
    static uint64_t Hash(const std::string& uid) { return XXH3_64bits(uid.data(), uid.size()); }
    size_t Find(const std::string& uid, uint64_t h) const {
        const size_t mask = Slots.size() - 1;
        const uint32_t tag = static_cast<uint32_t>(h >> 32);
        for (size_t i = h & mask;; i = (i + 1) & mask)
            if (!Slots[i].Index || (Slots[i].Tag == tag && Table.Id(Slots[i].Index).Uid == uid)) return i;
    }
    const TRecTable<T>& Table;
    std::vector<Slot> Slots; // never more than two thirds full
};

// Every record not done gets a new identity.
template <class T> void GiveNewIdentities(TRecTable<T>& table, const std::vector<bool>& done, TUidSet<T>& used,
                                          TIdentityLoad& load) {
    const int64_t now = NowUnixSeconds();
    for (size_t i = 1; i <= table.Size(); ++i) {
        if (done[i]) continue;
        std::string uid;
        do uid = NewRecordUid();
        while (used.Contains(uid));
        table.Id(i) = TRecordId{std::move(uid), now, ContentHash(*table[i])};
        used.Insert(i);
        ++load.Made;
    }
}

// Rows of a file that may describe another state of the user file: matched by content, in order.
template <class T> void Match(TRecTable<T>& table, std::vector<Row>& rows, TIdentityLoad& load) {
    const size_t n = table.Size();
    std::vector<bool> done(n + 1, false);
    TUidSet<T> used(table, n);
    auto take = [&](size_t i, Row& row) {
        TRecordId& id = table.Id(i);
        std::swap(id, row.Id);
        id.Checked = 0; // the row's record may not have these bytes
        if (!used.Insert(i)) { // a damaged file may repeat a UID
            std::swap(id, row.Id);
            return false;
        }
        row.Used = true;
        done[i] = true;
        return true;
    };
    const bool samePlaces = rows.size() == n && [&] {
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k].Pos != k + 1) return false;
        return true;
    }();
    // Same content, in order: a record shifted by inserts and deletes keeps its identity.
    std::unordered_map<uint64_t, std::vector<Row*>> byHash;
    byHash.reserve(rows.size());
    for (Row& r : rows) byHash[r.Id.Hash].push_back(&r);
    std::unordered_map<uint64_t, size_t> next;
    for (size_t i = 1; i <= n; ++i) {
        const uint64_t h = ContentHash(*table[i]);
        auto it = byHash.find(h);
        if (it == byHash.end()) continue;
        size_t& k = next[h];
        while (k < it->second.size() && !done[i]) {
            Row& r = *it->second[k++];
            if (!r.Used && take(i, r)) ++load.ByContent;
        }
    }
    // A record edited in place in a table that kept its size.
    if (samePlaces)
        for (size_t i = 1; i <= n; ++i)
            if (!done[i] && !rows[i - 1].Used && take(i, rows[i - 1])) ++load.ByPosition;
    GiveNewIdentities(table, done, used, load);
}

// One row of a flat identity file at `at`, which moves past it; false when it
// does not fit before `stop`.
bool ReadRow(const uint8_t*& at, const uint8_t* stop, uint32_t format, TRecordId& id) {
    TRowHead r{};
    const size_t head = format == 2 ? RowHeadSize2 : sizeof r;
    if (static_cast<size_t>(stop - at) < head) return false;
    std::memcpy(&r, at, offsetof(TRowHead, Checked));
    if (format == 2)
        r.UidLength = at[offsetof(TRowHead, Checked)];
    else
        std::memcpy(&r.Checked, at + offsetof(TRowHead, Checked), sizeof r.Checked + sizeof r.UidLength);
    at += head;
    if (static_cast<size_t>(stop - at) < r.UidLength) return false;
    id.Uid.assign(reinterpret_cast<const char*>(at), r.UidLength);
    at += r.UidLength;
    id.Modified = r.Modified;
    id.Hash = r.Hash;
    id.Length = r.Length;
    id.Checked = r.Checked;
    return true;
}

// A whole file that describes the tables as loaded, with a row for each
// record: its rows go straight to the records by position, with no list in between.
template <class T>
void TakeByPosition(TRecTable<T>& table, const uint8_t*& at, const uint8_t* stop, uint32_t format,
                    TIdentityLoad& load) {
    const size_t n = table.Size();
    std::vector<bool> done(n + 1, false);
    TUidSet<T> used(table, n);
    constexpr size_t Run = 16;
    bool cut = false;
    for (size_t first = 1; first <= n && !cut; first += Run) {
        const size_t last = std::min(n, first + Run - 1);
        uint64_t hash[Run];
        size_t end = first;
        for (; end <= last; ++end) {
            if (!ReadRow(at, stop, format, table.Id(end))) {
                cut = true;
                break;
            }
            hash[end - first] = used.Prefetch(table.Id(end).Uid);
        }
        for (size_t i = first; i < end; ++i)
            if (GoodId(table.Id(i)) && used.Insert(i, hash[i - first])) {
                done[i] = true;
                ++load.ByPosition;
            }
    }
    GiveNewIdentities(table, done, used, load);
}

// The header of a flat identity file; false when the file is not one. `stop`
// is where its rows end; `whole` is whether its checksum holds, `current`
// whether it is whole and names `userFile`.
bool ReadFlatHeader(const std::vector<uint8_t>& bytes, const tk::TFileStamp& userFile, THeader& h,
                    const uint8_t*& stop, bool& whole, bool& current) {
    if (bytes.size() < HeaderSize2) return false;
    h = THeader{};
    std::memcpy(&h, bytes.data(), HeaderSize2);
    if (std::memcmp(h.Magic, Magic, sizeof Magic) != 0 || (h.Format != 2 && h.Format != FormatVersion)) return false;
    const size_t headerSize = h.Format == 2 ? HeaderSize2 : sizeof h;
    if (bytes.size() < headerSize) return false;
    std::memcpy(&h, bytes.data(), headerSize);
    const size_t end = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + end, sizeof sum);
    whole = end >= headerSize && XXH3_64bits(bytes.data(), end) == sum;
    // Only where the times are finer than a second: on a coarser file system
    // two saves a moment apart could leave the same stamp.
    const bool fine = userFile.MtimeNs % 1000000000 != 0 || userFile.CtimeNs % 1000000000 != 0;
    current = whole && userFile.Known && fine && h.Device == userFile.Device && h.Inode == userFile.Inode &&
              h.Size == userFile.Size && h.MtimeNs == userFile.MtimeNs && h.CtimeNs == userFile.CtimeNs;
    // A damaged file still gives what its rows before the damage say.
    stop = bytes.data() + (whole ? end : bytes.size());
    return true;
}

// A table's rows of a flat identity file, as far as they read.
std::vector<Row> ReadFlatRows(const uint8_t*& at, const uint8_t* stop, uint32_t format, size_t count) {
    std::vector<Row> rows;
    rows.reserve(std::min<size_t>(count, static_cast<size_t>(stop - at) / RowHeadSize2));
    for (size_t pos = 1; pos <= count; ++pos) {
        Row row{pos, {}};
        if (!ReadRow(at, stop, format, row.Id)) break;
        if (GoodId(row.Id)) rows.push_back(std::move(row));
    }
    return rows;
}

// The records' hash of the tables as they are; each record's bytes hash goes
// to `bytes` (table after table).
uint64_t RecordsHashNow(const TUserData& data, std::vector<uint64_t>& bytes) {
    TRecordsHash sum;
    for (TTableKind kind : TableOrder)
        WithTable(data, kind, [&](const auto& table) {
            const size_t from = bytes.size();
            for (size_t i = 1; i <= table.Size(); ++i) bytes.push_back(BytesOf(table[i]));
            sum.Add(bytes.data() + from, table.Size());
        });
    return sum.Digest();
}

// The rows of an identity file an earlier version wrote as an SQLite database;
// false when the file is not such a database of ours.
bool ReadDatabaseRows(const std::vector<uint8_t>& bytes, std::vector<Row> (&rows)[4]) {
    if (bytes.empty()) return false;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return false;
    }
    Db db(raw);
    // The bytes are only read, and outlive the connection.
    if (sqlite3_deserialize(db.get(), "main", const_cast<uint8_t*>(bytes.data()), static_cast<sqlite3_int64>(bytes.size()),
                            static_cast<sqlite3_int64>(bytes.size()), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return false;
    Stmt meta = Prepare(db.get(), "SELECT key, value FROM meta");
    if (!meta) return false;
    int version = 0;
    while (sqlite3_step(meta.get()) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(meta.get(), 0));
        if (k && std::string_view(k) == "format") version = sqlite3_column_int(meta.get(), 1);
    }
    if (version != DatabaseVersion) return false;
    Stmt q = Prepare(db.get(), "SELECT tbl, pos, uid, modified, hash, length FROM records ORDER BY tbl, pos");
    if (!q) return false;
    int rc;
    size_t total = 0;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        if (++total > 3u * MaxTableItems) break; // more than the tables can hold: the rest is of no use
        const int tbl = sqlite3_column_int(q.get(), 0);
        const sqlite3_int64 pos = sqlite3_column_int64(q.get(), 1);
        const auto* u = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 2));
        if (tbl < 1 || tbl > 3 || pos < 1 || pos > MaxTableItems || !u) continue;
        Row r{static_cast<size_t>(pos), TRecordId{u, sqlite3_column_int64(q.get(), 3),
                                                    static_cast<uint64_t>(sqlite3_column_int64(q.get(), 4)),
                                                    sqlite3_column_int64(q.get(), 5)}};
        if (!GoodId(r.Id)) continue;
        rows[tbl].push_back(std::move(r));
    }
    // A damaged page ends the rows early; what was read is still worth matching.
    return true;
}

} // namespace

const std::string& RecordUid(const TUserData& data, TTableKind table, size_t i) {
    return WithTable(data, table, [i](const auto& t) -> const std::string& { return t.Id(i).Uid; });
}

int64_t RecordModified(const TUserData& data, TTableKind table, size_t i) {
    return WithTable(data, table, [i](const auto& t) {
        const TRecordId& id = t.Id(i);
        return ContentHash(*t[i]) == id.Hash ? id.Modified : NowUnixSeconds();
    });
}

void StampChanges(TUserData& data) {
    const int64_t now = NowUnixSeconds();
    Stamp(data.Events, now);
    Stamp(data.ToDos, now);
    Stamp(data.Addresses, now);
}

void StampChanges(TUserData& data, TTableKind table, size_t first, size_t last) {
    const int64_t now = NowUnixSeconds();
    switch (table) {
    case TTableKind::Events: Stamp(data.Events, now, first, last); break;
    case TTableKind::ToDos: Stamp(data.ToDos, now, first, last); break;
    case TTableKind::Addresses: Stamp(data.Addresses, now, first, last); break;
    }
}

std::string IdentityFilePath(const std::string& userFile) { return userFile + ".ids"; }

TIdentityLoad AttachIdentities(TUserData& data, const tk::TFileStamp& userFile, const std::string& idsPath) {
    std::vector<uint8_t> bytes;
    try {
        if (tk::FileExists(idsPath)) bytes = tk::ReadWholeFile(idsPath);
    } catch (const tk::EInOutError&) {
        bytes.clear();
    }
    return AttachIdentities(data, userFile, bytes);
}

void LeaveIdentitiesDue(TUserData& data, const tk::TFileStamp& userFile, const std::string& idsPath) {
    data.IdentitiesDue.Set([&data, userFile, idsPath] { AttachIdentities(data, userFile, idsPath); });
}

void EnsureIdentities(TUserData& data) { data.IdentitiesDue.Ensure(); }

TIdentityLoad AttachIdentities(TUserData& data, const tk::TFileStamp& userFile, const std::vector<uint8_t>& bytes) {
    // Whatever was due is overtaken by these.
    data.IdentitiesDue.Drop();
    TIdentityLoad load;
    std::vector<Row> rows[4];
    THeader h;
    const uint8_t* stop = nullptr;
    bool whole = false;
    if (bytes.size() >= sizeof DatabaseMagic && std::memcmp(bytes.data(), DatabaseMagic, sizeof DatabaseMagic) == 0) {
        // The database named the user file by a hash of its bytes; matching by
        // content gives a file it describes the same identities.
        load.FileRead = ReadDatabaseRows(bytes, rows);
    } else if (ReadFlatHeader(bytes, userFile, h, stop, whole, load.Current)) {
        load.FileRead = true;
        const bool sameCounts = h.Count[0] == data.Events.Size() && h.Count[1] == data.ToDos.Size() &&
                                h.Count[2] == data.Addresses.Size();
        // Not the user file named, but perhaps the same records: their bytes
        // hashed (and kept, so the next save need not look at them again).
        std::vector<uint64_t> recordBytes;
        if (!load.Current && whole && sameCounts && h.Format >= 3) {
            recordBytes.reserve(data.Events.Size() + data.ToDos.Size() + data.Addresses.Size());
            load.SameRecords = RecordsHashNow(data, recordBytes) == h.Records;
        }
        const uint8_t* at = bytes.data() + (h.Format == 2 ? HeaderSize2 : sizeof h);
        bool readable = true; // a count no table can hold leaves the rest unread
        size_t from = 0;
        for (int t = 0; t < 3; ++t)
            WithTable(data, TableOrder[t], [&](auto& table) {
                readable = readable && h.Count[t] <= MaxTableItems;
                if (readable && (load.Current || load.SameRecords) && h.Count[t] == table.Size()) {
                    TakeByPosition(table, at, stop, h.Format, load);
                    if (load.SameRecords)
                        for (size_t i = 1; i <= table.Size(); ++i) table.Id(i).Checked = recordBytes[from + i - 1];
                } else {
                    std::vector<Row> read;
                    if (readable) read = ReadFlatRows(at, stop, h.Format, h.Count[t]);
                    Match(table, read, load);
                }
                from += table.Size();
            });
        return load;
    }
    Match(data.Events, rows[int(TTableKind::Events)], load);
    Match(data.ToDos, rows[int(TTableKind::ToDos)], load);
    Match(data.Addresses, rows[int(TTableKind::Addresses)], load);
    return load;
}

TIdentitySnapshot SnapshotIdentities(const TUserData& data) {
    TIdentitySnapshot ids;
    ids.FileName = data.FileName.str();
    THeader h{};
    std::memcpy(h.Magic, Magic, sizeof Magic);
    h.Format = FormatVersion;
    size_t size = sizeof h + sizeof(uint64_t);
    for (int t = 0; t < 3; ++t)
        WithTable(data, TableOrder[t], [&](const auto& table) {
            h.Count[t] = static_cast<uint32_t>(table.Size());
            for (size_t i = 1; i <= table.Size(); ++i)
                size += sizeof(TRowHead) + std::min(table.Id(i).Uid.size(), MaxUidLength);
        });
    ids.Bytes.resize(size);
    uint8_t* at = ids.Bytes.data() + sizeof h;
    // The records' hash from the bytes hashes of the last stamp: a record
    // changed since (or never stamped) makes it differ from the records', and a
    // load then matches by content instead.
    TRecordsHash records;
    uint64_t checked[256];
    size_t held = 0;
    for (TTableKind kind : TableOrder)
        WithTable(data, kind, [&](const auto& table) {
            for (size_t i = 1; i <= table.Size(); ++i) {
                const TRecordId& id = table.Id(i);
                // A UID too long to keep is dropped on the next load, and the record gets a new one.
                const TRowHead r{id.Modified, id.Hash, id.Length, id.Checked,
                                 static_cast<uint8_t>(std::min(id.Uid.size(), MaxUidLength))};
                std::memcpy(at, &r, sizeof r);
                at += sizeof r;
                std::memcpy(at, id.Uid.data(), r.UidLength);
                at += r.UidLength;
                checked[held++] = id.Checked;
                if (held == std::size(checked)) records.Add(checked, held), held = 0;
            }
        });
    records.Add(checked, held);
    h.Records = records.Digest();
    std::memcpy(ids.Bytes.data(), &h, sizeof h);
    return ids;
}

std::vector<uint8_t> IdentityFileBytes(TIdentitySnapshot ids, const tk::TFileStamp& userFile) {
    std::vector<uint8_t>& bytes = ids.Bytes;
    THeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (userFile.Known) {
        h.Device = userFile.Device;
        h.Inode = userFile.Inode;
        h.Size = userFile.Size;
        h.MtimeNs = userFile.MtimeNs;
        h.CtimeNs = userFile.CtimeNs;
    }
    std::memcpy(bytes.data(), &h, sizeof h);
    const size_t end = bytes.size() - sizeof(uint64_t);
    const uint64_t sum = XXH3_64bits(bytes.data(), end);
    std::memcpy(bytes.data() + end, &sum, sizeof sum);
    return std::move(bytes);
}

namespace {

// What this program last wrote as each identity file: the hash of its bytes
// but the user file's stamp, and the file's own stamp just after. Saves run on
// the autosave's thread too.
struct TWritten {
    uint64_t Rows = 0;
    tk::TFileStamp File;
};
std::mutex WrittenLock;
std::unordered_map<std::string, TWritten> Written;

bool SameStamp(const tk::TFileStamp& a, const tk::TFileStamp& b) {
    return a.Known && b.Known && a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
           a.MtimeNs == b.MtimeNs && a.CtimeNs == b.CtimeNs;
}

// The bytes' hash without the user file's stamp (and the checksum, which covers it).
uint64_t RowsHash(const std::vector<uint8_t>& bytes) {
    XXH3_state_t s;
    XXH3_64bits_reset(&s);
    XXH3_64bits_update(&s, bytes.data(), StampAt);
    XXH3_64bits_update(&s, bytes.data() + StampEnd, bytes.size() - StampEnd - sizeof(uint64_t));
    return XXH3_64bits_digest(&s);
}

} // namespace

void HashIdentityRows(TIdentitySnapshot& ids) {
    ids.Rows = RowsHash(ids.Bytes);
    ids.RowsHashed = true;
}

bool WriteIdentityFile(const std::string& path, TIdentitySnapshot ids, const tk::TFileStamp& userFile,
                       const tk::TSafeWrite& how) {
    if (!ids.RowsHashed) HashIdentityRows(ids);
    const uint64_t rows = ids.Rows;
    {
        std::lock_guard<std::mutex> lock(WrittenLock);
        auto it = Written.find(path);
        // As this program left it, with the same rows and records: the user
        // file it names is another, but a load finds the same records by their hash.
        if (it != Written.end() && it->second.Rows == rows && SameStamp(it->second.File, tk::FileStampOf(path)))
            return false;
    }
    const std::vector<uint8_t> bytes = IdentityFileBytes(std::move(ids), userFile);
    {
        std::lock_guard<std::mutex> lock(WrittenLock);
        Written.erase(path); // until it is written whole
    }
    tk::SafeWriteFile(path, {{bytes.data(), bytes.size()}}, how);
    const tk::TFileStamp now = tk::FileStampOf(path);
    std::lock_guard<std::mutex> lock(WrittenLock);
    // A stamp that may repeat (whole seconds) proves nothing: written again next time.
    if (now.MtimeNs % 1000000000 != 0 || now.CtimeNs % 1000000000 != 0) Written[path] = {rows, now};
    return true;
}
