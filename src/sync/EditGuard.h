#pragma once
// The question before an edit here replaces a record whose item in the mirror
// came from elsewhere (the server, another program) with more than the record
// holds: a rule it keeps only in part, an excluded date, a place. The edit
// rewrites that item from the record, so the server's copy loses those details;
// the user is told which and answers. Every window that edits a record asks
// through these before it changes anything; false: leave the record as it is.
// Records whose items hold nothing more are never asked about.
#include <set>
#include <string>
#include <vector>

#include "data/UserData.h"

bool ConfirmEventEdit(const TUserData& data, size_t index, const TEventRec& edited);
bool ConfirmAddressEdit(const TUserData& data, size_t index, const TAddressRec& edited);
// `edited`: the records from `first` on as they will be (a to-do item and its subitems).
bool ConfirmToDoEdit(const TUserData& data, size_t first, const std::vector<TToDoRec>& edited);

// The UIDs the user agreed to have replaced: the save that replaces them says
// nothing more about them. Changes that came without the question (an import)
// are told after the save, with where the server's copy was kept.
std::set<std::string>& AgreedReplacements();
