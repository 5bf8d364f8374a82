/*
 * Compares stored records with their edited forms by content hash and, where they differ, looks up
 * what the mirror's item holds beyond the record. The findings of one edit are gathered first,
 * then put to the user as a single question. A yes adds their UIDs to a set that later checks
 * consult, so an agreed item is not asked about again. The comparison needs the old records, so it
 * must run before the edit reaches `data`.
 */
#include "sync/EditGuard.h"

#include "sync/Mirror.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"

namespace {

struct TAtRisk {
    std::string Uid, Name;
    std::vector<std::string> Losses;
};

void Check(const TUserData& data, TTableKind t, size_t i, uint64_t before, uint64_t after, std::vector<TAtRisk>& out) {
    // Without a user file name there is no mirror folder to look in.
    if (before == after || data.FileName.empty()) return;
    const std::string& uid = RecordUid(data, t, i);
    if (AgreedReplacements().count(uid)) return;
    // A file whose bytes no longer match the hash in the state yields no losses here.
    std::vector<std::string> losses = MirrorLosses(MirrorFolder(data.FileName.str()), uid);
    if (!losses.empty()) out.push_back({uid, tk::AnsiToUtf8(RecordName(data, t, i)), std::move(losses)});
}

bool Ask(const std::vector<TAtRisk>& risks) {
    if (risks.empty()) return true;
    std::string text;
    for (const TAtRisk& r : risks) {
        text += "The server's copy of \"" + r.Name + "\" holds details this program cannot keep:\r";
        for (const std::string& l : r.Losses) text += "    - " + l + "\r";
        text += "\r";
    }
    text += "Saving your change replaces the server's copy, and these details are lost there. "
            "(The copy as it was is kept in the synchronization folder.)\r\rDo you want to save your change?";
    if (tk::MessageDlg(text, tk::mtConfirmation, tk::mbYesNo) != tk::mrYes) return false;
    // Reached only after a yes: any other answer adds nothing, so the next try asks again.
    for (const TAtRisk& r : risks) AgreedReplacements().insert(r.Uid);
    return true;
}

} // namespace

std::set<std::string>& AgreedReplacements() {
    static std::set<std::string> agreed;
    return agreed;
}

bool ConfirmEventEdit(const TUserData& data, size_t index, const TEventRec& edited) {
    // Records count from 1: 0 or an index past the end has no old copy to compare.
    if (index < 1 || index > data.Events.Size()) return true;
    std::vector<TAtRisk> risks;
    Check(data, TTableKind::Events, index, ContentHash(*data.Events[index]), ContentHash(edited), risks);
    return Ask(risks);
}

bool ConfirmAddressEdit(const TUserData& data, size_t index, const TAddressRec& edited) {
    if (index < 1 || index > data.Addresses.Size()) return true;
    std::vector<TAtRisk> risks;
    Check(data, TTableKind::Addresses, index, ContentHash(*data.Addresses[index]), ContentHash(edited), risks);
    return Ask(risks);
}

bool ConfirmToDoEdit(const TUserData& data, size_t first, const std::vector<TToDoRec>& edited) {
    std::vector<TAtRisk> risks;
    // With `first` 4, three edited items and a table of 5, records 4 and 5 are compared and the
    // third item is passed over.
    for (size_t k = 0; k < edited.size() && first + k <= data.ToDos.Size(); ++k) {
        // An item's place in the list is no part of its mirror item.
        TToDoRec was = *data.ToDos[first + k], now = edited[k];
        was.ItemNo = now.ItemNo = 0;
        Check(data, TTableKind::ToDos, first + k, ContentHash(was), ContentHash(now), risks);
    }
    return Ask(risks);
}
