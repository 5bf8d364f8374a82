#include "todo/ToDoList.h"

#include <cassert>

#include "toolkit/core/Dialogs.h"
#include "data/Changes.h"

namespace {

constexpr unsigned MaxSubitems = 255;

// True for equal numbers as well, so a new record goes ahead of the one that holds its place: a
// new item 2 pushes the old item 2 to 3.
bool NotBefore(const TToDoRec& a, const TToDoRec& b) {
    return a.ItemNo != b.ItemNo ? a.ItemNo > b.ItemNo : a.SubNo >= b.SubNo;
}

// Takes the order as given and uses the old numbers only to see where an item starts: (1,0),
// (1,2), (3,0) becomes (1,0), (1,1), (2,0). The first record must be a main item, or its subitems
// would get item number 0.
void Renumber(TUserData& data) {
    uint16_t item = 0;
    uint8_t sub = 0;
    for (size_t i = 1; i <= data.ToDoCount; ++i) {
        TToDoRec& r = *data.ToDos[i];
        // A subitem past the byte's range can only come from a damaged file: it
        // becomes a main item rather than wrapping to a wrong number.
        if (r.SubNo == 0 || sub == MaxSubitems) {
            r.SubNo = 0;
            r.ItemNo = ++item;
            sub = 0;
        } else {
            r.ItemNo = item;
            r.SubNo = ++sub;
        }
    }
}

} // namespace

void RenumberToDos(TUserData& data) {
    if (data.ToDoCount == 0) return;
    data.ToDos[1]->SubNo = 0; // the list starts with a main item
    Renumber(data);
}

namespace {

void SyncCount(TUserData& data) { data.ToDoCount = static_cast<uint16_t>(data.ToDos.Size()); }

// The main items' states from their subitems, without a word to the windows.
void DeriveQuietly(TUserData& data) {
    // Wider than the 16-bit index, so that stepping past the last record cannot wrap around.
    uint32_t a = 1;
    while (a < data.ToDoCount) {
        uint8_t b = CountSubitems(data, static_cast<uint16_t>(a));
        if (b > 0) {
            unsigned done = 0;
            for (uint32_t j = a + 1; j <= a + b; ++j)
                if (data.ToDos[j]->Done == 1) ++done;
            // With three subitems, none done gives 0, all three give 1, and one or two give 2. A
            // main item without subitems keeps the state the user set.
            data.ToDos[a]->Done = done == 0 ? 0 : (done == b ? 1 : 2);
        }
        a += b + 1u;
    }
}

} // namespace

uint16_t InsertToDo(TUserData& data, const TToDoRec& rec) {
    assert(data.ToDoCount == data.ToDos.Size());
    if (!RoomForOneMore(data.ToDoCount)) return 0;
    // Without a record to go ahead of, the new one is appended.
    size_t pos = data.ToDos.Size() + 1;
    for (size_t i = 1; i <= data.ToDoCount; ++i) {
        if (NotBefore(*data.ToDos[i], rec)) {
            pos = i;
            break;
        }
    }
    // Subitem numbers are bytes: a 256th subitem would turn into a main item.
    if (rec.SubNo != 0 && pos > 1 && CountSubitems(data, MainItemOf(data, static_cast<uint16_t>(pos - 1))) >= MaxSubitems) {
        tk::MessageDlg("A To Do item can have at most 255 subitems.", tk::mtWarning, tk::mbOK);
        return 0;
    }
    data.ToDos.InsertCopy(pos, rec);
    SyncCount(data);
    // Renumbering keeps the order, so pos is still the record's index when it is returned.
    RenumberToDos(data);
    if (rec.SubNo == 0) return static_cast<uint16_t>(pos);
    TChangeBatch batch(data);
    DeriveDoneStates(data);
    batch.End(chToDos);
    return static_cast<uint16_t>(pos);
}

void DeleteToDo(TUserData& data, uint16_t index) {
    assert(index >= 1 && index <= data.ToDoCount);
    if (data.ToDos[index]->SubNo == 0) {
        // Each erase moves the next record to the same index, so the index stands still until the
        // next main item or the end of the list arrives there.
        do {
            data.ToDos.Erase(index);
            SyncCount(data);
        } while (index <= data.ToDoCount && data.ToDos[index]->SubNo != 0);
        for (size_t i = index; i <= data.ToDoCount; ++i) --data.ToDos[i]->ItemNo;
    } else {
        // Both are read before the erase, after which this index names another record or none.
        uint16_t main = MainItemOf(data, index);
        uint16_t item = data.ToDos[index]->ItemNo;
        data.ToDos.Erase(index);
        SyncCount(data);
        // Only the later subitems of the same item move up by one; other items keep their numbers.
        for (size_t i = index; i <= data.ToDoCount && data.ToDos[i]->ItemNo == item; ++i) --data.ToDos[i]->SubNo;
        if (CountSubitems(data, main) > 0) DeriveQuietly(data); // told below
    }
    AnnounceChanges(chToDos, data);
}

uint8_t CountSubitems(const TUserData& data, uint16_t index) {
    assert(index >= 1 && index <= data.ToDoCount);
    if (data.ToDos[index]->SubNo != 0) return 0;
    unsigned n = 0;
    for (uint32_t i = index + 1u; i <= data.ToDoCount && data.ToDos[i]->SubNo != 0; ++i) ++n;
    // Capped before the cast, as 256 would turn into 0 in a byte.
    return static_cast<uint8_t>(n < MaxSubitems ? n : MaxSubitems);
}

uint16_t MainItemOf(const TUserData& data, uint16_t index) {
    assert(index >= 1 && index <= data.ToDoCount);
    // Right only while subitems are numbered without gaps: index 7 with SubNo 2 gives 5.
    return static_cast<uint16_t>(index - data.ToDos[index]->SubNo);
}

void DeriveDoneStates(TUserData& data) {
    DeriveQuietly(data);
    AnnounceChanges(chToDos, data);
}

// Element 0 is the main item's identity and element k that of subitem k. Call it before the
// delete, while the records still exist.
std::vector<TRecordId> ItemIds(const TUserData& data, uint16_t main) {
    std::vector<TRecordId> ids;
    for (size_t i = main, end = main + size_t(CountSubitems(data, main)); i <= end; ++i) ids.push_back(data.ToDos.Id(i));
    return ids;
}

void RestoreItemIds(TUserData& data, uint16_t main, const std::vector<TRecordId>& ids) {
    if (ids.empty()) return;
    data.ToDos.Id(main) = ids[0];
    const size_t subs = CountSubitems(data, main);
    // Two passes share these marks: used for old identities already handed out, given for subitems
    // already served. Each identity is handed out once, so two subitems with equal content get
    // different ones.
    std::vector<bool> used(ids.size(), false), given(subs + 1, false);
    for (size_t s = 1; s <= subs; ++s)
        for (size_t k = 1; k < ids.size(); ++k)
            if (!used[k] && ids[k].Hash == ContentHash(*data.ToDos[main + s])) {
                data.ToDos.Id(main + s) = ids[k];
                used[k] = given[s] = true;
                break;
            }
    // Old subitems A, B, C saved as A, X, C: the first pass matches A and C by content, and here X
    // takes over the identity of B.
    size_t k = 1;
    for (size_t s = 1; s <= subs; ++s) {
        if (given[s]) continue;
        while (k < ids.size() && used[k]) ++k;
        if (k == ids.size()) break;
        data.ToDos.Id(main + s) = ids[k];
        used[k] = true;
    }
}
