#pragma once
// The search step behind "Find" and "Find Next": continues from the position kept
// in data.Find and leaves the next match there (MatchKind 0 when none is left).
#include <cstdint>

#include "data/UserData.h"

// Scope bits and match kinds of TFindState.
constexpr uint8_t fsToDo = 0x01, fsAddress = 0x02, fsEvents = 0x04;
constexpr uint8_t mkNone = 0, mkToDo = 1, mkAddress = 2, mkEvent = 3;

// Address field numbers as kept in MatchField (5 and 6 are not used, the e-mail
// address is not searched); event fields are 1 Descript and 2 Notes.
constexpr uint8_t afFirstName = 1, afLastName = 2, afOrganization = 3, afPostalAddress = 4, afHomePhone = 7,
                  afWorkPhone = 8, afFax = 9, afNotes = 10;
constexpr uint8_t efDescript = 1, efNotes = 2;

// Moves to the next list kind in scope, from its start; 0 after the last.
void NextScopeKind(TUserData& data);
// The next match after the stored one, or MatchKind 0 with the warning
// "No matches found !" (first) or "No more matches !".
void FindNextMatch(TUserData& data, bool first);
// FindText occurs in text, both in capitals (a to z only); an empty FindText
// matches nothing.
bool TextMatches(std::string_view text, std::string_view findText);
