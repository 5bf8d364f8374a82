#pragma once
// Export and import of the user's lists in the formats other calendars speak:
// events and to-do items as iCalendar, addresses as vCard.
//
// How this works: an import first reads the whole file into a batch of records
// (nothing in the user's lists changes), so a bad file or a "No" from the user
// leaves the data as it was; ApplyImport then adds the batch's records that are
// not already there. A record is recognised first by its UID: the same UID with
// other contents is an update (the newer one wins), not a second record; a record
// without a known UID is a duplicate only when all of it is the same (a to-do
// item with its subitems, an address with its phones). Importing the same file
// twice adds nothing the second time, and the user file keeps its layout.
// Whatever the records cannot hold is counted by kind in the report. Texts are UTF-8 in the files and Windows-1252 in the records; what the
// code page cannot hold becomes "?".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/UserData.h"

// The identity a record had in the file.
struct TImportedId {
    std::string Uid;      // empty: none (a new one is made)
    int64_t Modified = 0; // LAST-MODIFIED or REV, seconds since 1970 UTC; 0 unknown
    int64_t Length = 0;   // events: seconds from start to end; 0 unknown
};

struct TImportReport {
    int Events = 0, ToDos = 0, Addresses = 0; // added to the lists
    int Duplicates = 0;                        // already there, not added again
    int Updated = 0;                           // same UID, the file's copy newer: ours replaced
    int KeptOurs = 0;                          // same UID, ours newer: the file's copy left
    int Calendars = 0;                         // calendar blocks read
    int Cut = 0;                               // a text longer than its field, or a value left out
    int Simplified = 0;                        // a rule kept only as its first occurrence, exceptions dropped
    int Skipped = 0;                           // entries that could not be read (bad date, no occurrence)
    int Refused = 0;                           // the list was full
    // One line per simplified or skipped entry (at most a few dozen kept).
    std::vector<std::string> Notes;
    void Note(std::string line);
    // What the records could not hold, by kind, in the order first met: the
    // summary says "<count> <one or many>.".
    struct TLoss {
        std::string One, Many;
        int Count = 0;
    };
    std::vector<TLoss> Losses;
    void Lost(const char* one, const char* many, int n = 1);
    int LostCount(std::string_view one) const;
};

struct TImportedToDo {
    TToDoRec Item{};
    std::vector<TToDoRec> Subitems;
    TImportedId Id;                      // the main item's
    std::vector<TImportedId> SubitemIds; // beside Subitems (may be shorter)
};

struct TImportBatch {
    std::vector<TEventRec> Events;
    std::vector<TImportedId> EventIds; // beside Events (may be shorter: no identity)
    std::vector<TImportedToDo> ToDos;
    std::vector<TAddressRec> Addresses;
    std::vector<TImportedId> AddressIds; // beside Addresses
    TImportReport Report;
    // Set when the file is not a calendar or address book at all; nothing imports.
    std::string Error;
    // A record with a UID is matched by its UID alone, never as a duplicate of
    // other contents (a sync: two equal entries made on two devices are two).
    bool ByUidOnly = false;
    bool Empty() const { return Events.empty() && ToDos.empty() && Addresses.empty(); }
};

// A file's UTF-8 text (line breaks LF or CR LF) as a record field: Windows-1252
// with CR LF, cut to the field, a cut counted in report.
std::string RecordText(std::string_view utf8);
template <size_t N>
void StoreText(ShortString<N>& field, std::string_view utf8, TImportReport& report) {
    const std::string ansi = RecordText(utf8);
    if (ansi.size() > N) ++report.Cut;
    field = ansi;
}

// The largest file an import reads.
constexpr size_t MaxImportBytes = 64u << 20;

// iCalendar text (RFC 5545) of the user's events (holiday and moon entries left
// out) and to-do items.
std::string ExportICalendar(const TUserData& data, bool events = true, bool todos = true);
// vCard 4.0 text (RFC 6350) of the address book.
std::string ExportVCards(const TUserData& data);
// One record alone, as a folder of single items holds it: a calendar with the one
// event or to-do item, or the one card. The stamps are the record's last change,
// so the text changes only when the record does.
std::string EventItemText(const TUserData& data, size_t i);
std::string ToDoItemText(const TUserData& data, size_t i);
std::string CardItemText(const TUserData& data, size_t i);

// The longest content line read (with its folds); the rest of a longer one is cut.
constexpr size_t MaxContentLine = 1u << 20;
// The text with every line ending made LF (CR LF, LF and CR alone alike), NUL
// bytes removed and content lines cut to MaxContentLine, each counted in report.
std::string CleanImportText(std::string_view text, TImportReport& report);
// Reads a calendar or an address book, whichever the text is, after cleaning it.
// `data` gives the user-defined type names that categories are matched against.
TImportBatch ReadImportText(std::string_view text, const TUserData& data);
// The same without the cleaning.
TImportBatch ReadImportKind(std::string_view text, const TUserData& data);
TImportBatch ReadICalendar(std::string_view text, const TUserData& data);
TImportBatch ReadVCards(std::string_view text);

// Adds the batch's new records to the lists and counts them in report.
void ApplyImport(TUserData& data, const TImportBatch& batch, TImportReport& report);
// What ApplyImport would count (added, updated, duplicates, refused), the lists unchanged.
TImportReport PlanImport(const TUserData& data, const TImportBatch& batch);

// "1 event", "3 events".
std::string Counted(int n, const char* one, const char* many);
// "Imported 3 events, 2 to-do items and 1 address." and the cut / simplified lines.
std::string ImportSummary(const TImportReport& report);
