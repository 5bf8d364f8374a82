#include "storage/Identities.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

uint64_t Fnv64(const uint8_t* p, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class F> decltype(auto) WithTable(const TUserData& data, TTableKind table, F f) {
    switch (table) {
    case TTableKind::Events: return f(data.Events);
    case TTableKind::ToDos: return f(data.ToDos);
    default: return f(data.Addresses);
    }
}

template <class T> void Stamp(TRecTable<T>& table, int64_t now) {
    for (size_t i = 1; i <= table.Size(); ++i) {
        TRecordId& id = table.Id(i);
        const uint64_t h = ContentHash(*table[i]);
        if (h != id.Hash) id.Hash = h, id.Modified = now;
    }
}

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

constexpr int FormatVersion = 1;
constexpr size_t MaxUidLength = 255;
constexpr int64_t MaxEventLength = 366ll * 86400 * 10;

const char* const Schema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    // tbl: 1 events, 2 to-do items, 3 addresses; pos: the record's place (1-based) at the save.
    "CREATE TABLE records(tbl INTEGER NOT NULL, pos INTEGER NOT NULL, uid TEXT NOT NULL,"
    " modified INTEGER NOT NULL, hash INTEGER NOT NULL, length INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(tbl, pos)) WITHOUT ROWID;";

struct Row {
    size_t Pos;
    TRecordId Id;
    bool Used = false;
};

bool GoodUid(const std::string& uid) {
    if (uid.empty() || uid.size() > MaxUidLength) return false;
    for (unsigned char c : uid)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

template <class T>
void Match(TRecTable<T>& table, std::vector<Row>& rows, bool current, TIdentityLoad& load) {
    const size_t n = table.Size();
    std::vector<bool> done(n + 1, false);
    std::set<std::string> used;
    auto take = [&](size_t i, Row& row) {
        if (!used.insert(row.Id.Uid).second) return false; // a damaged file may repeat a UID
        row.Used = true;
        done[i] = true;
        table.Id(i) = row.Id;
        return true;
    };
    const bool samePlaces = rows.size() == n && [&] {
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k].Pos != k + 1) return false;
        return true;
    }();
    if (current && samePlaces) {
        for (size_t i = 1; i <= n; ++i)
            if (take(i, rows[i - 1])) ++load.ByPosition;
    } else {
        // Same content, in order: a record shifted by inserts and deletes keeps its identity.
        std::unordered_map<uint64_t, std::vector<Row*>> byHash;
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
    }
    const int64_t now = NowUnixSeconds();
    for (size_t i = 1; i <= n; ++i) {
        if (done[i] && !table.Id(i).Uid.empty()) continue;
        std::string uid;
        do uid = NewRecordUid();
        while (!used.insert(uid).second);
        table.Id(i) = TRecordId{uid, now, ContentHash(*table[i])};
        ++load.Made;
    }
}

// Reads the rows of each table; false when the file is not a database of ours.
bool ReadRows(const std::vector<uint8_t>& bytes, std::map<int, std::vector<Row>>& rows, uint64_t& fileHash) {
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
    bool haveHash = false;
    while (sqlite3_step(meta.get()) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(meta.get(), 0));
        const std::string_view key = k ? k : "";
        if (key == "format") version = sqlite3_column_int(meta.get(), 1);
        if (key == "userfile") {
            fileHash = static_cast<uint64_t>(sqlite3_column_int64(meta.get(), 1));
            haveHash = true;
        }
    }
    if (version != FormatVersion) return false;
    if (!haveHash) fileHash = 0;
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
        if (r.Id.Length < 0 || r.Id.Length > MaxEventLength) r.Id.Length = 0;
        if (!GoodUid(r.Id.Uid)) continue;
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

std::string IdentityFilePath(const std::string& userFile) { return userFile + ".ids"; }

TIdentityLoad AttachIdentities(TUserData& data, const std::vector<uint8_t>& userFile, const std::string& idsPath) {
    TIdentityLoad load;
    std::map<int, std::vector<Row>> rows;
    uint64_t savedHash = 0;
    std::vector<uint8_t> bytes;
    try {
        if (tk::FileExists(idsPath)) bytes = tk::ReadWholeFile(idsPath);
    } catch (const tk::EInOutError&) {
        bytes.clear();
    }
    load.FileRead = ReadRows(bytes, rows, savedHash);
    load.Current = load.FileRead && savedHash == Fnv64(userFile.data(), userFile.size());
    Match(data.Events, rows[int(TTableKind::Events)], load.Current, load);
    Match(data.ToDos, rows[int(TTableKind::ToDos)], load.Current, load);
    Match(data.Addresses, rows[int(TTableKind::Addresses)], load.Current, load);
    return load;
}

TIdentitySnapshot SnapshotIdentities(const TUserData& data) {
    TIdentitySnapshot ids;
    ids.FileName = data.FileName.str();
    auto take = [](const auto& table, std::vector<TRecordId>& to) {
        to.reserve(table.Size());
        for (size_t i = 1; i <= table.Size(); ++i) to.push_back(table.Id(i));
    };
    take(data.Events, ids.Events);
    take(data.ToDos, ids.ToDos);
    take(data.Addresses, ids.Addresses);
    return ids;
}

std::vector<uint8_t> IdentityFileBytes(const TUserData& data, const std::vector<uint8_t>& userFile) {
    return IdentityFileBytes(SnapshotIdentities(data), userFile);
}

std::vector<uint8_t> IdentityFileBytes(const TIdentitySnapshot& data, const std::vector<uint8_t>& userFile) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        throw tk::EInOutError(data.FileName + ".ids", "cannot make the identity database");
    }
    Db db(raw);
    auto fail = [&] {
        throw tk::EInOutError(data.FileName + ".ids", sqlite3_errmsg(db.get()));
    };
    if (sqlite3_exec(db.get(), Schema, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    Stmt meta = Prepare(db.get(), "INSERT INTO meta VALUES(?, ?)");
    if (!meta) fail();
    auto putMeta = [&](const char* key, sqlite3_int64 v) {
        sqlite3_bind_text(meta.get(), 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(meta.get(), 2, v);
        if (sqlite3_step(meta.get()) != SQLITE_DONE) fail();
        sqlite3_reset(meta.get());
    };
    putMeta("format", FormatVersion);
    putMeta("userfile", static_cast<sqlite3_int64>(Fnv64(userFile.data(), userFile.size())));
    Stmt ins = Prepare(db.get(), "INSERT INTO records VALUES(?, ?, ?, ?, ?, ?)");
    if (!ins) fail();
    auto putTable = [&](TTableKind kind, const std::vector<TRecordId>& table) {
        for (size_t i = 1; i <= table.size(); ++i) {
            const TRecordId& id = table[i - 1];
            sqlite3_bind_int(ins.get(), 1, int(kind));
            sqlite3_bind_int64(ins.get(), 2, static_cast<sqlite3_int64>(i));
            sqlite3_bind_text(ins.get(), 3, id.Uid.data(), static_cast<int>(id.Uid.size()), SQLITE_STATIC);
            sqlite3_bind_int64(ins.get(), 4, id.Modified);
            sqlite3_bind_int64(ins.get(), 5, static_cast<sqlite3_int64>(id.Hash));
            sqlite3_bind_int64(ins.get(), 6, id.Length);
            if (sqlite3_step(ins.get()) != SQLITE_DONE) fail();
            sqlite3_reset(ins.get());
        }
    };
    putTable(TTableKind::Events, data.Events);
    putTable(TTableKind::ToDos, data.ToDos);
    putTable(TTableKind::Addresses, data.Addresses);
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
    if (!image) fail();
    std::vector<uint8_t> out(image, image + size);
    sqlite3_free(image);
    return out;
}
