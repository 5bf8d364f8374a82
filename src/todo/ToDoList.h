#pragma once
// The to-do list: one flat list ordered by (item number, subitem number), each
// main item followed by its subitems. Item numbers run 1, 2, 3 ... and subitem
// numbers 1, 2, 3 ... under each main item; a main item with subitems carries a
// done state derived from them (0 none, 1 all, 2 some done).
#include <cstdint>
#include <vector>

#include "data/UserData.h"

// Inserts a copy in order, renumbers the list and returns its index. A subitem
// also derives the done states and refreshes once; a main item is not refreshed
// here (the caller does). A full list refuses it with a message and returns 0.
uint16_t InsertToDo(TUserData& data, const TToDoRec& rec);
// Deletes a main item with all its subitems, or one subitem; then refreshes.
void DeleteToDo(TUserData& data, uint16_t index);
// The number of subitems right after index; 0 when index is itself a subitem.
uint8_t CountSubitems(const TUserData& data, uint16_t index);
// The index of the main item of index (index itself for a main item).
uint16_t MainItemOf(const TUserData& data, uint16_t index);
// Makes the first record a main item and numbers the list 1, 2, 3 ... in its
// order (a list kept by these operations is unchanged). Loading calls it so that
// a damaged file cannot leave numbers that point outside the list.
void RenumberToDos(TUserData& data);
// Recomputes the done state of every main item with subitems, then refreshes.
void DeriveDoneStates(TUserData& data);

// The identities of main item `main` and its subitems, in order. An edit that
// deletes the item and inserts it anew gives them back with RestoreItemIds.
std::vector<TRecordId> ItemIds(const TUserData& data, uint16_t main);
// Gives main item `main` its first identity and its subitems the others: a
// subitem with unchanged content takes its own, the rest follow in order; a
// subitem beyond them keeps the new identity it has.
void RestoreItemIds(TUserData& data, uint16_t main, const std::vector<TRecordId>& ids);
