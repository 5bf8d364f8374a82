#include "calendar/Search.h"

#include <string>

#include "calendar/Holidays.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"

namespace {

// Numbers must rise along the table, because FindAddress resumes by skipping every number up to
// the last matched one.
struct TAddrField {
    uint8_t Number;
    std::string_view (*Text)(const TAddressRec&);
};

// In search order.
constexpr TAddrField AddrFields[] = {
    {afFirstName, [](const TAddressRec& a) { return a.FirstName.view(); }},
    {afLastName, [](const TAddressRec& a) { return a.LastName.view(); }},
    {afOrganization, [](const TAddressRec& a) { return a.Organization.view(); }},
    {afPostalAddress, [](const TAddressRec& a) { return a.PostalAddress.view(); }},
    {afHomePhone, [](const TAddressRec& a) { return a.HomePhone.view(); }},
    {afWorkPhone, [](const TAddressRec& a) { return a.WorkPhone.view(); }},
    {afFax, [](const TAddressRec& a) { return a.Fax.view(); }},
    {afNotes, [](const TAddressRec& a) { return a.Notes.view(); }},
};

// Only text is converted here; upperFind must already be in capitals. An empty upperFind would be
// found in any text, so callers rule it out first.
bool Contains(std::string_view text, const std::string& upperFind) {
    return tk::AsciiUpper(text).find(upperFind) != std::string::npos;
}

// Each returns true with the position set on a match; false when the kind is done.
bool FindToDo(TUserData& data, const std::string& t) {
    TFindState& f = data.Find;
    for (uint32_t i = f.MatchIndex + 1u; i <= data.ToDoCount; ++i) {
        if (Contains(data.ToDos[i]->Text.view(), t)) {
            f.MatchIndex = static_cast<uint16_t>(i);
            return true;
        }
    }
    return false;
}

// A record can match in several fields, so the search resumes inside the matched record. After a
// hit in record 3, field 2, the next call tests record 3 from field 3 on, then record 4 from field
// 1.
bool FindAddress(TUserData& data, const std::string& t) {
    TFindState& f = data.Find;
    if (f.MatchIndex == 0) f.MatchIndex = 1;
    for (uint32_t i = f.MatchIndex; i <= data.AddrCount; ++i) {
        const TAddressRec& a = *data.Addresses[i];
        for (const TAddrField& field : AddrFields) {
            if (field.Number <= f.MatchField) continue;
            if (Contains(field.Text(a), t)) {
                f.MatchIndex = static_cast<uint16_t>(i);
                f.MatchField = field.Number;
                return true;
            }
        }
        f.MatchField = 0;
    }
    return false;
}

bool FindEvent(TUserData& data, const std::string& t) {
    TFindState& f = data.Find;
    if (f.MatchIndex == 0) f.MatchIndex = 1;
    for (uint32_t i = f.MatchIndex; i <= data.EventCount; ++i) {
        const TEventRec& e = *data.Events[i];
        // Events of these two types never match, but they still reach the reset of MatchField
        // below.
        if (e.EventType != HolidayType && e.EventType != MoonType) {
            if (f.MatchField < efDescript && Contains(e.Descript.view(), t)) {
                f.MatchIndex = static_cast<uint16_t>(i);
                f.MatchField = efDescript;
                return true;
            }
            if (f.MatchField < efNotes && Contains(e.Notes.view(), t)) {
                f.MatchIndex = static_cast<uint16_t>(i);
                f.MatchField = efNotes;
                return true;
            }
        }
        f.MatchField = 0;
    }
    return false;
}

} // namespace

bool TextMatches(std::string_view text, std::string_view findText) {
    if (findText.empty()) return false;
    return Contains(text, tk::AsciiUpper(findText));
}

// The tests run in kind order, so one call can fall through several kinds out of scope: with Scope
// 4 and MatchKind 0, the kind goes to 1, 2, then 3 and stays.
void NextScopeKind(TUserData& data) {
    TFindState& f = data.Find;
    f.MatchKind = static_cast<uint8_t>(f.MatchKind + 1);
    f.MatchIndex = 0;
    f.MatchField = 0;
    if (f.MatchKind == mkToDo && !(f.Scope & fsToDo)) f.MatchKind = mkAddress;
    if (f.MatchKind == mkAddress && !(f.Scope & fsAddress)) f.MatchKind = mkEvent;
    if ((f.MatchKind == mkEvent && !(f.Scope & fsEvents)) || f.MatchKind > mkEvent) f.MatchKind = mkNone;
}

namespace {

// The UID of the match's record, "" when there is none.
std::string MatchUid(const TUserData& data) {
    const TFindState& f = data.Find;
    const size_t i = f.MatchIndex;
    switch (f.MatchKind) {
    case mkToDo: return i >= 1 && i <= data.ToDos.Size() ? data.ToDos.Id(i).Uid : std::string();
    case mkAddress: return i >= 1 && i <= data.Addresses.Size() ? data.Addresses.Id(i).Uid : std::string();
    case mkEvent: return i >= 1 && i <= data.Events.Size() ? data.Events.Id(i).Uid : std::string();
    default: return {};
    }
}

// Puts the search position back on the last match's record after a modal window
// in which the lists may have changed: where it is now, or, when it was removed,
// just before the record that took its place.
void Relocate(TUserData& data) {
    TFindState& f = data.Find;
    if (data.FindMatchUid.empty() || f.MatchIndex == 0 || MatchUid(data) == data.FindMatchUid) return;
    size_t now = 0;
    switch (f.MatchKind) {
    case mkToDo: now = IndexOfUid(data.ToDos, data.FindMatchUid); break;
    case mkAddress: now = IndexOfUid(data.Addresses, data.FindMatchUid); break;
    case mkEvent: now = IndexOfUid(data.Events, data.FindMatchUid); break;
    default: return;
    }
    if (now != 0) {
        f.MatchIndex = static_cast<uint16_t>(now);
    } else if (f.MatchKind == mkToDo) {
        f.MatchIndex = static_cast<uint16_t>(f.MatchIndex - 1); // the to-do search starts after it
    } else {
        f.MatchField = 0; // the record now here has not been looked at
    }
}

} // namespace

void FindNextMatch(TUserData& data, bool first) {
    TFindState& f = data.Find;
    Relocate(data);
    struct Remember {
        TUserData& d;
        ~Remember() { d.FindMatchUid = MatchUid(d); }
    } remember{data};
    const std::string t = tk::AsciiUpper(f.FindText.view());
    // A kind past the last (a damaged saved state) ends the search like the last one.
    if (f.MatchKind == mkNone || f.MatchKind > mkEvent) NextScopeKind(data);
    // An empty text matches nothing: every kind runs out at once.
    if (f.MatchKind == mkToDo) {
        if (!t.empty() && FindToDo(data, t)) return;
        NextScopeKind(data);
    }
    if (f.MatchKind == mkAddress) {
        if (!t.empty() && FindAddress(data, t)) return;
        NextScopeKind(data);
    }
    if (f.MatchKind == mkEvent) {
        if (!t.empty() && FindEvent(data, t)) return;
        NextScopeKind(data);
    }
    if (f.MatchKind == mkNone)
        tk::MessageDlg(first ? "No matches found !" : "No more matches !", tk::mtWarning, tk::mbOK);
}
