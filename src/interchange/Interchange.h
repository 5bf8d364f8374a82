#pragma once
// Export and import of the user's lists in the formats other calendars speak:
// events and to-do items as iCalendar, addresses as vCard.
//
// How this works: an import first reads the whole file into a batch of records
// (nothing in the user's lists changes), so a bad file or a "No" from the user
// leaves the data as it was; ApplyImport then adds the batch's records that are
// not already there. Duplicates are recognised by their contents (an event by its
// date and time, description and recurrence; a to-do item by its text, due date
// and main item; an address by its names, organisation and e-mail), so importing
// the same file twice adds nothing the second time and the user file keeps its
// layout. Texts are UTF-8 in the files and Windows-1252 in the records; what the
// code page cannot hold becomes "?".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/UserData.h"

struct TImportReport {
    int Events = 0, ToDos = 0, Addresses = 0; // added to the lists
    int Duplicates = 0;                        // already there, not added again
    int Cut = 0;                               // a text longer than its field, or a value left out
    int Simplified = 0;                        // a rule kept only as its first occurrence, exceptions dropped
    int Skipped = 0;                           // entries that could not be read (bad date, no occurrence)
    int Refused = 0;                           // the list was full
    // One line per simplified or skipped entry (at most a few dozen kept).
    std::vector<std::string> Notes;
    void Note(std::string line);
};

struct TImportedToDo {
    TToDoRec Item{};
    std::vector<TToDoRec> Subitems;
};

struct TImportBatch {
    std::vector<TEventRec> Events;
    std::vector<TImportedToDo> ToDos;
    std::vector<TAddressRec> Addresses;
    TImportReport Report;
    // Set when the file is not a calendar or address book at all; nothing imports.
    std::string Error;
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

// Reads a calendar or an address book, whichever the text is. `data` gives the
// user-defined type names that categories are matched against.
TImportBatch ReadImportText(std::string_view text, const TUserData& data);
TImportBatch ReadICalendar(std::string_view text, const TUserData& data);
TImportBatch ReadVCards(std::string_view text);

// Adds the batch's new records to the lists and counts them in report.
void ApplyImport(TUserData& data, const TImportBatch& batch, TImportReport& report);

// "1 event", "3 events".
std::string Counted(int n, const char* one, const char* many);
// "Imported 3 events, 2 to-do items and 1 address." and the cut / simplified lines.
std::string ImportSummary(const TImportReport& report);
