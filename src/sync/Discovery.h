#pragma once
// Asking a CalDAV/CardDAV server which calendars and address books the user has
// (WebDAV PROPFIND: the user's principal, its calendar and address book homes,
// the collections in them), so the settings dialog offers them in a list.
#include <string>
#include <vector>

#include "sync/SyncConfig.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"

struct TCollection {
    std::string Name;   // the last part of its address: what the settings hold
    std::string Title;  // the name the server shows ("" when none)
    bool Events = false, ToDos = false, Cards = false;
};

// What one PROPFIND answer says: the collections among its responses, and the
// addresses it gives for the principal and the homes (made absolute on `base`).
struct TDavAnswer {
    std::vector<TCollection> Collections;
    std::string Principal;
    std::vector<std::string> Homes;
};
TDavAnswer ReadDavAnswer(const std::string& xml, const std::string& base);

struct TDiscovery {
    TSyncFailure Failure = TSyncFailure::None;
    std::string Message;                  // for a failure: the one message
    std::vector<TCollection> Collections; // calendars first, then address books
};
// Asks the server, the event loop turning meanwhile. The password goes to the
// server only, when the server asks for it.
TDiscovery DiscoverCollections(const TSyncSettings& s, const std::string& password);

// The server's collections to choose from: one list each for the calendar, the
// to-do list and the address book, a name not on the server kept as "(new)".
class TSyncCollectionsDlg : public tk::Form {
public:
    TSyncCollectionsDlg(const std::vector<TCollection>& found, const TSyncSettings& current);
    tk::ComboBox *CalendarBox, *ToDoBox, *AddressBox;
    tk::Button *OKBtn, *CancelBtn;
    // The names chosen.
    std::string Calendar() const, ToDos() const, AddressBook() const;

private:
    std::vector<std::string> CalendarNames, ToDoNames, AddressNames;
};
