#pragma once
// The address list, kept sorted by one key field (first name, last name or
// organisation). Each entry belongs by the first letter of its key to one of
// eight index tabs; entries without a letter get NoLetterMark, which sorts after Z.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "data/UserData.h"

constexpr uint8_t NoLetterMark = 133;
constexpr int AddressTabCount = 8;
constexpr uint8_t skFirstName = 0, skLastName = 1, skOrganization = 2;

// The letter sets of tabs 1..8 ("ABC" ... NoLetterMark + "VWXYZ").
std::string_view AddressTab(int tab);

// The capital first letter of entry i's key field, or NoLetterMark (empty key,
// not a letter, i outside 1..AddrCount).
uint8_t IndexLetter(const TUserData& data, uint16_t i);
// The first entry with that index letter; 0 when none.
uint16_t FirstWithLetter(const TUserData& data, uint8_t letter);
// The tab (1..8) of entry i; 8 for an index outside the list.
int TabOfEntry(const TUserData& data, uint16_t i);
// The first entry of tab 1..8; 0 when the tab is empty.
uint16_t FirstOfTab(const TUserData& data, int tab);
// Puts a copy in its place in the order (after the entries whose key equals
// its own) and makes it current. A full list refuses it with a message and
// changes nothing.
void AddAddress(TUserData& data, const TAddressRec& rec);
// The same for a run of entries with their identities, in one pass over the
// list (n log n, not one sort per entry); the last becomes current. The caller
// keeps the count within MaxTableItems.
void AddAddresses(TUserData& data, std::vector<std::pair<TAddressRec, TRecordId>> recs);
// Frees entry i; the current index stays within the list.
void DeleteAddress(TUserData& data, uint16_t i);
// Stores direction and key, then sorts; the current entry stays current.
void SortAddresses(TUserData& data, bool descending, uint8_t key);
