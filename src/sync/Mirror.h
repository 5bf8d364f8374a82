#pragma once
// The user's lists as a folder of single items that other programs and the sync
// engine read and write: one "<UID>.ics" per event in events/, per to-do item in
// todos/, one "<UID>.vcf" per address in contacts/. The folder sits beside the
// user file as "<user file without extension>.sync" (private: folders 0700, files
// 0600), so every user file has its own.
//
// WriteMirror runs after each save: it rewrites only the items whose record
// changed since the item was last written or read, removes the items of removed
// records, and leaves every other file as it is, so an item another program wrote
// with more than a record holds keeps its text until the user edits that record.
// ReadMirror runs after a load and after each sync: new, changed and removed
// items change the lists (matched by UID; of two changed copies the newer
// LAST-MODIFIED wins). What was last written or read is kept in ".state" in the
// folder: one line per item, with the file's stat stamp when it was last read,
// so that a read opens only the files whose stamp changed.
#include <cstdint>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "storage/Identities.h"

std::string MirrorFolder(const std::string& userFile);

struct TMirrorReport {
    int Added = 0, Updated = 0, Removed = 0; // records changed from the mirror
    int Conflicts = 0;   // copies of items changed on both sides, added as records
    int Unreadable = 0;  // items left as they are: not a calendar or card this program reads
    int Written = 0, Deleted = 0; // files written and removed by WriteMirror
    int FilesRead = 0;   // item files ReadMirror opened; the others were as last read
    std::string Error;   // a folder or file that could not be read or written
    // Items that held more than their records and were replaced by an edit here
    // (WriteMirror): the file as it was is kept in the mirror's replaced/ folder.
    struct TReplaced {
        std::string Uid, Name;           // the record's UID and what the user calls it
        std::vector<std::string> Losses; // what the rewrite left out
        std::string KeptAs;              // the copy of the file as it was
    };
    std::vector<TReplaced> Replaced;
    int Changes() const { return Added + Updated + Removed + Conflicts; }
};

// Brings the mirror in step with the lists. Never raises: a failure is in Error.
TMirrorReport WriteMirror(TUserData& data, const std::string& folder);
// Applies what changed in the mirror since it was last written or read. Never raises.
TMirrorReport ReadMirror(TUserData& data, const std::string& folder);

// The file name of an item: its UID where that is a plain name, else the UID's
// unsafe characters as "%xx".
std::string MirrorFileName(const std::string& uid, const char* ext);

// What the mirror's item of a record (by UID) holds that the record cannot, one
// line each ("its place (LOCATION)", "excluded date of a repeating event still
// shows"); empty when nothing, or the item is the record's own copy. Found when
// the item was read; a rewrite from the record (an edit here) would lose it.
std::vector<std::string> MirrorLosses(const std::string& folder, const std::string& uid);
// The same worked out for one item: what reading it lost (`readLosses`, as the
// import reported them) and the properties of `item` that the record's own copy
// `rewritten` lacks.
std::vector<std::string> ItemLosses(const std::string& item, const std::vector<std::string>& readLosses,
                                    const std::string& rewritten);
// What the user calls a record: an event's or a to-do item's text, a person's name.
std::string RecordName(const TUserData& data, TTableKind t, size_t i);
