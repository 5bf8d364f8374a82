#pragma once
// Everything that belongs to the current user, in one object. The records are
// packed because the user data file stores them byte for byte.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dates/Dates.h"
#include "data/GArray.h"
#include "data/PuzzleStore.h"
#include "data/RecordId.h"

static_assert(sizeof(double) == 8 && sizeof(int16_t) == 2, "record layouts need these widths");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the file format is little-endian and read verbatim");

// A length byte and N character bytes (Windows ANSI). Every assignment cuts to N.
template <size_t N> struct ShortString {
    static_assert(N >= 1 && N <= 255);
    uint8_t Len = 0;
    char Data[N] = {};

    ShortString() = default;
    ShortString(std::string_view s) { assign(s); }
    ShortString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void assign(std::string_view s) {
        size_t n = s.size() < N ? s.size() : N;
        // The text may be a part of this string itself (s = s.view().substr(1)).
        std::memmove(Data, s.data(), n);
        // Clear the tail so equal texts give equal bytes.
        std::memset(Data + n, 0, N - n);
        Len = static_cast<uint8_t>(n);
    }
    size_t length() const { return Len <= N ? Len : N; }
    bool empty() const { return length() == 0; }
    std::string str() const { return std::string(Data, length()); }
    std::string_view view() const { return std::string_view(Data, length()); }
    static constexpr size_t capacity() { return N; }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
};

using TBool = uint8_t; // stored bools: 0 false, 1 true

#pragma pack(push, 1)

struct TWinPos {
    int16_t Left;
    int16_t Top;
};

struct TPrefsBlock {
    ShortString<63> HolidaySet;
    TBool MonthlyWeekendColor;
    TBool WeeklyWeekendColor;
    TBool ShowMoons;
    TBool ArrowSound;
    uint8_t WeekStart;   // 1 Sunday .. 7 Saturday
    uint8_t ImageWeek;   // 1..53
    TDateStamp DailyDate;
    TDateStamp WeeklyDate;
    TDateStamp MonthlyDate;
    ShortString<15> UserTypeName[4];
    uint8_t UserTypeIcon[4];
    uint8_t Reserved[32];
    TBool WinOpen[6];
    TWinPos WinPos[6];
    uint8_t WinRank[6];
};

struct TFindState {
    uint8_t Scope;       // bit 0 to-do, bit 1 addresses, bit 2 events
    uint8_t MatchKind;   // 0 none, 1 to-do, 2 address, 3 event
    uint16_t MatchIndex;
    uint8_t MatchField;
    ShortString<31> FindText;
};

struct TAddressRec {
    ShortString<31> FirstName;
    ShortString<31> LastName;
    ShortString<63> Organization;
    ShortString<127> PostalAddress; // lines separated by "\r\n"
    ShortString<25> HomePhone;
    ShortString<25> WorkPhone;
    ShortString<25> Fax;
    ShortString<63> EMail;
    ShortString<250> Notes;
};

struct TToDoRec {
    uint16_t ItemNo;       // 1-based number of the main item; a subitem carries its parent's
    uint8_t SubNo;         // 0 main item, 1.. n-th subitem
    ShortString<63> Text;
    TDateStamp DueDate;    // date only; 0 = none
    uint8_t Done;          // 0 not done, 1 done, 2 partly done
};

struct TEventRec {
    TDateStamp DateTime;
    uint8_t EventType;
    ShortString<63> Descript;
    ShortString<250> Notes;
    TBool Untimed;
    TBool Alarm;
    TBool FiveMinEarly;
    TBool RedLetter;
    uint8_t Recurrence;    // TRecurKind
    TDateStamp AlarmFrom;
    uint8_t IconNo;
};

#pragma pack(pop)

static_assert(sizeof(TPrefsBlock) == 230);
static_assert(sizeof(TFindState) == 37);
static_assert(sizeof(TAddressRec) == 649);
static_assert(sizeof(TToDoRec) == 76);
static_assert(sizeof(TEventRec) == 338);
static_assert(offsetof(TPrefsBlock, DailyDate) == 70 && offsetof(TPrefsBlock, Reserved) == 162 &&
              offsetof(TPrefsBlock, WinOpen) == 194 && offsetof(TPrefsBlock, WinPos) == 200 &&
              offsetof(TPrefsBlock, WinRank) == 224);
static_assert(offsetof(TEventRec, Notes) == 73 && offsetof(TEventRec, Untimed) == 324 &&
              offsetof(TEventRec, AlarmFrom) == 329 && offsetof(TEventRec, IconNo) == 337);
static_assert(offsetof(TAddressRec, EMail) == 334 && offsetof(TAddressRec, Notes) == 398);
static_assert(offsetof(TToDoRec, DueDate) == 67 && offsetof(TToDoRec, Done) == 75);

// What a record's identity compares to see whether it changed.
uint64_t ContentHash(const TAddressRec& a);
uint64_t ContentHash(const TToDoRec& t);
uint64_t ContentHash(const TEventRec& e);

// The original capacity of each table; the tables grow past it up to the largest
// count the file's words can hold.
constexpr uint16_t MaxListItems = 1024;
constexpr uint16_t MaxTableItems = 65535;

// Identities a load leaves to be attached later (storage/Identities): nothing
// on screen needs them, and reading them costs about as much as the records.
// The tables attach them before any identity is looked at or moved, so no
// caller can see a record without its own.
class TIdentitiesDue {
public:
    void Set(std::function<void()> attach) { Attach = std::move(attach); }
    // The data they belong to is gone (a new load, a new user).
    void Drop() { Attach = nullptr; }
    bool Pending() const { return static_cast<bool>(Attach); }
    void Ensure() {
        if (!Attach) return;
        // Taken first: the attach itself looks at the identities.
        std::function<void()> attach = std::move(Attach);
        Attach = nullptr;
        attach();
    }

private:
    std::function<void()> Attach;
};

// A 1-based table of records that it owns: separately allocated ones, and those
// of one block that a load copies in at once. Each slot also
// holds the record's identity, which moves with it through inserts, deletes and
// exchanges. ChangeCount() grows with every insert, delete, move and load, so that
// what is kept about the records (the event index) knows when to look again; code
// that writes a record in place calls NoteChange(). The identities of a block
// are made when they are first asked for, after those a load left due.
template <class T> class TRecTable {
public:
    TRecTable() = default;
    explicit TRecTable(TIdentitiesDue* due) : Due(due) {}
    TRecTable(const TRecTable&) = delete;
    TRecTable& operator=(const TRecTable&) = delete;
    ~TRecTable() { Release(); }

    T*& operator[](size_t i) {
        assert(i >= 1 && i <= Size());
        return Slots[i];
    }
    T* operator[](size_t i) const {
        assert(i >= 1 && i <= Size());
        return Slots[i];
    }
    size_t Size() const { return Slots.size() - 1; }
    // Puts a copy of rec at position pos (1..Size()+1); later records move up.
    // The copy is a new record: a new UID, modified now.
    T* InsertCopy(size_t pos, const T& rec) {
        return InsertCopy(pos, rec, TRecordId{NewRecordUid(), NowUnixSeconds(), ContentHash(rec)});
    }
    // The same with a given identity (a record moved, loaded or imported).
    T* InsertCopy(size_t pos, const T& rec, TRecordId id) {
        assert(pos >= 1 && pos <= Size() + 1);
        IdsReady();
        T* p = new T(rec);
        ++Changes;
        Ids.insert(Ids.begin() + static_cast<std::ptrdiff_t>(pos), std::move(id));
        Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(pos), p);
        return p;
    }
    // Replaces the table with `count` records copied from `bytes` (a load makes
    // tens of thousands at once) into one block, with blank identities.
    void AssignBlock(const void* bytes, size_t count) {
        uint8_t* block = NewBlock(count);
        const auto* from = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < count; ++i) std::memcpy(block + i * Stride, from + i * sizeof(T), sizeof(T));
    }
    // Empties the table and makes room for `count` records in one block, with
    // blank identities, for the caller to fill in place: record i (1-based) at
    // (i - 1) * Stride. Until it is filled the table is not to be used (Clear
    // it when the filling fails). The records lie one after another as in the
    // file, so that a load reads a table straight into its block; they are
    // packed, so no field is ever read as aligned.
    static constexpr size_t Stride = sizeof(T);
    uint8_t* NewBlock(size_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        Clear();
        ++Changes;
        if (count == 0) return nullptr;
        BlockBytes = count * Stride;
        BlockAlign = BlockBytes >= LargePageBytes ? LargePageBytes : 16;
        Block = static_cast<uint8_t*>(::operator new(BlockBytes, std::align_val_t{BlockAlign}));
        AskForLargePages(Block, BlockBytes);
        Slots.reserve(count + 1);
        for (size_t i = 0; i < count; ++i) Slots.push_back(reinterpret_cast<T*>(Block + i * Stride));
        // The blank identities are made when first asked for.
        Ids.clear();
        return Block;
    }
    // Frees the record at pos; later records move down.
    void Erase(size_t pos) {
        assert(pos >= 1 && pos <= Size());
        IdsReady();
        Free(Slots[pos]);
        ++Changes;
        Slots.erase(Slots.begin() + static_cast<std::ptrdiff_t>(pos));
        Ids.erase(Ids.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    // Identities due are attached first: they may be for the other tables too.
    void Clear() {
        if (Due) Due->Ensure();
        Release();
    }
    void Swap(size_t a, size_t b) {
        IdsReady();
        ++Changes;
        std::swap((*this)[a], (*this)[b]);
        std::swap(Id(a), Id(b));
    }
    // Moves the record at from to position to (both 1..Size()), the records
    // between shifting by one: one move instead of a run of exchanges.
    void Move(size_t from, size_t to) {
        assert(from >= 1 && from <= Size() && to >= 1 && to <= Size());
        auto rotate = [from, to](auto& v) {
            auto f = v.begin() + static_cast<std::ptrdiff_t>(from), t = v.begin() + static_cast<std::ptrdiff_t>(to);
            if (from < to) std::rotate(f, f + 1, t + 1);
            else if (to < from) std::rotate(t, f, f + 1);
        };
        IdsReady();
        ++Changes;
        rotate(Slots);
        rotate(Ids);
    }
    // Puts the records in a new order: order[k] is the present index of the
    // record that goes to place k + 1 (a permutation of 1..Size()).
    void Reorder(const std::vector<size_t>& order) {
        assert(order.size() == Size());
        IdsReady();
        std::vector<T*> moved(1, nullptr);
        std::vector<TRecordId> ids(1);
        moved.reserve(Slots.size());
        ids.reserve(Ids.size());
        for (size_t from : order) {
            moved.push_back(Slots[from]);
            ids.push_back(std::move(Ids[from]));
        }
        ++Changes;
        Slots = std::move(moved);
        Ids = std::move(ids);
    }
    uint64_t ChangeCount() const { return Changes; }
    // A record was written in place.
    void NoteChange() { ++Changes; }
    // The identity of record i.
    TRecordId& Id(size_t i) {
        assert(i >= 1 && i <= Size());
        IdsReady();
        return Ids[i];
    }
    const TRecordId& Id(size_t i) const {
        assert(i >= 1 && i <= Size());
        IdsReady();
        return Ids[i];
    }

private:
    // The identities as they are to be seen: those due attached, a block's blank ones made.
    void IdsReady() const {
        if ((Due && Due->Pending()) || Ids.size() != Slots.size()) [[unlikely]]
            MakeIdsReady();
    }
    [[gnu::noinline]] void MakeIdsReady() const {
        if (Due) Due->Ensure();
        Ids.resize(Slots.size());
    }
    void Release() {
        ++Changes;
        for (size_t i = 1; i < Slots.size(); ++i) Free(Slots[i]);
        Slots.assign(1, nullptr);
        Ids.assign(1, TRecordId{});
        ::operator delete(Block, std::align_val_t{BlockAlign});
        Block = nullptr;
        BlockBytes = 0;
    }
    TIdentitiesDue* Due = nullptr;
    size_t BlockAlign = 16; // a big block starts on a large page
    // A record of the block is freed with the block; the others one by one.
    void Free(T* p) {
        const auto* at = reinterpret_cast<const uint8_t*>(p);
        if (!(Block && at >= Block && at < Block + BlockBytes)) delete p;
    }
    std::vector<T*> Slots{nullptr};
    mutable std::vector<TRecordId> Ids = std::vector<TRecordId>(1);
    uint8_t* Block = nullptr; // the records of the last AssignBlock, until Clear
    size_t BlockBytes = 0;
    uint64_t Changes = 0;
};

// An event's first date split the way the occurrence test uses it. The calendar
// engine keeps one per list position between questions; an entry counts only
// while Stamp is the record's DateTime, so a moved or edited record is split anew.
struct TSplitFirstDate {
    TDateStamp Stamp = 0;
    TDateStamp Time = 0;   // the time of day, against the day SplitDate gives
    uint16_t Year = 0;     // 0: no calendar date
    uint8_t Month = 0, Day = 0;
    uint8_t Weekday = 0;   // 1 Sunday .. 7 Saturday
    bool Kept = false;
};

// The present index of the record with this UID, 0 when none has it: how a list
// taken before a modal window finds its records again afterwards.
template <class T> size_t IndexOfUid(const TRecTable<T>& table, const std::string& uid, size_t hint = 0) {
    if (uid.empty()) return 0;
    if (hint >= 1 && hint <= table.Size() && table.Id(hint).Uid == uid) return hint;
    for (size_t i = 1; i <= table.Size(); ++i)
        if (table.Id(i).Uid == uid) return i;
    return 0;
}

// The calendar engine's index of the event list (calendar/Events.h).
struct TEventIndex;

struct TUserData {
    bool DataValid = false;
    ShortString<255> FileName;
    TPrefsBlock Prefs{};
    TFindState Find{};
    // The UID of the record at Find.MatchIndex: a record removed or moved while
    // the match was shown does not make Find Next skip or repeat one. Not saved.
    std::string FindMatchUid;
    TBool AddrSortDesc = 0;
    uint8_t AddrSortKey = 0; // 0 first name, 1 last name, 2 organization
    uint16_t AddrCount = 0;
    uint16_t AddrCurrent = 0;
    // Before the tables, which reach it.
    TIdentitiesDue IdentitiesDue;
    TRecTable<TAddressRec> Addresses{&IdentitiesDue};
    uint16_t ToDoCount = 0;
    TRecTable<TToDoRec> ToDos{&IdentitiesDue};
    uint16_t EventCount = 0;
    TRecTable<TEventRec> Events{&IdentitiesDue};
    // The engine's split first dates, by event index (see TSplitFirstDate).
    mutable std::vector<TSplitFirstDate> EventFirstDates;
    // Built from Events when a view first asks after a change of the table.
    mutable std::shared_ptr<TEventIndex> EventIndex;
    std::unique_ptr<TPuzzleStore> UserPuzzle;
    bool ViewsLive = false;
    // Changes announced while a batch held announcements back (a reminder's
    // removal while a dialog's batch is open): the next announcement that
    // reaches the windows carries them too. See data/Changes.h.
    uint8_t HeldChanges = 0;
    int OpenBatches = 0;
};

extern TUserData UserData;

// Week number 1..53 of a date for a week starting on weekStart (1 Sunday .. 7 Saturday).
uint8_t WeekOfYear(TDateStamp date, int weekStart);

// True when a table with `count` records can take one more; otherwise tells the
// user that the list is full and returns false (nothing is changed).
bool RoomForOneMore(uint16_t count);
