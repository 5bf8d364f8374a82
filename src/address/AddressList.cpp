// The order is fixed by an exchange sort (every pair i < j, swapped when i must
// go after j); entries with identical key fields end up in the order that
// procedure gives, so it is kept as it is. Each entry's sort key is worked out
// once before the sort rather than in every comparison.
#include "address/AddressList.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace {

constexpr std::string_view Tabs[AddressTabCount] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU",
                                                    "\x85VWXYZ"};
static_assert(static_cast<uint8_t>(Tabs[7][0]) == NoLetterMark);

std::string_view KeyField(const TAddressRec& a, uint8_t key) {
    switch (key) {
    case skLastName: return a.LastName.view();
    case skOrganization: return a.Organization.view();
    default: return a.FirstName.view();
    }
}

uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

uint8_t LetterOf(std::string_view key) {
    if (key.empty()) return NoLetterMark;
    uint8_t c = Upper(static_cast<uint8_t>(key.front()));
    return (c >= 'A' && c <= 'Z') ? c : NoLetterMark;
}

// The three steps of the order in one comparable value: the index letter, the
// key in capitals, the key as stored. std::string compares bytes unsigned, and a
// text that is a prefix of another comes first.
struct TSortKey {
    uint8_t Letter;
    std::string UpperKey;
    std::string_view Key;
    int Compare(const TSortKey& o) const {
        if (Letter != o.Letter) return Letter < o.Letter ? -1 : 1;
        if (int c = UpperKey.compare(o.UpperKey)) return c;
        return Key.compare(o.Key);
    }
};

TSortKey SortKeyOf(const TAddressRec& a, uint8_t key) {
    std::string_view k = KeyField(a, key);
    std::string upper(k);
    for (char& c : upper) c = static_cast<char>(Upper(static_cast<uint8_t>(c)));
    return {LetterOf(k), std::move(upper), k};
}

} // namespace

std::string_view AddressTab(int tab) {
    assert(tab >= 1 && tab <= AddressTabCount);
    return Tabs[tab - 1];
}

uint8_t IndexLetter(const TUserData& data, uint16_t i) {
    if (i == 0 || i > data.AddrCount) return NoLetterMark;
    return LetterOf(KeyField(*data.Addresses[i], data.AddrSortKey));
}

uint16_t FirstWithLetter(const TUserData& data, uint8_t letter) {
    for (uint32_t i = 1; i <= data.AddrCount; ++i)
        if (IndexLetter(data, static_cast<uint16_t>(i)) == letter) return static_cast<uint16_t>(i);
    return 0;
}

int TabOfEntry(const TUserData& data, uint16_t i) {
    char letter = static_cast<char>(IndexLetter(data, i));
    for (int tab = 1; tab <= AddressTabCount; ++tab)
        if (Tabs[tab - 1].find(letter) != std::string_view::npos) return tab;
    return AddressTabCount; // not reached: the sets cover every index letter
}

uint16_t FirstOfTab(const TUserData& data, int tab) {
    if (tab < 1 || tab > AddressTabCount) return 0;
    uint16_t best = 0;
    for (char letter : Tabs[tab - 1]) {
        uint16_t i = FirstWithLetter(data, static_cast<uint8_t>(letter));
        if (i != 0 && (best == 0 || i < best)) best = i;
    }
    return best;
}

void AddAddress(TUserData& data, const TAddressRec& rec) {
    assert(data.AddrCount == data.Addresses.Size());
    if (!RoomForOneMore(data.AddrCount)) return;
    std::vector<std::pair<TAddressRec, TRecordId>> one;
    one.emplace_back(rec, TRecordId{NewRecordUid(), NowUnixSeconds(), ContentHash(rec)});
    AddAddresses(data, std::move(one));
}

void AddAddresses(TUserData& data, std::vector<std::pair<TAddressRec, TRecordId>> recs) {
    assert(data.AddrCount == data.Addresses.Size());
    if (recs.empty()) return;
    assert(data.Addresses.Size() + recs.size() <= MaxTableItems);
    const size_t old = data.Addresses.Size();
    const bool descending = data.AddrSortDesc != 0;
    const uint8_t key = data.AddrSortKey;
    auto before = [descending](const TSortKey& a, const TSortKey& b) {
        const int c = a.Compare(b);
        return descending ? c > 0 : c < 0;
    };
    std::vector<TSortKey> keys;
    keys.reserve(old + recs.size());
    for (size_t i = 1; i <= old; ++i) keys.push_back(SortKeyOf(*data.Addresses[i], key));
    bool ordered = true;
    for (size_t i = 0; i + 1 < old && ordered; ++i) ordered = !before(keys[i + 1], keys[i]);
    for (auto& [rec, id] : recs) data.Addresses.InsertCopy(data.Addresses.Size() + 1, rec, std::move(id));
    data.AddrCount = static_cast<uint16_t>(data.Addresses.Size());
    const TAddressRec* last = data.Addresses[data.AddrCount];
    if (!ordered) {
        // A list out of order (as another program may save it) is put in order
        // by the exchange sort, whose order among equal keys it has always had.
        data.AddrCurrent = data.AddrCount;
        SortAddresses(data, descending, key);
        return;
    }
    for (size_t i = old + 1; i <= data.AddrCount; ++i) keys.push_back(SortKeyOf(*data.Addresses[i], key));
    // The new entries in their order among themselves, then merged after the
    // equal keys already there: what inserting them one by one would give.
    std::vector<size_t> order(data.AddrCount);
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto byKey = [&](size_t a, size_t b) { return before(keys[a], keys[b]); };
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(old), order.end(), byKey);
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(old), order.end(), byKey);
    for (size_t& k : order) ++k;
    data.Addresses.Reorder(order);
    for (size_t i = 1; i <= data.AddrCount; ++i)
        if (data.Addresses[i] == last) data.AddrCurrent = static_cast<uint16_t>(i);
}

void DeleteAddress(TUserData& data, uint16_t i) {
    assert(i >= 1 && i <= data.AddrCount);
    data.Addresses.Erase(i);
    data.AddrCount = static_cast<uint16_t>(data.Addresses.Size());
    if (data.AddrCurrent > data.AddrCount) data.AddrCurrent = data.AddrCount;
}

void SortAddresses(TUserData& data, bool descending, uint8_t key) {
    // The stored direction keeps its byte when it already says the same.
    if (descending != (data.AddrSortDesc != 0)) data.AddrSortDesc = descending ? 1 : 0;
    data.AddrSortKey = key;
    const size_t n = data.AddrCount;
    if (n == 0) return;
    const TAddressRec* current =
        data.AddrCurrent >= 1 && data.AddrCurrent <= n ? data.Addresses[data.AddrCurrent] : nullptr;

    std::vector<TSortKey> keys; // keys[i] belongs to Addresses[i + 1] and moves with it
    keys.reserve(n);
    for (size_t i = 1; i <= n; ++i) keys.push_back(SortKeyOf(*data.Addresses[i], key));
    auto goesAfter = [&](size_t a, size_t b) { // 0-based
        int c = keys[a].Compare(keys[b]);
        return descending ? c < 0 : c > 0;
    };
    // An ordered list has no pair to exchange, so the sort would leave it as it is.
    bool ordered = true;
    for (size_t i = 0; i + 1 < n && ordered; ++i) ordered = !goesAfter(i, i + 1);
    if (!ordered) {
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (goesAfter(i, j)) {
                    std::swap(keys[i], keys[j]);
                    data.Addresses.Swap(i + 1, j + 1);
                }
    }
    if (current)
        for (size_t i = 1; i <= n; ++i)
            if (data.Addresses[i] == current) data.AddrCurrent = static_cast<uint16_t>(i);
}
