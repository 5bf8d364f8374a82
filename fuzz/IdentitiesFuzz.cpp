// The identity file from any bytes, beside a small loaded user file: the load
// always goes on, and every record ends with a UID of its own that a save
// writes and the next load gives back. Half the inputs get a right checksum
// (the first byte odd), so that what a whole file says is tried too.
#include <cstring>
#include <set>
#include <xxhash.h>

#include "FuzzSupport.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"

namespace {

void Fill(TUserData& data) {
    SetNewUserDefaults(data);
    for (size_t i = 1; i <= 5; ++i) {
        TEventRec e{};
        e.DateTime = 739263 + static_cast<double>(i % 3); // some alike: matched in order
        e.Descript = "event";
        data.Events.InsertCopy(i, e, TRecordId{});
        TToDoRec t{};
        t.ItemNo = static_cast<uint16_t>(i);
        t.Text = i % 2 ? "a" : "b";
        data.ToDos.InsertCopy(i, t, TRecordId{});
    }
    TAddressRec a{};
    a.LastName = "Smith";
    data.Addresses.InsertCopy(1, a, TRecordId{});
    data.EventCount = data.ToDoCount = 5;
    data.AddrCount = 1;
}

template <class T> void CheckTable(const TRecTable<T>& table) {
    std::set<std::string> uids;
    for (size_t i = 1; i <= table.Size(); ++i) {
        const std::string& uid = table.Id(i).Uid;
        fuzz::Check(!uid.empty() && uid.size() <= 255, "a record without a usable UID");
        fuzz::Check(uids.insert(uid).second, "two records share a UID");
    }
}

std::vector<std::string> Uids(const TUserData& data) {
    std::vector<std::string> all;
    for (size_t i = 1; i <= data.Events.Size(); ++i) all.push_back(data.Events.Id(i).Uid);
    for (size_t i = 1; i <= data.ToDos.Size(); ++i) all.push_back(data.ToDos.Id(i).Uid);
    for (size_t i = 1; i <= data.Addresses.Size(); ++i) all.push_back(data.Addresses.Id(i).Uid);
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    std::vector<uint8_t> ids = fuzz::Bytes(in, size);
    if (ids.size() >= 16 && (ids[0] & 1)) {
        ids[0] = 'Z';
        const uint64_t sum = XXH3_64bits(ids.data(), ids.size() - 8);
        std::memcpy(ids.data() + ids.size() - 8, &sum, sizeof sum);
    }
    tk::TFileStamp stamp; // what the seeds name
    stamp.Known = true;
    stamp.MtimeNs = 1;
    TUserData data;
    Fill(data);
    AttachIdentities(data, stamp, ids);
    CheckTable(data.Events);
    CheckTable(data.ToDos);
    CheckTable(data.Addresses);
    // What a save writes (the records stamped first, as a save does), the next
    // load takes back by position: naming the user file as loaded, or naming
    // another with the same records.
    StampChanges(data);
    const std::vector<std::string> before = Uids(data);
    const std::vector<uint8_t> saved = IdentityFileBytes(SnapshotIdentities(data), stamp);
    for (const bool named : {true, false}) {
        TUserData again;
        Fill(again);
        const TIdentityLoad load = AttachIdentities(again, named ? stamp : tk::TFileStamp{}, saved);
        fuzz::Check(load.Current == named && load.SameRecords == !named && load.ByPosition == 11,
                    "a file just written is not taken by position");
        fuzz::Check(Uids(again) == before, "a save and a load changed the UIDs");
    }
    return 0;
}
