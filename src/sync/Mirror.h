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
// folder: one line per item.
#include <cstdint>
#include <string>

#include "data/UserData.h"

std::string MirrorFolder(const std::string& userFile);

struct TMirrorReport {
    int Added = 0, Updated = 0, Removed = 0; // records changed from the mirror
    int Conflicts = 0;   // copies of items changed on both sides, added as records
    int Unreadable = 0;  // items left as they are: not a calendar or card this program reads
    int Written = 0, Deleted = 0; // files written and removed by WriteMirror
    std::string Error;   // a folder or file that could not be read or written
    int Changes() const { return Added + Updated + Removed + Conflicts; }
};

// Brings the mirror in step with the lists. Never raises: a failure is in Error.
TMirrorReport WriteMirror(TUserData& data, const std::string& folder);
// Applies what changed in the mirror since it was last written or read. Never raises.
TMirrorReport ReadMirror(TUserData& data, const std::string& folder);

// The file name of an item: its UID where that is a plain name, else the UID's
// unsafe characters as "%xx".
std::string MirrorFileName(const std::string& uid, const char* ext);
